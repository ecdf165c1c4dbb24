/*
 * Builds and reads cabinet images, in which samples from -1 to 1 are stored as 32-bit integers
 * scaled by 2^31.
 */
#include "formats/CabImage.h"

#include <algorithm>
#include <cmath>

namespace qb7
{

namespace
{
constexpr size_t bytesPerSample = 4;
constexpr double fullScale = 2147483648.0;
constexpr uint8_t erased = 0xFF;

// In numbers: 32 + 2040 * 4 = 8192.
static_assert (nameFieldSize + cabSampleCount * bytesPerSample == cabImageSize);
} // namespace

std::optional<CabImageType> getCabImageType (ByteSpan image)
{
    if (image.size() > cabTypeOffset)
        for (const auto type : { CabImageType::standard, CabImageType::lumiris, CabImageType::broadtap })
            if (image[cabTypeOffset] == static_cast<uint8_t> (type))
                return type;

    return std::nullopt;
}

bool isEmptyCabImage (ByteSpan image)
{
    return image.size() >= 2 && image[0] == erased && image[1] == erased;
}

Bytes makeBlankCabImage()
{
    Bytes image (cabImageSize, erased);
    writeNameField (image, "<EMPTY>");
    return image;
}

Bytes makeCabImage (const juce::String& name, CabImageType type, std::span<const double> samples)
{
    Bytes image (nameFieldSize);
    writeNameField (image, name);
    // This byte is the last of the 32-byte name field, so it is set after the name is written.
    image[cabTypeOffset] = static_cast<uint8_t> (type);

    // Full scale itself doesn't fit a signed 32-bit number: 1.0 is clamped to 2147483647, while
    // -1.0 fits exactly.
    for (const auto sample : samples.first (std::min (samples.size(), cabSampleCount)))
        appendU32 (image, (uint32_t) std::llround (std::clamp (sample * fullScale, -fullScale, fullScale - 1.0)));

    // Filled up with zeros, which are silence.
    image.resize (cabImageSize);
    return image;
}

std::vector<double> readCabSamples (ByteSpan sampleBytes)
{
    std::vector<double> samples (sampleBytes.size() / bytesPerSample);

    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int32_t> (readU32 (sampleBytes, i * bytesPerSample)) / fullScale;

    return samples;
}

} // namespace qb7
