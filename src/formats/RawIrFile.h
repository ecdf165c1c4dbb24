#pragma once

#include "base/Bytes.h"

#include <optional>

/** The layout of a raw .ir file: a name, a sample count, and samples like those of a cabinet image. */
namespace qb7::rawIr
{

constexpr size_t nameAreaSize = 64;
constexpr size_t countOffset = 64;
constexpr size_t samplesOffset = 68;
constexpr size_t bytesPerSample = 4;

/** The count that the header announces; nothing when the file ends before it. */
std::optional<uint32_t> readSampleCount (ByteSpan fileData);

} // namespace qb7::rawIr
