#include "device/link/SysExTransaction.h"

#include "device/protocol/ReplyPairing.h"

namespace qb7
{

// Well above the largest dump that a header can announce.
static constexpr size_t maxReplies = 65536, maxReplyBytes = 32 * 1024 * 1024;

SysExTransaction::SysExTransaction (SysExRequest toSend, uint32_t timeout)
    : request (std::move (toSend.frame)), timeoutMs (timeout), expectedReplies (toSend.expectedReplies)
{
}

SysExTransaction::Ptr SysExTransaction::create (SysExRequest toSend, uint32_t timeout)
{
    return std::make_shared<SysExTransaction> (std::move (toSend), timeout);
}

SysExTransaction::Ptr SysExTransaction::create (Bytes frame, uint32_t timeout)
{
    return create (SysExRequest { std::move (frame) }, timeout);
}

SysExTransaction::Status SysExTransaction::getStatus() const
{
    const std::scoped_lock lock (mutex);
    return status;
}

SysExTransaction::Status SysExTransaction::waitUntilFinished (int maxWaitMs) const
{
    std::unique_lock lock (mutex);
    finished.wait_for (lock, std::chrono::milliseconds (maxWaitMs), [this] { return status != Status::pending; });
    return status;
}

int SysExTransaction::getExpectedReplyCount() const
{
    const std::scoped_lock lock (mutex);
    return expectedReplies;
}

int SysExTransaction::getNumReplies() const
{
    const std::scoped_lock lock (mutex);
    return (int) replies.size();
}

Bytes SysExTransaction::getReply (int index) const
{
    const std::scoped_lock lock (mutex);
    return juce::isPositiveAndBelow (index, (int) replies.size()) ? replies[(size_t) index] : Bytes {};
}

std::vector<Bytes> SysExTransaction::getReplies() const
{
    const std::scoped_lock lock (mutex);
    return replies;
}

Bytes SysExTransaction::getAllReplyData() const
{
    const std::scoped_lock lock (mutex);
    Bytes all;
    all.reserve (replyBytes);

    for (const auto& reply : replies)
        append (all, reply);

    return all;
}

void SysExTransaction::setExpectedReplyCount (int count)
{
    const std::scoped_lock lock (mutex);
    expectedReplies = count;
}

bool SysExTransaction::addReply (ByteSpan message)
{
    const std::scoped_lock lock (mutex);

    if (status != Status::pending || replies.size() >= maxReplies || replyBytes + message.size() > maxReplyBytes)
        return false;

    if (! replies.empty() && std::ranges::equal (replies.back(), message) && isDumpFrame (message))
        ++repeats;

    replies.emplace_back (message.begin(), message.end());
    replyBytes += message.size();
    closingFrameHeard = closingFrameHeard || closesADump (message);
    return true;
}

bool SysExTransaction::isOver (int heard) const
{
    return expectedReplies >= 0 && heard >= expectedReplies
           && (repeats == 0 || closingFrameHeard || heard >= expectedReplies + repeats);
}

bool SysExTransaction::hasAllReplies() const
{
    const std::scoped_lock lock (mutex);
    return isOver ((int) replies.size());
}

void SysExTransaction::addDamagedReply (ByteSpan message)
{
    const std::scoped_lock lock (mutex);
    ++damagedReplies;
    closingFrameHeard = closingFrameHeard || closesADump (message);
}

bool SysExTransaction::hasHeardAllReplies() const
{
    const std::scoped_lock lock (mutex);
    return isOver ((int) replies.size() + damagedReplies);
}

bool SysExTransaction::hasEndedShort() const
{
    const std::scoped_lock lock (mutex);
    return closingFrameHeard && ! isOver ((int) replies.size() + damagedReplies);
}

bool SysExTransaction::hadDamagedReply() const
{
    const std::scoped_lock lock (mutex);
    return damagedReplies > 0;
}

void SysExTransaction::finish (Status result)
{
    {
        const std::scoped_lock lock (mutex);

        if (status != Status::pending)
            return;

        status = result;

        // Repeats beyond the announced count were sent twice. Any one of a run of alike frames will do, and a wrong
        // choice only leaves a dump that fails its checksum.
        for (size_t i = 1; status == Status::complete && expectedReplies >= 0
                           && (int) replies.size() > expectedReplies && i < replies.size();)
        {
            if (replies[i] != replies[i - 1])
            {
                ++i;
                continue;
            }

            replyBytes -= replies[i].size();
            replies.erase (replies.begin() + (std::ptrdiff_t) i);
        }
    }

    finished.notify_all();
}

//==============================================================================
static bool isAnswered (const SysExTransaction& record, SysExFunction function)
{
    return hasFunction (record.getRequest(), function) && record.getNumReplies() == record.getExpectedReplyCount();
}

std::optional<PresetDumpImage> collectPresetDump (const SysExTransaction& record)
{
    if (! isAnswered (record, SysExFunction::presetDumpRequest))
        return {};

    return collectPresetDump (record.getReplies());
}

std::optional<CabDumpImage> collectDump7A (const SysExTransaction& record)
{
    if (! isAnswered (record, SysExFunction::cabDumpRequest) && ! isAnswered (record, SysExFunction::bulkDumpRequest))
        return {};

    return collectDump7A (record.getReplies());
}

std::optional<BlockDumpRecord> collectBlockDump (const SysExTransaction& record)
{
    if (! isAnswered (record, SysExFunction::blockDumpRequest))
        return {};

    return collectBlockDump (record.getReplies());
}

} // namespace qb7
