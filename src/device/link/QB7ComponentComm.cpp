#include "device/link/QB7ComponentComm.h"

#include "base/Prompts.h"
#include "device/link/GestureWatcher.h"
#include "device/link/MidiProcessing.h"
#include "device/link/ParameterAction.h"
#include "model/EffectManager.h"
#include "model/GlobalConfiguration.h"

namespace qb7
{
namespace
{

constexpr int64_t undoGroupingMs = 100;
constexpr int numGraphLines = 4;
constexpr uint16_t firstSlotParam = 15;
constexpr size_t nameFieldSize = 32;

/** The parameter id with which the device is told of a block that a page shows beside its own. */
constexpr uint16_t shownAsOtherBlock = 16001;

std::optional<int> getGraphLine (uint16_t paramId, uint16_t firstLineId)
{
    const auto line = paramId - firstLineId;
    return juce::isPositiveAndBelow (line, numGraphLines) ? std::optional (line) : std::nullopt;
}

template <size_t count>
std::array<float, count> readFloats (const ParamMessage& reply)
{
    std::array<float, count> values;

    for (size_t i = 0; i < count; ++i)
        values[i] = reply.floatAt (i * sizeof (float));

    return values;
}

juce::StringArray readChannelNames (const ParamMessage& reply)
{
    juce::StringArray names;

    if (reply.holdsName())
        for (size_t channel = 0; channel < numBlockChannels; ++channel)
            names.add (reply.textAt (channel * nameFieldSize, nameFieldSize));

    return names;
}

/** Whether the frame reads what a block's change count counts: a value, a whole number, a definition. Its levels,
    its graphs' stamps and points, and its channel names are polled on their own, whatever the count says.
*/
bool readsWhatTheCountCounts (ByteSpan frame)
{
    using enum ParamAction;
    const auto message = SysExCodec::parseParamMessage (frame);

    if (! message || (message->action != query && message->action != queryInteger))
        return false;

    const auto id = message->paramId;
    return id != ParamId::objectStamp && id != ParamId::blockLevels && id != ParamId::channelNames
           && ! juce::isPositiveAndBelow (id - ParamId::graphData1, 2 * numGraphLines);
}

/** Every write that changes the device is counted from its sending until its end has been handled, whichever block
    it is for: the edits of the preset among them are what the checks before discarding unsaved changes wait for.
*/
void noteWriteSent (BlockChannelSource& channels, ByteSpan frame)
{
    if (SysExCodec::changesUnit (frame))
        channels.noteEditSent (SysExCodec::editsPreset (frame));
}

void noteWriteEnded (BlockChannelSource& channels, ByteSpan frame)
{
    if (SysExCodec::changesUnit (frame))
        channels.noteEditEnded (SysExCodec::editsPreset (frame));
}

/** The actions whose reply carries the value that they left the parameter at. */
bool changesValue (ParamAction action)
{
    using enum ParamAction;

    switch (action)
    {
        case setValue:
        case setNormalised:
        case stepUp:
        case coarseStepUp:
        case stepDown:
        case coarseStepDown:
        case toggle:
        case setDefault:
        case altSetValue: return true;

        default: return false;
    }
}
} // namespace

QB7ComponentComm::QB7ComponentComm (const CommContext& context, juce::Component* shownInComponent)
    : comm (context), shownIn (shownInComponent)
{
}

bool QB7ComponentComm::isOutOfSight() const
{
    return shownIn != nullptr && comm.isBehindPopupPanel != nullptr && comm.isBehindPopupPanel (*shownIn);
}

QB7ComponentComm::~QB7ComponentComm()
{
    // The end of a drag must still reach the device, where it was made, and polling must resume.
    for (auto& slot : mergeSlots)
        if (slot.pending)
        {
            if (comm.channels.getEditAddress (slot.pending->effectId) == slot.pendingAddress)
                sendChange (*slot.pending, slot);
            else
                clearPendingChange (slot);
        }

    // No one is left to hear how they end.
    for (const auto& record : requestQueue)
    {
        noteWriteEnded (comm.channels, record->getRequest());

        if (! record->isFinished() && record->sharedBy > 1)
            --record->sharedBy;
    }

    gestures.reset();
    endGesture();
}

PollTime QB7ComponentComm::getCommTime() const
{
    return { comm.hub.getClock().nowMs(), comm.hub.getReadsEndedAt() };
}

//==============================================================================
SysExTransaction::Ptr QB7ComponentComm::findWaitingRead (const SysExRequest& request, bool asPoll) const
{
    if (! SysExCodec::isRead (request.frame))
        return nullptr;

    for (auto it = requestQueue.rbegin(); it != requestQueue.rend(); ++it)
    {
        const auto& record = **it;

        // One answered already, whose answer waits for the next tick, tells what asking again would.
        const auto answers = ! record.isFinished() || record.getStatus() == SysExTransaction::Status::complete;

        if (answers && record.getRequest() == request.frame
            && record.getExpectedReplyCount() == request.expectedReplies)
            return *it;

        // A read asked after an edit must see what the edit left; a poll that waits does, as the edit goes first.
        if (! asPoll && ! SysExCodec::isRead (record.getRequest()))
            return nullptr;
    }

    return nullptr;
}

SysExTransaction::Rank QB7ComponentComm::getRank (const SysExRequest& request) const
{
    using enum SysExTransaction::Rank;

    const auto message = SysExCodec::parseParamMessage (request.frame);

    // Turning the unit's display to a block waits for the reads that show the block here, which the user watches. The
    // other blocks that a page shows, such as the Controllers pages' sixteen modifiers, go as polls: the device
    // poller's look again at the preset, and the status read after it, would otherwise wait behind all of them.
    if (message && message->action == ParamAction::showOnDevice)
        return message->paramId == shownAsOtherBlock ? poll : recheck;

    // A message that sets nothing, as the strip's restart of the tempo's reporting when the preset or scene changes,
    // is sent to follow a change, and no user waits on it.
    if (message && message->action == ParamAction::none && isQB7Family (getFrameModel (request.frame)))
        return followsChange;

    if (! SysExCodec::isRead (request.frame))
        return first;

    if (message && message->paramId == ParamId::objectStamp && message->action == ParamAction::query)
        return poll;

    if (! polling)
        return first;

    // A block's channel names only fill a menu when it opens: whatever the block's change, they are polled.
    if (message && message->paramId == ParamId::channelNames)
        return poll;

    // What the component's own edits moved, it knows already: the rest of the block is only looked at again, as a
    // poll, or after every drag the live readings would wait behind a read of every value of the block.
    const auto hasChanged = message
                            && std::ranges::any_of (objectSet,
                                                    [&] (const ObjectSetCnt::Record& object)
                                                    {
                                                        return object.id == message->effectId && object.hasChanged()
                                                               && ! object.hasChangedByOwnEditsOnly();
                                                    });

    // A read follows a change once. Asked again before the panel has marked the change seen, as a meter or a graph's
    // stamp is on every round, it is a poll: it would otherwise keep the line from all else for as long as the mark
    // stands, and the panel may need that line to get as far as marking it.
    const auto followedAlready =
        std::ranges::any_of (changesFollowed,
                             [&] (const AskedRead& read)
                             {
                                 return read.record->isComplete() && read.record->getRequest() == request.frame
                                        && comm.channels.getEditAddress (read.effectId) == read.address;
                             });
    return hasChanged && ! followedAlready ? followsChange : poll;
}

void QB7ComponentComm::noteChangeFollowed (const SysExTransaction::Ptr& record)
{
    if (const auto message = SysExCodec::parseParamAddress (record->getRequest()))
        if (record->rank == SysExTransaction::Rank::followsChange)
            changesFollowed.push_back (
                { record, message->effectId, comm.channels.getEditAddress (message->effectId), false, false });
}

void QB7ComponentComm::forgetFollowedChanges()
{
    // What was read while the mark stood tells only of the change that set it, where the read was asked.
    std::erase_if (changesFollowed,
                   [&] (const AskedRead& read)
                   {
                       const auto* object = objectSet.find (read.effectId);
                       return object == nullptr || ! object->hasChanged()
                              || (read.record->isFinished() && ! read.record->isComplete())
                              || comm.channels.areAddressesMoving()
                              || comm.channels.getEditAddress (read.effectId) != read.address;
                   });
}

bool QB7ComponentComm::asksAboutGoneBlock (ByteSpan frame) const
{
    const auto message = SysExCodec::parseParamAddress (frame);

    // Every block answers its change count, and a panel watches some whether the preset holds them or not.
    return message && (SysExCodec::isRead (frame) || message->action == ParamAction::showOnDevice)
           && message->paramId != ParamId::objectStamp && ! comm.channels.holdsBlock (message->effectId);
}

SysExTransaction::Ptr QB7ComponentComm::queueRequest (SysExRequest request)
{
    const auto rank = getRank (request);
    askCountAhead (request.frame, rank);
    return queueRanked (std::move (request), rank);
}

SysExTransaction::Ptr QB7ComponentComm::queueRanked (SysExRequest request, SysExTransaction::Rank rank)
{
    // The unit would refuse it, or show a block that it no longer has; and until the panel has moved on to the new
    // preset's blocks, its answer could only hold up theirs.
    if (asksAboutGoneBlock (request.frame))
    {
        auto unsent = SysExTransaction::create (std::move (request));
        unsent->finish (SysExTransaction::Status::dropped);
        return unsent;
    }

    // Until the page on screen has asked what a change left, what the other panels ask to follow it goes after.
    if (rank == SysExTransaction::Rank::followsChange && ! leadsChangeReads && comm.hub.areChangeReadsAwaited())
        rank = SysExTransaction::Rank::completesChange;

    // A poll counts as lost some time after it was queued, not sent, and the unit is asked one request at a time:
    // behind a silent or slow unit, copies would be queued faster than they end, and all else would wait behind them.
    if (auto waiting = findWaitingRead (request, rank == SysExTransaction::Rank::poll))
    {
        if (rank < waiting->rank)
        {
            waiting->rank = rank;
            noteReadAsked (waiting);
            noteChangeFollowed (waiting);
        }

        // Held back before, it goes now as one asked now would: the reads queued after it would go first otherwise.
        return isHeldBackNow (request.frame) ? waiting : sendIfHeldBack (waiting);
    }

    // Whatever any panel holds back from here on would land on other values.
    if (SysExCodec::movesParameterAddresses (request.frame))
        comm.channels.noteAddressesMoving();

    const auto holdBack = isHeldBackNow (request.frame);

    auto record = SysExTransaction::create (std::move (request));
    record->rank = rank;
    record->pollIntervalMs = polling ? pollIntervalMs : 0;

    noteWriteSent (comm.channels, record->getRequest());

    if (SysExCodec::editsPreset (record->getRequest()))
    {
        record->confirmsEditTo = &comm.channels;
        objectSet.noteEditSent (SysExCodec::parseParamAddress (record->getRequest())->effectId, getCommTime());
    }

    if (SysExCodec::isRead (record->getRequest()))
        record->sharedBy = 1;

    if (! holdBack)
        record = sendOrShare (record);

    noteReadAsked (record, holdBack);
    noteChangeFollowed (record);
    return requestQueue.emplace_back (std::move (record));
}

void QB7ComponentComm::askCountAhead (ByteSpan read, SysExTransaction::Rank rank)
{
    if (! readsWhatTheCountCounts (read) || asksAboutGoneBlock (read))
        return;

    auto* object = objectSet.find (SysExCodec::parseParamAddress (read)->effectId);

    if (object == nullptr || ! object->isUnseen() || std::exchange (object->countAhead, true))
        return;

    object->countTakenAs = 0;
    std::erase_if (readsBeforeCount, [&] (const AnsweredRead& answered) { return answered.effectId == object->id; });

    // It stands in for the block's poll, which would otherwise be queued after the reads.
    object->poll.markSent (getCommTime());
    queueRanked ({ codec.buildBlockRequest (object->id, ParamId::objectStamp, ParamAction::query) }, rank);
}

void QB7ComponentComm::checkAgainstCount (const SysExTransaction& read)
{
    const auto reply = SysExCodec::parseParamMessage (read.getReply (0));

    if (! reply || ! reply->isOk() || ! readsWhatTheCountCounts (read.getRequest()))
        return;

    const auto effectId = SysExCodec::parseParamAddress (read.getRequest())->effectId;
    const auto* object = objectSet.find (effectId);

    if (object == nullptr)
        return;

    const AnsweredRead answered { effectId, read.getRequest(), read.getExpectedReplyCount(), read.getAnswerOrder() };

    if (object->countAhead)
        readsBeforeCount.push_back (answered);
    else if (answered.order < object->countTakenAs)
        askAgainAfterCount (answered);
}

void QB7ComponentComm::takeCountAhead (uint16_t effectId)
{
    const auto* object = objectSet.find (effectId);

    for (auto answered = readsBeforeCount.begin(); answered != readsBeforeCount.end();)
    {
        if (answered->effectId != effectId)
        {
            ++answered;
            continue;
        }

        if (object != nullptr && answered->order < object->countTakenAs)
            askAgainAfterCount (*answered);

        answered = readsBeforeCount.erase (answered);
    }
}

void QB7ComponentComm::askAgainAfterCount (const AnsweredRead& answered)
{
    // An edit made on the unit between its answer and the count's would show in neither, and nothing would read the
    // value again: the count counts it already.
    queueRanked ({ answered.request, answered.expectedReplies }, SysExTransaction::Rank::followsChange);
}

bool QB7ComponentComm::isHeldBackNow (ByteSpan frame) const
{
    // Whatever is polled while the addresses move would be answered for either picture, and asked again for the new
    // one: in the pauses of the operation that moves them, it would only hold that up. Behind a pop-up, it would only
    // keep the line from the pop-up's own polls.
    return polling && SysExCodec::isRead (frame) && (comm.channels.areAddressesMoving() || isOutOfSight());
}

SysExTransaction::Ptr QB7ComponentComm::sendIfHeldBack (const SysExTransaction::Ptr& record)
{
    const auto read = std::ranges::find (readsAsked, record, &AskedRead::record);

    if (read == readsAsked.end() || ! read->heldBack || record->isFinished())
        return record;

    const auto sent = sendOrShare (record);
    std::ranges::replace (requestQueue, record, sent);
    *read = { sent, read->effectId, comm.channels.getEditAddress (read->effectId), false, false };
    return sent;
}

SysExTransaction::Ptr QB7ComponentComm::sendOrShare (const SysExTransaction::Ptr& record)
{
    if (auto shared = record->sharedBy > 0 ? comm.hub.shareWaitingRead (*record) : nullptr)
        return shared;

    comm.hub.queueTransaction (record);
    return record;
}

void QB7ComponentComm::withdraw (std::span<const SysExTransaction::Ptr> records)
{
    std::vector<SysExTransaction::Ptr> alone;

    for (const auto& record : records)
        if (! letGoOfShared (record))
            alone.push_back (record);

    comm.hub.dropTransactions (alone);
}

bool QB7ComponentComm::letGoOfShared (const SysExTransaction::Ptr& record)
{
    // One on its way is waited for, as when it is this component's alone.
    if (record->sharedBy < 2 || ! comm.hub.isWaiting (record))
        return false;

    --record->sharedBy;
    auto unsent = SysExTransaction::create ({ record->getRequest(), record->getExpectedReplyCount() });
    unsent->finish (SysExTransaction::Status::dropped);

    std::ranges::replace (requestQueue, record, unsent);

    for (auto* reads : { &readsAsked, &changesFollowed })
        for (auto& read : *reads)
            if (read.record == record)
                read.record = unsent;

    return true;
}

void QB7ComponentComm::noteReadAsked (const SysExTransaction::Ptr& record, bool heldBack)
{
    const auto message = SysExCodec::parseParamMessage (record->getRequest());

    if (! message || ! SysExCodec::isRead (record->getRequest()))
        return;

    if (const auto earlier = std::ranges::find (readsAsked, record, &AskedRead::record); earlier != readsAsked.end())
    {
        heldBack = heldBack || earlier->heldBack;
        readsAsked.erase (earlier);
    }

    readsAsked.push_back ({ record, message->effectId, comm.channels.getEditAddress (message->effectId),
                            comm.channels.areAddressesMoving(), heldBack });
}

void QB7ComponentComm::dropHeldBackReads (std::span<const SysExTransaction::Ptr> records)
{
    for (auto& read : readsAsked)
        if (read.heldBack && std::ranges::find (records, read.record) != records.end())
            read.record->finish (SysExTransaction::Status::dropped);
}

bool QB7ComponentComm::isAnswerHeld (const SysExTransaction::Ptr& record) const
{
    const auto read = std::ranges::find (readsAsked, record, &AskedRead::record);
    return read != readsAsked.end() && record->isComplete() && (read->inDoubt || comm.channels.areAddressesMoving());
}

void QB7ComponentComm::followTheAddresses()
{
    // An answer that came while the addresses moved may be of the picture before or of the one after.
    const auto moving = comm.channels.areAddressesMoving();
    const auto outOfSight = isOutOfSight();

    for (auto read = readsAsked.begin(); read != readsAsked.end();)
    {
        const auto& record = read->record;
        const auto address = comm.channels.getEditAddress (read->effectId);

        const auto gone = asksAboutGoneBlock (record->getRequest());

        if (! record->isFinished() && read->heldBack)
        {
            if (gone)
            {
                record->finish (SysExTransaction::Status::dropped);
            }
            else if (! moving && ! outOfSight)
            {
                // It was asked for the picture before, and waits behind what the panels ask to show the new one.
                if (address != read->address)
                    record->rank = SysExTransaction::Rank::poll;

                const auto sent = sendOrShare (record);
                std::ranges::replace (requestQueue, record, sent);
                *read = { sent, read->effectId, address, false, false };
            }

            ++read;
            continue;
        }

        if (! record->isFinished())
        {
            if (gone)
                withdraw (std::vector { record });

            // A poll that still waits when they start to move is taken back, as one asked then would be held back.
            if (const auto taken = record; ! gone && moving && taken->isPaced())
            {
                withdraw (std::vector { taken });

                if (taken->getStatus() == SysExTransaction::Status::dropped || read->record != taken)
                {
                    auto held = SysExTransaction::create ({ taken->getRequest(), taken->getExpectedReplyCount() });
                    held->rank = taken->rank.load();
                    held->pollIntervalMs = taken->pollIntervalMs.load();
                    held->sharedBy = taken->sharedBy > 0 ? 1 : 0;

                    std::ranges::replace (requestQueue, read->record, held);

                    *read = { std::move (held), read->effectId, read->address, true, true };
                    ++read;
                    continue;
                }
            }

            read->inDoubt = read->inDoubt || moving;

            // Most often a change count asked for it just as the preset changed, of a block that the new preset may
            // not even hold: answered ahead of what the panels ask for the new one, it would only hold them up.
            if (address != read->address)
                record->rank = SysExTransaction::Rank::poll;

            ++read;
            continue;
        }

        const auto queued = std::ranges::find (requestQueue, record);

        if (! record->isComplete() || ! (read->inDoubt || moving) || queued == requestQueue.end())
        {
            read = readsAsked.erase (read);
            continue;
        }

        // One answered before they began to move, and not handled yet, is of the picture before all the same.
        read->inDoubt = true;

        // Its handler hears only the answer to the same question asked again, once the addresses stand still. One
        // asked for a picture that has gone waits as a poll, as above.
        if (! moving && gone)
        {
            auto unsent = SysExTransaction::create ({ record->getRequest(), record->getExpectedReplyCount() });
            unsent->finish (SysExTransaction::Status::dropped);
            *queued = std::move (unsent);
            read = readsAsked.erase (read);
            continue;
        }

        if (! moving)
        {
            auto again = SysExTransaction::create ({ record->getRequest(), record->getExpectedReplyCount() });
            using enum SysExTransaction::Rank;
            again->rank = address != read->address ? poll : followsChange;
            again->sharedBy = 1;
            again = sendOrShare (again);
            *queued = again;
            *read = { std::move (again), read->effectId, address, false, false };
        }

        ++read;
    }
}

SysExTransaction::Ptr QB7ComponentComm::queueRequest (Bytes frame, int expectedReplies)
{
    return queueRequest (SysExRequest { std::move (frame), expectedReplies });
}

void QB7ComponentComm::cancelPendingRequests()
{
    const std::vector queued (requestQueue.begin(), requestQueue.end());
    withdraw (queued);
    dropHeldBackReads (queued);

    // A value that a drag held back belongs to the sound that was being edited, and the next one may be another.
    for (auto& slot : mergeSlots)
        if (slot.pending)
            clearPendingChange (slot);
}

void QB7ComponentComm::cancelPendingQueries()
{
    std::vector<SysExTransaction::Ptr> queries;

    std::ranges::copy_if (requestQueue, std::back_inserter (queries),
                          [] (const auto& record) { return SysExCodec::isValueQuery (record->getRequest()); });

    withdraw (queries);
    dropHeldBackReads (queries);
}

void QB7ComponentComm::cancelPendingAnnouncements()
{
    std::vector<SysExTransaction::Ptr> announcements;

    std::ranges::copy_if (requestQueue, std::back_inserter (announcements),
                          [] (const auto& record)
                          {
                              const auto message = SysExCodec::parseParamAddress (record->getRequest());
                              return message && message->action == ParamAction::showOnDevice;
                          });

    withdraw (announcements);
}

void QB7ComponentComm::cancelPendingQueries (uint16_t effectId, uint16_t paramId)
{
    std::vector<SysExTransaction::Ptr> queries;

    std::ranges::copy_if (requestQueue, std::back_inserter (queries),
                          [&] (const auto& record)
                          {
                              const auto message = SysExCodec::parseParamAddress (record->getRequest());
                              return message && message->effectId == effectId && message->paramId == paramId
                                     && SysExCodec::isValueQuery (record->getRequest());
                          });

    withdraw (queries);
    dropHeldBackReads (queries);
}

void QB7ComponentComm::followLevels()
{
    if (const auto known = ! comm.hub.areLevelsStale(); std::exchange (levelsKnown, known) != known)
        levelsKnownChanged (known);
}

void QB7ComponentComm::processRequestQueue()
{
    const juce::WeakReference<QB7ComponentComm> self (this);
    auto& channels = comm.channels;

    // Not before: the component may still be under construction, and no control takes an edit before its first
    // value, which only a call of this hands over.
    if (gestures == nullptr && shownIn != nullptr)
        gestures = std::make_unique<GestureWatcher> (*shownIn, *this);

    if (gestures != nullptr)
        gestures->tick();

    followTheAddresses();
    forgetFollowedChanges();

    // Requests that a handler sends wait for the next tick, however fast they finish. A read of a lower rank that
    // waits holds up none of those after it that have ended, as the hub sent them first.
    size_t index = 0;

    for (auto count = requestQueue.size(); count > 0 && index < requestQueue.size(); --count)
    {
        if (isAnswerHeld (requestQueue[index]))
        {
            ++index;
            continue;
        }

        if (! requestQueue[index]->isFinished())
        {
            if (requestQueue[index]->rank == SysExTransaction::Rank::first)
                break;

            ++index;
            continue;
        }

        const auto record = std::move (requestQueue[index]);
        requestQueue.erase (requestQueue.begin() + (std::ptrdiff_t) index);
        dispatchFinishedRequest (*record);

        // The hub has counted its confirmation already, so that no check finds the edit neither on its way nor done.
        noteWriteEnded (channels, record->getRequest());

        if (self == nullptr)
            return;

        for (auto& slot : mergeSlots)
            if (slot.inFlight == record)
                slot.inFlight = nullptr;
    }

    // After the answers: a level read on this tick shows, or waits, with those that the judgement shows again.
    followLevels();

    for (auto& slot : mergeSlots)
        if (slot.pending && slot.inFlight == nullptr)
            sendHeldBackChange (slot);

    reportUnfinishedBatches();
}

void QB7ComponentComm::sendHeldBackChange (MergeSlot& slot)
{
    const auto change = *slot.pending;

    if (comm.channels.getEditAddress (change.effectId) == slot.pendingAddress)
        return sendChange (change, slot);

    // The address now stands for another preset, scene, slot or channel than the one the user edited. The control
    // still shows the held-back value, so it reads what the device has.
    clearPendingChange (slot);
    requestParameterValue (change.effectId, change.paramId);
}

void QB7ComponentComm::reportUnfinishedBatches()
{
    for (const auto& batch : editBatches.takeUnfinished())
    {
        comm.prompts.showAlert (Prompts::Icon::warning, batch.actionName + " did not finish",
                                juce::String::formatted ("The QB7 did not confirm %d of the %d changes, which may have "
                                                         "kept their old values:\n",
                                                         (int) batch.numMissed, (int) batch.numEdits)
                                    + batch.missed.joinIntoString (", ") + ".");
    }
}

void QB7ComponentComm::noteInEditBatch (const juce::String& what, SysExTransaction::Ptr record)
{
    editBatches.noteSent (what, std::move (record));
}

juce::String QB7ComponentComm::describeEdit (const ParameterChange& change) const
{
    return juce::String::formatted ("parameter %d of block %d", change.paramId, change.effectId);
}

void QB7ComponentComm::dispatchFinishedRequest (const SysExTransaction& record)
{
    if (record.getStatus() == SysExTransaction::Status::timedOut && record.alertOnTimeout)
        comm.prompts.showAlert (Prompts::Icon::warning,
                                juce::String::formatted ("QB7ComponentComm: Message timed out. Recvd %d, expected %d",
                                                         record.getNumReplies(), record.getExpectedReplyCount()),
                                {});

    checkEditConfirmed (record);

    if (! record.isComplete())
        return;

    // A read sent before an edit of its parameter tells nothing of the edit, which its control shows until the unit
    // answers it; taken, it would end that wait with the value before.
    if (SysExCodec::isValueQuery (record.getRequest()))
        if (const auto read = SysExCodec::parseParamMessage (record.getRequest()); read && isValueChangeOnItsWay (*read))
            return;

    switch (record.getRequestFunction())
    {
        case SysExFunction::parameter:
            checkAgainstCount (record);
            handleParamReply (record);
            break;

        case SysExFunction::blockDumpRequest:
            if (const auto dump = collectBlockDump (record))
                onBlockDump (dump->blockId, *dump, record.getAllReplyData());

            break;

        case SysExFunction::acknowledge:
            if (const auto acknowledge = parseAcknowledge (record.getReply (0)))
                onAcknowledge (*acknowledge);

            break;

        default:
            onOtherReply (record);
            break;
    }
}

/** Every control that takes an edit, typed, dragged or stepped, shows what the user asked for until the device
    answers, so an edit that the device never confirms must be taken back here, where no panel can forget it.
*/
void QB7ComponentComm::checkEditConfirmed (const SysExTransaction& record)
{
    using enum ParamAction;

    const auto status = record.getStatus();

    // A dropped edit was never sent: it belonged to a sound that has gone, and the panel reads the new one.
    if (status != SysExTransaction::Status::timedOut && status != SysExTransaction::Status::complete)
        return;

    const auto request = SysExCodec::parseParamMessage (record.getRequest());

    if (! request || SysExCodec::movesParameterAddresses (record.getRequest()))
        return;

    if (! changesValue (request->action))
        return;

    const auto answer = getEditAnswer (record);

    if (answer == EditAnswer::taken)
        return;

    const ParameterChange change { request->effectId, request->paramId, request->action, 0.0f };

    if (isEditOnItsWay (change))
        return;

    // With no word of its own, the device holds either the edit or what it held before, and nobody knows which: what
    // it last reported is forgotten here, so that no panel shows it as known, and each control waits for the read.
    if (answer == EditAnswer::unknown)
        comm.effects.forgetDeviceValue (change.effectId, change.paramId,
                                        comm.channels.getCurrentChannel (change.effectId));

    onEditUnconfirmed (change, answer);
}

bool QB7ComponentComm::isEditOnItsWay (const ParameterChange& change) const
{
    for (const auto& slot : mergeSlots)
        if (slot.pending && slot.pending->isSameParameter (change))
            return true;

    return std::ranges::any_of (requestQueue,
                                [&] (const auto& queued)
                                {
                                    const auto message = SysExCodec::parseParamMessage (queued->getRequest());
                                    return message && message->effectId == change.effectId
                                           && message->paramId == change.paramId
                                           && ! SysExCodec::isValueQuery (queued->getRequest());
                                });
}

bool QB7ComponentComm::isValueChangeOnItsWay (const ParamMessage& read) const
{
    const auto isSameParameter = [&] (const auto& other)
    { return other.effectId == read.effectId && other.paramId == read.paramId; };

    return std::ranges::any_of (mergeSlots, [&] (const auto& slot) { return slot.pending && isSameParameter (*slot.pending); })
        || std::ranges::any_of (requestQueue,
                                [&] (const auto& queued)
                                {
                                    const auto message = SysExCodec::parseParamMessage (queued->getRequest());
                                    return message && isSameParameter (*message) && changesValue (message->action);
                                });
}

void QB7ComponentComm::onEditUnconfirmed (const ParameterChange& change, EditAnswer)
{
    requestParameterValue (change.effectId, change.paramId);
}

//==============================================================================
void QB7ComponentComm::requestParameterValue (uint16_t effectId, uint16_t paramId)
{
    queueRequest (codec.buildRequest (effectId, paramId, ParamAction::query));
}

void QB7ComponentComm::requestParameterAction14 (uint16_t effectId, uint16_t paramId)
{
    queueRequest (codec.buildRequest (effectId, paramId, ParamAction::queryInteger));
}

void QB7ComponentComm::requestParameterAction16 (uint16_t effectId, uint16_t paramId)
{
    queueRequest (codec.buildRequest (effectId, paramId, ParamAction::queryFloat));
}

void QB7ComponentComm::requestParameterAction38 (uint16_t effectId, uint16_t paramId)
{
    queueRequest (codec.buildRequest (effectId, paramId, ParamAction::queryModifier));
}

void QB7ComponentComm::requestValue2014 (uint16_t effectId, int line)
{
    const auto paramId = juce::isPositiveAndBelow (line, numGraphLines) ? ParamId::graphData1 + line : 0;
    queueRequest (codec.buildBlockRequest (effectId, (uint16_t) paramId, ParamAction::query));
}

void QB7ComponentComm::requestValue2018 (uint16_t effectId, int line)
{
    queueRequest (codec.buildBlockRequest (effectId, (uint16_t) (ParamId::graphStamp1 + line), ParamAction::query));
}

void QB7ComponentComm::requestValue2025 (uint16_t effectId)
{
    // Only the QB7 reports levels, and it wants the id a second time as the data.
    const auto hasLevels = codec.model == ModelByte::qb7;
    const auto paramId = hasLevels ? ParamId::blockLevels : uint16_t {};
    const auto action = hasLevels ? ParamAction::query : ParamAction::none;
    queueRequest (codec.buildRequest (effectId, paramId, action, paramDataFromU32 (paramId)));
}

void QB7ComponentComm::setParam2002 (uint16_t effectId, int channel)
{
    queueRequest (codec.buildSetParam2002 (effectId, channel));
}

void QB7ComponentComm::setPresetValue (int slot, int effectId)
{
    queueRequest (codec.buildPresetRequest ((uint16_t) (firstSlotParam + slot), ParamAction::setValue,
                                            paramDataFromFloat ((float) effectId)));
}

SysExTransaction::Ptr QB7ComponentComm::sendPresetName (uint32_t presetNumber, const juce::String& name)
{
    return queueRequest (codec.buildSetPresetName (presetNumber, name));
}

void QB7ComponentComm::sendAction65 (int value)
{
    queueRequest (codec.buildRequest (EffectId::amp1, 0, ParamAction::ampCommand, paramDataFromFloat ((float) value)));
}

void QB7ComponentComm::pollObjectSet()
{
    const auto now = getCommTime();

    for (auto& object : objectSet)
    {
        if (object.poll.busy)
        {
            object.poll.busy = ! object.poll.isFree (now);
            continue;
        }

        queueRequest (codec.buildBlockRequest (object.id, ParamId::objectStamp, ParamAction::query));
        object.poll.markSent (now);
    }
}

//==============================================================================
void QB7ComponentComm::setParameter (const ParameterChange& change, bool merge, juce::UndoManager* undoManager)
{
    if (undoManager != nullptr)
        recordChange (change, merge, *undoManager);
    else if (merge)
        queueParameterChange (change, 0);
    else
        sendChange (change, mergeSlots[0]);
}

void QB7ComponentComm::recordChange (const ParameterChange& change, bool merge, juce::UndoManager& undoManager)
{
    const auto restoringChange = findChangeThatRestores (change);

    // With no known value to go back to, undoing could only set a wrong one.
    if (! restoringChange)
        return setParameter (change, merge, nullptr);

    const auto now = getCommTime();
    const auto withinGesture = inGesture || (lastWheelTurn && now - *lastWheelTurn < wheelBurstGapMs);
    const auto continuesStep = lastRecordedChange && lastRecordedChange->isSameGesture (change)
                               && lastRecordedGesture == gestureNumber
                               && (withinGesture || now - lastRecordedTime < undoGroupingMs);

    if (! continuesStep)
        undoManager.beginNewTransaction();

    undoManager.perform (new ParameterAction (*this, comm.channels, change, merge, *restoringChange));
    lastRecordedChange = change;
    lastRecordedTime = now;
    lastRecordedGesture = gestureNumber;
}

void QB7ComponentComm::beginGesture()
{
    ++gestureNumber;
    lastWheelTurn.reset();

    if (! std::exchange (inGesture, true))
        comm.hub.beginPress();
}

void QB7ComponentComm::endGesture()
{
    if (std::exchange (inGesture, false))
    {
        ++gestureNumber;
        comm.hub.endPress();
    }
}

void QB7ComponentComm::noteWheelTurn()
{
    const auto now = getCommTime();

    if (! inGesture && ! (lastWheelTurn && now - *lastWheelTurn < wheelBurstGapMs))
        ++gestureNumber;

    lastWheelTurn = now;
}

std::optional<ParameterChange> QB7ComponentComm::findChangeThatRestores (const ParameterChange& change) const
{
    const auto channel = comm.channels.getCurrentChannel (change.effectId);
    const auto old = comm.effects.getParamValue (change.effectId, change.paramId, channel);

    if (! old)
        return {};

    if (const auto list = comm.effects.findParamStringList (change.effectId, change.paramId);
        list && ! list->texts.isEmpty())
        return ParameterChange { change.effectId, change.paramId, ParamAction::setValue, (float) old->intValue };

    return ParameterChange { change.effectId, change.paramId, ParamAction::setNormalised, old->value };
}

void QB7ComponentComm::queueParameterChange (const ParameterChange& change, int slotIndex)
{
    auto& slot = mergeSlots[slotIndex == 0 ? 0 : 1];

    if (slot.inFlight == nullptr || ! slot.inFlightChange.isSameGesture (change))
        return sendChange (change, slot);

    slot.pending = change;
    slot.pendingAddress = comm.channels.getEditAddress (change.effectId);

    if (comm.settings.pollPauseCount < 1 && ! std::exchange (slot.pausedPolling, true))
        comm.settings.raisePollPause();
}

void QB7ComponentComm::sendChange (ParameterChange change, MergeSlot& slot)
{
    // An older value that is still held back would otherwise follow this one, and win.
    for (auto& other : mergeSlots)
        if (other.pending && other.pending->isSameParameter (change))
            clearPendingChange (other);

    auto record = queueRequest (codec.buildParameterChange (change));

    if (editBatches.isOpen())
        editBatches.noteSent (describeEdit (change), record);

    // A slot that still owes another parameter its last value is not free: merging into it would lose that value.
    if (slot.inFlight == nullptr && ! slot.pending)
    {
        slot.inFlight = std::move (record);
        slot.inFlightChange = change;
    }
}

void QB7ComponentComm::clearPendingChange (MergeSlot& slot)
{
    slot.pending.reset();

    if (std::exchange (slot.pausedPolling, false))
        comm.settings.lowerPollPause();
}

//==============================================================================
void QB7ComponentComm::handleParamReply (const SysExTransaction& record)
{
    using enum ParamAction;

    const auto frame = record.getReply (0);
    const auto reply = SysExCodec::parseParamMessage (frame);

    if (reply && reply->action == queryIndexedName)
    {
        const auto named = SysExCodec::parseNameAndValuesReply (frame).value_or (SysExCodec::NameAndValuesReply {});
        return onNameAndNumber (named.effectId, named.number, named.text);
    }

    if (! reply || ! reply->isOk())
        return;

    if (changesValue (reply->action))
        return handleValueReply (record, *reply);

    switch (reply->action)
    {
        case query:
            return handleQueryReply (record, *reply);

        case queryInteger:
            return onParameterQueryReply ({ reply->effectId, reply->paramId, {}, 0.0f, (int) reply->u32At (0) });

        case queryFloat:
        case altQueryFloat:
            return reportValue (*reply, reply->floatAt (0), {});

        case queryName:
        case altQueryName:
            return onParameterUpdate ({ reply->effectId, reply->paramId, reply->textAt (0, nameFieldSize - 1) });

        case queryPresetStatus:
            if (reply->data.size() == dataBlockSize)
                onDataBlock (reply->data);

            return;

        case queryModifier:
        case attachModifier:
            return onParameterFlag (reply->effectId, reply->paramId, reply->u32At (0));

        case ampCommand:
            return onCommandDone();

        default:
            return;
    }
}

void QB7ComponentComm::handleQueryReply (const SysExTransaction& record, const ParamMessage& reply)
{
    if (const auto line = getGraphLine (reply.paramId, ParamId::graphData1))
        return onIndexedData (reply.effectId, *line, readFloats<numGraphPoints> (reply));

    if (const auto line = getGraphLine (reply.paramId, ParamId::graphStamp1))
        return onIndexedValue (reply.effectId, *line, reply.getValueAsNumber());

    switch (reply.paramId)
    {
        case ParamId::objectStamp:
            objectSet.setReportedCount (reply.effectId, reply.getValueAsNumber(), record.getAnswerOrder());
            takeCountAhead (reply.effectId);
            return onObjectPolled (reply.effectId, reply.getValueAsNumber(), objectSet);

        case ParamId::blockLevels:  return onValueSet (reply.effectId, readFloats<4> (reply));
        case ParamId::channelNames: return onNameList (reply.effectId, readChannelNames (reply));
        default:                    return handleValueReply (record, reply);
    }
}

void QB7ComponentComm::handleValueReply (const SysExTransaction& record, const ParamMessage& reply)
{
    if (reply.paramId == ParamId::channel)
        return onParameterUpdate ({ reply.effectId, reply.paramId, {}, 0.0f, (int) reply.getValueAsNumber() });

    if (reply.paramId != ParamId::definition)
        return reportValue (reply, reply.getValueAsFloat(), reply.getValueText());

    // Only the request says which parameter a definition belongs to; a late reply to another one has no home.
    if (const auto request = SysExCodec::parseParamMessage (record.getRequest());
        request && request->paramId == reply.paramId)
    {
        const auto paramId = (uint16_t) request->u32At (0);
        comm.effects.storeParamDefinition (reply.effectId, paramId, reply.data);
        onParameterDefinitionStored (reply.effectId, paramId);
    }
}

void QB7ComponentComm::reportValue (const ParamMessage& reply, float value, const juce::String& text)
{
    const auto definition = comm.effects.findParamStringList (reply.effectId, reply.paramId);
    onParameterUpdate (
        { reply.effectId, reply.paramId, text, value, definition ? definition->toIntegerValue (value) : 0 });
}

} // namespace qb7
