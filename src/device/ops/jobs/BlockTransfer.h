#pragma once

#include "device/ops/jobs/Jobs.h"

namespace qb7
{

/** Moves blocks, with their modifiers, between the device and BlockLibraryEntry records, for the length of one job.
    An entry may have come from any file, so all of it is checked before any of it is sent.
*/
class BlockTransfer
{
public:
    explicit BlockTransfer (const JobContext&);

    /** The amp brings its cabinet unless ampOnly is set. A shunt gives an empty entry. */
    std::optional<BlockLibraryEntry> copyBlockWithCab (uint16_t effectId, bool ampOnly);

    /** Replaces all of the target's channels with the entry's. */
    bool pasteWhole (const BlockLibraryEntry&, uint16_t targetId);

    /** Replaces one of the target's channels, or everyChannel, with one channel of the entry. */
    bool pasteChannel (const BlockLibraryEntry&, int sourceChannel, uint16_t targetId, int targetChannel);

private:
    using Words = std::vector<uint16_t>;

    struct Block
    {
        uint16_t effectId; ///< Where it goes.
        Words words;
    };

    struct Modifier
    {
        ParamKey target;
        Words words;
    };

    struct Payload
    {
        std::vector<Block> blocks;
        std::vector<Modifier> modifiers;
    };

    bool copyBlock (BlockLibraryEntry&, uint16_t effectId);
    bool copyModifier (BlockLibraryEntry&, ParamKey);

    std::optional<BlockDumpRecord> decode (ByteSpan frames) const;
    std::optional<Payload> unpack (const BlockLibraryEntry&, uint16_t targetId) const;
    std::optional<Words> mergeChannel (const Block&, int sourceChannel, int targetChannel);
    bool pasteModifiers (const std::vector<Modifier>&);

    const JobContext& job;
    DeviceSession& session;
};

} // namespace qb7
