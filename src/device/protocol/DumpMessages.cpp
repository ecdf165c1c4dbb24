/*
 * Turns single dump messages into structs or word lists and back, keeping nothing between calls.
 * Short headers and footers are read through PayloadReader and written through buildFromFields.
 * Data messages go through parseChunk and buildChunk, which share one layout: a count of words,
 * then the words, all cut into 7-bit groups. Some field widths depend on the model, which a parser
 * takes from the frame and a builder from its argument; for presets and cabinets both sides ask
 * the same width helpers, so that what is built can be read again.
 */
#include "device/protocol/DumpMessages.h"

namespace qb7
{
namespace
{

// Two groups hold 14 bits, so one data message can announce at most 16383 words.
constexpr size_t countGroups = 2;

// Rounds up to whole groups: 16 bits give 22 / 7 = 3 groups, 32 bits give 38 / 7 = 5.
template <typename Word>
constexpr size_t groupsPerWord = (8 * sizeof (Word) + 6) / 7;

/** Reads the fields of a payload one after another. */
class PayloadReader
{
public:
    explicit PayloadReader (ByteSpan frame) : message (frame) {}

    // Returns the field at offset and moves offset past it, so the calls must come in wire order.
    // The cast cuts off high bits: three groups carry 21 bits, of which a uint16_t keeps the lower
    // 16.
    template <typename Value = uint32_t>
    Value read (size_t groups)
    {
        return (Value) readPacked7BitValue (message, std::exchange (offset, offset + groups), groups);
    }

private:
    ByteSpan message;
    size_t offset = SysExFrame::payloadOffset;
};

struct Field
{
    uint32_t value;
    size_t groups;
};

Bytes buildFromFields (SysExFunction function, std::initializer_list<Field> fields, uint8_t model)
{
    Bytes payload;

    for (const auto& field : fields)
        appendPacked7BitValue (payload, field.value, field.groups);

    return buildSysExMessage (function, payload, model);
}

template <typename Word>
std::optional<std::vector<Word>> parseChunk (ByteSpan message, SysExFunction function)
{
    if (! hasFunction (message, function))
        return {};

    constexpr auto groups = groupsPerWord<Word>;
    constexpr auto firstWord = SysExFrame::payloadOffset + countGroups;
    // The parentheses make a vector of that many zeros; braces would take the count for an
    // element.
    std::vector<Word> words (readPacked7BitValue (message, SysExFrame::payloadOffset, countGroups));

    // Dumps are large, so the words that lie wholly inside the message are read without a bounds check each; the
    // rest stay 0, as any field past the end reads.
    const auto inside = message.size() < firstWord ? 0 : std::min (words.size(), (message.size() - firstWord) / groups);
    const auto* groupsOfWord = message.data() + firstWord;

    for (size_t i = 0; i < inside; ++i, groupsOfWord += groups)
    {
        uint32_t value = 0;

        // The lowest group comes first on the wire, so the loop starts at the last one. For a
        // 16-bit word the bytes 34 24 00 in hex give 0, then 0x24, then (0x24 << 7) | 0x34 =
        // 0x1234.
        for (auto group = groups; group-- > 0;)
            value = (value << 7) | (groupsOfWord[group] & 0x7fu);

        words[i] = (Word) value;
    }

    return words;
}

// The mirror of parseChunk. It does not split long input: the caller keeps within the model's
// chunk size, as the count field has room for 14 bits. 1024 preset words make a payload of 2 +
// 1024 * 3 = 3074 bytes.
template <typename Word>
Bytes buildChunk (SysExFunction function, std::span<const Word> words, uint8_t model)
{
    Bytes payload;
    payload.reserve (countGroups + words.size() * groupsPerWord<Word>);
    appendPacked7BitValue (payload, (uint32_t) words.size(), countGroups);

    for (const auto word : words)
        appendPacked7BitValue (payload, word, groupsPerWord<Word>);

    return buildSysExMessage (function, payload, model);
}

std::optional<uint32_t> parseSingleValue (ByteSpan message, SysExFunction function, size_t groups)
{
    if (! hasFunction (message, function))
        return {};

    return PayloadReader (message).read (groups);
}

size_t getPresetSizeGroups (uint8_t model) { return isCurrentModel (model) ? 3 : 2; }
size_t getCabNumberGroups (uint8_t model) { return isCurrentModel (model) || sendsCabNumberHighFirst (model) ? 2 : 1; }

/** Converts between a cabinet number and the order of its groups on the wire, in either direction. */
uint32_t reorderCabNumber (uint32_t number, uint8_t model)
{
    // Swapping the two groups undoes itself, which is why parser and builder can share this. 300
    // is 2 * 128 + 44 and becomes 44 * 128 + 2 = 5634, which turns back into 300. The swap drops
    // bits above the 14th.
    return sendsCabNumberHighFirst (model) ? ((number & 0x7f) << 7) | ((number >> 7) & 0x7f) : number;
}

} // namespace

//==============================================================================
std::optional<PresetDumpHeader> parsePresetDumpHeader (ByteSpan message)
{
    if (! hasFunction (message, SysExFunction::presetHeader))
        return {};

    PayloadReader reader (message);
    // The braces matter: they fix the order of evaluation from left to right, which the reader's
    // moving offset depends on.
    return PresetDumpHeader { reader.read<uint16_t> (1), reader.read<uint16_t> (1),
                              reader.read<uint16_t> (getPresetSizeGroups (getFrameModel (message))) };
}

std::optional<PresetDumpChunk> parsePresetDumpChunk (ByteSpan message)
{
    return parseChunk<uint16_t> (message, SysExFunction::presetData);
}

std::optional<uint32_t> parsePresetDumpFooter (ByteSpan message)
{
    // All 21 bits of the three groups are returned, so a footer with bits set above the 16th fails
    // the later comparison instead of matching by its lower part.
    return parseSingleValue (message, SysExFunction::presetFooter, groupsPerWord<uint16_t>);
}

Bytes buildPresetDumpHeader (const PresetDumpHeader& header, uint8_t model)
{
    return buildFromFields (
        SysExFunction::presetHeader,
        { { header.location0, 1 }, { header.location1, 1 }, { header.wordCount, getPresetSizeGroups (model) } }, model);
}

Bytes buildPresetDumpChunk (std::span<const uint16_t> words, uint8_t model)
{
    return buildChunk (SysExFunction::presetData, words, model);
}

Bytes buildPresetDumpFooter (uint32_t checksum, uint8_t model)
{
    return buildFromFields (SysExFunction::presetFooter, { { checksum, groupsPerWord<uint16_t> } }, model);
}

//==============================================================================
std::optional<CabDumpHeader> parseDump7AHeader (ByteSpan message)
{
    if (! hasFunction (message, SysExFunction::cabHeader))
        return {};

    const auto model = getFrameModel (message);
    PayloadReader reader (message);
    return CabDumpHeader { reorderCabNumber (reader.read (getCabNumberGroups (model)), model), reader.read (2) };
}

std::optional<CabDumpChunk> parseDump7AChunk (ByteSpan message)
{
    return parseChunk<uint32_t> (message, SysExFunction::cabData);
}

std::optional<uint32_t> parseDump7AFooter (ByteSpan message)
{
    return parseSingleValue (message, SysExFunction::cabFooter, groupsPerWord<uint32_t>);
}

Bytes buildDump7AHeader (const CabDumpHeader& header, uint8_t model)
{
    return buildFromFields (
        SysExFunction::cabHeader,
        { { reorderCabNumber (header.number, model), getCabNumberGroups (model) }, { header.length, 2 } }, model);
}

Bytes buildDump7AChunk (std::span<const uint32_t> words, uint8_t model)
{
    return buildChunk (SysExFunction::cabData, words, model);
}

Bytes buildDump7AFooter (uint32_t checksum, uint8_t model)
{
    return buildFromFields (SysExFunction::cabFooter, { { checksum, groupsPerWord<uint32_t> } }, model);
}

//==============================================================================
BlockDumpFlags BlockDumpHeader::getFlags() const
{
    const auto bit = [this] (int index) { return (uint8_t) ((rawFlags >> index) & 1); };
    // Bits 4 to 7 move down to 0 to 3 while bit 3 stays, so bits 3 and 7 meet in bit 3 of
    // combined. 0x5A gives 0, 1, 0 and 0x5 | 0x8 = 0xD.
    return { bit (0), bit (1), bit (2), (uint8_t) ((rawFlags >> 4) | (rawFlags & 8)) };
}

std::optional<BlockDumpHeader> parseBlockDumpHeader (ByteSpan message)
{
    if (! hasFunction (message, SysExFunction::blockHeader))
        return {};

    PayloadReader reader (message);
    return BlockDumpHeader { reader.read<uint16_t> (2), reader.read<uint16_t> (2),
                             reader.read<uint8_t> (isCurrentModel (getFrameModel (message)) ? 0 : 1) };
}

std::optional<BlockDumpChunk> parseBlockDumpChunk (ByteSpan message)
{
    return parseChunk<uint16_t> (message, SysExFunction::blockData);
}

Bytes buildBlockDumpHeader (const BlockDumpHeader& header, uint8_t model)
{
    // Has to match the width that parseBlockDumpHeader reads. For current models the field is 0
    // groups wide, so rawFlags does not travel.
    const size_t flagGroups = isCurrentModel (model) ? 0 : 1;
    return buildFromFields (SysExFunction::blockHeader,
                            { { header.blockId, 2 }, { header.wordCount, 2 }, { header.rawFlags, flagGroups } }, model);
}

Bytes buildBlockDumpChunks (std::span<const uint16_t> words, uint8_t model)
{
    return buildChunk (SysExFunction::blockData, words, model);
}

Bytes buildBlockDumpFooter (uint8_t model)
{
    // A block's footer carries no checksum, hence the empty payload.
    return buildSysExMessage (SysExFunction::blockFooter, {}, model);
}

//==============================================================================
std::optional<Dump5AHeader> parseDump5AHeader (ByteSpan message)
{
    if (! hasFunction (message, SysExFunction::altCabHeader))
        return {};

    PayloadReader reader (message);
    return Dump5AHeader { reader.read (1), reader.read (2), reader.read (3) };
}

std::optional<Dump67Header> parseDump67Header (ByteSpan message)
{
    if (! hasFunction (message, SysExFunction::bulkHeader))
        return {};

    PayloadReader reader (message);
    const auto first = reader.read<uint16_t> (1);
    const auto length = reader.read (2);

    if (! isCurrentModel (getFrameModel (message)))
        return Dump67Header { first, length };

    // Current models widened the length by taking the byte in front of it as its highest group.
    const auto isWhole = message.size() >= SysExFrame::payloadOffset + 3;
    // A first value of 1 and a length of 256 give 16384 + 256 = 16640. A message too short for
    // three groups gives 0 rather than a length pieced together from part of them.
    return Dump67Header { 0, isWhole ? ((uint32_t) first << 14) | length : 0 };
}

std::optional<uint32_t> parseDump51Header (ByteSpan message)
{
    const auto isCurrent = isCurrentModel (getFrameModel (message));
    // The function depends on the model too, so a header with the other generation's function
    // gives nothing.
    return parseSingleValue (message, isCurrent ? SysExFunction::systemHeader : SysExFunction::legacySystemHeader, 3);
}

std::optional<std::vector<uint16_t>> parseDump52Chunk (ByteSpan message)
{
    return parseChunk<uint16_t> (message, SysExFunction::systemData);
}

std::optional<uint32_t> parseDump53Footer (ByteSpan message)
{
    return parseSingleValue (message, SysExFunction::systemFooter, groupsPerWord<uint16_t>);
}

std::optional<BundleHeader> parseDump46Reply (ByteSpan message)
{
    if (! hasFunction (message, SysExFunction::bundle))
        return {};

    PayloadReader reader (message);
    return BundleHeader { reader.read<uint8_t> (1), reader.read<uint8_t> (1) };
}

} // namespace qb7
