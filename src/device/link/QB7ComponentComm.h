#pragma once

#include "device/link/CommContext.h"
#include "device/link/EditAnswer.h"
#include "device/link/EditBatches.h"
#include "device/link/SysExTransaction.h"
#include "device/protocol/DeviceReplies.h"
#include "device/protocol/SysExCodec.h"
#include "model/ObjectSetCnt.h"
#include "model/ParamValue.h"

#include <array>
#include <deque>

namespace qb7
{

class GestureWatcher;

/** The mix-in of every panel that talks to the device.

    It owns the panel's requests. The panel calls processRequestQueue() on every tick, which passes the replies, in the
    order of their requests, to the handlers that the panel overrides. Message thread only.
*/
class QB7ComponentComm
{
public:
    /** What the component polls is shown in this component, or in none. While a pop-up panel hides it from the user
        (see CommContext::isBehindPopupPanel), whatever it polls is held back, and asked once it is in sight again: no
        panel that polls can forget to rest behind a pop-up, which then has the line for its own polls.

        The user's gestures on the controls in it are watched from the first processRequestQueue() on (see
        GestureWatcher): no panel whose controls edit the unit can forget to mark a knob let go of while its edit is
        late to be answered.
    */
    QB7ComponentComm (const CommContext&, juce::Component* shownIn);
    virtual ~QB7ComponentComm();

    /** Dispatches every finished request at the head of the queue, then sends the edits that were held back. */
    virtual void processRequestQueue();

    /** Drops this component's requests, except the one in flight, and the values that its merge slots hold back. */
    virtual void cancelPendingRequests();

    /** Hands over at once the edits that the controls have reported through the message queue, as when a gesture
        ends: a panel whose controls report so delivers them here.
    */
    virtual void deliverPendingEdits() {}

    /** The same for the requests that only ask for something: edits stay queued. */
    void cancelPendingQueries();

    /** The same for those that ask for one parameter's value, as for a control that now shows another. */
    void cancelPendingQueries (uint16_t effectId, uint16_t paramId);

    /** The same for the announcements that the device is to show a block: for a page that leaves its block. */
    void cancelPendingAnnouncements();

    /** How many requests have not been dispatched yet. */
    int getNumQueuedRequests() const { return (int) requestQueue.size(); }

    /** The hub's clock, for stamping polls, with when the hub last ended the reads waiting for the line unanswered. */
    PollTime getCommTime() const;

    /** Whether an edit of the parameter is held back, queued or unanswered. */
    bool isEditOnItsWay (uint16_t effectId, uint16_t paramId) const
    {
        return isEditOnItsWay ({ effectId, paramId, ParamAction::setValue, 0.0f });
    }

    //==============================================================================
    /** Sends an edit. With `merge`, it goes through merge slot 0. With an undo manager it is recorded there. Edits of
        one parameter form one undo step while they belong to one gesture, or else follow each other within 100 ms.
    */
    virtual void setParameter (const ParameterChange&, bool merge, juce::UndoManager*);

    /** From here to endGesture(), however slowly the edits come: a drag from mouse down to mouse up, or a typed value.
        The panel that owns the controls tells. Meanwhile the hub holds the polls back (see MidiProcessing::beginPress).
    */
    void beginGesture();
    void endGesture();
    bool isInGesture() const noexcept { return inGesture; }

    /** The wheel was turned over one of the panel's controls. The turns that follow each other with rests shorter
        than wheelBurstGapMs are one gesture.
    */
    void noteWheelTurn();
    static constexpr int64_t wheelBurstGapMs = 500;

    /** While one lives, the edits that the component sends are one action of the user's, such as setting all steps at
        once: if some of them do not land, an alert with the action's name says which, once all have finished.
    */
    class ScopedEditBatch
    {
    public:
        ScopedEditBatch (QB7ComponentComm& sender, const juce::String& actionName) : owner (sender)
        {
            owner.editBatches.begin (actionName);
        }

        ~ScopedEditBatch() { owner.editBatches.end(); }

    private:
        QB7ComponentComm& owner;
        JUCE_DECLARE_NON_COPYABLE (ScopedEditBatch)
    };

    /** Sends an edit through merge slot 0 or 1: while the slot has the same parameter and action on its way, only the
        latest value is kept, to follow when that has been answered. It follows only to where it was made: when the
        preset, scene, slot or channel has moved on meanwhile (see EditAddress), it is dropped and the parameter read
        again, so that its control shows what the device holds.
    */
    void queueParameterChange (const ParameterChange&, int slot);

