/*
 * Sends an upload's messages one at a time, moving on only from the timer's ticks. start() loads
 * the plan and queues the lead, if there is one; each later tick waits for the request in flight
 * to finish, judges its reply and sends the next message in the same tick. One mutex guards all
 * the state, and since it is not recursive, the private helpers rely on their caller holding it
 * and must not call the public getters. Every upload finishes through end(), which wakes the
 * waiting threads.
 */
#include "device/link/SysExMultiMsgTimer.h"

#include "device/link/MidiProcessing.h"
#include "device/protocol/DeviceReplies.h"

namespace qb7
{

static constexpr uint32_t maxIntervalMs = 1000;
static constexpr double progressWhenDone = 0.999;

SysExMultiMsgTimer::SysExMultiMsgTimer (MidiProcessing& owner) : hub (owner) {}

SysExMultiMsgTimer::~SysExMultiMsgTimer()
{
    // Stops the ticks before the members that timerCallback() uses are destroyed.
    stopTimer();
}

bool SysExMultiMsgTimer::start (const UploadPlan& plan)
{
    const std::scoped_lock lock (mutex);

    if (state == State::running)
        return false;

    // An interval of 0 becomes 1 and 1000 is taken as it is, while 1001 leaves the previous one
    // standing.
    if (plan.intervalMs <= maxIntervalMs)
        intervalMs = std::max (1, (int) plan.intervalMs);

    scanner.setData (plan.messages, plan.model);
    timeouts = plan.timeouts;
    expectsReplies = plan.expectsReplies;
    inLeadDelay = plan.lead && plan.lead->delayMs > 0;
    sentCount = takenCount = deviceErrorCode = 0;
    answerDamaged = false;
    state = State::running;

    if (plan.lead)
        queue (plan.lead->message, plan.lead->expectsReply, SysExTransaction::defaultTimeoutMs);

    // The first tick comes only after the lead's delay. If its reply is still outstanding then,
    // the long interval stays: with a delay of 500 ms and a reply after 700, the next message goes
    // at about 1000.
    startTimer (inLeadDelay ? (int) plan.lead->delayMs : intervalMs);
    return true;
}

void SysExMultiMsgTimer::stop()
{
    const std::scoped_lock lock (mutex);

    if (state == State::running)
    {
        // The answer may have come since the timer last looked.
        if (inFlight != nullptr && inFlight->isComplete() && ! findRefusal (*inFlight))
            ++takenCount;

        hub.dropTransactions ({ &inFlight, 1 });
        end (State::stopped);
    }
}

void SysExMultiMsgTimer::resetToIdle()
{
    const std::scoped_lock lock (mutex);

    if (state != State::running)
        state = State::idle;
}

SysExMultiMsgTimer::State SysExMultiMsgTimer::getState() const
{
    const std::scoped_lock lock (mutex);
    return state;
}

SysExMultiMsgTimer::State SysExMultiMsgTimer::waitUntilFinished (int maxWaitMs) const
{
    std::unique_lock lock (mutex);
    // The wait releases the mutex, so ticks can go on meanwhile.
    ended.wait_for (lock, std::chrono::milliseconds (maxWaitMs), [this] { return state != State::running; });
    return state;
}

double SysExMultiMsgTimer::getProgress() const
{
    const std::scoped_lock lock (mutex);

    // An empty blob also ends as done, where the division below would give 0.
    if (state == State::done)
        return progressWhenDone;

    return std::min (progressWhenDone,
                     (double) scanner.getReadPosition() / (double) std::max<size_t> (1, scanner.getSize()));
}

int SysExMultiMsgTimer::getMessageTotal() const
{
    const std::scoped_lock lock (mutex);
    return scanner.getMessageCount();
}

int SysExMultiMsgTimer::getSentCount() const
{
    const std::scoped_lock lock (mutex);
    return sentCount;
}

int SysExMultiMsgTimer::getTakenCount() const
{
    const std::scoped_lock lock (mutex);
    return takenCount;
}

int SysExMultiMsgTimer::getDeviceErrorCode() const
{
    const std::scoped_lock lock (mutex);
    return deviceErrorCode;
}

bool SysExMultiMsgTimer::endedOnDamagedAnswer() const
{
    const std::scoped_lock lock (mutex);
    return answerDamaged;
}

void SysExMultiMsgTimer::timerCallback()
{
    const std::scoped_lock lock (mutex);

    // A tick may have waited for the mutex while stop() ended the upload on another thread.
    if (state != State::running || (inFlight != nullptr && ! inFlight->isFinished()))
        return;

    auto next = inFlight != nullptr ? checkRecordInFlight() : State::running;

    if (next == State::running)
        next = sendNextMessage();

    if (next != State::running)
        end (next);
    else if (std::exchange (inLeadDelay, false))
        startTimer (intervalMs);
}

SysExMultiMsgTimer::State SysExMultiMsgTimer::checkRecordInFlight()
{
    if (! inFlight->isComplete())
    {
        answerDamaged = cameDamaged (*inFlight);
        return inFlight->getStatus() == SysExTransaction::Status::timedOut ? State::timedOut : State::noOutput;
    }

    if (const auto code = findRefusal (*inFlight))
    {
        deviceErrorCode = *code;
        return State::deviceError;
    }

    ++takenCount;
    return State::running;
}

std::optional<int> SysExMultiMsgTimer::findRefusal (const SysExTransaction& request) const
{
    // Replies that are no acknowledgement, or acknowledge another function, are passed over, so a
    // finished request without a matching error code counts as taken.
    for (const auto& reply : request.getReplies())
    {
        const auto acknowledge = parseAcknowledge (reply);

        if (acknowledge && acknowledge->function == request.getRequestFunction() && acknowledge->code != 0)
            return acknowledge->code;
    }

    return std::nullopt;
}

SysExMultiMsgTimer::State SysExMultiMsgTimer::sendNextMessage()
{
    // Checked before the port, so that one closed after the last reply does not turn success into
    // noOutput.
    if (scanner.getReadPosition() >= scanner.getSize())
        return State::done;

    if (! hub.isOutputOpen())
        return State::noOutput;

    auto message = scanner.readNextMessage();

    // A message without its end would leave the device waiting in the middle of it.
    if (! message || message->back() != SysExFrame::end)
        return State::noOutput;

    // Read before the message is moved from in the next call.
    const auto timeoutMs = getTimeoutFor (getFrameFunction (*message));
    queue (std::move (*message), expectsReplies, timeoutMs);
    return State::running;
}

void SysExMultiMsgTimer::queue (Bytes message, bool expectsReply, uint32_t timeoutMs)
{
    inFlight = hub.send (SysExRequest { std::move (message), expectsReply ? 1 : 0 }, timeoutMs);
    ++sentCount;
}

uint32_t SysExMultiMsgTimer::getTimeoutFor (SysExFunction function) const
{
    auto fallback = SysExTransaction::defaultTimeoutMs;

    // With entries 0: 500 and 7: 3000, in either order, function 7 gets 3000 and others 500.
    for (const auto& entry : timeouts)
    {
        if (entry.function == 0)
            fallback = entry.milliseconds;
        else if (entry.function == (uint8_t) function)
            return entry.milliseconds;
    }

    return fallback;
}

void SysExMultiMsgTimer::end (State result)
{
    stopTimer();
    // Cleared so that the next upload's first tick does not judge this one's request.
    inFlight = nullptr;
    state = result;
    ended.notify_all();
}

} // namespace qb7
