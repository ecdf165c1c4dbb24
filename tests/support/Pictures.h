#pragma once

#include "base/Bytes.h"

#include <zlib.h>

namespace qb7::test
{

/** Sets the check of every whole chunk of a PNG picture to what its content gives, so that a change made to a chunk
    reaches the decoder rather than only failing the check.
*/
inline void mendPngChecks (std::span<uint8_t> png)
{
    constexpr size_t signatureSize = 8, lengthSize = 4, typeSize = 4, checkSize = 4;

    for (size_t chunk = signatureSize; png.size() - chunk >= lengthSize + typeSize + checkSize;)
    {
        const auto length = juce::ByteOrder::bigEndianInt (png.data() + chunk);

        if (length > png.size() - chunk - lengthSize - typeSize - checkSize)
            return;

        auto* const typeAndData = png.data() + chunk + lengthSize;
        const auto check = (uint32_t) crc32 (0, typeAndData, typeSize + length);

        for (size_t i = 0; i < checkSize; ++i)
            typeAndData[typeSize + length + i] = (uint8_t) (check >> (8 * (checkSize - 1 - i)));

        chunk += lengthSize + typeSize + length + checkSize;
    }
}

} // namespace qb7::test
