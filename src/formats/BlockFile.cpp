/*
 * Turns a library entry into the bytes of a file and back. The bytes are the magic, a version, the
 * fixed fields, sized texts, counted lists and, last, a checksum. readFields() has to take the
 * fields in the very order and widths in which writeBlockFile() puts them. Reading goes on after a
 * failure, which `ByteReader` remembers, so readBlockFile() tests for it once, at the end of the
 * fields.
 */
#include "formats/BlockFile.h"

#include "base/ByteReader.h"
#include "base/Text.h"
#include "device/protocol/EffectIds.h"
#include "formats/DumpFrames.h"

#include <algorithm>

namespace qb7
{

namespace
{
constexpr uint8_t magic[] = { 'K', 'B', 'L', 'K' };
constexpr int oldestVersion = 1, currentVersion = 5;
constexpr size_t uuidSize = 16, checksumSize = 4;

// These bits are stored in the files, so their values must stay. A factory entry for a single
// channel is 1 | 4 = 5.
enum Flags
{
    singleChannelFlag = 1,
    allChannelsFlag = 2,
    factoryFlag = 4
};

struct FieldWriter
{
    // Lowest byte first, whatever the machine: a 16-bit 0x1234 becomes 34 12. The type decides how
    // many bytes are written, so callers name or cast to one where the field is an int.
    template <typename Type>
    void write (Type value)
    {
        for (size_t i = 0; i < sizeof (Type); ++i)
            bytes.push_back (static_cast<uint8_t> (value >> (8 * i)));
    }

    void writeCount (size_t count) { write (static_cast<uint32_t> (count)); }
    void writeRaw (ByteSpan data) { std::ranges::copy (data, std::back_inserter (bytes)); }

    void writeBlock (ByteSpan data)
    {
        writeCount (data.size());
        writeRaw (data);
    }

    void writeText (const juce::String& text)
    {
        // The size counts UTF-8 bytes, not characters, and no terminating zero is written.
        writeBlock ({ reinterpret_cast<const uint8_t*> (text.toRawUTF8()), text.getNumBytesAsUTF8() });
    }

