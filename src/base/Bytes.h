/*
 * Converts between raw bytes and little-endian numbers, whatever the byte order of the machine.
 * The readers all go through readLittleEndian(), and the wider appenders are built from the
 * narrower ones.
 */
#pragma once

#include "base/Juce.h"

namespace qb7
{

using Bytes = std::vector<uint8_t>;
using ByteSpan = std::span<const uint8_t>;

// A view, not a copy: it holds only while the block lives and isn't resized.
inline ByteSpan asBytes (const juce::MemoryBlock& block)
{
    return { static_cast<const uint8_t*> (block.getData()), block.getSize() };
}

inline void append (Bytes& target, ByteSpan more) { target.insert (target.end(), more.begin(), more.end()); }

/** Reads a little-endian number. Bytes past the end count as 0, so a short record can't be overrun. */
inline uint32_t readLittleEndian (ByteSpan data, size_t offset, size_t size)
{
    uint32_t value = 0;

    // The offset is checked first, as the subtraction would wrap around if it lay past the end.
    // The bytes 34 12 (hex) read as 0x1234; size may be 4 at most.
    for (size_t i = 0; i < size && offset < data.size() && i < data.size() - offset; ++i)
        value |= (uint32_t) data[offset + i] << (8 * i);

    return value;
}

inline uint16_t readU16 (ByteSpan data, size_t offset) { return (uint16_t) readLittleEndian (data, offset, 2); }
inline uint32_t readU32 (ByteSpan data, size_t offset) { return readLittleEndian (data, offset, 4); }
inline float readF32 (ByteSpan data, size_t offset) { return std::bit_cast<float> (readU32 (data, offset)); }

inline void appendU16 (Bytes& target, uint16_t value)
{
    target.push_back ((uint8_t) value);
    target.push_back ((uint8_t) (value >> 8));
}

inline void appendU32 (Bytes& target, uint32_t value)
{
    appendU16 (target, (uint16_t) value);
    appendU16 (target, (uint16_t) (value >> 16));
}

inline void appendF32 (Bytes& target, float value) { appendU32 (target, std::bit_cast<uint32_t> (value)); }

} // namespace qb7
