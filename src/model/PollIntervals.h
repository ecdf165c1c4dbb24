#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace qb7
{

/** The periodic polls, with their intervals in milliseconds at refresh rate r. */
enum class PollInterval
{
    presetStatus, ///< 400
    blockRecords, ///< 500
    values,       ///< 100 r
    meters,       ///< 33 r
    fast,         ///< 33 r
    slow,         ///< 600 r
    bypassStates, ///< 100 r
    background    ///< 500 r
};

/** How often each poll is due; 0, as at first, means never. Written on the message thread, read on any. */
class PollIntervals
{
public:
    uint32_t get (PollInterval poll) const { return intervals[(size_t) poll].load (std::memory_order_relaxed); }

    /** True when the poll is switched on and more than its interval has passed. */
    bool isDue (PollInterval, int64_t millisecondsSinceLastPoll) const;

    /** Sets all intervals for a refresh rate from 1 (fast) to 3 (slow). */
    void setRefreshRate (int rate);

    /** Sets all intervals to 0. */
    void hold();

private:
    std::array<std::atomic<uint32_t>, 8> intervals {};
};

} // namespace qb7
