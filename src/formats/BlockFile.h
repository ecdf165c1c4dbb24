#pragma once

#include "formats/BlockLibraryEntry.h"

namespace qb7
{

/** Why a .blk file was refused. */
enum class BlockFileError
{
    none = 0,
    unreadable,
    notABlockFile,
    damaged,
    unsupportedVersion,
    unknownEffectType,
    otherDevice,
    newerFirmware
};

/** The bytes of an entry's .blk file; docs/file-formats.md has the layout. */
Bytes writeBlockFile (const BlockLibraryEntry&);

/** Reads a .blk file's bytes. The entry is left alone unless the result is `none`. */
[[nodiscard]] BlockFileError readBlockFile (ByteSpan, BlockLibraryEntry& result);

/** The CRC-32 that ends a file, of everything before it. */
uint32_t computeBlockFileChecksum (ByteSpan);

/** One sentence for the user. */
juce::String describeBlockFileError (BlockFileError);

} // namespace qb7
