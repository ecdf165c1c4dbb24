/*
 * Gathers the replies to one request under a mutex, then judges what they amount to. Messages
 * enter through addReply(), which sets exact repeats aside; closeDump() puts back those that the
 * expected count calls for, and finish() fixes the status and wakes the waiters. The mutex is not
 * recursive, so a member that holds it must use the fields directly and not call another locking
 * member. The free functions go through the public getters, and tell a whole answer, a refusal and
 * a damaged answer apart, which RequestTries turns into a decision about sending again.
 */
#include "device/link/SysExTransaction.h"

#include "device/protocol/DeviceReplies.h"
#include "device/protocol/ReplyPairing.h"
#include "device/protocol/SysExCodec.h"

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

uint64_t SysExTransaction::getAnswerOrder() const
{
    const std::scoped_lock lock (mutex);
    return answerOrder;
}

SysExTransaction::Status SysExTransaction::waitUntilFinished (int maxWaitMs) const
{
    std::unique_lock lock (mutex);
    // The predicate is tested before the first sleep too, so a request that has already finished
    // returns at once, and a spurious wake-up goes back to waiting.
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

std::vector<Bytes> SysExTransaction::getRepliesAsReceived() const
{
    const std::scoped_lock lock (mutex);
    // Repeats sit in repeatsAfter until closeDump() and in repeatsLeftOut after it, so both are
    // merged here, in a copy. Each entry is a count of replies: with replies A, B, C and entries
    // 2, 2 the loop gives A, B, B, B, C.
    auto repeats = repeatsLeftOut;
    repeats.insert (repeats.end(), repeatsAfter.begin(), repeatsAfter.end());
    std::ranges::sort (repeats);

    std::vector<Bytes> received;
    auto repeat = repeats.begin();

    for (size_t i = 0; i < replies.size(); ++i)
    {
        received.push_back (replies[i]);

        for (; repeat != repeats.end() && *repeat == i + 1; ++repeat)
            received.push_back (replies[i]);
    }

    return received;
}

Bytes SysExTransaction::getAllReplyData() const
{
    const std::scoped_lock lock (mutex);
    Bytes all;
    // The running total matches the sizes of the kept replies, so the appends below need no second
    // allocation.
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

    // Tested before anything is stored, so a late or excessive message leaves the record
    // untouched. A total of exactly the byte limit still fits.
    if (status != Status::pending || replies.size() >= maxReplies || replyBytes + message.size() > maxReplyBytes)
        return false;

    // A dump has one header, so a repeat of that is the line's doing and nothing else. Only the dumps whose closing
    // frame is known have their other repeats set aside, as only that frame can take them back.
    if (! replies.empty() && std::ranges::equal (replies.back(), message)
        && (replies.size() == 1 || continuesADump (message)))
    {
        // With a single reply held, the repeat is of the first frame: it leaves no entry, and
        // neither closeDump() nor getRepliesAsReceived() can bring it back.
        if (replies.size() > 1)
            repeatsAfter.push_back (replies.size());

        // Accepted although the count has not moved, so a repeat alone can't make hasAllReplies()
        // true.
        return true;
    }

    replies.emplace_back (message.begin(), message.end());
    replyBytes += message.size();
    return true;
}

bool SysExTransaction::hasAllReplies() const
{
    const std::scoped_lock lock (mutex);
    // A negative expected count is never met, whatever has arrived, while 0 is met from the start.
    return expectedReplies >= 0 && (int) replies.size() >= expectedReplies;
}

void SysExTransaction::closeDump()
{
    const std::scoped_lock lock (mutex);
    // A frame that came damaged is missing, but not for want of a repeat.
    const auto missing = expectedReplies - (int) replies.size() - damagedReplies;

    // Only repeats of one and the same frame can be taken back without guessing which of them the line doubled.
    const auto oneRun = std::ranges::all_of (repeatsAfter, [&] (size_t after) { return after == repeatsAfter[0]; });

    // With 10 replies expected and 8 held, entries 3 and 5 are both needed and go back in. Entries
    // 4, 4, 4 are one run, so any two of them will do. With 9 held, entries 3 and 5 leave it open
    // which was real, so neither is used.
    if (missing > 0 && (missing == (int) repeatsAfter.size() || (oneRun && missing < (int) repeatsAfter.size())))
    {
        // Taken back from the last, so that each goes in before the frames that came after it.
        for (auto i = (int) repeatsAfter.size() - 1, left = missing; left > 0; --i, --left)
        {
            const auto after = repeatsAfter[(size_t) i];
            replyBytes += replies[after - 1].size();
            // The copy goes right behind the frame it repeats. For A, B, C, D with entries 2 and
            // 3, entry 3 gives A, B, C, C, D and then entry 2 gives A, B, B, C, C, D; starting
            // from the front would shift the later positions.
            replies.insert (replies.begin() + (std::ptrdiff_t) after, replies[after - 1]);
        }
    }
    else
    {
        repeatsLeftOut = repeatsAfter;
    }

    repeatsAfter.clear();
    // Raises the count to the shortfall, so that hasHeardAllReplies() holds from here on for a
    // known expected count: 9 of 10 replies give 1. Taking the larger value avoids counting a
    // frame twice that addDamagedReply() has already counted.
    damagedReplies = std::max (damagedReplies, expectedReplies - (int) replies.size());
}

void SysExTransaction::addDamagedReply()
{
    const std::scoped_lock lock (mutex);
    ++damagedReplies;
}

bool SysExTransaction::hasHeardAllReplies() const
{
    const std::scoped_lock lock (mutex);
    return expectedReplies >= 0 && (int) replies.size() + damagedReplies >= expectedReplies;
}

bool SysExTransaction::hadDamagedReply() const
{
    const std::scoped_lock lock (mutex);
    return damagedReplies > 0;
}

void SysExTransaction::finish (Status result)
{
    // Counted across every hub, each of which takes one answer at a time: numbers are only ever compared.
    static std::atomic<uint64_t> answersTaken { 0 };

    {
        const std::scoped_lock lock (mutex);

        if (status != Status::pending)
            return;

        status = result;

        // Set under the same lock as the status, so whoever sees the request complete also finds
        // its number.
        if (result == Status::complete)
            answerOrder = ++answersTaken;
    }

    // Done after the lock is released, so that a woken waiter need not block on it again. A later
    // call returns before this, as the first has woken everyone.
    finished.notify_all();
}

//==============================================================================
static bool isAnswered (const SysExTransaction& record, SysExFunction function)
{
    // Equality is deliberate: a dump with a reply too many is turned away just like one that is
    // short.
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

std::optional<std::vector<uint16_t>> collectSystemDump (const SysExTransaction& record)
{
    if (! isAnswered (record, SysExFunction::systemDumpRequest))
        return {};

    return collectSystemDump (record.getReplies());
}

//==============================================================================
bool holdsWholeAnswer (const SysExTransaction& record)
{
    using enum SysExFunction;

    // Comes first, since the collectors look at the replies and their count but not at the status.
    if (! record.isComplete())
        return false;

    switch (record.getRequestFunction())
    {
        case presetDumpRequest: return collectPresetDump (record).has_value();
        case cabDumpRequest:    return collectDump7A (record).has_value();
        case blockDumpRequest:  return collectBlockDump (record).has_value();
        case systemDumpRequest: return collectSystemDump (record).has_value();
        default:                return true;
    }
}

bool cameRefused (const SysExTransaction& record)
{
    return std::ranges::any_of (record.getReplies(), [] (const Bytes& reply)
    {
        // A message that parses as an acknowledge is judged by its code alone, and only others are
        // tried as a parameter reply. One refusal among several replies is enough.
        if (const auto acknowledge = parseAcknowledge (reply))
            return acknowledge->code != 0;

        const auto parameter = SysExCodec::parseParamMessage (reply);
        return parameter && ! parameter->isOk();
    });
}

// The refusal has to be ruled out first: a dump request that a refusal completed holds no dump, so
// the last test would call it damaged and RequestTries would ask again without using up a try.
bool cameDamaged (const SysExTransaction& record)
{
    const auto replies = record.getReplies();

    // A refusal is an answer, and a whole one.
    if (cameRefused (record))
        return false;

    // Some but not all of a longer answer counts as damaged, such as 2 replies of 5; no reply at
    // all is silence unless a damaged one was counted.
    if (record.getStatus() == SysExTransaction::Status::timedOut)
        return record.hadDamagedReply() || (! replies.empty() && record.getExpectedReplyCount() > 1);

    return record.isComplete() && ! holdsWholeAnswer (record);
}

bool RequestTries::shouldTryAgain (bool answerCameDamaged)
{
    lastDamaged = answerCameDamaged;

    // Silence skips the damage count through the short circuit. With 3 tries and 5 free damaged
    // answers, a line that damages everything gets 8 sendings: the first five cost nothing, the
    // next three use up the tries.
    if (! answerCameDamaged || ++damaged > maxDamagedAnswers)
        ++tries;

    return tries < maxTries;
}

juce::String describeDisconnectedBefore (const juce::String& unitName, const juce::String& whatWasCut)
{
    return "The " + unitName + " was disconnected before " + whatWasCut + " had finished.";
}

} // namespace qb7
