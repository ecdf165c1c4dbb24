#pragma once

#include "base/Juce.h"

namespace qb7
{

/** Parses JSON from a service: the one way the program reads JSON. Nothing (a void var) for text that is no JSON or
    that JUCE's parser can't read safely: it recurses once per bracket, gathers an integer's digits in 64 bits and an
    exponent's in an int, and each of those overflows on a long enough run; and it steps over a malformed character
    by the length that its first byte declares, which can take it past the end of the text.
*/
juce::var parseJson (const juce::String& text);

} // namespace qb7
