#pragma once

#include "base/Juce.h"

namespace qb7
{

/** The dot on a control whose parameter can carry a modifier: a dim ring while off, a bright disc while on.
    Read from the child Widget named "modifier" of the control's template. The default style paints nothing. */
struct OnOffStyle
{
    /** A null element changes nothing, and one without bounds keeps the previous ones. */
    static void load (const juce::XmlElement* element, OnOffStyle& style);
    static void draw (juce::Graphics& g, const OnOffStyle& style, bool isOn);

    juce::Colour onColor;
    bool onFill = false;
    float onLineThickness = 0.0f;
    juce::Colour offColor;
    bool offFill = false;
    float offLineThickness = 0.0f;
    juce::Rectangle<float> bounds;
};

} // namespace qb7
