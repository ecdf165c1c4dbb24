#pragma once

#include "base/Juce.h"

namespace qb7
{

/** Finds the width of the widest of many one-line texts.

    Shaping thousands of texts takes most of a second, so they are ranked by the sum of their characters' widths and
    only the front runners are measured properly.
*/
class WidestText
{
public:
    explicit WidestText (juce::Font fontToMeasureIn) : font (std::move (fontToMeasureIn)) {}

    void add (const juce::String&);

    /** The largest width, rounded up, of a text with the suffix after it; 0 if none was added. */
    int measure (const juce::String& suffix = {}) const;

private:
    float getCharacterWidth (juce::juce_wchar);

    juce::Font font;
    std::unordered_map<juce::juce_wchar, float> characterWidths;
    std::multimap<float, juce::String> frontRunners;
};

} // namespace qb7
