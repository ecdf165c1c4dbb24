#pragma once

#include "base/Juce.h"

namespace qb7
{

/** Parses JSON from a service: the one way the program reads JSON. Nothing (a void var) for text that is no JSON or
    that JUCE's parser can't read safely: it recurses once per bracket, gathers an integer's digits in 64 bits and an
    exponent's in an int, and each of those overflows on a long enough run.
*/
juce::var parseJson (const juce::String& text);

} // namespace qb7
