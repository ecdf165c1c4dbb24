/*
 * Runs one job on a thread of its own and lets other threads poll how it fares. The constructor
 * starts the thread, run() opens a session and hands the job callbacks that store its progress and
 * notes, and the job's result is stored last. What run() writes and the getters read sits behind
 * one mutex, held just long enough to copy or set a value.
 */
#include "device/ops/jobs/DeviceManagerThread.h"

namespace qb7
{

DeviceManagerThread::DeviceManagerThread (const DeviceServices& servicesToUse, DeviceState& stateToFill,
                                          Operation runningOperation, Job jobToRun, Step startingStep,
                                          OperationArguments jobArguments, bool readingBackAfterFailure)
    : juce::Thread ("DeviceManagerThread"),
      services (servicesToUse),
      state (stateToFill),
      operation (runningOperation),
      job (jobToRun),
      step (startingStep),
      arguments (std::move (jobArguments)),
      afterFailure (readingBackAfterFailure),
      progressText ("Initializing...")
{
    // A thread that cannot start never enters run(), so the failure is recorded here; otherwise
    // getOutcome() would give nothing for ever and the job would seem to be running.
    if (! startThread())
        outcome = false;
}

DeviceManagerThread::~DeviceManagerThread() { stop(); }

// The -1 means waiting without a limit instead of killing the thread, which could leave the mutex
// locked. The session's waits look at the exit flag every few milliseconds.
void DeviceManagerThread::stop() { stopThread (-1); }

std::optional<bool> DeviceManagerThread::getOutcome() const
{
    const std::scoped_lock lock (mutex);
    return outcome;
}

juce::String DeviceManagerThread::getProgressText() const
{
    const std::scoped_lock lock (mutex);
    return progressText;
}

std::optional<double> DeviceManagerThread::getProgress() const
{
    const std::scoped_lock lock (mutex);
    return progress;
}

void DeviceManagerThread::setProgressText (const juce::String& text)
{
    const std::scoped_lock lock (mutex);
    progressText = text;
}

void DeviceManagerThread::run()
{
    // The session is given this thread so that it can see a request to exit.
    DeviceSession session (services.hub, state.getModelByte(), *this);
    const auto worked =
        runJob (job, { session, state, services, step, arguments, [this] (const auto& text) { setProgressText (text); },
                       [this] (double proportion)
                       {
                           const std::scoped_lock lock (mutex);
                           // A proportion of 1.2 is kept as 1.0.
                           progress = juce::jlimit (0.0, 1.0, proportion);
                       },
                       [this] (const juce::String& note)
                       {
                           const std::scoped_lock lock (mutex);
                           failureNote = note;
                       },
                       [this] (ReadBackNote note)
                       {
                           const std::scoped_lock lock (mutex);
                           readBackNote = std::move (note);
                       },
                       operation, afterFailure });

    // Locked only after runJob() has returned, as the callbacks above take the same mutex. Outcome
    // and flags change under one lock, so whoever sees an outcome finds the flags settled.
    const std::scoped_lock lock (mutex);
    outcome = worked;
    answerDamaged = ! worked && session.wasLastAnswerDamaged();
    answerRefused = ! worked && session.wasLastAnswerRefused();
}

bool DeviceManagerThread::failedOnRefusal() const
{
    const std::scoped_lock lock (mutex);
    return answerRefused;
}

bool DeviceManagerThread::failedOnDamagedAnswer() const
{
    const std::scoped_lock lock (mutex);
    return answerDamaged;
}

juce::String DeviceManagerThread::getFailureNote() const
{
    const std::scoped_lock lock (mutex);
    return failureNote;
}

ReadBackNote DeviceManagerThread::getReadBackNote() const
{
    const std::scoped_lock lock (mutex);
    return readBackNote;
}

} // namespace qb7
