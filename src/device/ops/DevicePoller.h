#pragma once

#include "device/ops/DeviceServices.h"
#include "device/ops/DeviceState.h"

namespace qb7
{

class DeviceSession;
enum class PollInterval;

/** Keeps asking the device about its current preset, on a thread of its own, so that the editor follows what is done on
    the unit itself. Owned by the device manager and controlled from the message thread.
*/
class DevicePoller : private juce::Thread
{
public:
    /** Tells the watch whether the device answers each poll. The state is only asked how many edits it has seen
        confirmed, as each status is asked for.
    */
    DevicePoller (const DeviceServices&, AnswerWatch&, const DeviceState& editsOf);
    ~DevicePoller() override;

    void start (uint8_t model);

    /** Returns within moments, even in the middle of a request. */
    void stop();

    void setSuspended (bool shouldSuspend)
    {
        suspended = shouldSuspend;
        notify();
    }

    /** Discards what has been read but not yet taken, and makes every poll due. */
    void resetPollClock();

    /** The newest picture, if one has been completed since the last call. Its parts always belong to one preset. */
    std::optional<PresetState> takeSnapshot();

    /** Whether a picture has been taken since resetPollClock(). */
    bool isFresh() const { return fresh; }

private:
    void run() override;
    void pollWhatIsDue (DeviceSession&);
    bool isDue (PollInterval, std::optional<int64_t>& lastPoll, bool forced);
    int getMsUntilNextPass() const;
    bool pollStatus (DeviceSession&);
    bool pollBlocks (DeviceSession&);
    bool pollBypassStates (DeviceSession&);

    const DeviceServices services;
    AnswerWatch& answers;
    const DeviceState& edits;
    uint8_t model = ModelByte::qb7;
    std::atomic<bool> suspended { false };
    bool fresh = false;

    // The thread's own.
    PresetState picture;
    std::optional<int64_t> lastStatusPoll, lastBlockPoll, lastBypassPoll;

    std::mutex mutex;
    std::optional<PresetState> published;
    bool startOver = true;
};

} // namespace qb7
