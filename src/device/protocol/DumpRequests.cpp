#include "device/protocol/DumpRequests.h"

namespace qb7
{

int getPresetDumpReplyCount (uint8_t model)
{
    switch (model)
    {
        case ModelByte::vornTwo:
        case ModelByte::tk2:
        case ModelByte::tk2RevB:        return 34;
        case ModelByte::vornTwoMax:
        case ModelByte::vornTwoMaxPlus:
        case ModelByte::zl5:            return 66;
        case ModelByte::vornThree:      return 18;
        case ModelByte::pw1:
        case ModelByte::pw7:            return 10;
        case ModelByte::qn6:
        case ModelByte::qb7:            return 6;
        default:                        return -1;
    }
}

int getCabDumpReplyCount (uint8_t model)
{
    return model >= ModelByte::vornThree && model <= ModelByte::pw7 ? 10 : 66;
}

SysExRequest buildPresetDumpRequest (const PresetDumpLocation& location, uint8_t model)
{
    Bytes payload;

    for (const auto value : std::span (location).first (isCurrentModel (model) ? 3 : 2))
        appendPacked7BitValue (payload, value, 1);

    return { buildSysExMessage (SysExFunction::presetDumpRequest, payload, model), getPresetDumpReplyCount (model) };
}

SysExRequest buildDump19Request (uint32_t cabNumber, uint8_t model)
{
    Bytes payload;

    if (sendsCabNumberHighFirst (model))
        appendPacked7BitValue (payload, cabNumber >> 7, 1);

    appendPacked7BitValue (payload, cabNumber, isCurrentModel (model) ? 2 : 1);
    return { buildSysExMessage (SysExFunction::cabDumpRequest, payload, model), getCabDumpReplyCount (model) };
}

SysExRequest buildBlockDumpRequest (uint16_t blockId, uint8_t model)
{
    constexpr int headerDataAndFooter = 3;
    Bytes payload;
    appendPacked7BitValue (payload, blockId, 2);
    return { buildSysExMessage (SysExFunction::blockDumpRequest, payload, model), headerDataAndFooter };
}

/** Adds a data message's words, unless it announces more of them than it has bytes. */
template <typename Word>
[[nodiscard]] static bool appendChunk (std::vector<Word>& words, const std::optional<std::vector<Word>>& chunk,
                                       ByteSpan message)
{
    if (! chunk || chunk->size() > message.size())
        return false;

    words.insert (words.end(), chunk->begin(), chunk->end());
    return true;
}

std::optional<PresetDumpImage> collectPresetDump (std::span<const Bytes> messages)
{
    PresetDumpImage image;
    uint32_t checksum = 0;

    for (const auto& message : messages)
    {
        if (const auto header = parsePresetDumpHeader (message))
            image = { *header, {} };
        else if (const auto footer = parsePresetDumpFooter (message))
            checksum = *footer;
        else if (! appendChunk (image.words, parsePresetDumpChunk (message), message))
            return {};
    }

    if (xorOf16BitWords (image.words) != checksum)
        return {};

    return image;
}

std::optional<CabDumpImage> collectDump7A (std::span<const Bytes> messages)
{
    CabDumpImage image;
    uint32_t checksum = 0;

    for (const auto& message : messages)
    {
        if (hasFunction (message, SysExFunction::acknowledge))
            continue;

        if (const auto header = parseDump7AHeader (message))
            image = { header->number, {} };
        else if (const auto footer = parseDump7AFooter (message))
            checksum = *footer;
        else if (! appendChunk (image.words, parseDump7AChunk (message), message))
            return {};
    }

    if (xorOf32BitWords (image.words) != checksum)
        return {};

    return image;
}

std::optional<BlockDumpRecord> collectBlockDump (std::span<const Bytes> messages)
{
    BlockDumpRecord record;
    size_t announcedWords = 0;

    for (const auto& message : messages)
    {
        if (hasFunction (message, SysExFunction::blockFooter))
            continue;

        if (const auto header = parseBlockDumpHeader (message))
        {
            record.blockId = header->blockId;
            record.flags = header->getFlags();
            announcedWords = header->wordCount;
        }
        else if (! appendChunk (record.words, parseBlockDumpChunk (message), message))
        {
            return {};
        }
    }

    if (record.words.size() != announcedWords)
        return {};

    return record;
}

} // namespace qb7
