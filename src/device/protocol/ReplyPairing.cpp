#include "device/protocol/ReplyPairing.h"

#include "device/protocol/DeviceReplies.h"
#include "device/protocol/DumpRequests.h"
#include "device/protocol/SysExCodec.h"

namespace qb7
{
namespace
{

/** Any of these replies answers any of these requests. */
struct Family
{
    Bytes replies, requests;
};

struct PairingTable
{
    Bytes answeredInKind;
    std::vector<Family> families;

    bool pairs (SysExFunction request, SysExFunction reply) const
    {
        if (request == reply && contains (answeredInKind, reply))
            return true;

        return std::ranges::any_of (families, [&] (const Family& family)
        {
            return contains (family.replies, reply) && contains (family.requests, request);
        });
    }

    static bool contains (const Bytes& codes, SysExFunction function)
    {
        return std::ranges::find (codes, (uint8_t) function) != codes.end();
    }
};

const PairingTable currentPairings {
    { 0x01, 0x04, 0x08, 0x47 },
    { { { 0x51, 0x52, 0x53 }, { 0x43 } },
      { { 0x5A, 0x5B, 0x5C }, { 0x1A, 0x40 } },
      { { 0x67, 0x68, 0x69 }, { 0x40 } },
      { { 0x74, 0x75, 0x76 }, { 0x1F } },
      { { 0x77, 0x78, 0x79 }, { 0x03 } },
      { { 0x7A, 0x7B, 0x7C }, { 0x19, 0x40, 0x44 } } }
};

const PairingTable legacyPairings {
    { 0x01, 0x02, 0x07, 0x08, 0x0E, 0x0F, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x1A, 0x1C, 0x20, 0x23,
      0x28, 0x29, 0x2A, 0x2C, 0x2F, 0x30, 0x31, 0x35, 0x36, 0x38, 0x39, 0x3A, 0x44, 0x45, 0x46, 0x47, 0x48 },
    { { { 0x02 },             { 0x2E } },
      { { 0x07 },             { 0x3B } },
      { { 0x29 },             { 0x0E } },
      { { 0x2C },             { 0x2B } },
      { { 0x32, 0x33 },       { 0x01, 0x12, 0x2B } },
      { { 0x61, 0x62, 0x63 }, { 0x43 } },
      { { 0x67, 0x68, 0x69 }, { 0x40 } },
      { { 0x74, 0x75, 0x76 }, { 0x1F } },
      { { 0x77, 0x78, 0x79 }, { 0x03, 0x46, 0x1C } },
      { { 0x7A, 0x7B, 0x7C }, { 0x19, 0x40, 0x44, 0x46 } } }
};

/** Older models send this reply without a checksum. */
constexpr auto legacyUncheckedReply = SysExFunction (0x0E);
constexpr auto legacyListHeader = SysExFunction (0x32);

constexpr int headerAndFooter = 2;
constexpr uint32_t largeChunk = 1024, smallChunk = 256, legacyChunk = 64;

int countDumpMessages (uint32_t words, uint32_t wordsPerChunk)
{
    return headerAndFooter + (int) ((words + wordsPerChunk - 1) / wordsPerChunk);
}

std::optional<int> readAnnouncedCount (ByteSpan reply)
{
    if (const auto length = parseDump51Header (reply))      return countDumpMessages (*length, largeChunk);
    if (const auto header = parseDump5AHeader (reply))      return countDumpMessages (header->length, smallChunk);
    if (const auto header = parseDump67Header (reply))      return countDumpMessages (header->length, smallChunk);
    if (const auto header = parseBlockDumpHeader (reply))   return countDumpMessages (header->wordCount, smallChunk);
    if (const auto header = parsePresetDumpHeader (reply))  return countDumpMessages (header->wordCount, largeChunk);
    if (const auto header = parseDump7AHeader (reply))      return countDumpMessages (header->length, smallChunk);

    return {};
}

std::optional<int> readLegacyAnnouncedCount (ByteSpan reply)
{
    if (hasFunction (reply, legacyListHeader))
        return headerAndFooter + (int) readPacked7BitValue (reply, SysExFrame::payloadOffset + 1, 2);

    if (const auto header = parseDump46Reply (reply))
    {
        const uint8_t model = gSysExModelId;
        return 1 + getPresetDumpReplyCount (model)
               + getCabDumpReplyCount (model) * std::popcount (header->flags & 0x0fu);
    }

    if (const auto length = parseDump51Header (reply))
        return headerAndFooter + (int) (*length / legacyChunk);

    // A block's last data message is always sent, even when it is empty.
    if (const auto header = parseBlockDumpHeader (reply))
        return headerAndFooter + 1 + (int) (header->wordCount / legacyChunk);

    return {};
}

/** A parameter reply repeats the block, the parameter and the action of its request, a refusal too. Only all three
    tell it from a late answer to an earlier question, which may well have been about the same block.
*/
bool answersSameAddress (ByteSpan request, ByteSpan reply)
{
    constexpr size_t addressSize = 6, trailerSize = 2;
    constexpr auto addressEnd = SysExFrame::payloadOffset + addressSize;

    const auto addressOf = [] (ByteSpan frame) { return frame.subspan (SysExFrame::payloadOffset, addressSize); };

    return request.size() >= addressEnd + trailerSize && reply.size() >= addressEnd + trailerSize
           && std::ranges::equal (addressOf (request), addressOf (reply));
}

/** Of what a parameter reply holds, only a value text names what it answers beyond its address: the parameter whose
    list it belongs to, in its first two bytes. The other replies of a kind look the same whichever of them they
    answer, so a repeat of one is told from the next answer by the hub, which sees when it comes.
*/
bool answersSameQuestion (ByteSpan requestFrame, ByteSpan replyFrame)
{
    if (! answersSameAddress (requestFrame, replyFrame))
        return false;

    const auto request = SysExCodec::parseParamMessage (requestFrame);
    const auto reply = SysExCodec::parseParamMessage (replyFrame);

    if (! request || ! reply || ! reply->isOk())
        return true;

    const auto asksValueText = request->paramId == ParamId::valueText && request->action == ParamAction::query;
    return ! asksValueText || reply->data.size() != ParamMessage::valueReplySize
           || reply->u16At (0) == uint16_t (request->u32At (0));
}

/** Presets are addressed as a bank and a position in it, or as 0 and the number; the edit buffer as bank 0x7F. */
std::optional<int> toPresetNumber (uint32_t first, uint32_t second)
{
    constexpr uint32_t editBufferBank = 0x7F, presetsPerBank = 4;
    return first == editBufferBank ? -1 : int (presetsPerBank * first + second);
}

/** A dump's header names what it holds: the preset, the cabinet or the block that was asked for. */
bool holdsWhatWasAsked (ByteSpan request, ByteSpan header)
{
    using enum SysExFunction;
    constexpr size_t trailerSize = 2;
    const auto argument = [&] (size_t index) -> uint32_t { return request[SysExFrame::payloadOffset + index]; };

    // A request that names nothing may take whatever comes.
    if (request.size() < SysExFrame::payloadOffset + 2 + trailerSize)
        return true;

    switch (getFrameFunction (request))
    {
        case presetDumpRequest:
            if (const auto held = parsePresetDumpHeader (header))
                return toPresetNumber (held->location0, held->location1) == toPresetNumber (argument (0), argument (1));
            break;

        case cabDumpRequest:
            if (const auto held = parseDump7AHeader (header))
                return held->number == (argument (0) | argument (1) << 7);
            break;

        case blockDumpRequest:
            if (const auto held = parseBlockDumpHeader (header))
                return held->blockId == (argument (0) | argument (1) << 7);
            break;

        default: break;
    }

    return true;
}

} // namespace

std::optional<ReplyMatch> matchReply (ByteSpan request, ByteSpan message)
{
    const auto asked = getFrameFunction (request), answered = getFrameFunction (message);
    const auto isLegacy = ! hasMakerPrefix (message) || ! isCurrentModel (getFrameModel (message));

    if (! hasValidChecksum (message) && ! (isLegacy && answered == legacyUncheckedReply))
        return {};

    if (const auto acknowledge = parseAcknowledge (message))
    {
        if (acknowledge->function != asked)
            return {};

        // An older model acknowledges a block dump request only to refuse it.
        return isLegacy && asked == SysExFunction::blockDumpRequest ? ReplyMatch { 1 } : ReplyMatch {};
    }

    if (! (isLegacy ? legacyPairings : currentPairings).pairs (asked, answered))
        return {};

    if (isLegacy)
        return ReplyMatch { readLegacyAnnouncedCount (message) };

    if (answered == SysExFunction::parameter && ! answersSameQuestion (request, message))
        return {};

    if (isDumpFrame (message) && ! continuesADump (message) && ! holdsWhatWasAsked (request, message))
        return {};

    return ReplyMatch { readAnnouncedCount (message) };
}

bool isDamagedReply (ByteSpan request, ByteSpan message)
{
    if (! hasMakerPrefix (message) || ! isCurrentModel (getFrameModel (message))
        || message.size() < SysExFrame::minimumSize || message.back() != SysExFrame::end || hasValidChecksum (message))
        return false;

    Bytes repaired (message.begin(), message.end());
    auto& checksum = repaired[repaired.size() - 2];
    checksum = 0;

    for (const auto byte : message.first (message.size() - 2))
        checksum ^= byte;

    checksum &= 0x7F;
    return matchReply (request, repaired).has_value();
}

static bool isCurrentFrameOf (ByteSpan message, std::span<const SysExFunction> functions)
{
    return hasMakerPrefix (message) && isCurrentModel (getFrameModel (message))
           && std::ranges::find (functions, getFrameFunction (message)) != functions.end();
}

bool continuesADump (ByteSpan message)
{
    using enum SysExFunction;
    constexpr SysExFunction continuations[] { systemData,  systemFooter, altCabData,   altCabFooter,
                                              bulkData,    bulkFooter,   blockData,    blockFooter,
                                              presetData,  presetFooter, cabData,      cabFooter };

    return isCurrentFrameOf (message, continuations);
}

bool isDumpFrame (ByteSpan message)
{
    using enum SysExFunction;
    constexpr SysExFunction headers[] { systemHeader, altCabHeader, bulkHeader, blockHeader, presetHeader, cabHeader };

    return continuesADump (message) || isCurrentFrameOf (message, headers);
}

bool closesADump (ByteSpan message)
{
    using enum SysExFunction;
    constexpr SysExFunction footers[] { systemFooter, altCabFooter, bulkFooter, blockFooter, presetFooter, cabFooter };

    return isCurrentFrameOf (message, footers);
}

} // namespace qb7
