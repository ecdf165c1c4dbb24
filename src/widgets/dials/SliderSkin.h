#pragma once

#include "skin/WidgetSkin.h"
#include "widgets/OnOffStyle.h"

namespace qb7
{

class SkinManager;

/** Where a bar's value track starts. */
enum class FillDirection
{
    forward = 0, ///< at the low end
    reverse = 1, ///< at the high end
    bipolar = 2  ///< in the middle
};

/** What a slider bar's Widget element and its children "label", "modifier" and "slider" say. */
struct SliderSkin
{
    juce::String name;
    juce::Rectangle<int> bounds;
    WidgetSkin label;
    OnOffStyle modifier;

    juce::Rectangle<int> sliderBounds;
    juce::Rectangle<int> sliderArea, textBoxArea; ///< inside the slider
    juce::Colour backgroundColour, trackColour, borderColour;
    float borderLineThickness = 1.0f;
    juce::Colour textBackgroundColour, textColour, textOutlineColour;
    juce::Colour editBackgroundColour, editTextColour, editHighlightColour, editHighlightedTextColour,
        editOutlineColour;
    int textJustification = juce::Justification::centred;
    juce::Font font { juce::FontOptions() };
    float fontSize = 10.0f;
    FillDirection fillDirection = FillDirection::forward; ///< from the page layout, not the skin
};

/** Resets the record and, given a skin and an element, fills it. */
void loadSliderSkin (const SkinManager*, const juce::XmlElement*, SliderSkin&);

} // namespace qb7
