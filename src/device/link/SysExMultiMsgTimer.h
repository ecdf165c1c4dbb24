#pragma once

#include "device/link/SysExTransaction.h"
#include "device/protocol/SysExScanner.h"

namespace qb7
{

class MidiProcessing;

/** Everything about one upload. Nothing of it carries over to the next. */
struct UploadPlan
{
    /** A message to send before the others. */
    struct Lead
    {
        Bytes message;
        bool expectsReply = true;
        uint32_t delayMs = 0; ///< How long the device is given after it.
    };

    /** Function code 0 sets the default; for any other code, the first entry counts. */
    struct Timeout
    {
        uint8_t function = 0;
        uint32_t milliseconds = SysExTransaction::defaultTimeoutMs;
    };

    Bytes messages;
    uint8_t model = ModelByte::anyModel; ///< Which frames of the blob are sent: see SysExScanner.
    uint32_t intervalMs = 1;             ///< Above 1000, the previous upload's interval is kept.
    bool expectsReplies = true;
    std::optional<Lead> lead {};
    std::vector<Timeout> timeouts {};
};

/** Sends a series of messages, each only after the device has acknowledged the one before.

    The hub owns the only one. It can be started, stopped and watched from any thread; it advances on the message
    thread's timer.
*/
class SysExMultiMsgTimer : private juce::Timer
{
public:
    enum class State
    {
        idle = 0,
        running = 1,
        stopped = 3,
        done = 4,        ///< The only success.
        deviceError = 5, ///< See getDeviceErrorCode().
        noOutput = 6,    ///< A message could not be sent: no port, communication paused, or not a whole frame.
        timedOut = 7
    };

    explicit SysExMultiMsgTimer (MidiProcessing&);
    ~SysExMultiMsgTimer() override;

    /** False, and nothing changes, while another upload is running. */
    [[nodiscard]] bool start (const UploadPlan&);
    void stop();

    /** Forgets how the last upload ended. */
    void resetToIdle();

    State getState() const;
    bool isActive() const { return getState() == State::running; }

    /** For worker threads: returns as soon as no upload is running, or `running` after this much real time. */
    State waitUntilFinished (int maxWaitMs) const;

    /** From 0 to 1 by bytes; 0.999 once done. */
    double getProgress() const;
    int getMessageTotal() const;

    /** The messages queued so far, the lead included. */
    int getSentCount() const;

    /** Those of the sent messages that the device took: acknowledged without an error code, or sent when no answer
        was expected. Only the last one sent can be still in doubt, and only once the upload has ended.
    */
    int getTakenCount() const;
    int getDeviceErrorCode() const;

    /** After an upload that timed out: whether the device's answer came damaged rather than not at all. */
    bool endedOnDamagedAnswer() const;

private:
    void timerCallback() override;
    State checkRecordInFlight();
    std::optional<int> findRefusal (const SysExTransaction&) const;
    State sendNextMessage();
    void queue (Bytes message, bool expectsReply, uint32_t timeoutMs);
    uint32_t getTimeoutFor (SysExFunction) const;
    void end (State);

    MidiProcessing& hub;

    mutable std::mutex mutex;
    mutable std::condition_variable ended;
    State state = State::idle;
    SysExScanner scanner;
    std::vector<UploadPlan::Timeout> timeouts;
    SysExTransaction::Ptr inFlight;
    bool expectsReplies = true, inLeadDelay = false;
    int intervalMs = 1, sentCount = 0, takenCount = 0, deviceErrorCode = 0;
    bool answerDamaged = false;
};

} // namespace qb7
