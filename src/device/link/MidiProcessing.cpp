#include "device/link/MidiProcessing.h"

#include "device/link/CommContext.h"
#include "device/link/EditAnswer.h"
#include "device/protocol/SysExCodec.h"

namespace qb7
{

using Status = SysExTransaction::Status;

static constexpr int rescanTimerMs = 100;

/** One time-out may be a damaged reply. This many, with nothing heard between them, are a silent device. */
static constexpr int timeoutsOfASilentDevice = 2;

/** A poll whose sender gave no interval is served as though it were a value poll, asked every 100 ms. */
static constexpr double unstatedPollIntervalMs = 100;

MidiProcessing::MidiProcessing (MidiPorts& ports, const Clock& clockToUse, const Clock& lineClockToUse)
    : clock (clockToUse), lineClock (lineClockToUse), connection (ports, *this),
      matcher (
          clock, lineClock, getSystemClock(), [this] (const Bytes& request) { askAgain (request); },
          [this] (const SysExTransaction& record, Status status) { noteEnding (record, status); })
{
    rescanDevices();
    startTimer (rescanTimerMs);
}

MidiProcessing::~MidiProcessing()
{
    stopTimer();
    uploader.stop();
    closePorts();
    cancelPendingUpdate();
}

//==============================================================================
void MidiProcessing::queueTransaction (const SysExTransaction::Ptr& record)
{
    if (record == nullptr)
        return;

    {
        const Lock lock (mutex);

        if (suspended && record->droppable)
            return record->finish (Status::dropped);

        if (! running)
            return record->finish (Status::timedOut);

        record->queuedAtMs = lineClock.preciseNowMs();
        sendQueue.push_back (record);

        // Whatever ends the request in flight also sends the next, unless the one in flight is to make way for it.
        if (matcher.isBusy() && ! matcher.isOutrankedBy (*record))
            return;
    }

    wake.notify_one();
}

SysExTransaction::Ptr MidiProcessing::send (SysExRequest request, uint32_t timeoutMs)
{
    auto record = SysExTransaction::create (std::move (request), timeoutMs);
    queueTransaction (record);
    return record;
}

SysExTransaction::Ptr MidiProcessing::send (Bytes frame, uint32_t timeoutMs)
{
    return send (SysExRequest { std::move (frame) }, timeoutMs);
}

void MidiProcessing::dropTransactions (std::span<const SysExTransaction::Ptr> records)
{
    const Lock lock (mutex);

    for (const auto& record : records)
        if (record != nullptr && record->droppable && std::erase (sendQueue, record) > 0)
            record->finish (Status::dropped);
}

SysExTransaction::Ptr MidiProcessing::shareWaitingRead (const SysExTransaction& asked)
{
    const auto isSame = [&] (const SysExTransaction::Ptr& record)
    {
        return record != nullptr && record->sharedBy > 0 && record->getRequest() == asked.getRequest()
               && record->getExpectedReplyCount() == asked.getExpectedReplyCount() && ! record->isFinished();
    };

    // Announcements that a block is shown change nothing that is read.
    const auto mayChangeWhatIsRead = [] (const SysExTransaction::Ptr& record)
    {
        const auto message = SysExCodec::parseParamMessage (record->getRequest());
        return ! SysExCodec::isRead (record->getRequest())
               && ! (message && message->action == ParamAction::showOnDevice);
    };

    const Lock lock (mutex);

    if (std::ranges::any_of (sendQueue, mayChangeWhatIsRead))
        return nullptr;

    auto shared = matcher.getInFlight();

    if (! isSame (shared))
    {
        const auto waiting = std::ranges::find_if (sendQueue, isSame);
        shared = waiting != sendQueue.end() ? *waiting : nullptr;
    }

    if (shared == nullptr)
        return nullptr;

    ++shared->sharedBy;

    if (asked.rank < shared->rank)
        shared->rank = asked.rank.load();

    return shared;
}

bool MidiProcessing::isWaiting (const SysExTransaction::Ptr& record) const
{
    const Lock lock (mutex);
    return std::ranges::find (sendQueue, record) != sendQueue.end();
}

void MidiProcessing::dropWaitingRequests()
{
    for (auto& record : std::exchange (sendQueue, {}))
    {
        if (record->droppable)
            record->finish (Status::dropped);
        else
            sendQueue.push_back (std::move (record));
    }
}

int MidiProcessing::getPendingCount() const
{
    const Lock lock (mutex);
    return (int) sendQueue.size();
}

void MidiProcessing::beginPress()
{
    const Lock lock (mutex);

    if (pressesHeld++ == 0)
    {
        pressBeganAt = clock.nowMs();
        pressHasEdited = false;
    }
}

void MidiProcessing::endPress()
{
    {
        const Lock lock (mutex);

        if (pressesHeld == 0 || --pressesHeld > 0)
            return;
    }

    wake.notify_one();
}

void MidiProcessing::holdForChangeReads()
{
    const Lock lock (mutex);
    changeReadsHeldSince = clock.nowMs();
}

void MidiProcessing::releaseChangeReads()
{
    {
        const Lock lock (mutex);

        if (! std::exchange (changeReadsHeldSince, std::nullopt))
            return;
    }

    wake.notify_one();
}

bool MidiProcessing::areChangeReadsAwaited() const
{
    const Lock lock (mutex);
    return changeReadsHeldSince && clock.nowMs() - *changeReadsHeldSince < longestChangeHoldMs;
}

//==============================================================================
bool MidiProcessing::openPorts (const juce::String& inputName, const juce::String& outputName, bool exactNames)
{
    if (! connection.openInputByName (inputName, exactNames))
        return false;

    if (! connection.openOutputByName (outputName, exactNames))
    {
        closePorts();
        return false;
    }

    activatePorts (true, true);
    return true;
}

bool MidiProcessing::openPortByIdentifier (bool isInput, const juce::String& identifier)
{
    return isInput ? connection.openInputByIdentifier (identifier) : connection.openOutputByIdentifier (identifier);
}

bool MidiProcessing::activatePorts (bool useInput, bool useOutput)
{
    const std::scoped_lock control (controlMutex);
    const auto input = useInput ? connection.getOpenInput() : std::nullopt;
    const auto output = useOutput ? connection.getOpenOutput() : std::nullopt;
    const auto wantsPorts = useInput || useOutput;

    const Lock lock (mutex);
    watchedInputName = input ? input->name : juce::String();
    watchedOutputName = output ? output->name : juce::String();

    if (wantsPorts && ! input && ! output)
        return false;

    usesPorts = wantsPorts;
    inputOpen = ! usesPorts || (input && connection.isInputUsable());
    outputOpen = ! usesPorts || (output && connection.isOutputUsable());
    lastPortCheck = clock.nowMs();

    if (! std::exchange (running, true))
        thread = std::thread ([this] { run(); });

    return true;
}

void MidiProcessing::stopProcessing()
{
    const std::scoped_lock control (controlMutex);
    Lock lock (mutex);

    if (! std::exchange (running, false))
        return;

    lock.unlock();
    wake.notify_one();
    thread.join();
    lock.lock();

    if (inputOpen || outputOpen)
        ++linkLosses;

    inputOpen = outputOpen = suspended = false;
    usesPorts = true;
    matcher.stop();
    forgetAnswerLoss();
    dropWaitingRequests();

    for (const auto& record : std::exchange (sendQueue, {}))
        record->finish (Status::timedOut);
}

void MidiProcessing::closePorts()
{
    stopProcessing();
    connection.closeInput();
    connection.closeOutput();
}

void MidiProcessing::setPortsSuspended (bool shouldSuspend)
{
    const Lock lock (mutex);
    suspended = shouldSuspend;

    // What the unit answered before the pause tells nothing of it after.
    forgetAnswerLoss();

    if (suspended)
        dropWaitingRequests();
}

bool MidiProcessing::isProcessing() const
{
    const Lock lock (mutex);
    return running;
}

bool MidiProcessing::arePortsSuspended() const
{
    const Lock lock (mutex);
    return suspended;
}

bool MidiProcessing::isUnanswered() const
{
    const Lock lock (mutex);
    return silence.isUnitUnanswered (clock.preciseNowMs(), SysExTransaction::defaultTimeoutMs);
}

bool MidiProcessing::areLevelsStale() const
{
    const Lock lock (mutex);
    return silence.areLevelsStale (clock.preciseNowMs(), SysExTransaction::defaultTimeoutMs);
}

void MidiProcessing::forgetAnswerLoss() { silence.forget(); }

void MidiProcessing::noteAsked (const SysExTransaction& record)
{
    // A message that wants no answer, as an upload may send, leaves none unanswered.
    if (record.getExpectedReplyCount() == 0)
        return;

    // Due when the hub would ask a read again; before the unit's pace is known, not before its time-out.
    const auto slowest = matcher.getSlowestAnswerMs();
    const auto dueMs = slowest ? std::max (earlyAskFloorMs, AnswerMatcher::earlyAskMultiple * *slowest)
                               : (double) record.getTimeoutMs();
    silence.noteAsked (clock.preciseNowMs(), dueMs);
}

bool MidiProcessing::isConnected() const
{
    const Lock lock (mutex);
    return inputOpen && outputOpen;
}

bool MidiProcessing::isInputOpen() const
{
    const Lock lock (mutex);
    return inputOpen;
}

bool MidiProcessing::isOutputOpen() const
{
    const Lock lock (mutex);
    return outputOpen;
}

int MidiProcessing::getLinkLossCount() const
{
    const Lock lock (mutex);
    return linkLosses;
}

int MidiProcessing::getStrayAnswerCount() const
{
    const Lock lock (mutex);
    return matcher.getStrayAnswerCount();
}

juce::String MidiProcessing::getInputPortName() const
{
    return connection.getOpenInput().value_or (DevicePortInfo {}).name;
}

juce::String MidiProcessing::getOutputPortName() const
{
    return connection.getOpenOutput().value_or (DevicePortInfo {}).name;
}

juce::String MidiProcessing::getOpenPortIdentifier (bool isInput) const
{
    return (isInput ? connection.getOpenInput() : connection.getOpenOutput()).value_or (DevicePortInfo {}).identifier;
}

void MidiProcessing::addListener (Listener* listener) { listeners.add (listener); }

void MidiProcessing::removeListener (Listener* listener) { listeners.remove (listener); }

void MidiProcessing::noteEnding (const SysExTransaction& record, Status status)
{
    // Whatever it had heard, it ended without a whole answer; only what comes next tells whether the unit still
    // answers, or whether this was one frame lost or damaged on the way.
    if (status == Status::timedOut)
        silence.noteRequestUnanswered (clock.preciseNowMs());

    auto* const sender = record.confirmsEditTo.load();

    // Once processing has stopped, the senders may be going, and what they held with them.
    if (sender == nullptr || ! running)
        return;

    // Only the unit's own answer to this very edit confirms it, and only a refusal, or never being sent, says that it
    // did not land: the same reading as the words that the user is given of it.
    const auto answer = getEditAnswer (record, status);

    if (answer == EditAnswer::unknown)
        return sender->noteEditInDoubt();

    if (answer == EditAnswer::taken)
    {
        sender->noteEditConfirmed();

        if (const auto put = SysExCodec::parseSlotWrite (record.getRequest()))
            sender->noteSlotFilled (put->slot, put->effectId);

        triggerAsyncUpdate();
    }
}

void MidiProcessing::handleAsyncUpdate() { listeners.call (&Listener::editConfirmed); }

//==============================================================================
void MidiProcessing::rescanDevices()
{
    connection.rescan();

    const Lock lock (mutex);
    wake.notify_one();
}

void MidiProcessing::setLinkFlag (bool flag)
{
    if (linkFlag.exchange (flag) != flag)
        rescanRequested = true;
}

void MidiProcessing::timerCallback()
{
    const auto now = clock.nowMs();

    if (rescanRequested.exchange (false) || now - lastRescan >= rescanIntervalMs)
    {
        lastRescan = now;
        rescanDevices();
    }
}

//==============================================================================
void MidiProcessing::handleIncomingMessage (ByteSpan message)
{
    Lock lock (mutex);
    timeoutsInARow = 0;

    // One that fails its checksum is as good as none, but a sound one shows that the unit's answers come through,
    // whatever it answers.
    if (hasValidChecksum (message))
        forgetAnswerLoss();

    const auto taken = matcher.take (message);

    if (taken == AnswerMatcher::Taken::passed || (taken == AnswerMatcher::Taken::ended && sendQueue.empty()))
        return;

    // Woken while the lock is still held, the hub would only wake to wait for it.
    lock.unlock();
    wake.notify_one();
}

void MidiProcessing::handleInputLost()
{
    const Lock lock (mutex);
    matcher.forgetLine();

    if (! usesPorts)
        return;

    // Putting off the next check keeps the link down long enough for those who poll its state to see it.
    if (inputOpen || outputOpen)
        ++linkLosses;

    inputOpen = outputOpen = false;
    lastPortCheck = clock.nowMs();
    matcher.finish (Status::timedOut);

    // A unit that has gone is told as such, and one that comes back has answered nothing yet.
    forgetAnswerLoss();
    wake.notify_one();
}

void MidiProcessing::run()
{
    juce::Thread::setCurrentThreadName ("MidiProcessing");
    Lock lock (mutex);
    runLock = &lock;

    while (running)
    {
        const auto untilPortCheck = lastPortCheck + portCheckIntervalMs - clock.nowMs();
        const auto waiting = matcher.isBusy() ? findFirstThatMayGo() : nullptr;

        // It goes again right after the one that it makes way for, which would otherwise wait behind its askings.
        if (waiting != nullptr && matcher.shouldMakeWayFor (*waiting))
        {
            const auto madeWay = matcher.makeWay();
            sendQueue.insert (std::next (std::ranges::find (sendQueue, waiting)), madeWay);
            continue;
        }

        const auto served = matcher.serve();

        if (served == AnswerMatcher::Served::timedOut)
            noteTimeOut();
        else if (served != AnswerMatcher::Served::nothing)
            continue;
        else if (untilPortCheck <= 0)
            checkPorts (lock);
        else if (const auto untilPoll = getTimeUntilNextRequest(); untilPoll && *untilPoll <= 0)
            sendNextRequest (lock);
        else
            wake.wait_for (lock, std::min (matcher.getWait (untilPortCheck, waiting.get()),
                                           AnswerMatcher::FineMs (untilPoll.value_or (untilPortCheck))));
    }

    runLock = nullptr;
}

void MidiProcessing::askAgain (const Bytes& request)
{
    if (! usesPorts)
        return;

    if (const auto& inFlight = matcher.getInFlight())
        noteAsked (*inFlight);

    runLock->unlock();
    std::ignore = connection.send (request);
    runLock->lock();
}

void MidiProcessing::noteTimeOut()
{
    if (++timeoutsInARow < timeoutsOfASilentDevice)
        return;

    // Polls pile up faster than they time out one by one, and a save behind them would take minutes to fail. Told
    // before they end, so that a poller that sees one ended may ask it again.
    readsEndedAt = clock.nowMs();

    for (auto& record : std::exchange (sendQueue, {}))
    {
        if (SysExCodec::isValueQuery (record->getRequest()))
            record->finish (Status::timedOut);
        else
            sendQueue.push_back (std::move (record));
    }
}

std::optional<double> MidiProcessing::getTimeUntilNextRequest() const
{
    using enum SysExTransaction::Rank;

    if (matcher.isBusy() || sendQueue.empty())
        return {};

    if (std::ranges::any_of (sendQueue, [] (const auto& record) { return record->rank == first; }))
        return 0.0;

    // The end of a press held still is a time-out of the clock's, which is looked at as often as the others.
    if (pressesHeld > 0 && ! pressHasEdited)
        if (const auto pressHeldFor = clock.nowMs() - pressBeganAt; pressHeldFor < longestPressHoldMs)
            return (double) std::min (longestPressHoldMs - pressHeldFor, AnswerMatcher::timeoutCheckMs);

    if (changeReadsHeldSince)
        if (const auto heldFor = clock.nowMs() - *changeReadsHeldSince; heldFor < longestChangeHoldMs)
            return std::ranges::any_of (sendQueue, [] (const auto& record) { return record->rank <= followsChange; })
                       ? 0.0
                       : (double) std::min (longestChangeHoldMs - heldFor, AnswerMatcher::timeoutCheckMs);

    if (! std::ranges::all_of (sendQueue, &SysExTransaction::isPaced))
        return 0.0;

    // A paced request that took the unit so long leaves the line free of them as long again, whatever the pollers ask,
    // and whatever goes in that time: the edits and reads that go in the pause would otherwise end it.
    const auto ended = lastSentWasPaced ? matcher.getLastEnded() : lastPacedEnded;

    // One that the unit left unanswered tells nothing of how fast it answers, and the next may be the first that a
    // line that has come back answers.
    if (! ended || ! ended->heard)
        return 0.0;

    const auto pauseMs = std::min (ended->tookMs, (double) longestPollPauseMs);
    return ended->at + pauseMs - lineClock.preciseNowMs();
}

SysExTransaction::Ptr MidiProcessing::findFirstThatMayGo() const
{
    using enum SysExTransaction::Rank;

    if (sendQueue.empty())
        return nullptr;

    // The oldest of those that go first.
    auto next = sendQueue.front();

    for (const auto& record : sendQueue)
        if (AnswerMatcher::goesBefore (*record, *next))
            next = record;

    if (next->rank == first)
        return next;

    if (pressesHeld > 0 && ! pressHasEdited && clock.nowMs() - pressBeganAt < longestPressHoldMs)
        return nullptr;

    if (const auto holdsForChangeReads =
            changeReadsHeldSince && clock.nowMs() - *changeReadsHeldSince < longestChangeHoldMs;
        holdsForChangeReads && next->rank > followsChange)
        return nullptr;

    // The polls go no faster than the unit answers them, so one never makes way for another.
    return next->isPaced() ? nullptr : next;
}

void MidiProcessing::sendNextRequest (Lock& lock)
{
    // The oldest of the highest rank; of the polls, the one that has waited the most of its intervals.
    auto next = std::ranges::min_element (sendQueue, {}, [] (const auto& record) { return record->rank.load(); });

    if ((*next)->rank == SysExTransaction::Rank::poll)
    {
        const auto now = lineClock.preciseNowMs();
        const auto intervalsWaited = [now] (const SysExTransaction::Ptr& record)
        {
            const auto interval = record->pollIntervalMs.load();
            return (now - record->queuedAtMs) / (interval > 0 ? (double) interval : unstatedPollIntervalMs);
        };

        auto mostWaited = intervalsWaited (*next);

        for (auto other = next + 1; other != sendQueue.end(); ++other)
        {
            if ((*other)->rank != SysExTransaction::Rank::poll)
                continue;

            if (const auto waited = intervalsWaited (*other); waited > mostWaited)
                next = other, mostWaited = waited;
        }
    }

    const auto record = std::move (*next);
    sendQueue.erase (next);

    if (pressesHeld > 0 && ! SysExCodec::isRead (record->getRequest()))
        pressHasEdited = true;

    if (! outputOpen)
        return record->finish (Status::timedOut);

    if (std::exchange (lastSentWasPaced, record->isPaced()))
        lastPacedEnded = matcher.getLastEnded();

    matcher.begin (record);
    auto wasSent = true;

    noteAsked (*record);

    if (usesPorts)
    {
        lock.unlock();
        wasSent = connection.send (record->getRequest());
        lock.lock();
    }

    if (! wasSent)
    {
        ++linkLosses;
        matcher.finish (Status::timedOut);
    }
    else if (record->hasAllReplies())
        matcher.finish (Status::complete);
}

void MidiProcessing::checkPorts (Lock& lock)
{
    lastPortCheck = clock.nowMs();

    if (! usesPorts)
        return;

    const auto wasInputOpen = inputOpen, wasOutputOpen = outputOpen;
    inputOpen = connection.isInputUsable();
    outputOpen = connection.isOutputUsable();

    if ((wasInputOpen && ! inputOpen) || (wasOutputOpen && ! outputOpen))
        ++linkLosses;

    if (! outputOpen)
        matcher.finish (Status::timedOut);

    const auto lostInput = inputOpen ? juce::String() : watchedInputName;
    const auto lostOutput = outputOpen ? juce::String() : watchedOutputName;

    // A port that comes back counts as open from the next check on. The main window retries as well, and may
    // get there first.
    lock.unlock();

    if (lostInput.isNotEmpty())
        connection.reopenInputIfLost (lostInput);

    if (lostOutput.isNotEmpty())
        connection.reopenOutputIfLost (lostOutput);

    lock.lock();
}

} // namespace qb7
