#pragma once

#include "widgets/OnOffStyle.h"
#include "widgets/dials/KVSRotaryKnob.h"
#include "widgets/dials/SliderSkin.h"

namespace qb7
{

/** The template of one knob style. Fields are named after their skin keys; the drawings are the skin's own. */
struct ZnKnobSkin
{
    bool loaded = false;
    juce::Rectangle<int> bounds;
    juce::Image background;
    const juce::Drawable *knobBase = nullptr, *knobTop = nullptr;
    juce::Rectangle<float> backgroundRect, knobBaseRect, knobTopRect;

    juce::Font labelFont { juce::FontOptions (14.0f) };
    juce::Colour labelFontColor;
    float labelFontSize = 0.0f;
    int labelTextJustify = 0;
    juce::Rectangle<int> labelTextRect;

    KnobFieldSkin field;
    OnOffStyle modifier;

    juce::Rectangle<float> arcBounds;
    juce::Colour arcValueColor, arcTrackColor;
    float arcWidth = 0.0f;
    FillDirection arcDirection = FillDirection::forward;
};

/** The knob of the parameter pages: a rotary knob with a value arc around it and the modifier dot. */
class ZnRotaryKnob final : public KVSRotaryKnob
{
public:
    explicit ZnRotaryKnob (const ZnKnobSkin&);

    /** Where the value arc starts. */
    void setArcDirection (FillDirection);

    /** Colours the value arc, and the track with the colour's own alpha. */
    void setArcColour (juce::Colour);

    /** The ends of the value arc, in radians: its origin first. */
    std::pair<float, float> getValueArc() const;

    void setCaptionColour (juce::Colour) override;
    void paint (juce::Graphics&) override;

private:
    void paintArc (juce::Graphics&, float from, float to, juce::Colour) const;

    OnOffStyle modifierStyle;
    juce::Rectangle<float> arcBounds;
    juce::Colour arcValueColour, arcTrackColour;
    float arcWidth;
    FillDirection arcDirection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZnRotaryKnob)
};

/** Resets the template and, given a skin and an element, fills it. */
void loadKnobSkin (const SkinManager*, const juce::XmlElement*, ZnKnobSkin&);

/** Null for a template that was never loaded. */
std::unique_ptr<ZnRotaryKnob> createKnobFromSkin (const ZnKnobSkin&, const juce::String& name);

} // namespace qb7