    /** While one lives, the reads that the component queues are polls (see SysExTransaction::Rank): they wait behind
        everything else, and go no faster than the unit answers. A panel opens one around each of its rounds of
        polling. A read of a block whose change count has moved since the component last looked is no poll all the
        same: it follows a change (of preset, scene or channel, or a knob turned on the unit), and the user waits to
        see its answer; but not when only the component's own edits may have moved the count (see
        ObjectSetCnt::Record::hasChangedByOwnEditsOnly()), which it knows already. It follows it once: asked again, answered, before the panel has marked the change seen, it is a
        poll, so that no read repeated on every round keeps the line for as long as the mark stands. The change counts
        themselves are always polled so, and so are the channel names of blocks, which only a menu shows.

        A round that is due on an interval of its own gives it (see SysExTransaction::pollIntervalMs), so that on a
        slow unit its polls get their share of the line beside those of longer rounds; a round nested in another takes
        over the outer one's interval unless it gives its own.
    */
    class ScopedPollRound
    {
    public:
        explicit ScopedPollRound (QB7ComponentComm& poller, uint32_t intervalMs = 0)
            : owner (poller), wasPolling (std::exchange (owner.polling, true)),
              previousInterval (intervalMs > 0 ? std::exchange (owner.pollIntervalMs, intervalMs)
                                               : owner.pollIntervalMs)
        {
        }

        ~ScopedPollRound()
        {
            owner.polling = wasPolling;
            owner.pollIntervalMs = previousInterval;
        }

    private:
        QB7ComponentComm& owner;
        const bool wasPolling;
        const uint32_t previousInterval;
        JUCE_DECLARE_NON_COPYABLE (ScopedPollRound)
    };

    //==============================================================================
    /** Queues any message. Pass 0 expected replies for one that the device does not answer. A read that this component
        has waiting already, or answered but not yet handled, with nothing but reads of its own queued after it, is not
        queued twice: the one waiting is returned, and its answer is handled once. A poll that waits is not queued twice either, whatever was queued
        after it: an edit queued later goes out before it, so its answer shows what the edit left, and asking again
        would only pile up copies behind a slow unit. A read of a higher rank raises the rank of the one waiting.

        A read of a block that the preset on the device no longer holds, or an announcement of one, is not sent: the
        record returned has been dropped. One that waits when the block goes is dropped then. An announcement that the
        device is to show a block goes after the reads that follow a change, which show it here; one of a block shown
        beside the page's own goes as a poll.

        After a change, until the page on screen has asked its reads of it (see MidiProcessing::holdForChangeReads()),
        what the other components ask to follow the change is ranked after those reads, as completing the change: the
        user waits for the page first. A component that shows the change to the user says so (leadsChangeReads).

        A read that still waits when its block's address moves on (another preset, scene, slot or channel, see
        EditAddress) was asked for a picture that has gone: it waits on as a poll, behind whatever the panels ask to
        show the new one, unless one asks for it again. A read answered while the addresses move (see
        BlockChannelSource::areAddressesMoving()) may have been answered for either picture: its answer reaches no
        handler, and it is asked again once they stand still. A poll asked while they move is held back here, and
        sent only once they stand still.
    */
    SysExTransaction::Ptr queueRequest (Bytes frame, int expectedReplies = 1);
    SysExTransaction::Ptr queueRequest (SysExRequest);

    /** A value with its text, for onParameterUpdate(). */
    void requestParameterValue (uint16_t effectId, uint16_t paramId);

    /** A whole number, for onParameterQueryReply(). */
    void requestParameterAction14 (uint16_t effectId, uint16_t paramId);

    /** A bare float such as a meter's, for onParameterUpdate(). */
    void requestParameterAction16 (uint16_t effectId, uint16_t paramId);

    /** The id of the parameter's modifier, for onParameterFlag(). */
    void requestParameterAction38 (uint16_t effectId, uint16_t paramId);

    /** A graph line's points, for onIndexedData(). */
    void requestValue2014 (uint16_t effectId, int line);

    /** A graph line's change stamp, for onIndexedValue(). */
    void requestValue2018 (uint16_t effectId, int line);

    /** The block's levels, for onValueSet(). */
    void requestValue2025 (uint16_t effectId);

    /** Selects a block's channel. */
    void setParam2002 (uint16_t effectId, int channel);

    /** Puts a block, or 0 for none, into one of the preset's slots. */
    void setPresetValue (int slot, int effectId);

    SysExTransaction::Ptr sendPresetName (uint32_t presetNumber, const juce::String& name);

    /** A command to the amp, which onCommandDone() confirms. */
    void sendAction65 (int value);

