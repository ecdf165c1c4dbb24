/*
 * Extends the base step machine with a hold, loops and the data of a single run.
 */
#include "device/ops/steps/DeviceMgrStateMachine.h"

namespace qb7
{

void DeviceMgrStateMachine::reset()
{
    KvsStateMachine::reset();
    arguments = {};
    hold = false;
    fixedProgress = true;
    jobProgress.reset();
    loopCount = loopLimit = 0;
    readBackNote = nullptr;
}

void DeviceMgrStateMachine::settleReadBackNote (const PresetState* found)
{
    // Taken out before it is called, so a second call adds nothing.
    if (const auto note = std::exchange (readBackNote, nullptr))
        failureNote = joinFailureNotes (failureNote, note (found));
}

void DeviceMgrStateMachine::advance()
{
    if (getCurrentStep() != Step::loopEnd)
    {
        if (! hold)
            KvsStateMachine::advance();

        return;
    }

    if (loopCount < loopLimit)
    {
        // Finds the nearest loopStart behind and lands one past it: a loopStart at 2 makes
        // stepIndex 3.
        for (auto index = stepIndex; index > 0; --index)
        {
            if (steps[index - 1].step == Step::loopStart)
            {
                stepIndex = index;
                return;
            }
        }
    }

    KvsStateMachine::advance();
}

} // namespace qb7
