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
} // namespace

DevicePoller::DevicePoller (const DeviceServices& servicesToUse, AnswerWatch& watch, const DeviceState& editsOf)
    : juce::Thread ("PollingThread"), services (servicesToUse), answers (watch), edits (editsOf)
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
    startOver = true;
    fresh = false;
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
    DeviceSession session (services.hub, model, *this, &answers);

    while (! threadShouldExit())
    {
        if (suspended || services.settings.pollPauseCount > 0 || services.hub.arePortsSuspended())
        {
            wait (passIntervalMs);
            continue;
        }

        pollWhatIsDue (session);
        wait (getMsUntilNextPass());
    }
}

int DevicePoller::getMsUntilNextPass() const
{
    const auto now = services.clock.nowMs();
    const auto& intervals = services.settings.pollIntervals;
    std::optional<int64_t> untilDue;

    for (const auto& [poll, lastPoll] : { std::pair { PollInterval::presetStatus, lastStatusPoll },
                                          std::pair { PollInterval::blockRecords, lastBlockPoll },
                                          std::pair { PollInterval::bypassStates, lastBypassPoll } })
    {
        // A poll is due once more than its interval has passed.
        if (const auto interval = intervals.get (poll); interval != 0)
            untilDue = std::min (untilDue.value_or (longestWaitMs), lastPoll ? *lastPoll + interval + 1 - now : 0);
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

void DevicePoller::pollWhatIsDue (DeviceSession& session)
{
    if (const std::scoped_lock lock (mutex); std::exchange (startOver, false))
        lastStatusPoll = std::nullopt;

    const auto before = picture.status;
    const auto isFirstPass = ! lastStatusPoll;
    const auto statusDue = isDue (PollInterval::presetStatus, lastStatusPoll, false);

    if (isFirstPass && ! statusDue)
        return;

    auto answered = ! statusDue || pollStatus (session);

    // Block records and bypass states go by slot, so they are read again at once when the preset has changed.
    const auto changed = isFirstPass || ! picture.status.isSameStateAs (before);
    const auto blocksDue = isDue (PollInterval::blockRecords, lastBlockPoll, changed);
    const auto bypassDue = isDue (PollInterval::bypassStates, lastBypassPoll, changed);

    answered = answered && (! blocksDue || pollBlocks (session)) && (! bypassDue || pollBypassStates (session));

    if (! answered)
    {
        // The last picture stays until there is a whole new one. A unit that refuses at once is not pestered.
        lastStatusPoll = std::nullopt;
        wait (int (services.settings.pollIntervals.get (PollInterval::presetStatus)));
        return;
    }

    const std::scoped_lock lock (mutex);

    if (! startOver && (statusDue || blocksDue || bypassDue))
        published = picture;
}

bool DevicePoller::pollStatus (DeviceSession& session)
{
    const auto editsBefore = edits.countConfirmedEdits();

    if (! PresetStateReading::readStatus (session, picture))
        return false;

    picture.editsConfirmedBeforeStatus = editsBefore;
    return true;
}

bool DevicePoller::pollBlocks (DeviceSession& session) { return PresetStateReading::readBlocks (session, picture); }

bool DevicePoller::pollBypassStates (DeviceSession& session)
{
    return PresetStateReading::readBypassStates (session, picture);
}

} // namespace qb7
