#pragma once

#include "device/ops/jobs/Jobs.h"

namespace qb7
{

/** Runs one job, from its construction until the job ends. Deleting it stops the job, which takes only moments. */
class DeviceManagerThread : private juce::Thread
{
public:
    /** With afterFailure, the job reads back what an operation that failed left. */
    DeviceManagerThread (const DeviceServices&, DeviceState&, Operation, Job, Step, OperationArguments,
                         bool afterFailure = false);
    ~DeviceManagerThread() override;

    /** Has the job end at its next request, and waits until it has. */
    void stop();

    /** Nothing while the job is running; then whether it worked. */
    std::optional<bool> getOutcome() const;

    /** For a job that failed: whether the last thing that the device sent it came damaged, rather than not at all. */
    bool failedOnDamagedAnswer() const;

    /** For a job that failed: whether the device refused the last thing that the job asked of it. */
    bool failedOnRefusal() const;

    /** What a job that failed part way has to say about what it left behind, if anything. */
    juce::String getFailureNote() const;
    ReadBackNote getReadBackNote() const;
    juce::String getProgressText() const;

    /** Nothing unless the job says how far it has got. */
    std::optional<double> getProgress() const;

private:
    void run() override;
    void setProgressText (const juce::String&);

    const DeviceServices services;
    DeviceState& state;
    const Operation operation;
    const Job job;
    const Step step;
    const OperationArguments arguments;
    const bool afterFailure;

    mutable std::mutex mutex;
    juce::String progressText;
    std::optional<double> progress;
    std::optional<bool> outcome;
    bool answerDamaged = false, answerRefused = false;
    juce::String failureNote;
    ReadBackNote readBackNote;
};

} // namespace qb7
