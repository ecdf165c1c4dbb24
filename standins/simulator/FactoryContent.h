#pragma once

#include "simulator/Wire.h"

namespace qb7::sim
{

/** A cabinet image is a name, a type byte, then 32-bit fixed-point samples. */
constexpr std::size_t cabinetTypeOffset = 31, cabinetSamplesOffset = 32;
constexpr std::array<std::uint8_t, 3> cabinetTypeBytes { 0x80, 0xA0, 0xB0 };

/** What a new unit holds: an image for every slot. */
const std::vector<Bytes>& getFactoryPresets();
const std::vector<Bytes>& getFactoryCabinets();

Bytes makeEmptyCabinet();
bool isEmptyCabinet (ByteView);

} // namespace qb7::sim
