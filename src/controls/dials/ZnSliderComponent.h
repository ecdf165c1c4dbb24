#pragma once

#include "widgets/OnOffStyle.h"
#include "widgets/dials/KVSSliderComponent.h"

namespace qb7
{

/** The template of one fader style. Fields are named after their skin keys; the drawings are the skin's own. */
struct ZnSliderSkin
{
    bool loaded = false;
    juce::Rectangle<int> bounds;
    juce::Image background;
    const juce::Drawable *imageSlot = nullptr, *imageFader = nullptr;
    juce::Rectangle<float> backgroundRect;
    juce::Rectangle<int> slotRect, faderRect;
    int faderTravelMin = 0, faderTravelMax = 0;
    bool vertical = false;

    juce::Font labelFont { juce::FontOptions (14.0f) };
    juce::Colour labelFontColor;
    float labelFontSize = 0.0f;
    int labelTextJustify = 0;
    juce::Rectangle<int> labelTextRect;

    KnobFieldSkin field;
    OnOffStyle modifier;

    KVSSliderComponent::IndicatorType indicatorType = KVSSliderComponent::IndicatorType::vertical;
    juce::Rectangle<float> indicatorRect;
    float indicatorRadius = 1.0f, indicatorCenter = 0.5f;
    juce::Colour indicatorColor = juce::Colours::black;
};

/** The fader of the parameter pages: an image slider with a value readout and the modifier dot. */
class ZnSliderComponent final : public KVSSliderComponent
{
public:
    explicit ZnSliderComponent (const ZnSliderSkin&);

    /** Reads over the template: pictures, fonts and the modifier dot that the element doesn't name are kept. */
    static void loadSkin (const SkinManager*, const juce::XmlElement*, ZnSliderSkin&);

    /** Null for a template that was never loaded. */
    static std::unique_ptr<ZnSliderComponent> createFromSkin (const ZnSliderSkin&, const juce::String& name);

    void paint (juce::Graphics&) override;

private:
    OnOffStyle modifierStyle;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZnSliderComponent)
};

} // namespace qb7
