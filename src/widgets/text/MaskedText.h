#pragma once

#include "base/Juce.h"

namespace qb7
{

/** Draws one line of text in the context's font: its first characters in one colour and the rest in another. */
void drawMaskedText (juce::Graphics&, const juce::String& text, int headLength, juce::Rectangle<int> area,
                     juce::Justification, juce::Colour headColour, juce::Colour tailColour);

} // namespace qb7
