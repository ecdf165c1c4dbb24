/*
 * Builds and parses the unit's SysEx frames and cuts incoming bytes into messages. Bytes go into
 * MidiSplitter::add() one at a time until it returns a message, which parseMessage() takes apart
 * into function, address and data. Replies go the other way: fields are written in 7-bit groups,
 * data is repacked by regroup(), and makeFrame() adds the header, checksum and end byte. Parsing
 * doesn't test the checksum; hasGoodChecksum() does that separately. Only the splitter keeps state
 * between calls.
 */
#include "simulator/Wire.h"

#include <algorithm>
#include <bit>
#include <numeric>
#include <utility>

namespace qb7::sim
{

namespace
{
constexpr std::array<std::uint8_t, 4> framePrefix { sysExStart, 0x00, 0x01, 0x74 };
// The header is the prefix, a model byte and a function byte; the trailer is the checksum and the
// end byte. The address is five fields of two bytes each: effect, parameter, action, status and
// data size.
constexpr std::size_t headerSize = 6, trailerSize = 2, addressSize = 10, longestMessage = 1 << 16;

// The XOR of the bytes, start byte included, cut to 7 bits because bytes inside a SysEx message
// must stay below 0x80. F0 00 01 74 15 08 gives 0x98, sent as 0x18.
std::uint8_t checksumOf (ByteView bytes)
{
    return (std::uint8_t) (std::accumulate (bytes.begin(), bytes.end(), 0, std::bit_xor<>()) & 0x7F);
}

/** Reads `from` bits of each byte as one stream and cuts it into pieces of `to` bits, padding the last. */
Bytes regroup (ByteView input, int from, int to)
{
    // From 8 to 7 bits, FF becomes 7F 40: seven bits, then the last one padded on the right. Back
    // from 7 to 8 this gives FF 00, where the second byte is only padding that the caller must cut
    // off.
    Bytes output;
    unsigned bits = 0;
    int held = 0;
    const auto mask = (1u << to) - 1;

    for (const auto byte : input)
    {
        bits = (bits << from) | byte;

        for (held += from; held >= to; held -= to)
            output.push_back ((std::uint8_t) ((bits >> (held - to)) & mask));
    }

    if (held > 0)
        output.push_back ((std::uint8_t) ((bits << (to - held)) & mask));

    return output;
}

std::size_t shortMessageSize (std::uint8_t status)
{
    // The mask catches both 0xC0 and 0xD0, program change and channel pressure, which carry one
    // data byte; the other channel messages carry two.
    if (status < sysExStart)
        return (status & 0xE0) == 0xC0 ? 2 : 3;

    return status == 0xF2 ? 3 : (status == 0xF1 || status == 0xF3) ? 2 : 1;
}
} // namespace

// The payload must already consist of 7-bit bytes, as it goes in unchanged.
Bytes makeFrame (int model, int function, ByteView payload)
{
    Bytes frame (framePrefix.begin(), framePrefix.end());
    appendGroups (frame, (std::uint32_t) model, 1);
    appendGroups (frame, (std::uint32_t) function, 1);
    frame.insert (frame.end(), payload.begin(), payload.end());
    frame.push_back (checksumOf (frame));
    frame.push_back (sysExEnd);
    return frame;
}

Bytes makeAcknowledge (int model, int function, int code)
{
    return makeFrame (model, fn::acknowledge, Bytes { (std::uint8_t) function, (std::uint8_t) (code & 0x7F) });
}

Bytes makeParameterReply (int model, const ReceivedMessage& request, int status, ByteView data)
{
    Bytes payload;

    // The size field counts the data before packing, so the receiver can tell data from padding:
    // four bytes travel as five.
    for (const auto field : { request.effect, request.parameter, request.action, status, (int) data.size() })
        appendGroups (payload, (std::uint32_t) field, 2);

    const auto packed = regroup (data, 8, 7);
    payload.insert (payload.end(), packed.begin(), packed.end());
    return makeFrame (model, fn::parameter, payload);
}

ReceivedMessage parseMessage (Bytes bytes)
{
    ReceivedMessage message;
    message.bytes = std::move (bytes);
    // The view must be taken after the move, from the bytes that the message now owns.
    const ByteView frame (message.bytes);

    // What isn't one of the unit's frames comes back with only its bytes filled in. The size is
    // tested first, as first() needs that many bytes.
    if (frame.size() < headerSize + trailerSize || ! std::ranges::equal (frame.first (framePrefix.size()), framePrefix))
        return message;

    const auto payload = frame.subspan (headerSize, frame.size() - headerSize - trailerSize);
    message.function = frame[headerSize - 1];
    message.data.assign (payload.begin(), payload.end());

    // A parameter message too short for its address keeps its raw payload as data.
    if (message.function == fn::parameter && payload.size() >= addressSize)
    {
        const auto packed = payload.subspan (addressSize);
        message.effect = (int) readGroups (payload, 0, 2);
        message.parameter = (int) readGroups (payload, 2, 2);
        message.action = (int) readGroups (payload, 4, 2);
        message.data = regroup (packed, 7, 8);
        // Cuts off the padding byte that regroup() may add, and caps a declared size that exceeds
        // the whole bytes present: five packed bytes yield at most 5 * 7 / 8 = 4.
        message.data.resize (std::min<std::size_t> (readGroups (payload, 8, 2), packed.size() * 7 / 8));
    }

    return message;
}

// Needs a frame of at least two bytes.
bool hasGoodChecksum (ByteView frame)
{
    return checksumOf (frame.first (frame.size() - trailerSize)) == frame[frame.size() - trailerSize];
}

// Bits beyond the groups are dropped. 500 in two groups is 0x74, 0x03, as 3 * 128 + 116 = 500.
void appendGroups (Bytes& bytes, std::uint32_t value, int numGroups)
{
    for (int i = 0; i < numGroups; ++i, value >>= 7)
        bytes.push_back ((std::uint8_t) (value & 0x7F));
}

std::uint32_t readGroups (ByteView bytes, std::size_t offset, int numGroups)
{
    std::uint32_t value = 0;

    for (std::size_t i = 0; i < (std::size_t) numGroups && offset + i < bytes.size(); ++i)
        value |= (std::uint32_t) bytes[offset + i] << (7 * i);

    return value;
}

std::uint32_t readInt (ByteView bytes, std::size_t offset, std::size_t size)
{
    std::uint32_t value = 0;

    for (std::size_t i = 0; i < size && offset + i < bytes.size(); ++i)
        value |= (std::uint32_t) bytes[offset + i] << (8 * i);

    return value;
}

// Throws through at() if the room is missing, after writing the bytes that did fit.
void writeInt (Bytes& bytes, std::size_t offset, std::uint32_t value, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i)
        bytes.at (offset + i) = (std::uint8_t) (value >> (8 * i));
}