    /** Asks for the change count of every object in `objectSet` that is not being asked already. */
    void pollObjectSet();

    /** Its model byte is the QB7's until the panel sets another. */
    SysExCodec codec;

    /** The blocks whose changes this component watches. */
    ObjectSetCnt objectSet;

protected:
    static constexpr size_t numGraphPoints = 128, dataBlockSize = 192;

    /** Decodes the reply to a parameter request, and calls one of the handlers below unless it carries an error. */
    virtual void handleParamReply (const SysExTransaction&);

    virtual void onParameterUpdate (const ParamValue&) {}
    virtual void onParameterQueryReply (const ParamValue&) {}
    virtual void onIndexedValue (uint16_t /*effectId*/, int /*line*/, uint32_t /*stamp*/) {}

    /** Always numGraphPoints points. */
    virtual void onIndexedData (uint16_t /*effectId*/, int /*line*/, std::span<const float> /*points*/) {}

    /** The id of a parameter's modifier, or 0, after a look-up or an attach. */
    virtual void onParameterFlag (uint16_t /*effectId*/, uint16_t /*paramId*/, uint32_t /*value*/) {}
    virtual void onParameterDefinitionStored (uint16_t /*effectId*/, uint16_t /*paramId*/) {}
    virtual void onObjectPolled (uint16_t /*effectId*/, uint32_t /*changeCount*/, ObjectSetCnt&) {}

    /** A block's four channel names, or none. */
    virtual void onNameList (uint16_t /*effectId*/, const juce::StringArray&) {}

    /** A block's levels: input left and right, then output left and right. */
    virtual void onValueSet (uint16_t /*effectId*/, const std::array<float, 4>&) {}

    /** Also called after an error, with zeros and an empty text. */
    virtual void onNameAndNumber (uint16_t /*effectId*/, uint16_t /*number*/, const juce::String&) {}

    /** The preset's status: always dataBlockSize bytes. */
    virtual void onDataBlock (ByteSpan) {}
    virtual void onCommandDone() {}
    virtual void onBlockDump (uint16_t /*blockId*/, const BlockDumpRecord&, const Bytes& /*messages*/) {}
    virtual void onAcknowledge (const Acknowledge&) {}
    virtual void onOtherReply (const SysExTransaction&) {}

    /** An edit of a parameter went unconfirmed: the device refused it, or gave no word of its own on it and may have
        taken it all the same (see EditAnswer), which is not to be told as a refusal. Its control may still show what
        the user typed or dragged to. This reads the parameter again, so that the control follows the device once it
        answers; a panel that knows the device's last value overrides it to show that at once too. With no word of the
        device's own, that value is forgotten before this is called: its control waits for the read instead.
        Not called while a later edit of the same parameter is still on its way, which will answer for both.
    */
    virtual void onEditUnconfirmed (const ParameterChange&, EditAnswer);

    /** The levels that the unit tells anew on every poll (meters, a graph's level marker, the CPU load, the tuner's
        readings) can no longer be believed, or can again (see MidiProcessing::areLevelsStale()). It is called from
        processRequestQueue() as that changes, after the answers of the tick are handled, for every component that
        talks to the unit, and only from there: no display of a live level asks on its own. While they can't be
        believed, each panel that shows one marks it as waiting rather than leave it frozen on its last reading as
        though it were live; once they can, it shows its last reading again, so that every level display shows the
        same state, whichever of their readings comes first. Nothing by default.
    */
    virtual void levelsKnownChanged (bool /*known*/) {}

    /** How the alert about an action that did not land whole names one of its edits to the user. */
    virtual juce::String describeEdit (const ParameterChange&) const;

    /** For a request that changes something other than a parameter, as part of the action of an open ScopedEditBatch,
        if there is one.
    */
    void noteInEditBatch (const juce::String& what, SysExTransaction::Ptr);

    /** Set by a component whose reads show the user what a change left, such as a parameter page: its reads that follow
        a change keep their rank while the hub holds the rest back for them.
    */
    bool leadsChangeReads = false;

    const CommContext comm;
    juce::Component* const shownIn;

private:
    void followLevels();

    bool levelsKnown = true;

    struct MergeSlot
    {
        SysExTransaction::Ptr inFlight;
        ParameterChange inFlightChange;
        std::optional<ParameterChange> pending;
        EditAddress pendingAddress;
        bool pausedPolling = false;
    };

    /** A read that has not been handed to its handler yet, the address of its block when it was asked for, whether
        the addresses have moved while it was on its way, and whether it waits here, unsent, for them to stand still
        and for the component to be in sight.
    */
    struct AskedRead
    {
        SysExTransaction::Ptr record;
        uint16_t effectId;
        EditAddress address;
        bool inDoubt, heldBack;
    };

