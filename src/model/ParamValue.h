#pragma once

#include "base/Juce.h"

namespace qb7
{

/** The value of one parameter, as the device reported it. */
struct ParamValue
{
    uint16_t effectId = 0;
    uint16_t paramId = 0;
    juce::String text;
    float value = 0.0f; ///< As sent; normalised for a continuous parameter.
    int intValue = 0;   ///< For a list parameter, the index of its value text.

    bool operator== (const ParamValue&) const = default;
};

} // namespace qb7
