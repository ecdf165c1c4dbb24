#pragma once

#include "formats/NameField.h"

#include <optional>

namespace qb7
{

/** A cabinet image is a name field and then the impulse response, as signed 32-bit little-endian fractions. */
constexpr size_t cabImageSize = 8192;
constexpr size_t cabTypeOffset = 31;
constexpr size_t cabSampleCount = 2040;
constexpr size_t broadtapSampleCount = 65536;
constexpr double cabSampleRate = 48000.0;

/** The values of an image's type byte. */
enum class CabImageType : uint8_t
{
    standard = 0x80,
    lumiris = 0xA0,
    broadtap = 0xB0
};

/** Nothing when the image is too short or its type byte is none of the above. */
std::optional<CabImageType> getCabImageType (ByteSpan image);

/** Whether the image starts FF FF, as that of a slot that holds no cabinet does. */
bool isEmptyCabImage (ByteSpan image);

/** What a cleared slot is written with: all 0xFF, named "<EMPTY>". */
Bytes makeBlankCabImage();

/** Samples run from -1 to 1; missing ones are silence and further ones are left out. */
Bytes makeCabImage (const juce::String& name, CabImageType, std::span<const double> samples);

/** Reads the samples that follow an image's name field or a raw file's header. */
std::vector<double> readCabSamples (ByteSpan sampleBytes);

} // namespace qb7
