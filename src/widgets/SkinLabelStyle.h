#pragma once

#include "skin/WidgetSkin.h"
#include "widgets/OnOffStyle.h"

namespace qb7
{

/** What a skin says about one device drop-down control. */
struct SkinLabelStyle
{
    juce::Rectangle<int> bounds;

    // From the child widget "dropdown"
    juce::Rectangle<float> dropDownArea;
    bool drawArrow = false;
    juce::Font masterLabelFont { juce::FontOptions {} };
    float masterLabelFontSize = 18.0f;

    OnOffStyle modifier;
    WidgetSkin label, labelImage;
    std::vector<const juce::Drawable*> labelImages; ///< by value; the skin's own, or null for none
};

} // namespace qb7
