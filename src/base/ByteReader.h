#pragma once

#include "base/Bytes.h"

namespace qb7
{

/** Reads a file's little-endian fields in order. Once it has run off the end it stays failed and gives zeros and
    empty spans, so that one check after the last field is enough.
*/
class ByteReader
{
public:
    explicit ByteReader (ByteSpan data) : remaining (data) {}

    ByteSpan take (size_t size)
    {
        failed = failed || size > remaining.size();
        return failed ? ByteSpan() : std::exchange (remaining, remaining.subspan (size)).first (size);
    }

    uint8_t u8() { return uint8_t (readLittleEndian (take (1), 0, 1)); }
    uint16_t u16() { return readU16 (take (2), 0); }
    uint32_t u32() { return readU32 (take (4), 0); }
    float f32() { return readF32 (take (4), 0); }

    /** Reads a 32-bit size, and then that many bytes. */
    ByteSpan takeSized() { return take (u32()); }

    /** Reads a signed 32-bit count, and then that many items. */
    template <typename ReadItem>
    void repeat (ReadItem&& readItem)
    {
        for (auto count = int32_t (u32()); count > 0 && ! failed; --count)
            readItem();
    }

    void fail() { failed = true; }
    bool hasFailed() const { return failed; }
    bool isAtEnd() const { return remaining.empty(); }

private:
    ByteSpan remaining;
    bool failed = false;
};

} // namespace qb7
