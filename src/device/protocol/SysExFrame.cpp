/*
 * Builds frames and reads their parts: head, checksum and 7-bit numbers. The readers check the
 * length before they index, and the checksum is computed by the same function for building and for
 * checking.
 */
#include "device/protocol/SysExFrame.h"

#include <numeric>

namespace qb7
{

std::atomic<uint8_t> gSysExModelId { ModelByte::vornTwo };

template <typename Word>
static uint32_t xorOf (std::span<const Word> words)
{
    return std::accumulate (words.begin(), words.end(), uint32_t {}, std::bit_xor<uint32_t>());
}

static uint8_t computeChecksum (ByteSpan bytes)
{
    // The mask keeps the result a 7-bit byte, as F0 brings in the top bit: F0 00 01 74 10 01 gives
    // 94, sent as 14.
    return (uint8_t) (xorOf (bytes) & 0x7f);
}

Bytes buildSysExMessage (SysExFunction function, ByteSpan payload, uint8_t model)
{
    Bytes frame;
    frame.reserve (SysExFrame::minimumSize + payload.size());

    for (const auto byte : SysExFrame::makerPrefix)
        frame.push_back (byte);

    frame.push_back (model);
    frame.push_back ((uint8_t) function);
    append (frame, payload);
    // Has to come after the payload and before the end byte, since it covers everything from F0 up
    // to itself.
    frame.push_back (computeChecksum (frame));
    frame.push_back (SysExFrame::end);
    return frame;
}

bool isSysExFrame (ByteSpan message)
{
    return message.size() > SysExFrame::functionOffset && message.front() == SysExFrame::start;
}

bool hasFunction (ByteSpan message, SysExFunction function)
{
    // The frame test matters for probe, whose code 0 is also what getFrameFunction() gives for a
    // non-frame.
    return isSysExFrame (message) && getFrameFunction (message) == function;
}

bool hasMakerPrefix (ByteSpan message)
{
    constexpr auto size = std::size (SysExFrame::makerPrefix);
    return message.size() >= size && std::ranges::equal (message.first (size), SysExFrame::makerPrefix);
}

bool hasValidChecksum (ByteSpan message)
{
    return isSysExFrame (message)
           && computeChecksum (message.first (message.size() - 2)) == message[message.size() - 2];
}

SysExFunction getFrameFunction (ByteSpan message)
{
    return SysExFunction (isSysExFrame (message) ? message[SysExFrame::functionOffset] : 0);
}

uint8_t getFrameModel (ByteSpan message)
{
    return isSysExFrame (message) ? message[SysExFrame::modelOffset] : 0;
}

uint32_t readPacked7BitValue (ByteSpan message, size_t offset, size_t count)
{
    // Written as a subtraction so that a huge offset or count cannot wrap the sum.
    if (offset > message.size() || count > message.size() - offset)
        return 0;

    uint32_t value = 0;

    // Starts at the last group, the most significant: 2C 02 gives 2 * 128 + 44 = 300.
    for (auto i = count; i-- > 0;)
        value = (value << 7) | (message[offset + i] & 0x7fu);

    return value;
}

void appendPacked7BitValue (Bytes& payload, uint32_t value, size_t count)
{
    // Writes exactly count groups and drops higher bits: two groups hold up to 16383.
    for (size_t i = 0; i < count; ++i, value >>= 7)
        payload.push_back ((uint8_t) (value & 0x7f));
}

uint32_t xorOf16BitWords (std::span<const uint16_t> words) { return xorOf (words); }
uint32_t xorOf32BitWords (std::span<const uint32_t> words) { return xorOf (words); }

} // namespace qb7
