/*
 * Reads the announced sample count, provided that bytes 64 to 67 exist.
 */
#include "formats/RawIrFile.h"

namespace qb7::rawIr
{

std::optional<uint32_t> readSampleCount (ByteSpan fileData)
{
    if (fileData.size() < samplesOffset)
        return std::nullopt;

    return readU32 (fileData, countOffset);
}

} // namespace qb7::rawIr