    Bytes bytes;
};

juce::String readText (ByteReader& in)
{
    const auto data = in.takeSized();
    const auto* text = reinterpret_cast<const char*> (data.data());

    // An empty text is valid and must not count as a failure.
    if (data.empty())
        return {};

    if (juce::CharPointer_UTF8::isValidString (text, (int) data.size()))
        return decodeText (data);

    // Text that isn't UTF-8 makes the whole file count as damaged.
    in.fail();
    return {};
}

BlockLibraryEntry readFields (ByteReader& in)
{
    BlockLibraryEntry entry;
    entry.deviceId = in.u16();
    entry.firmwareMajor = in.u8();
    entry.firmwareMinor = in.u8();

    // When too few bytes are left the span is empty, and the identity, which needs 16, stays null.
    if (const auto identity = in.take (uuidSize); ! identity.empty())
        entry.identity = identity.data();

    entry.effectType = int32_t (in.u32());
    entry.effectId = in.u16();

    const auto flags = in.u8();
    entry.singleChannel = (flags & singleChannelFlag) != 0;
    entry.holdsAllChannels = (flags & allChannelsFlag) != 0;
    entry.factory = (flags & factoryFlag) != 0;
    // Through a signed byte, so that 0xFF comes back as -1 and not 255.
    entry.channel = int8_t (in.u8());
    entry.name = readText (in);
    entry.presetName = readText (in);

    in.repeat ([&] { entry.furtherTypes.push_back (int32_t (in.u32())); });
    // Passing false loses nothing: the flag was read above, and addChannelData() never clears it.
    in.repeat ([&] { entry.addChannelData (in.takeSized(), false); });
    in.repeat ([&]
    {
        const auto effectId = int32_t (in.u32());
        const auto paramId = in.u32();
        entry.addAuxData (effectId, paramId, in.takeSized());
    });

    return entry;
}

/** Pasting sends the dumps to the unit as they are, so nothing but a block dump may hide in them. */
bool holdsSoundData (const BlockLibraryEntry& entry)
{
    // The channel matters only to a single-channel entry, so otherwise its value isn't checked.
    // Empty lists of dumps pass.
    return (! entry.singleChannel || juce::isPositiveAndBelow (entry.channel, numBlockChannels))
           && std::ranges::all_of (entry.channelData, isWholeBlockDump)
           && std::ranges::all_of (entry.auxData, isWholeBlockDump, &BlockLibraryEntry::AuxRecord::data);
}

bool isKnownType (int type)
{
    return juce::isPositiveAndBelow (type, BlockType::count);
}
} // namespace

// The common CRC-32, worked bit by bit from the lowest: the product is the polynomial when the bit
// shifted out is 1, and otherwise 0. The text "123456789" gives 0xCBF43926, and no bytes at all
// give 0.
uint32_t computeBlockFileChecksum (ByteSpan bytes)
{
    constexpr uint32_t polynomial = 0xEDB88320;
    uint32_t crc = 0xFFFFFFFF;

    for (const auto byte : bytes)
    {
        crc ^= byte;

        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ ((crc & 1) * polynomial);
    }

    return ~crc;
}

Bytes writeBlockFile (const BlockLibraryEntry& entry)
{
    FieldWriter out;
    out.writeRaw (magic);
    // Raise `currentVersion` when the layout changes, since readBlockFile() refuses files with a
    // higher one.
    out.write<uint16_t> (currentVersion);
    out.write (entry.deviceId);
    out.write (entry.firmwareMajor);
    out.write (entry.firmwareMinor);
    out.writeRaw ({ entry.identity.getRawData(), uuidSize });
    out.write<int32_t> (entry.effectType);
    out.write (entry.effectId);
    out.write (static_cast<uint8_t> ((entry.singleChannel ? singleChannelFlag : 0)
                                     | (entry.holdsAllChannels ? allChannelsFlag : 0)
                                     | (entry.factory ? factoryFlag : 0)));
    out.write (static_cast<int8_t> (entry.channel));
    out.writeText (entry.name);
    out.writeText (entry.presetName);

    out.writeCount (entry.furtherTypes.size());

    for (const auto type : entry.furtherTypes)
        out.write<int32_t> (type);

    out.writeCount (entry.channelData.size());

    for (const auto& dump : entry.channelData)
        out.writeBlock (dump);

    out.writeCount (entry.auxData.size());

    for (const auto& record : entry.auxData)
    {
        out.write<int32_t> (record.effectId);
        out.write (record.paramId);
        out.writeBlock (record.data);
    }

    // Must stay the last write, as it covers all the bytes so far, the magic included.
    out.write (computeBlockFileChecksum (out.bytes));
    return std::move (out.bytes);
}

BlockFileError readBlockFile (ByteSpan bytes, BlockLibraryEntry& result)
{
    // At least 8 bytes, which also keeps the subtraction below from wrapping around.
    if (bytes.size() < sizeof (magic) + checksumSize || ! std::ranges::equal (bytes.first (sizeof (magic)), magic))
        return BlockFileError::notABlockFile;

    const auto checked = bytes.first (bytes.size() - checksumSize);
    ByteReader in { checked.subspan (sizeof (magic)) };

    // Checked before the version, so that a corrupted version number is reported as damage and not
    // as a file from another editor.
    if (computeBlockFileChecksum (checked) != readU32 (bytes, checked.size()))
        return BlockFileError::damaged;

    if (const auto version = in.u16(); version < oldestVersion || version > currentVersion)
        return BlockFileError::unsupportedVersion;

    auto entry = readFields (in);

    // Bytes left over after the last list count as damage too.
    if (in.hasFailed() || ! in.isAtEnd() || ! holdsSoundData (entry))
        return BlockFileError::damaged;

    if (! isKnownType (entry.effectType) || ! std::ranges::all_of (entry.furtherTypes, isKnownType))
        return BlockFileError::unknownEffectType;

    result = std::move (entry);
    return BlockFileError::none;
}

juce::String describeBlockFileError (BlockFileError error)
{
    // Three of these reasons, `unreadable`, `otherDevice` and `newerFirmware`, don't come from
    // readBlockFile(), which sees only bytes and no device. `none` gives an empty text.
    switch (error)
    {
        case BlockFileError::none:               break;
        case BlockFileError::unreadable:         return "The file does not exist or cannot be read.";
        case BlockFileError::notABlockFile:      return "The file is not a block library file.";
        case BlockFileError::damaged:            return "The file is damaged.";
        case BlockFileError::unsupportedVersion: return "The file needs another version of the editor.";
        case BlockFileError::unknownEffectType:  return "The file holds an unknown type of block.";
        case BlockFileError::otherDevice:        return "The block was saved from another kind of device.";
        case BlockFileError::newerFirmware:      return "The block was saved with newer firmware than the device has.";
    }

    return {};
}

} // namespace qb7
