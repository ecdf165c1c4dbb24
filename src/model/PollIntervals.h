#pragma once

#include <array>
#include <atomic>
#include <climits>
#include <cstdint>
#include <optional>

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

    /** Panels that poll the same reads, such as a block's change count, keep their rounds of one interval in step, so
        that those reads go out on one tick and the hub asks each once for all of them (see
        MidiProcessing::shareWaitingRead()). A round that begins is noted here.
    */
    void noteRoundBegun (PollInterval, int64_t nowMs) const;

    /** For a panel whose rounds follow those of others: due on the tick on which another began a round, or once no
        round has begun for longer than the interval and its own is due. A page that the user waits for goes by
        isDue() alone, and the others fall in with it.
    */
    bool isFollowingRoundDue (PollInterval, std::optional<int64_t> lastRoundMs, int64_t nowMs) const;

private:
    std::array<std::atomic<uint32_t>, 8> intervals {};
    static constexpr int64_t noRound = INT64_MIN;
    mutable std::array<std::atomic<int64_t>, 8> roundsBegunAt { noRound, noRound, noRound, noRound,
                                                                noRound, noRound, noRound, noRound };
};

} // namespace qb7
