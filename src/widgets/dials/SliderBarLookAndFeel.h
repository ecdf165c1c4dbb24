#pragma once

#include "base/Juce.h"

namespace qb7
{

/** Draws a KVSSlider and its text box from that slider's SliderSkin. It has no state, so all bars share one. */
class SliderBarLookAndFeel final : public juce::LookAndFeel_V4
{
public:
    SliderBarLookAndFeel();

    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float position, float, float,
                           juce::Slider::SliderStyle, juce::Slider&) override;
    void drawLinearSliderOutline (juce::Graphics&, int, int, int, int, juce::Slider::SliderStyle,
                                  juce::Slider&) override
    {
    }
    void drawLabel (juce::Graphics&, juce::Label&) override;
};

} // namespace qb7
