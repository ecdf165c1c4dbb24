#pragma once

#include "device/protocol/DumpMessages.h"

#include <array>

/*  Asking a device for a dump, and putting its replies together again. */
namespace qb7
{

/** Older models take the first two values only. */
using PresetDumpLocation = std::array<uint32_t, 3>;

/** The location of the preset being played and edited. */
constexpr PresetDumpLocation editBufferDumpLocation { 0x7F, 0x7F, 0 };

/** How many messages a model's preset dump has, or -1 when the model has none. */
int getPresetDumpReplyCount (uint8_t model);

/** How many messages to expect of a cabinet dump, unless its header says otherwise. */
int getCabDumpReplyCount (uint8_t model);

SysExRequest buildPresetDumpRequest (const PresetDumpLocation&, uint8_t model = gSysExModelId);
SysExRequest buildDump19Request (uint32_t cabNumber, uint8_t model = gSysExModelId);
SysExRequest buildBlockDumpRequest (uint16_t blockId, uint8_t model = gSysExModelId);

struct PresetDumpImage
{
    PresetDumpHeader header;
    std::vector<uint16_t> words;
};

struct CabDumpImage
{
    uint32_t number = 0;
    std::vector<uint32_t> words;
};

/*  Each gives nothing unless the dump is whole: its header first, its footer last, only its data between them, as many
    words as the header announced and, but for a block, the footer's checksum. SysExTransaction.h has overloads that
    take a finished request.
*/
std::optional<PresetDumpImage> collectPresetDump (std::span<const Bytes> messages);
std::optional<CabDumpImage> collectDump7A (std::span<const Bytes> messages);
std::optional<std::vector<uint16_t>> collectSystemDump (std::span<const Bytes> messages);
std::optional<BlockDumpRecord> collectBlockDump (std::span<const Bytes> messages);

} // namespace qb7
