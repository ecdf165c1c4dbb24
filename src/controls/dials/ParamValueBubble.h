#pragma once

#include "model/ParamValue.h"

namespace qb7
{

class SkinManager;

struct BubbleTextStyle
{
    juce::Rectangle<int> bounds;
    juce::Font font { juce::FontOptions (14.0f) }; ///< carries the height
    juce::Colour colour;
    int justification = 0;
};

/** What the skin's section "ParamValueBubble" says. */
struct ParamValueBubbleSkin
{
    juce::Rectangle<int> bounds;
    BubbleTextStyle nameStyle, valueStyle;
    bool fade = false, alwaysOnTop = false;
    int fadeInTime = 0;
    const juce::Drawable* background = nullptr; ///< the skin's own
};

/** Shows the value above a knob that has no readout of its own, while the mouse rests on it.

    A page owns one as a hidden child, and passes on the mouse's comings and goings and the device's records.
    Message thread only.
*/
class ParamValueBubble final : public juce::Component,
                               private juce::Timer
{
public:
    static constexpr int delayMs = 250;

    explicit ParamValueBubble (const ParamValueBubbleSkin&);

    /** Null when the skin has no such section. */
    static std::unique_ptr<ParamValueBubble> createFromSkin (const SkinManager&);

    /** These take the component of any mouse event, and react only to knobs. */
    void mouseEntered (juce::Component*);
    void mouseLeft (juce::Component*);

    /** Follows the value of the parameter that the bubble shows. */
    void showRecord (const ParamValue&);

    /** Takes effect after delayMs, unless another request replaces it. */
    void requestVisibility (bool shouldBeVisible);

    /** Also cancels a request. */
    void hideNow();

    void setTexts (const juce::String& name, const juce::String& value);
    juce::String getValueText() const { return valueText; }

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override { hideNow(); }

private:
    void timerCallback() override;

    const ParamValueBubbleSkin skin;
    juce::String nameText, valueText;
    uint16_t effectId = 0, parameterId = 0xffff;
    bool requestedVisibility = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParamValueBubble)
};

} // namespace qb7
