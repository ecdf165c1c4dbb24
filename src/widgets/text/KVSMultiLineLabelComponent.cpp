/*
 * Turns a JUCE text editor into a wrapped, label-like paragraph by setting its colours, bounds,
 * modes and font once, in the constructor.
 */
#include "widgets/text/KVSMultiLineLabelComponent.h"

#include "skin/SkinManager.h"

namespace qb7
{

KVSMultiLineLabelComponent::KVSMultiLineLabelComponent (const SkinManager* skin, int x, int y, int width, int height,
                                                        const juce::String& nameOfComponent, const juce::String& text,
                                                        juce::Colour backgroundColour, juce::Colour textColour,
                                                        const juce::String& fontEntry)
    : juce::TextEditor (nameOfComponent)
{
    for (auto id : { textColourId, highlightedTextColourId })
        setColour (id, textColour);

    // Shadow and highlight share the background colour, so neither an edge shadow nor a selection
    // stands out against it.
    for (auto id : { backgroundColourId, shadowColourId, highlightColourId })
        setColour (id, backgroundColour);

    // It should read as a label, not as a field.
    for (auto id : { outlineColourId, focusedOutlineColourId })
        setColour (id, juce::Colours::transparentBlack);

    setBounds (x, y, width, height);
    setMultiLine (true, true);
    setReadOnly (true);
    setCaretVisible (false);
    setMouseCursor (juce::MouseCursor::NormalCursor);

    if (skin != nullptr && fontEntry.isNotEmpty())
        setFont (skin->getFont (fontEntry));

    // Text takes the font that is current when it is inserted, so this has to come last; false
    // sends no change message.
    setText (text, false);
}

} // namespace qb7
