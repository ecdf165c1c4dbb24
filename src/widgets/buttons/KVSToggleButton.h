#pragma once

#include "model/KVSEffectParam.h"
#include "widgets/KVSResizableComponent.h"
#include "widgets/buttons/TextStyle.h"

namespace qb7
{

/** A two-state button of an off and an on image, an optional modifier badge and up to four texts.

    Its creator fills the public fields. A press inside `stateRect` or `modifierRect`, Space, Return or an arrow key
    switches it and reports code 2 through the binding. Message thread only.
*/
class KVSToggleButton : public juce::Component,
                        public juce::SettableTooltipClient,
                        public KVSEffectParam_Impl,
                        public KVSResizableComponent
{
public:
    KVSToggleButton() = default;

    bool isOn() const noexcept { return on; }

    std::array<TextStyle, 4> texts;     /**< The first shows the binding's name. */

    juce::Rectangle<int> stateRect;
    juce::Image offImage, onImage;

    juce::Rectangle<int> modifierRect;
    juce::Image modifierOnImage, modifierOffImage;

    bool inputEnabled = true;           /**< Clicks and keys act, and the images are drawn. */
    bool leftButton = true, rightButton = true;
    bool arrowKeys = true, spaceKey = true, returnKey = true;
    bool invert = false;                /**< The value is 1 while the button shows off. */
    bool alphaFollowsEnablement = true;

    bool backgroundShown = false;
    juce::Colour backgroundColour { juce::Colours::white };

    uint16_t getControlValue() const override;
    float getRequestedValue() const override;
    void setControlValue (int value, uint16_t position, const juce::String& text) override;
    bool isEventFromControl (const juce::MouseEvent&) override;
    void modifierEnabledChanged() override;
    void modifierAttachedChanged() override;
    void nameChanged() override;

    void paint (juce::Graphics&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusGained (FocusChangeType) override;
    void enablementChanged() override;

private:
    void flip();
    void setMouseState (bool& flag, bool newValue);
    juce::Colour colourOf (const TextStyle&) const;

    bool hover = false, pressed = false, on = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KVSToggleButton)
};

} // namespace qb7
