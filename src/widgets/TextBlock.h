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

/** Lays out a short notice, such as a bubble's or a tooltip's: one paragraph in lines of balanced length, and text
    written in lines with each line whole where it fits.
*/
void layoutNotice (juce::TextLayout& layout, const juce::AttributedString& text, float maxWidth);

} // namespace qb7
