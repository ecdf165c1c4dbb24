#pragma once

#include "device/protocol/DumpRequests.h"

#include <condition_variable>
#include <memory>
#include <mutex>

namespace qb7
{

class BlockChannelSource;

/** One request and the replies collected for it.

    The requester creates it, queues it with the hub once, and then polls or waits for its status. The two share it,
    so the requester may let go of it at any time. Safe to use from any thread.
*/
class SysExTransaction
{
public:
    using Ptr = std::shared_ptr<SysExTransaction>;

    enum class Status
    {
        pending = 0,
        complete = 1,
        timedOut = 2, ///< The device stayed silent, its answer came back damaged, or there was no port to send through.
        dropped = 3   ///< Never sent: cancelled, or communication was paused.
    };

    static constexpr uint32_t defaultTimeoutMs = 3000;

    /** The time-out counts from the sending and again from each reply. With no reply expected, sending completes it. */
    explicit SysExTransaction (SysExRequest, uint32_t timeoutMs = defaultTimeoutMs);

    static Ptr create (SysExRequest, uint32_t timeoutMs = defaultTimeoutMs);

    /** A request that one reply completes. */
    static Ptr create (Bytes frame, uint32_t timeoutMs = defaultTimeoutMs);

    const Bytes& getRequest() const { return request; }
    SysExFunction getRequestFunction() const { return getFrameFunction (request); }
    uint32_t getTimeoutMs() const { return timeoutMs; }

    Status getStatus() const;
    bool isFinished() const { return getStatus() != Status::pending; }
    bool isComplete() const { return getStatus() == Status::complete; }

    /** For worker threads: returns as soon as the request has finished, or `pending` after this much real time. */
    Status waitUntilFinished (int maxWaitMs) const;

    int getExpectedReplyCount() const;
    int getNumReplies() const;

    /** An empty message, which every reader refuses, when there is no such reply. */
    Bytes getReply (int index) const;
    std::vector<Bytes> getReplies() const;

    /** The replies with the repeats that were set aside put back where they came: the answer as the line carried it,
        for putting one dump together from several answers.
    */
    std::vector<Bytes> getRepliesAsReceived() const;

    /** All replies, whole and in order. */
    Bytes getAllReplyData() const;

    /** Clear this before queueing for a request that must go out even while communication is paused. */
    std::atomic<bool> droppable { true };

    /** Asks the component queue that holds the request to tell the user when it times out. */
    std::atomic<bool> alertOnTimeout { false };

    /** Set this for a request that only asks, though its kind is also sent to try a port, where each sending counts,
        or for one that leaves the unit as it was when it comes twice, as a write of a value that the unit holds by
        then: the hub may then ask it again early, as it does a read, once the unit has shown how fast it answers.
        Reads, and writes of a block's value given in full (SysExCodec::isValueWrite()), need no flag.
    */
    std::atomic<bool> mayBeAskedAgain { false };

    /** For a read that a panel asks (see QB7ComponentComm::queueRequest()): how many panels wait for its answer; 0 for
        a request that is no one's to share. Another panel that asks the same while it waits or is on its way is given
        this one (see MidiProcessing::shareWaitingRead()), and each of them hands the answer to its own handlers.
    */
    std::atomic<int> sharedBy { 0 };

    /** How the hub shares the line: it sends the waiting request of the highest rank, the oldest of its rank first, so
        that one waits behind none of a lower rank but the one in flight. What the user does, and whatever a worker or
        an operation asks, go first. Then the device poller's reading of the preset's status, which a user's edit need
        not wait for: a status answered after the edit is no less true. Then the reads that follow a change (of preset,
        scene or channel, or made on the unit), to show what the unit holds now; and after those, the rest of a preset's
        picture that a change of it left to the device poller, which the grid and the swatches wait for but the page
        does not. The last two ranks are paced: after
        each, the line is left free of them for as long as the unit took to answer it, so that it always has room for
        the rest. First of those, the device poller's look again at the parts of the preset on their interval, which
        the panels' polls would starve; then the polls, reads that their sender repeats on its own, such as a meter's.
    */
    enum class Rank
    {
        first,
        status,
        followsChange,
        completesChange,
        recheck,
        poll
    };

    std::atomic<Rank> rank { Rank::first };

    bool isPaced() const { return rank >= Rank::recheck; }

    /** For a poll: how often its sender asks it of a prompt unit, in milliseconds; 0 when it has no interval of its
        own. A slow unit can't answer every poll that often, so the hub serves the polls by how many of their intervals
        they have waited: each slows down by the same factor, and a meter asked every 33 ms is not always put behind a
        round of value polls asked every 100. Set it before queueing.
    */
    std::atomic<uint32_t> pollIntervalMs { 0 };

    /** Set by the hub, on its line clock, when it queues the request. */
    std::atomic<double> queuedAtMs { 0 };

    /** For an edit of the current preset (see SysExCodec::editsPreset()): who hears that the unit confirmed it. The hub
        tells it on its own thread, as soon as it has paired the answer and before the request shows as ended, so that
        the mark of an edited preset need not wait for the sender's next look at its queue, and no check finds the edit
        neither on its way nor confirmed. Set it before queueing.
    */
    std::atomic<BlockChannelSource*> confirmsEditTo { nullptr };

