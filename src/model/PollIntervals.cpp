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

void PollIntervals::hold()
{
    for (auto& interval : intervals)
        interval.store (0, std::memory_order_relaxed);
}

} // namespace qb7
