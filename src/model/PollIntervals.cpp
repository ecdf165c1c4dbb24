/*
 * Decides when the periodic polls are due, from atomic intervals that setRefreshRate() fills and
 * hold() zeroes. Panels that share a poll stay in step through the time at which a round of it
 * last began: one passes that time to noteRoundBegun(), and the others ask isFollowingRoundDue()
 * with the time of their own last round.
 */
#include "model/PollIntervals.h"

namespace qb7
{

bool PollIntervals::isDue (PollInterval poll, int64_t millisecondsSinceLastPoll) const
{
    const auto interval = get (poll);
    return interval != 0 && millisecondsSinceLastPoll > interval;
}

void PollIntervals::setRefreshRate (int rate)
{
    const auto set = [this] (PollInterval poll, int milliseconds)
    { intervals[(size_t) poll].store ((uint32_t) milliseconds, std::memory_order_relaxed); };

    set (PollInterval::presetStatus, 400);
    set (PollInterval::blockRecords, 500);
    set (PollInterval::values, 100 * rate);
    set (PollInterval::meters, 33 * rate);
    set (PollInterval::fast, 33 * rate);
    set (PollInterval::slow, 600 * rate);
    set (PollInterval::bypassStates, 100 * rate);
    set (PollInterval::background, 500 * rate);
}

namespace
{
// Well under a tick of the main window: the panels that tick after the one that began a round join it.
constexpr int64_t sameTickMs = 15;
} // namespace

void PollIntervals::noteRoundBegun (PollInterval poll, int64_t nowMs) const
{
    roundsBegunAt[(size_t) poll].store (nowMs, std::memory_order_relaxed);
}

bool PollIntervals::isFollowingRoundDue (PollInterval poll, std::optional<int64_t> lastRoundMs, int64_t nowMs) const
{
    const auto interval = get (poll);
    const auto stored = roundsBegunAt[(size_t) poll].load (std::memory_order_relaxed);
    const auto begunAt = stored != noRound ? std::optional (stored) : std::nullopt;

    if (interval == 0)
        return false;

    // Joins a round begun at most 15 ms ago. When the panel's own last round has that very time it
    // is in the round already, and without the comparison it would be due again at once.
    if (begunAt && lastRoundMs != begunAt && nowMs >= *begunAt && nowMs - *begunAt <= sameTickMs)
        return true;

    const auto ownIsDue = ! lastRoundMs || nowMs - *lastRoundMs > interval;
    return ownIsDue && (! begunAt || nowMs - *begunAt > interval);
}

void PollIntervals::hold()
{
    for (auto& interval : intervals)
        interval.store (0, std::memory_order_relaxed);
}

} // namespace qb7
