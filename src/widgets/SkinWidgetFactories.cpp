/*
 * Builds LEDs, text editors and window splitters from the attributes of a single Widget element.
 * Each builder returns null when a pointer it needs is missing, and otherwise reads the element
 * through SkinAttributes, sets up the component and hands ownership to the caller. No state is
 * kept between calls. The order of steps matters in the text editor, whose indent is worked out
 * from the font and bounds set before it.
 */
#include "widgets/SkinWidgetFactories.h"

#include "base/Xml.h"
#include "skin/SkinValues.h"

namespace qb7
{

namespace
{
    // Sets just the colours that the element names. The others stay unset on the editor, so it
    // goes on taking them from the look-and-feel.
    void applyEditorColours (juce::TextEditor& editor, const SkinAttributes& widget)
    {
        // "colorText" stands here twice because the caret has a colour id of its own: one
        // attribute colours both the text and the caret.
        constexpr std::pair<const char*, int> colourKeys[] {
            { "colorBackground", juce::TextEditor::backgroundColourId },
            { "colorText", juce::TextEditor::textColourId },
            { "colorText", juce::CaretComponent::caretColourId },
            { "colorHighlight", juce::TextEditor::highlightColourId },
            { "colorHighlightText", juce::TextEditor::highlightedTextColourId },
            { "colorBoxOutline", juce::TextEditor::outlineColourId },
            { "colorFocusOutline", juce::TextEditor::focusedOutlineColourId },
            { "colorBoxShadow", juce::TextEditor::shadowColourId }
        };

        for (const auto& [key, id] : colourKeys)
            if (widget.has (key))
                editor.setColour (id, widget.getColour (key));
    }
} // namespace

std::unique_ptr<KVSLedComponent> createLedFromWidget (const SkinManager* skin, const juce::XmlElement* element,
                                                      const juce::String& name)
{
    if (skin == nullptr || element == nullptr)
        return nullptr;

    const SkinAttributes widget { element };
    std::unique_ptr<KVSLedComponent> led;

    // The choice depends on whether an image was obtained, not on whether the attribute is there:
    // an "imageOn" that gives no valid image also ends in the drawn form.
    if (const auto imageOn = widget.getImage (*skin, "imageOn"); imageOn.isValid())
    {
        led = std::make_unique<KVSLedComponent> (imageOn, widget.getImage (*skin, "imageOff"));
        // The element gives only the position here and the picture gives the size: a 16 by 12
        // image for an element at 30, 40 makes an LED at 30, 40 of 16 by 12.
        led->setBounds (imageOn.getBounds() + widget.getBounds().getPosition());
    }
    else
    {
        led = std::make_unique<KVSLedComponent> (widget.getFloat ("strokeWidth"), widget.getColour ("strokeColor"),
                                                 widget.getColour ("fillColorOn"), widget.getColour ("fillColorOff"));
        led->setBounds (widget.getBounds());
    }

    led->setName (name);
    led->setTooltip (widget.getText ("toolTip"));
    return led;
}

std::unique_ptr<juce::TextEditor> createTextEditorFromWidget (const SkinManager* skin, const juce::XmlElement* element,
                                                              const juce::String& name)
{
    if (skin == nullptr || element == nullptr)
        return nullptr;

    const SkinAttributes widget { element };
    const auto isMultiLine = widget.getBool ("multiline");
    const juce::Justification justification { widget.getJustification ("textJustify", juce::Justification::topLeft) };

    auto editor = std::make_unique<juce::TextEditor> (name);
    editor->setMultiLine (isMultiLine, isMultiLine);
    editor->setReturnKeyStartsNewLine (isMultiLine);
    editor->setCaretVisible (widget.getBool ("caretVisible"));
    editor->setReadOnly (widget.getBool ("readOnly"));
    editor->setSelectAllWhenFocused (widget.getBool ("selectAllWhenFocused"));
    // Tab keeps moving the keyboard focus on instead of being typed into the text.
    editor->setTabKeyUsedAsCharacter (false);
    editor->setEscapeAndReturnKeysConsumed (false);
    editor->setTooltip (widget.getText ("toolTip"));
    editor->setJustification (justification);
    editor->setFont (widget.getFont (*skin));
    editor->setBounds (widget.getRectangle ("bounds"));

    // The hint depends on its colour: "emptyText" without "emptyTextColor" is not shown.
    if (widget.has ("emptyTextColor"))
        editor->setTextToShowWhenEmpty (widget.getText ("emptyText"), widget.getColour ("emptyTextColor"));

    if (! isMultiLine)
    {
        // The indent centres the line, unless the justification already does.
        const auto spare = static_cast<float> (editor->getHeight()) - editor->getFont().getHeight();
        const auto isCentred = justification.testFlags (juce::Justification::verticallyCentred);
        // With a height of 24 and a font height of 15, 9 are spare and the top indent is 4, as the
        // cast drops the half. A multi-line editor keeps its default indents.
        editor->setIndents (4, isCentred ? 0 : static_cast<int> (spare / 2.0f));
    }

    applyEditorColours (*editor, widget);
    return editor;
}

std::unique_ptr<KVSWindowSplitter> createWindowSplitterFromWidget (const juce::XmlElement* element)
{
    if (element == nullptr)
        return nullptr;

    const SkinAttributes widget { element };
    auto splitter = std::make_unique<KVSWindowSplitter>();
    splitter->setName (widget.getText ("name"));
    splitter->windowBounds = widget.getRectangle ("windowBounds");
    // Only the position comes from "windowBounds": with 10, 20, 300, 200 there, a "width" of 300
    // and a "height" of 6, the splitter lies at 10, 20 and is 300 by 6.
    splitter->setBounds (splitter->windowBounds.withSize (widget.getInt ("width"), widget.getInt ("height")));
    splitter->vertical = widget.getBool ("vertical");
    splitter->stripeWidth = widget.getInt ("centerStripeWidth");
    splitter->dotWidth = widget.getInt ("centerDotWidth");
    splitter->dotHeight = widget.getInt ("centerDotHeight");
    // The position is a fraction from 0 to 1, and values outside are pulled to the nearer end: 1.4
    // becomes 1.0.
    splitter->defaultPosition = juce::jlimit (0.0, 1.0, readNumberAttribute (*element, "defaultPosition"));
    splitter->backgroundColour = widget.getColour ("clrBackground");
    splitter->stripeColour = widget.getColour ("clrCenterStripe");
    splitter->dotColour = widget.getColour ("clrCenterDot");
    return splitter;
}

} // namespace qb7
