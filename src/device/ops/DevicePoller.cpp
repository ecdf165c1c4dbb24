#include "device/ops/DevicePoller.h"

#include "device/link/MidiProcessing.h"
#include "device/ops/PresetStateReading.h"
#include "device/ops/jobs/DeviceParams.h"
#include "device/ops/jobs/DeviceSession.h"
#include "device/protocol/EffectIds.h"
#include "model/GlobalConfiguration.h"

namespace qb7
{

namespace
{
/** How soon polling that is held, or a poll that is overdue, is looked at again. */
constexpr int passIntervalMs = 10;

/** The longest sleep between passes, so that a clock that does not keep real time is still followed. */
constexpr int64_t longestWaitMs = 200;

/** The longest that a part that took long holds the next one back: a unit that has stopped answering. */
constexpr int64_t longestPartPauseMs = 1000;
} // namespace

DevicePoller::DevicePoller (const DeviceServices& servicesToUse, const DeviceState& editsOf)
    : juce::Thread ("PollingThread"),
      services (servicesToUse), edits (editsOf),
      parts { { { PollInterval::presetStatus, &PresetStateReading::readPresetValues },
                { PollInterval::blockRecords, &PresetStateReading::readBlocks },
                { PollInterval::bypassStates, &PresetStateReading::readBypassStates } } }
{
}

DevicePoller::~DevicePoller() { stop(); }

void DevicePoller::start (uint8_t modelToAddress)
{
    stop();
    model = modelToAddress;
    startThread();
}

void DevicePoller::stop()
{
    stopThread (-1);
    resetPollClock();
}

void DevicePoller::resetPollClock()
{
    const std::scoped_lock lock (mutex);
    published.reset();
    carriedOver.reset();
    startOver = true;
    continuationHeld = false;
    fresh = false;
    notify();
}

void DevicePoller::continueFrom (const PresetState& partlyRead)
{
    const std::scoped_lock lock (mutex);
    published.reset();
    carriedOver = partlyRead;
    startOver = false;
    continuationHeld = true;
    fresh = false;
    notify();
}

void DevicePoller::releaseContinuation()
{
    const std::scoped_lock lock (mutex);
    continuationHeld = false;
    notify();
}

std::optional<PresetState> DevicePoller::takeSnapshot()
{
    const std::scoped_lock lock (mutex);
    fresh = fresh || published.has_value();
    return std::exchange (published, std::nullopt);
}

void DevicePoller::run()
{
    DeviceSession session (services.hub, model, *this), statusSession (services.hub, model, *this);

    // A poll still waiting for the line when an operation is queued would go out after the operation's first request:
    // a status read so would be of the preset after a change, and thrown away, while the read-back asks its own.
    session.setWithdrawal ([this] { return isHeld(); });
    statusSession.setWithdrawal ([this] { return isHeld(); });

    // A part is several requests, which take the line for as many round trips: the status that falls due meanwhile
    // goes next, ahead of the part's requests still to go, not after the last of them.
    session.setWhileWaiting ([this, &statusSession] { readStatusIfDueDuringPart (statusSession); });

    while (! threadShouldExit())
    {
        if (isHeld())
        {
            wait (passIntervalMs);
            continue;
        }

        pollWhatIsDue (session, statusSession);
        wait (getMsUntilNextPass());
    }
}

bool DevicePoller::isHeld() const
{
    return suspended || services.settings.pollPauseCount > 0 || services.hub.arePortsSuspended();
}

int DevicePoller::getMsUntilNextPass() const
{
    const auto now = services.clock.nowMs();
    const auto& intervals = services.settings.pollIntervals;
    std::optional<int64_t> untilDue;

    // A poll is due once more than its interval has passed.
    if (const auto interval = intervals.get (PollInterval::presetStatus); interval != 0)
        untilDue = lastStatusPoll ? *lastStatusPoll + interval + 1 - now : 0;

    for (const auto& part : parts)
    {
        if (part.forced)
            untilDue = 0;
        else if (const auto interval = intervals.get (part.interval); interval != 0)
            untilDue = std::min (
                untilDue.value_or (longestWaitMs),
                std::max (part.lastPoll ? *part.lastPoll + interval + 1 - now : 0, partsResumeAt.value_or (now) - now));
    }

    // Sleeping through the time between polls, rather than looking every few milliseconds, leaves the processor
    // alone while the editor is idle. Held polls, and those that are overdue, are looked at as often as before.
    return untilDue && *untilDue > 0 ? (int) std::min (*untilDue, longestWaitMs) : passIntervalMs;
}

bool DevicePoller::isDue (PollInterval poll, std::optional<int64_t>& lastPoll, bool forced)
{
    const auto now = services.clock.nowMs();
    const auto& intervals = services.settings.pollIntervals;

    if (! forced && (lastPoll ? ! intervals.isDue (poll, now - *lastPoll) : intervals.get (poll) == 0))
        return false;

    lastPoll = now;
    return true;
}

std::array<DevicePoller::Part, 3>::iterator DevicePoller::findPartDue()
{
    // What the picture waits for first, then what the status showed to have changed, then what its interval asks.
    for (const auto wanted : { &Part::unpublished, &Part::forced })
        if (const auto part = std::ranges::find_if (parts, wanted); part != parts.end())
            return part;

    // Of those, the one that fell due first, so that a slow unit has each read in turn.
    const auto dueAt = [this] (const Part& part)
    { return part.lastPoll ? *part.lastPoll + services.settings.pollIntervals.get (part.interval) : int64_t {}; };

    auto found = parts.end();

    for (auto part = parts.begin(); part != parts.end(); ++part)
        if (isDue (*part) && (found == parts.end() || dueAt (*part) < dueAt (*found)))
            found = part;

    return found;
}

bool DevicePoller::isDue (const Part& part) const
{
    const auto now = services.clock.nowMs();
    const auto& intervals = services.settings.pollIntervals;

    if (part.forced)
        return true;

    if (part.lastPoll ? ! intervals.isDue (part.interval, now - *part.lastPoll) : intervals.get (part.interval) == 0)
        return false;

    return ! partsResumeAt || now >= *partsResumeAt;
}

void DevicePoller::pollWhatIsDue (DeviceSession& session, DeviceSession& statusSession)
{
    if (const std::scoped_lock lock (mutex); std::exchange (startOver, false))
        lastStatusPoll = std::nullopt;
    else if (carriedOver && continuationHeld)
        return;
    else if (carriedOver)
        takeOver (*std::exchange (carriedOver, std::nullopt));

    // One part a pass, so that on a slow unit the status block is read on its interval all the same, and what it says
    // shows without waiting for the rest; but a part that is due comes between two readings of it.
    const auto isFirstPass = ! lastStatusPoll;
    const auto part = findPartDue();

    if (! isFirstPass && part != parts.end() && std::exchange (statusReadLast, false))
        return readPart (session, *part);

    if (const auto lastBefore = lastStatusPoll; isDue (PollInterval::presetStatus, lastStatusPoll, false))
    {
        statusReadLast = true;
        return readStatus (statusSession, isFirstPass, lastBefore);
    }

    if (! isFirstPass && part != parts.end())
        readPart (session, *part);
}

void DevicePoller::readStatusIfDueDuringPart (DeviceSession& statusSession)
{
    // Not before the first status of a picture read anew, nor while polling rests. A part that follows a change is
    // read in one go: the page's reads of the change wait for it, and the status that comes after it shows it whole.
    if (! lastStatusPoll || isHeld() || ! readingRecheck)
        return;

    if (const auto lastBefore = lastStatusPoll; isDue (PollInterval::presetStatus, lastStatusPoll, false))
        readStatus (statusSession, false, lastBefore);
}

void DevicePoller::takeOver (const PresetState& partlyRead)
{
    const auto now = services.clock.nowMs();
    picture = partlyRead;
    lastStatusPoll = now;
    statusReadLast = true;

    for (auto& part : parts)
    {
        const auto isBlocks = part.read == &PresetStateReading::readBlocks;
        part.lastPoll = isBlocks ? std::optional (now) : part.lastPoll;
        part.forced = part.unpublished = part.completes = ! isBlocks;
    }
}

void DevicePoller::readStatus (DeviceSession& session, bool isFirstPass, std::optional<int64_t> lastBefore)
{
    const auto before = picture.status;
    const auto editsBefore = edits.countConfirmedEdits();

    session.setRank (SysExTransaction::Rank::status);
    const auto wasRead = PresetStateReading::readStatus (session, picture);
    session.setRank (SysExTransaction::Rank::first);

    // Taken back unsent as polling came to rest, as for a drag: the unit was asked nothing, the picture stands, and
    // the status is due again as soon as polling resumes.
    if (! wasRead && isHeld())
    {
        lastStatusPoll = lastBefore;
        statusReadLast = false;
        return;
    }

    if (! wasRead)
        return giveUp();

    // The next is due an interval after this one was answered: one that waited long for the line, behind a press held
    // still, would otherwise leave the next due at once, and the line would carry two statuses in a row.
    lastStatusPoll = services.clock.nowMs();

    // Only a status asked for after the last edit the unit confirmed may clear the editor's own mark of it.
    picture.editsConfirmedBeforeStatus = editsBefore;

    // Block records and bypass states go by slot, so they are read again at once when the preset has changed.
    const auto& status = picture.status;

    if (isFirstPass || ! status.isSameStateAs (before))
    {
        ++statusChanges;

        for (auto& part : parts)
            part.forced = true;
    }

    // A picture that was being completed has gone with the change, and what follows it is read first again.
    if (! status.isSameStateAs (before))
        for (auto& part : parts)
            part.completes = false;

    // Otherwise the rest still belongs to the preset, scene and slots that the status shows, and stays in the picture
    // until it is read again: the edited mark, say, shows at once.
    if (isFirstPass || status.presetNumber != before.presetNumber || status.scene != before.scene
        || status.slots != before.slots)
        for (auto& part : parts)
            part.unpublished = true;

    publish();
}

void DevicePoller::readPart (DeviceSession& session, Part& part)
{
    const auto startedAt = services.clock.nowMs();

    // What the status leads to is no edit of the user's and never holds up the reads that a page asked first to show a
    // change. After a change of preset, scene or slots it is not paced either: the picture that the page and the grid
    // wait for would then come twice as late. On its interval it only looks again, and is paced as the panels' polls
    // are, before them, so that on a slow unit the line stays free for edits and the status. What completes a picture
    // that a change of preset left partly read comes after the pages' own reads of the change, unpaced.
    using Rank = SysExTransaction::Rank;
    const auto followsChange = part.forced || part.unpublished;
    const auto changesBefore = statusChanges;
    const auto rank = part.completes ? Rank::completesChange : followsChange ? Rank::followsChange : Rank::recheck;
    session.setRank (rank);
    readingRecheck = rank == Rank::recheck;

    // What completes such a picture is asked in one go: one request at a time, each would wait behind a poll of the
    // panels, and the grid would wait twice as long as the unit takes.
    std::vector<Part*> reading;
    std::vector<PresetStateReading::Read> reads;

    for (auto& other : parts)
        if (&other == &part || (part.completes && other.completes))
        {
            reading.push_back (&other);
            reads.push_back (other.read);
        }

    const auto wasRead = reading.size() == 1 ? part.read (session, picture)
                                             : PresetStateReading::readTogether (session, picture, reads);
    readingRecheck = false;
    session.setRank (SysExTransaction::Rank::first);

    // A status read in the middle of it showed a change: what was read belongs to the state before, and the part is
    // read again, as the status asked.
    if (statusChanges != changesBefore)
        return;

    // As for the status: taken back while polling rests, it is still due, and the rest of the picture stands.
    if (! wasRead && isHeld())
        return;

    if (! wasRead)
        return giveUp();

    const auto endedAt = services.clock.nowMs();

    for (auto* read : reading)
    {
        read->lastPoll = startedAt;
        read->forced = read->unpublished = read->completes = false;
    }

    partsResumeAt = endedAt + std::min (endedAt - startedAt, longestPartPauseMs);
    publish();
}

void DevicePoller::giveUp()
{
    // The last picture stays until there is a whole new one. A unit that refuses at once is not pestered.
    lastStatusPoll = std::nullopt;

    for (auto& part : parts)
    {
        part.unpublished = true;
        part.completes = false;
    }

    // A read taken back as polling came to rest was never the unit's to answer.
    if (! isHeld())
        wait (int (services.settings.pollIntervals.get (PollInterval::presetStatus)));
}

void DevicePoller::publish()
{
    if (std::ranges::any_of (parts, &Part::unpublished))
        return;

    picture.partlyRead = false;
    const std::scoped_lock lock (mutex);

    if (! startOver && ! carriedOver)
        published = picture;
}

} // namespace qb7