    /** Whether the frame asks about a block, or tells the device to show it, that the preset no longer holds. */
    bool asksAboutGoneBlock (ByteSpan frame) const;

    SysExTransaction::Ptr findWaitingRead (const SysExRequest&, bool isPoll) const;
    SysExTransaction::Ptr queueRanked (SysExRequest, SysExTransaction::Rank);

    /** A read that the component handled, by the order of its answer (see SysExTransaction::getAnswerOrder()). */
    struct AnsweredRead
    {
        uint16_t effectId;
        Bytes request;
        int expectedReplies;
        uint64_t order;
    };

    /** Before the first read of a block that it has not seen (see ObjectSetCnt), asks the block's count at the same
        rank, so that the count is answered first and its answer is what the reads have seen. That holds for every
        read whose answer comes after the count's. A read that was shared with another panel's, or with one of its
        own asked before, may come before it, and so may one that goes first by its rank: should the unit change
        between the two answers, the count would count what the read did not show. So every read of the block that
        the component handles is held against the count's answer, and asked again if it came first.
    */
    void askCountAhead (ByteSpan read, SysExTransaction::Rank);
    void checkAgainstCount (const SysExTransaction& read);
    void takeCountAhead (uint16_t effectId);
    void askAgainAfterCount (const AnsweredRead&);

    /** Hands a read to the hub, unless another panel's read of the same waits or is on its way there: then the
        component waits for that one (see MidiProcessing::shareWaitingRead()). Returns the read waited for.
    */
    SysExTransaction::Ptr sendOrShare (const SysExTransaction::Ptr&);
    bool isHeldBackNow (ByteSpan frame) const;
    SysExTransaction::Ptr sendIfHeldBack (const SysExTransaction::Ptr&);

    /** Drops the requests that have not been sent, but only lets go of a read that another panel waits for too: it
        goes on for that one, and is replaced here by one that was never sent.
    */
    void withdraw (std::span<const SysExTransaction::Ptr>);
    bool letGoOfShared (const SysExTransaction::Ptr&);
    void noteReadAsked (const SysExTransaction::Ptr&, bool heldBack = false);
    void dropHeldBackReads (std::span<const SysExTransaction::Ptr>);
    void followTheAddresses();
    bool isOutOfSight() const;
    bool isAnswerHeld (const SysExTransaction::Ptr&) const;
    SysExTransaction::Rank getRank (const SysExRequest&) const;

    /** The reads asked to follow a block's change while its mark stands (see getRank()): answered, the same read
        asked again before the mark is cleared is a poll.
    */
    void noteChangeFollowed (const SysExTransaction::Ptr&);
    void forgetFollowedChanges();
    void dispatchFinishedRequest (const SysExTransaction&);
    void checkEditConfirmed (const SysExTransaction&);

    /** Whether a change of the parameter's value is held back or queued: a read of it answered now was sent before. */
    bool isValueChangeOnItsWay (const ParamMessage& read) const;
    bool isEditOnItsWay (const ParameterChange&) const;
    void handleValueReply (const SysExTransaction&, const ParamMessage&);
    void handleQueryReply (const SysExTransaction&, const ParamMessage&);
    void reportValue (const ParamMessage&, float value, const juce::String& text);

    void recordChange (const ParameterChange&, bool merge, juce::UndoManager&);
    std::optional<ParameterChange> findChangeThatRestores (const ParameterChange&) const;
    void sendChange (ParameterChange, MergeSlot&);
    void sendHeldBackChange (MergeSlot&);
    void clearPendingChange (MergeSlot&);
    void reportUnfinishedBatches();

    std::deque<SysExTransaction::Ptr> requestQueue;
    std::vector<AskedRead> readsAsked, changesFollowed;

    /** The reads handled while the count asked ahead of them had not come yet. */
    std::vector<AnsweredRead> readsBeforeCount;
    std::array<MergeSlot, 2> mergeSlots;
    std::optional<ParameterChange> lastRecordedChange;
    int64_t lastRecordedTime = 0;
    int gestureNumber = 0, lastRecordedGesture = 0;
    bool inGesture = false, polling = false;
    uint32_t pollIntervalMs = 0;
    std::optional<int64_t> lastWheelTurn;
    EditBatches editBatches;
    std::unique_ptr<GestureWatcher> gestures;

    JUCE_DECLARE_WEAK_REFERENCEABLE (QB7ComponentComm)
    JUCE_DECLARE_NON_COPYABLE (QB7ComponentComm)
};

} // namespace qb7
