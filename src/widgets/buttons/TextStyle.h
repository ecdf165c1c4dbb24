#pragma once

#include "base/Juce.h"

namespace qb7
{

/** One text of a KVSToggleButton. */
struct TextStyle
{
    juce::Rectangle<int> bounds;
    int justification = juce::Justification::centred;
    juce::Font font { juce::FontOptions (14.0f) };
    juce::Colour colour { juce::Colours::black };
    float fontSize = 12.0f;
    juce::String text;

    bool useStateColours = false;   /**< Use the four colours below instead of `colour`. */
    juce::Colour normalColour { juce::Colours::black }, overColour { juce::Colours::black };
    juce::Colour downColour { juce::Colours::black }, onColour { juce::Colours::black };
};

} // namespace qb7
