#pragma once

#include "device/link/SysExTransaction.h"
#include "device/protocol/DeviceRecords.h"
#include "device/protocol/SysExCodec.h"

namespace qb7
{

class MidiProcessing;

/** A worker thread's conversation with the device: every call sends one request and waits for its end.

    Once the thread has been asked to exit, a wait ends within moments and nothing more is sent, so the jobs need not
    check for themselves: they stop at their first failure.
*/
class DeviceSession
{
public:
    DeviceSession (MidiProcessing&, uint8_t model, const juce::Thread& worker);

    const SysExCodec codec;

    bool shouldStop() const { return worker.threadShouldExit(); }

    //==============================================================================
    /** Null unless all the replies arrived. */
    SysExTransaction::Ptr exchange (SysExRequest, uint32_t timeoutMs = SysExTransaction::defaultTimeoutMs);

    /** The reply to a parameter request, unless the device refused it or stayed silent. */
    std::optional<ParamMessage> ask (Bytes frame);

    /** For writes whose reply holds nothing: true when the device accepted. */
    bool tell (Bytes frame);

    /** Queues every frame at once and waits for all of them, so that nothing of a lower rank comes between them on
        the line, and no read waits for the worker to ask it. Gives the replies of those at the front, in order, up to
        the first that went unanswered or came damaged: what came after that may be an answer to it, so the caller
        asks the rest one at a time, as it would have asked them all. A refusal is answered, and gives nothing.
        Nothing at all when the thread was asked to exit, or after a request that the device left unanswered. While
        the session is to give the line up (see setWithdrawal()), those not yet sent are taken back.
    */
    std::vector<std::optional<ParamMessage>> askInTurn (const std::vector<Bytes>& frames);

    /** As askInTurn(), and as soon as the first frame has been answered, the frames that thenAsk gives for its answer
        (nothing for a refusal) are queued behind the rest: what depends on that answer goes out with no gap while the
        others are still on the line. Their replies follow those of the frames, on the same terms.
    */
    using FollowUp = std::function<std::vector<Bytes> (const std::optional<ParamMessage>& firstReply)>;
    std::vector<std::optional<ParamMessage>> askInTurn (const std::vector<Bytes>& frames, const FollowUp& thenAsk);

    /** Sends the request until it is answered whole, or the device has stayed silent this many times. An answer that
        comes back damaged, doubled or cut short is asked for again at once, and counts as no try unless there are a
        good many of them (see RequestTries). A refusal ends it at once, as it would only come again.
    */
    SysExTransaction::Ptr exchangeTrying (const SysExRequest&, int maxTries,
                                          uint32_t timeoutMs = SysExTransaction::defaultTimeoutMs);

    /** After a call that failed: whether the last answer came back damaged rather than not at all. */
    bool wasLastAnswerDamaged() const { return lastAnswerDamaged; }

    /** After a call that failed: whether the device answered it with a refusal. */
    bool wasLastAnswerRefused() const { return lastAnswerRefused; }

    /** The reply frame, be it a refusal; nothing when the device stayed silent three times. For the long reads, which
        one lost message should not undo.
    */
    std::optional<Bytes> askUntilAnswered (const Bytes& frame);

    /** Goes out even when the thread has been asked to exit. */
    void sendWithoutWaiting (Bytes frame);

    /** The rank on the line of what the session asks from here on (see SysExTransaction::Rank); first unless set.
        A worker whose reads only keep a picture up to date lowers it, so that they never go before the reads that a
        page asked first to show a change.
    */
    void setRank (SysExTransaction::Rank newRank) { rank = newRank; }

    /** For a worker that must give the line up at times, as the poller does while an operation runs: while this says
        so, a request that has not gone out yet is taken back, and the call fails as one the device never heard. One
        already on the line is waited for as ever.
    */
    void setWithdrawal (std::function<bool()> shouldWithdraw) { withdrawal = std::move (shouldWithdraw); }

    /** For a worker with a read of a higher rank that falls due at its own times, as the poller's status does: called
        again and again while a request of this session waits, so that it may ask that read (on another session) and
        have it go out next, ahead of the requests not yet sent, rather than after the last of a long read.
    */
    void setWhileWaiting (std::function<void()> callback) { whileWaiting = std::move (callback); }

    /** Tells a refusal from silence after a call that failed. */
    bool wasLastRequestAnswered() const { return lastRequestAnswered; }

    /** For reads that must be sure of every answer: see MidiProcessing::getStrayAnswerCount(). A read that ends lets
        the unit's own answer to its last request come before it counts: the unit answers in order, so that has come
        once the unit has answered a request that nothing of the read could pass for. False when the unit stays silent.
    */
    int countStrayAnswers() const;
    bool letLastAnswersCome();

    /** Sends a series of frames through the hub's paced uploader, once that is free. */
    bool upload (Bytes frames);

    //==============================================================================
    std::optional<PresetStatusBlock> readPresetStatus();

    /** Tries twice. A reply of the wrong size gives an empty record. */
    std::optional<BlockStateRecord> readBlockRecord (uint16_t effectId);

    struct BlockDump
    {
        std::vector<uint16_t> words;
        Bytes frames;
    };

    /** Tries three times. */
    std::optional<BlockDump> readBlockDump (uint16_t effectId);
    bool writeBlockDump (uint16_t effectId, std::span<const uint16_t> words);

    std::optional<float> queryValue (uint16_t effectId, uint16_t paramId);
    std::optional<uint32_t> queryInteger (uint16_t effectId, uint16_t paramId);
    std::optional<uint32_t> queryPresetValue (int paramId);
    std::optional<int> queryBlockChannel (uint16_t effectId);

    /** The effect id of the modifier that is attached to the parameter, or 0. */
    std::optional<uint16_t> queryModifier (uint16_t effectId, uint16_t paramId);
    std::optional<uint16_t> attachModifier (uint16_t effectId, uint16_t paramId);

    /*  True when the device accepted. */
    bool selectBlockChannel (uint16_t effectId, int channel);
    bool resetBlockChannel (uint16_t effectId);
    bool setBypass (uint16_t effectId, bool bypassed);
    bool selectScene (int scene);
    bool loadPreset (int presetNumber);
    bool storePreset (int presetNumber);

    /*  True when the device accepted, too. */
    bool sendParamAndWait (const ParameterChange&);
    bool setPresetValue (int paramId, float value);
    bool sendSceneName (int scene, const juce::String& name);

    /** Writing to the device's memory takes longer than anything else that it does. */
    static constexpr uint32_t storeTimeoutMs = 10000;

    /** A device that was only slow answers a request that timed out after all. Replies carry no number, so once the
        next request has been answered, the spare answer must pass before anything else is asked, or every later
        answer would be taken for the one before's. This is how long it takes to pass.
    */
    static constexpr int lateReplyWaitMs = 200;

private:
    std::optional<ParamMessage> ask (Bytes frame, uint32_t timeoutMs);

    /** The request once it has ended however it did; null only when the thread was asked to exit. */
    SysExTransaction::Ptr exchangeToTheEnd (SysExRequest, uint32_t timeoutMs);

    MidiProcessing& hub;
    const juce::Thread& worker;
    SysExTransaction::Rank rank = SysExTransaction::Rank::first;
    std::function<bool()> withdrawal;
    std::function<void()> whileWaiting;
    bool lastRequestAnswered = true, lastRequestHeard = true, lastAnswerDamaged = false, lastAnswerRefused = false;
};

/** The parameter reply in a frame, unless it is a refusal or something else. */
std::optional<ParamMessage> parseAcceptedReply (ByteSpan frame);

} // namespace qb7
