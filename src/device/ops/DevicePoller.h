#pragma once

#include "device/ops/DeviceServices.h"
#include "device/ops/DeviceState.h"

namespace qb7
{

class DeviceSession;
enum class PollInterval;

/** Keeps asking the device about its current preset, on a thread of its own, so that the editor follows what is done on
    the unit itself. Owned by the device manager and controlled from the message thread.

    The status block is read on its interval; the routing and colours, the block records and the bypass states are
    each read in a pass of their own between two readings of it, on their intervals, when the status changed, and no
    faster than the unit answers them; a status that falls due while one of them is looked at again goes before its
    requests still to go. The picture is published whole: what the status says at once, while the preset,
    scene and slots stay the same, and after they moved on, once every part has been read for them.
*/
class DevicePoller : private juce::Thread
{
public:
    /** The state is only asked how many edits it has seen confirmed, as each status is asked for. */
    DevicePoller (const DeviceServices&, const DeviceState& editsOf);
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

    /** As resetPollClock(), but for a picture that was read partly just now (PresetState::partlyRead): the poller
        reads what it lacks without reading the status and blocks again, behind what the panels read to follow the
        change, and publishes the picture once it is whole. Should that fail, every poll is due again.
    */
    void continueFrom (const PresetState&);

    /** What continueFrom() reads waits for this, and nothing else is polled meanwhile: the panels are to have queued
        their own reads of the change first, and they learn of it only on their ticks after the change has ended.
    */
    void releaseContinuation();

    /** The newest picture, if one has been completed since the last call. Its parts always belong to one preset. */
    std::optional<PresetState> takeSnapshot();

    /** Whether a picture has been taken since resetPollClock(). */
    bool isFresh() const { return fresh; }

private:
    /** The parts of the picture beside the status block, in the order they are read. */
    struct Part
    {
        PollInterval interval;
        bool (*read) (DeviceSession&, PresetState&);
        std::optional<int64_t> lastPoll = {};

        /** The status changed since it was read last: it is read again whatever its interval. */
        bool forced = false;

        /** Preset, scene or slots moved on since it was read last: the picture waits for it. */
        bool unpublished = false;

        /** It completes a picture that was read partly: the panels' own reads of the change go first, and then it is
            read in one go with the others that do, with no poll between their requests.
        */
        bool completes = false;
    };

    void run() override;

    /** Polling rests: suspended, an operation queued, or communication paused. */
    bool isHeld() const;
    void pollWhatIsDue (DeviceSession& partsSession, DeviceSession& statusSession);
    void readStatusIfDueDuringPart (DeviceSession& statusSession);
    void takeOver (const PresetState& partlyRead);
    bool isDue (PollInterval, std::optional<int64_t>& lastPoll, bool forced);
    bool isDue (const Part&) const;
    std::array<Part, 3>::iterator findPartDue();
    int getMsUntilNextPass() const;
    void readStatus (DeviceSession&, bool isFirstPass, std::optional<int64_t> lastBefore);
    void readPart (DeviceSession&, Part&);
    void giveUp();
    void publish();

    const DeviceServices services;
    const DeviceState& edits;
    uint8_t model = ModelByte::qb7;
    std::atomic<bool> suspended { false };
    bool fresh = false;

    // The thread's own.
    PresetState picture;
    std::optional<int64_t> lastStatusPoll;
    std::array<Part, 3> parts;
    bool statusReadLast = false;

    /** Counts the statuses that showed a change: a part read meanwhile is read again. */
    int statusChanges = 0;

    /** A part is read on its interval only to look again: a status that falls due meanwhile goes before its rest. */
    bool readingRecheck = false;

    /** A part that the unit took long over leaves the line to others for as long again before the next part is read
        for its interval: on a slow unit, the picture follows the unit no faster than it answers. The status block, a
        single request, keeps its interval, and a part that the status showed to have changed is read at once.
    */
    std::optional<int64_t> partsResumeAt;

    std::mutex mutex;
    std::optional<PresetState> published, carriedOver;
    bool startOver = true, continuationHeld = false;
};

} // namespace qb7
