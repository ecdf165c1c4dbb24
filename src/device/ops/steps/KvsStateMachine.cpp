/*
 * Tracks the position in a list of steps and how a run ended, with one jump to the read-back steps
 * after a failure.
 */
#include "device/ops/steps/KvsStateMachine.h"

namespace qb7
{

void KvsStateMachine::addStep (Step step, bool abortOnFailure)
{
    steps.push_back ({ step, abortOnFailure });
}

void KvsStateMachine::reset()
{
    result = OperationResult::neverQueued;
    finishStep = Step::begin;
    failedStep.reset();
    stepIndex = 0;
    queuedAtMs = 0;
    tries.reset();
    failedOnDamagedAnswers = false;
    failedOnRefusal = false;
    failureNote.clear();
    progressText = defaultProgressText;
}

void KvsStateMachine::advance()
{
    ++stepIndex;
    tries.reset();
}

void KvsStateMachine::start (uint32_t nowMs)
{
    // Virtual, so a derived class clears its data too; arguments must therefore be set after
    // start().
    reset();
    result = OperationResult::running;
    queuedAtMs = nowMs;
}

void KvsStateMachine::finish (OperationResult howItEnded)
{
    // Only completed turns into failed here; cancelled and noDevice stay.
    result = failedStep && howItEnded == OperationResult::completed ? OperationResult::failed : howItEnded;
    finishStep = failedStep.value_or (getCurrentStep());
}

bool KvsStateMachine::startReadingBack()
{
    // With the read-back marked at 4, a failure at 2 jumps to 4, while one at 5 returns false.
    if (! readBackIndex || failedStep || stepIndex >= *readBackIndex)
        return false;

    failedStep = getCurrentStep();
    stepIndex = *readBackIndex;
    tries.reset();
    return true;
}

Step KvsStateMachine::getCurrentStep() const
{
    return stepIndex < steps.size() ? steps[stepIndex].step : Step::complete;
}

bool KvsStateMachine::currentStepAborts() const
{
    return stepIndex >= steps.size() || steps[stepIndex].abortOnFailure;
}

} // namespace qb7
