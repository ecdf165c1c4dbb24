#pragma once

#include "base/Clock.h"
#include "device/link/AnswerMatcher.h"
#include "device/link/AnswerSilence.h"
#include "device/link/MidiDeviceConnection.h"
#include "device/link/SysExMultiMsgTimer.h"

#include <array>
#include <deque>
#include <limits>
#include <thread>

namespace qb7
{

/** The hub through which the whole program talks to the device.

    It keeps one request in flight at a time: its thread sends the queued requests in order of rank and then of
    queueing (see SysExTransaction::Rank), and times them out; replies are paired as they arrive, by its
    AnswerMatcher. Every request that is queued finishes, whatever happens to the ports.
    Create and delete it on the message thread, whose timer rescans the ports; everything else is safe from any thread.
*/
class MidiProcessing : private MidiInputListener,
                       private juce::Timer,
                       private juce::AsyncUpdater
{
public:
    static constexpr int64_t rescanIntervalMs = 2001, portCheckIntervalMs = 1001;

    /** After a paced request (see SysExTransaction::Rank), the line is left free of them for as long as the unit took
        over it, whatever else goes meanwhile, but never longer than this: the time the slowest poll has to wait for a
        unit that answers as late as that. One that went unanswered leaves no pause, as it shows nothing of the unit's
        pace: behind a unit that stopped answering, the polls go one after another, each on its time-out.
    */
    static constexpr int64_t longestPollPauseMs = 1000;

    /** A press held still keeps the line free of all but the first rank no longer than this (see beginPress()). */
    static constexpr int64_t longestPressHoldMs = 1000;

    /** See AnswerMatcher, which judges every frame. */
    static constexpr auto quietAnswerFloorMs = AnswerMatcher::quietAnswerFloorMs;
    static constexpr auto earlyAskFloorMs = AnswerMatcher::earlyAskFloorMs;
    static constexpr auto answersBeforeEarlyAsking = AnswerMatcher::answersBeforeEarlyAsking;
    static constexpr auto maxAskings = AnswerMatcher::maxAskings;
    static constexpr auto lateRepeatWindowMs = AnswerMatcher::lateRepeatWindowMs;
    static constexpr auto minRepeatWaitMs = AnswerMatcher::minRepeatWaitMs;

    /** Time-outs follow the clock; the line's own timing, which is much finer, the line clock. */
    MidiProcessing (MidiPorts&, const Clock&, const Clock& lineClock = getSystemClock());
    ~MidiProcessing() override;

    //==============================================================================
    /** Adds a request to the send queue. While processing is stopped, it ends at once as timed out. */
    void queueTransaction (const SysExTransaction::Ptr&);

    /** Creates a request, queues it and returns it. */
    SysExTransaction::Ptr send (SysExRequest, uint32_t timeoutMs = SysExTransaction::defaultTimeoutMs);
    SysExTransaction::Ptr send (Bytes frame, uint32_t timeoutMs = SysExTransaction::defaultTimeoutMs);

    /** Ends as dropped those of the requests that are droppable and have not been sent yet. */
    void dropTransactions (std::span<const SysExTransaction::Ptr>);

    /** A read that a panel shares, like the one asked, that waits to be sent or is on its way, and one more panel waits
        for it; the read of the higher rank decides its rank. None while a request that may change what is read waits
        to be sent: its sender may have meant the read to follow it, and asked of its own, it would.
    */
    SysExTransaction::Ptr shareWaitingRead (const SysExTransaction& asked);

    /** Whether the request waits to be sent. */
    bool isWaiting (const SysExTransaction::Ptr&) const;

    /** How many requests wait behind the one in flight. */
    int getPendingCount() const;

    /** From a press on one of the user's controls to its release: the edit that a drag makes as soon as the pointer
        moves must not wait behind a poll that the unit is still answering. So from the press on, no request below the
        first rank (see SysExTransaction::Rank) is sent, the one in flight ends meanwhile, and the edit finds the line
        free. Once it has gone, or the press has been held still for longestPressHoldMs, the rest go as before, till the
        next press. Every begin has its end; presses that overlap, as on panels inside each other, hold as one.
    */
    void beginPress();
    void endPress();

    /** After a change of preset, scene or channel, every panel reads what the unit holds now, and the user waits for
        the page on screen. From holdForChangeReads() to releaseChangeReads(), which the page calls once it has asked
        its reads, no request of a lower rank than those (SysExTransaction::Rank::followsChange) is sent: what the
        other panels ask to follow the change goes after the page's reads (see QB7ComponentComm::queueRequest), and
        does not take the line in the moment before they come. The hold ends by itself after longestChangeHoldMs,
        a few of the main window's ticks, should nobody end it.
    */
    void holdForChangeReads();
    void releaseChangeReads();
    bool areChangeReadsAwaited() const;

    static constexpr int64_t longestChangeHoldMs = 100;

    /** Hears, on the message thread, that the unit has confirmed an edit of the preset, as soon as the hub has told
        the edit's sender (see SysExTransaction::confirmsEditTo): the mark of an edited preset can show now, rather than
        on the next tick. Several confirmations in a row may be told once.
    */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void editConfirmed() = 0;
    };

    /** Message thread only. */
    void addListener (Listener*);
    void removeListener (Listener*);

    //==============================================================================
    /** Opens both ports by name and starts processing. When the output fails, both end up closed. */
    bool openPorts (const juce::String& inputName, const juce::String& outputName, bool exactNames);

    /** Opens one port; activatePorts() then puts it to use. */
    bool openPortByIdentifier (bool isInput, const juce::String& identifier);

    /** Starts processing on the ports that are open, and reopens them by name whenever they go and come back.
        False when none of the directions asked for is open. With neither asked for, it runs without ports.
    */
    bool activatePorts (bool useInput = true, bool useOutput = true);

