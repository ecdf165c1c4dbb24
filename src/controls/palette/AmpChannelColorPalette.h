#pragma once

#include "widgets/KVSResizableComponent.h"
#include "widgets/buttons/RectTextButton.h"

namespace qb7
{

/** The strip of swatches from which the user picks the colour that marks one channel of the amp.

    The main content owns it as a hidden child. It only reports: whoever opened it also closes it. Message thread only.
*/
class AmpChannelColorPalette final : public juce::Component,
                                     public KVSResizableComponent,
                                     private juce::FocusChangeListener
{
public:
    static constexpr int numColours = 7;

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void colourChosen (int channel, int colourIndex) = 0;

        /** The user has clicked, or moved the focus, somewhere else. */
        virtual void paletteDismissed() = 0;
    };

    explicit AmpChannelColorPalette (const SkinManager&);
    ~AmpChannelColorPalette() override;

    /** Nothing for an index that has no swatch. */
    static std::optional<juce::Colour> getSwatchColour (int colourIndex);

    /** Adding a listener twice adds it once. */
    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    /** Shows the palette on top, at a place in its parent, with the swatch of that colour (if there is one) ticked. */
    void open (juce::Point<int> topLeft, int channelIndex, int colourIndex);
    void close();

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void visibilityChanged() override;

private:
    void globalFocusChanged (Component*) override;
    void dismissUnlessOwn (const Component*);

    juce::ListenerList<Listener> listeners;
    std::array<RectTextButton, numColours> swatches;
    SafePointer<Component> focusedAtOpening;
    int channel = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AmpChannelColorPalette)
};

} // namespace qb7