void writeFloat (Bytes& bytes, std::size_t offset, float value)
{
    writeInt (bytes, offset, std::bit_cast<std::uint32_t> (value));
}

std::string readText (ByteView bytes, std::size_t offset, std::size_t size)
{
    std::string text;

    for (auto i = offset; i < std::min (offset + size, bytes.size()) && bytes[i] != 0; ++i)
        text += (char) bytes[i];

    // For a text of blanks only, find_last_not_of() returns npos, and adding 1 wraps it to 0,
    // which gives an empty text.
    return text.substr (0, text.find_last_not_of (' ') + 1);
}

// A text that fills the field has no NUL after it, and a longer one is cut; readText() stops at
// the field's end in either case.
void writeText (Bytes& bytes, std::size_t offset, std::string_view text, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i)
        bytes.at (offset + i) = i < text.size() ? (std::uint8_t) text[i] : 0;
}

Words toWords (ByteView bytes)
{
    Words words;

    // An odd last byte becomes the low half of a word whose high half is 0.
    for (std::size_t i = 0; i < bytes.size(); i += 2)
        words.push_back ((std::uint16_t) readInt (bytes, i, 2));

    return words;
}

Bytes toBytes (const Words& words)
{
    Bytes bytes (words.size() * 2);

    for (std::size_t i = 0; i < words.size(); ++i)
        writeInt (bytes, i * 2, words[i], 2);

    return bytes;
}

std::optional<Bytes> MidiSplitter::add (std::uint8_t byte)
{
    constexpr std::uint8_t firstStatus = 0x80, firstRealTime = 0xF8;

    // Real-time bytes may arrive in the middle of another message, so they are dropped without
    // disturbing it.
    if (byte >= firstRealTime)
        return {};

    // Worked out before partial is cleared, as it depends on what has been collected.
    const auto endsSysEx = byte == sysExEnd && ! partial.empty() && partial[0] == sysExStart;

    // A new status byte abandons an unfinished message, and so does reaching the length limit,
    // which bounds the memory used by a SysEx that never ends.
    if ((byte >= firstStatus && ! endsSysEx) || partial.size() >= longestMessage)
        partial.clear();

    // Data without a status byte is skipped, so running status isn't understood, and a stray end
    // byte is skipped too.
    if (partial.empty() && (byte < firstStatus || byte == sysExEnd))
        return {};

    partial.push_back (byte);

    // A SysEx ends at its end byte, other messages at the length that their status byte sets. The
    // exchange leaves partial empty for the next one.
    if (partial[0] == sysExStart ? endsSysEx : partial.size() == shortMessageSize (partial[0]))
        return std::exchange (partial, {});

    return {};
}

// Data shorter than four bytes counts as 0 as a whole, where readInt() alone would fill in the
// missing bytes.
std::uint32_t ReceivedMessage::dataAsInt() const { return data.size() < 4 ? 0 : readInt (data, 0); }

float ReceivedMessage::dataAsFloat() const { return std::bit_cast<float> (dataAsInt()); }

} // namespace qb7::sim