    /** Ends every request and any pause. The ports stay open, but no longer count as connected. */
    void stopProcessing();
    void closePorts();
    bool isProcessing() const;

    /** Pauses or resumes communication. While paused, droppable requests end as dropped, those waiting included. */
    void setPortsSuspended (bool shouldSuspend);
    bool arePortsSuspended() const;

    /** Whether the unit counts as not answering (see AnswerSilence::isUnitUnanswered()): whoever asked them, enough
        requests have gone without a sound frame, for long enough, that no noisy cable explains it; frames that fail
        their checksum count as none. Any frame that passes its checksum ends it, and so does stopping, losing the link
        or pausing. Safe to call from any thread.
    */
    bool isUnanswered() const;

    /** Whether levels read lately, which the unit would have told anew by now, can no longer be believed (see
        AnswerSilence::areLevelsStale()): sooner than isUnanswered(), yet not for a single answer lost that is
        asked again. Every display of a live level follows it, through its panel's queue (see
        QB7ComponentComm::levelsKnownChanged()). Safe to call from any thread.
    */
    bool areLevelsStale() const;

    /** See AnswerSilence::lossGraceMs. */
    static constexpr int64_t answerLossGraceMs = AnswerSilence::lossGraceMs;

    bool isConnected() const;
    bool isInputOpen() const;
    bool isOutputOpen() const;

    /** Counts the times that open ports have gone, or failed to carry a message. The ports may be open again by the
        time anyone looks, yet whatever the unit was in the middle of is lost: one who must know compares this count.
        It has changed by the time any request ends for the loss.
    */
    int getLinkLossCount() const;

    /** Counts the answers that came when no request could take them, though they would have answered the request
        answered last, and the frames held back as repeats that were never taken. Such a frame is a repeat of the
        line's, or the unit's own answer coming after the hub took something else for it: a repeat that its answer was
        too late to show up as one, on a busy computer; when the two are alike nothing tells them apart. Once the line
        has shown that it repeats frames, a frame held back and then taken counts too, as it may be a repeat that came
        in place of an answer the line lost. So one who must be sure of what was read compares this count, and reads
        again when it changed, until readings agree.
    */
    int getStrayAnswerCount() const;

    /** Empty when no port is open in that direction. */
    juce::String getInputPortName() const;
    juce::String getOutputPortName() const;
    juce::String getOpenPortIdentifier (bool isInput) const;

    //==============================================================================
    std::vector<DevicePortInfo> getInputDevices() const { return connection.getInputDevices(); }
    std::vector<DevicePortInfo> getOutputDevices() const { return connection.getOutputDevices(); }

    /** Refreshes the lists now. */
    void rescanDevices();

    /** A change of this flag brings the next rescan forward to the timer's next tick. */
    void setLinkFlag (bool flag);

    MidiDeviceConnection& getConnection() { return connection; }
    SysExMultiMsgTimer& getUploader() { return uploader; }
    const Clock& getClock() const { return clock; }

    /** When, by the clock, the hub last ended every read waiting in its queue unanswered (see noteTimeOut()). */
    int64_t getReadsEndedAt() const { return readsEndedAt; }

private:
    using Lock = std::unique_lock<std::mutex>;

    void timerCallback() override;
    void handleAsyncUpdate() override;
    void noteEnding (const SysExTransaction&, SysExTransaction::Status);
    void handleIncomingMessage (ByteSpan) override;
    void handleInputLost() override;

    void run();
    /** How long until the next request may go, if one waits and none is in flight. */
    std::optional<double> getTimeUntilNextRequest() const;
    /** Of those waiting that would go at once were the line free, the one that goes first (see
        AnswerMatcher::goesBefore()): the holds and the pacing of polls may keep them all back. A read in flight that
        should go after it, and goes unanswered, makes way for it.
    */
    SysExTransaction::Ptr findFirstThatMayGo() const;
    void sendNextRequest (Lock&);
    void checkPorts (Lock&);
    /** Sends the read in flight again, from the hub's thread, letting go of the lock meanwhile. */
    void askAgain (const Bytes& request);
    void noteTimeOut();
    void forgetAnswerLoss();
    /** One more sending of a request, whose answer the unit's pace says is due within so long. */
    void noteAsked (const SysExTransaction&);
    void dropWaitingRequests();

    const Clock& clock;
    const Clock& lineClock;

    // Serialises starting and stopping, and is taken before `mutex`.
    std::mutex controlMutex;
    std::thread thread;

    // Never held while a port is opened, closed or written to, since the port's own thread needs it to deliver.
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::deque<SysExTransaction::Ptr> sendQueue;
    Lock* runLock = nullptr; ///< While the hub's thread runs: the lock it holds.
    bool lastSentWasPaced = false;
    std::optional<AnswerMatcher::Ended> lastPacedEnded; ///< Of the paced request before the last request sent.
    int pressesHeld = 0;
    int64_t pressBeganAt = 0;
    bool pressHasEdited = false;
    std::optional<int64_t> changeReadsHeldSince;

    int64_t lastPortCheck = 0;
    std::atomic<int> timeoutsInARow { 0 };
    std::atomic<int64_t> readsEndedAt { std::numeric_limits<int64_t>::min() };

    AnswerSilence silence;

    bool running = false, suspended = false, usesPorts = true, inputOpen = false, outputOpen = false;
    int linkLosses = 0;
    juce::String watchedInputName, watchedOutputName;

    std::atomic<bool> linkFlag { false }, rescanRequested { true };
    int64_t lastRescan = 0;

    juce::ListenerList<Listener> listeners;
    MidiDeviceConnection connection;
    AnswerMatcher matcher;
    SysExMultiMsgTimer uploader { *this };
};

} // namespace qb7
