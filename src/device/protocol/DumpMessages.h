#pragma once

#include "device/protocol/SysExFrame.h"

#include <optional>
#include <vector>

/*  Presets, cabinets and blocks travel as dumps: a header that announces the size, data messages, and a footer.

    These are the single messages. A reader gives nothing unless the message is a frame of its function, picks the
    layout by the message's own model byte, and reads 0 for any field that lies past the message's end.
*/
namespace qb7
{

/** The most words that one data message of this model holds. */
constexpr size_t getPresetChunkWords (uint8_t model) { return isCurrentModel (model) ? 1024 : 64; }
constexpr size_t getCabChunkWords (uint8_t model) { return isCurrentModel (model) ? 256 : 32; }
constexpr size_t getBlockChunkWords (uint8_t model) { return isCurrentModel (model) ? 256 : 64; }

//==============================================================================
struct PresetDumpHeader
{
    uint16_t location0 = 0, location1 = 0, wordCount = 0;
};

using PresetDumpChunk = std::vector<uint16_t>;

std::optional<PresetDumpHeader> parsePresetDumpHeader (ByteSpan message);
std::optional<PresetDumpChunk> parsePresetDumpChunk (ByteSpan message);
std::optional<uint32_t> parsePresetDumpFooter (ByteSpan message);

Bytes buildPresetDumpHeader (const PresetDumpHeader&, uint8_t model);
Bytes buildPresetDumpChunk (std::span<const uint16_t> words, uint8_t model);
Bytes buildPresetDumpFooter (uint32_t checksum, uint8_t model);

//==============================================================================
struct CabDumpHeader
{
    uint32_t number = 0;
    uint32_t length = 0; ///< In 32-bit words.
};

using CabDumpChunk = std::vector<uint32_t>;

std::optional<CabDumpHeader> parseDump7AHeader (ByteSpan message);
std::optional<CabDumpChunk> parseDump7AChunk (ByteSpan message);
std::optional<uint32_t> parseDump7AFooter (ByteSpan message);

Bytes buildDump7AHeader (const CabDumpHeader&, uint8_t model);
Bytes buildDump7AChunk (std::span<const uint32_t> words, uint8_t model);
Bytes buildDump7AFooter (uint32_t checksum, uint8_t model);

//==============================================================================
/** Only older models send these. */
struct BlockDumpFlags
{
    uint8_t flag0 = 0, flag1 = 0, flag2 = 0, combined = 0;

    bool operator== (const BlockDumpFlags&) const = default;
};

struct BlockDumpHeader
{
    uint16_t blockId = 0, wordCount = 0;
    uint8_t rawFlags = 0;

    BlockDumpFlags getFlags() const;
};

using BlockDumpChunk = std::vector<uint16_t>;

/** A whole block dump. */
struct BlockDumpRecord
{
    uint16_t blockId = 0;
    std::vector<uint16_t> words;
    BlockDumpFlags flags;

    bool operator== (const BlockDumpRecord&) const = default;
};

std::optional<BlockDumpHeader> parseBlockDumpHeader (ByteSpan message);
std::optional<BlockDumpChunk> parseBlockDumpChunk (ByteSpan message);

Bytes buildBlockDumpHeader (const BlockDumpHeader&, uint8_t model);

/** One data message: the caller divides a block into runs of at most getBlockChunkWords(). */
Bytes buildBlockDumpChunks (std::span<const uint16_t> words, uint8_t model);
Bytes buildBlockDumpFooter (uint8_t model);

//==============================================================================
struct Dump5AHeader
{
    uint32_t value0 = 0, value1 = 0;
    uint32_t length = 0; ///< In 32-bit words.
};

struct Dump67Header
{
    uint16_t firstValue = 0; ///< Older models only.
    uint32_t length = 0;
};

/** Opens a preset that comes with its cabinets. */
struct BundleHeader
{
    uint8_t flags = 0; ///< Bits 0 to 3: which cabinet dumps follow the preset.
    uint8_t value1 = 0;
};

std::optional<Dump5AHeader> parseDump5AHeader (ByteSpan message);
std::optional<Dump67Header> parseDump67Header (ByteSpan message);

/** The length that a system dump announces. */
std::optional<uint32_t> parseDump51Header (ByteSpan message);

/** A system dump's data and footer are laid out as a preset's. */
std::optional<std::vector<uint16_t>> parseDump52Chunk (ByteSpan message);
std::optional<uint32_t> parseDump53Footer (ByteSpan message);
std::optional<BundleHeader> parseDump46Reply (ByteSpan message);

} // namespace qb7
