#pragma once

#include "base/Bytes.h"

namespace qb7
{

/** One preset, cabinet or impulse response that was found in a file. */
struct BrowserEntry
{
    enum class Kind
    {
        preset = 1,
        cab,
        broadtapCab,
        rawIr,
        broadtapRawIr,
        wavMono,
        wavLeft,
        wavRight
    };

    juce::File file; ///< For one that was cut out of a bank or a bundle, that file.
    juce::String name;
    Kind kind = Kind::preset;
    Bytes data; ///< Its own dump, or the raw file; empty for a WAV file.

    int sequenceNumber = 0; ///< Its identity within a list, rising in the order of addition.
    bool isFavorite = false;
};

} // namespace qb7
