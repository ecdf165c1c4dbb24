#pragma once

#include "base/Juce.h"

namespace qb7
{

/** A piece of formatted text and the place where an overlay draws it. */
struct TextBlock
{
    juce::AttributedString text;
    juce::Rectangle<float> area;
};

using TextBlockArray = juce::Array<TextBlock>;

/** Lays each block out within its area and draws it, in order. */
void paintTextBlocks (juce::Graphics& g, const TextBlockArray& blocks);

} // namespace qb7