    /** Set by the hub when the answer it took may be the line's repeat of another request's answer, which came in place
        of this one's: a write sent once can't be asked again to make sure. One who shows what the write confirmed
        reads it back.
    */
    std::atomic<bool> answerInDoubt { false };

    /** For a request that ended complete: its place among all the requests that ended so, counted from 1 in the order
        in which their answers were taken; 0 for one that has not. The unit answers in the order that it is asked, so of
        two reads, the one with the lower number shows what the unit held before the other did.
    */
    uint64_t getAnswerOrder() const;

    //==============================================================================
    // For the hub.

    void setExpectedReplyCount (int count);

    /** False when the reply was not kept, as the request has finished or holds more than any dump could need.

        A reply that is an exact repeat of the one before it is most likely the line sending one frame twice, so it is
        set aside rather than counted; but a dump may well hold like frames in a row (an empty cabinet is nothing
        else), so closeDump() takes back those that the dump turns out to need.
    */
    bool addReply (ByteSpan message);
    bool hasAllReplies() const;

    /** Called once a dump's closing frame has been added: nothing more of it is coming. Takes back as many of the
        repeats set aside as the dump is short of, when it is plain which; a dump that is short all the same counts as
        damaged, so that it ends now rather than waiting out its time.
    */
    void closeDump();

    /** Counts a reply that failed its checksum. Once every reply has come, damaged or not, the request can end. */
    void addDamagedReply();
    bool hasHeardAllReplies() const;

    /** Whether any of its replies came back damaged, or its dump came cut short: the device heard the request, and no
        late answer is to come.
    */
    bool hadDamagedReply() const;

    /** The first call decides the status. */
    void finish (Status);

private:
    const Bytes request;
    const uint32_t timeoutMs;

    mutable std::mutex mutex;
    mutable std::condition_variable finished;
    std::vector<Bytes> replies;

    /** For each repeat set aside, the number of replies that came before it; and those of them that the closed dump
        did not take back.
    */
    std::vector<size_t> repeatsAfter, repeatsLeftOut;
    size_t replyBytes = 0;
    int expectedReplies, damagedReplies = 0;
    Status status = Status::pending;
    uint64_t answerOrder = 0;
};

/*  These also need the request to be of the dump's kind, and to have had all its replies. */
std::optional<PresetDumpImage> collectPresetDump (const SysExTransaction&);
std::optional<CabDumpImage> collectDump7A (const SysExTransaction&);
std::optional<BlockDumpRecord> collectBlockDump (const SysExTransaction&);
std::optional<std::vector<uint16_t>> collectSystemDump (const SysExTransaction&);

/** Whether a finished request got what it asked for: for a dump, all of it, whole and with its checksum right; for
    anything else, its replies. A refusal completes a dump request, too, but holds no dump.
*/
bool holdsWholeAnswer (const SysExTransaction&);

/** Whether a finished request that did not get what it asked for was answered all the same, only damaged: a frame
    failed its checksum, the dump came cut short, or it came but does not add up. Such an answer shows that the device
    is there, so it is worth asking again at once; silence is not.
*/
bool cameDamaged (const SysExTransaction&);

/** Whether the device answered the request with a refusal: an acknowledge or a parameter reply that carries an error
    code. Asking again would only be refused again.
*/
bool cameRefused (const SysExTransaction&);

/*  How a failure that came of damaged answers is told, after the name of what was asked for; a time-out keeps its
    own words and its advice to check the ports.
*/
inline constexpr const char* damagedReplyTitle = "Damaged reply:";
inline constexpr const char* damagedReplyExplanation =
    "What the QB7 sent arrived damaged each time it was asked (a wrong checksum, or frames missing or repeated).";

/*  How a failure that the device refused is told: it answered, so neither the line nor its ports are to blame. */
inline constexpr const char* refusedReplyTitle = "Refused:";
inline constexpr const char* refusedReplyExplanation = "The QB7 answered, and refused the request.";

/** How a unit whose link went while it was being written to is told: the editor, the manager and the tool say it
    alike, each naming the unit and what was cut short. The link may be back already, but the unit has lost what it
    was in the middle of.
*/
juce::String describeDisconnectedBefore (const juce::String& unitName, const juce::String& whatWasCut);

/** Counts the tries at a request that is sent again until it is answered whole.

    Silence uses up a try. An answer that came damaged (see cameDamaged()) is asked again at once and uses up none,
    unless there have been a good many of them, which bounds it on a cable that damages everything.
*/
class RequestTries
{
public:
    static constexpr int defaultTries = 3;

    /** How many answers that came back damaged a request may have on top of its tries. */
    static constexpr int maxDamagedAnswers = 5;

    explicit RequestTries (int triesToAllow = defaultTries) : maxTries (triesToAllow) {}

    /** After a try that failed: counts it, and says whether to send the request again. */
    bool shouldTryAgain (bool answerCameDamaged);
    bool shouldTryAgain (const SysExTransaction& failed) { return shouldTryAgain (cameDamaged (failed)); }

    /** Whether the last failed try was answered damaged rather than met with silence: what to tell the user. */
    bool lastCameDamaged() const { return lastDamaged; }

    /** How many tries have been used up. */
    int getTries() const { return tries; }

    void reset() { *this = RequestTries (maxTries); }

private:
    int maxTries, tries = 0, damaged = 0;
    bool lastDamaged = false;
};

} // namespace qb7
