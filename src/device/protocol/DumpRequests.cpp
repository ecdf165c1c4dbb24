/*
 * Builds the requests for dumps, pairing each message with the number of replies to expect, and
 * turns a finished list of replies into one run of words. A collector reads the header from the
 * first frame, then has the frames between first and last parsed and joined by appendChunk, and
 * compares the result with what the header and footer say. One frame that does not fit makes the
 * whole dump come out as nothing, so a caller does not get partial data.
 */
#include "device/protocol/DumpRequests.h"

namespace qb7
{

int getPresetDumpReplyCount (uint8_t model)
{
    // The counts include the header and the footer: 34 leaves 32 data messages, 10 leaves 8. The
    // -1 goes unchanged into the request that buildPresetDumpRequest returns.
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
    // With header and footer taken off, 8 or 64 data messages remain. At the two sizes
    // getCabChunkWords knows, 8 * 256 and 64 * 32 both make 2048 words. The range test depends on
    // the numeric order of the model bytes.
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

    // Sending the high group by itself puts it in front: 300 goes out as 2, then 44. Where one
    // group is all there is, numbers above 127 do not fit.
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

/** Adds a data message's words, unless it announces more of them than it holds. */
template <typename Word>
[[nodiscard]] static bool appendChunk (std::vector<Word>& words, const std::optional<std::vector<Word>>& chunk,
                                       ByteSpan message)
{
    // Must agree with the layout in DumpMessages.cpp, whose own constants are local to that file.
    constexpr size_t countGroups = 2, groupsPerWord = (8 * sizeof (Word) + 6) / 7;

    // parseChunk leaves missing words at 0, so a message cut short still yields the announced
    // number of words. This length check is what turns it away: 64 words of 16 bits need 2 + 64 *
    // 3 = 194 bytes on top of the smallest frame.
    if (! chunk || message.size() < SysExFrame::minimumSize + countGroups + chunk->size() * groupsPerWord)
        return false;

    words.insert (words.end(), chunk->begin(), chunk->end());
    return true;
}

/** The words of a dump that is whole: its header first and its footer last, nothing but data between them, as many
    words as the header announced, and the footer's checksum. A frame that came twice, or one that never came, and the
    dump is nothing.
*/
template <typename Word, typename ParseChunk, typename ParseFooter>
static std::optional<std::vector<Word>> collectWholeDump (std::span<const Bytes> messages, size_t announcedWords,
                                                          ParseChunk parseChunk, ParseFooter parseFooter,
                                                          uint32_t (*checksumOf) (std::span<const Word>))
{
    // With fewer than two messages, size() - 2 below would wrap round to a huge count.
    if (messages.size() < 2)
        return {};

    std::vector<Word> words;

    for (const auto& message : messages.subspan (1, messages.size() - 2))
        if (! appendChunk (words, parseChunk (message), message))
            return {};

    const auto checksum = parseFooter (messages.back());

    // One lost frame and one doubled frame of the same length leave the count right, so there it
    // is up to the checksum to tell.
    if (! checksum || words.size() != announcedWords || checksumOf (words) != *checksum)
        return {};

    return words;
}

static uint32_t checksumOf16 (std::span<const uint16_t> words) { return xorOf16BitWords (words); }
static uint32_t checksumOf32 (std::span<const uint32_t> words) { return xorOf32BitWords (words); }

std::optional<PresetDumpImage> collectPresetDump (std::span<const Bytes> messages)
{
    const auto header = messages.empty() ? std::nullopt : parsePresetDumpHeader (messages.front());

    if (! header)
        return {};

    auto words = collectWholeDump<uint16_t> (messages, header->wordCount, parsePresetDumpChunk, parsePresetDumpFooter,
                                             checksumOf16);

    if (! words)
        return {};

    return PresetDumpImage { *header, std::move (*words) };
}

std::optional<CabDumpImage> collectDump7A (std::span<const Bytes> messages)
{
    // What a unit sends in answer to a request may have an acknowledgement in it.
    std::vector<Bytes> frames;
    // Left in, an acknowledgement would be taken for the header or for data, and the dump would be
    // refused.
    std::ranges::copy_if (messages, std::back_inserter (frames),
                          [] (const Bytes& message) { return ! hasFunction (message, SysExFunction::acknowledge); });

    const auto header = frames.empty() ? std::nullopt : parseDump7AHeader (frames.front());

    if (! header)
        return {};

    auto words = collectWholeDump<uint32_t> (frames, header->length, parseDump7AChunk, parseDump7AFooter, checksumOf32);

    if (! words)
        return {};

    return CabDumpImage { header->number, std::move (*words) };
}

std::optional<std::vector<uint16_t>> collectSystemDump (std::span<const Bytes> messages)
{
    // parseDump51Header also knows the older models' function; the extra test turns such a header
    // away here.
    const auto length = messages.empty() || ! hasFunction (messages.front(), SysExFunction::systemHeader)
                            ? std::nullopt
                            : parseDump51Header (messages.front());

    if (! length)
        return {};

    return collectWholeDump<uint16_t> (messages, *length, parseDump52Chunk, parseDump53Footer, checksumOf16);
}

std::optional<BlockDumpRecord> collectBlockDump (std::span<const Bytes> messages)
{
    const auto header = messages.empty() ? std::nullopt : parseBlockDumpHeader (messages.front());

    // Without a checksum, a block counts as whole by its footer's function, the length check in
    // appendChunk and the word count. The size test also protects the subspan below.
    if (! header || messages.size() < 2 || ! hasFunction (messages.back(), SysExFunction::blockFooter))
        return {};

    BlockDumpRecord record { header->blockId, {}, header->getFlags() };

    for (const auto& message : messages.subspan (1, messages.size() - 2))
        if (! appendChunk (record.words, parseBlockDumpChunk (message), message))
            return {};

    if (record.words.size() != header->wordCount)
        return {};

    return record;
}

} // namespace qb7
