#pragma once

#include "device/protocol/SysExFrame.h"

#include <optional>

namespace qb7
{

struct ReplyMatch
{
    /** Set when the reply announces how many messages the whole answer has, itself included. */
    std::optional<int> expectedReplies {};
};

/** Decides whether an incoming message is an intact reply to this request. */
std::optional<ReplyMatch> matchReply (ByteSpan request, ByteSpan message);

/** Whether the message is a reply to this request that came back with a wrong checksum: a frame of a current model
    that would pair if its checksum were right. */
bool isDamagedReply (ByteSpan request, ByteSpan message);

/** Whether the message is a data or closing frame of a dump: it belongs to the request that has had the dump's header,
    never to one that has had nothing yet. */
bool continuesADump (ByteSpan message);

/** Whether the message is a frame of a current model's dump: its header, a data frame or its closing frame. */
bool isDumpFrame (ByteSpan message);

/** Whether the message is the closing frame of a dump: nothing more of that dump is coming. */
bool closesADump (ByteSpan message);

} // namespace qb7
