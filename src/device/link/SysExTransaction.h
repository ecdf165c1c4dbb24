#pragma once

#include "device/protocol/DumpRequests.h"

#include <condition_variable>
#include <memory>
#include <mutex>

namespace qb7
{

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

    /** All replies, whole and in order. */
    Bytes getAllReplyData() const;

    /** Clear this before queueing for a request that must go out even while communication is paused. */
    std::atomic<bool> droppable { true };

    /** Asks the component queue that holds the request to tell the user when it times out. */
    std::atomic<bool> alertOnTimeout { false };

    //==============================================================================
    // For the hub.

    void setExpectedReplyCount (int count);

    /** False when the reply was not kept, as the request has finished or holds more than any dump could need.

        A frame that is an exact repeat of the one before may have been sent twice on a noisy cable, or may be one of
        a run of frames that are alike, such as the data of an empty cabinet. So once a repeat has come, a dump is
        only whole when its closing frame is in, and the surplus repeats are set aside as it completes.
    */
    bool addReply (ByteSpan message);
    bool hasAllReplies() const;

    /** Counts a reply that failed its checksum. Once every reply has come, damaged or not, the request can end. */
    void addDamagedReply (ByteSpan message);
    bool hasHeardAllReplies() const;

    /** Whether the closing frame of a dump has come, whole or damaged, while frames were still missing: the answer
        is over, short, and no late frame will complete it.
    */
    bool hasEndedShort() const;

    /** Whether any of its replies came back damaged: the device heard the request, and no late answer is to come. */
    bool hadDamagedReply() const;

    /** The first call decides the status. */
    void finish (Status);

private:
    const Bytes request;
    const uint32_t timeoutMs;

    mutable std::mutex mutex;
    mutable std::condition_variable finished;
    std::vector<Bytes> replies;
    size_t replyBytes = 0;
    bool isOver (int heard) const;

    int expectedReplies, damagedReplies = 0, repeats = 0;
    bool closingFrameHeard = false;
    Status status = Status::pending;
};

/*  These also need the request to be of the dump's kind, and to have had all its replies. */
std::optional<PresetDumpImage> collectPresetDump (const SysExTransaction&);
std::optional<CabDumpImage> collectDump7A (const SysExTransaction&);
std::optional<BlockDumpRecord> collectBlockDump (const SysExTransaction&);

} // namespace qb7
