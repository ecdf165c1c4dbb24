#pragma once

#include "device/ops/OperationArguments.h"
#include "device/ops/steps/KvsStateMachine.h"

namespace qb7
{

/** The record of one device operation, reused for each of its runs: the step machine, with loops, a hold for steps
    that take several ticks, and the arguments of the current run.
*/
class DeviceMgrStateMachine : public KvsStateMachine
{
public:
    void reset() override;
    void advance() override;

    template <typename Arguments>
    const Arguments& getArguments() const
    {
        return std::get<Arguments> (arguments);
    }

    Operation operation = Operation::queryDeviceVersion;
    OperationArguments arguments;

    /** While set, advance() stays on the current step. */
    bool hold = false;

    /** True for a full progress bar, false for one that follows the paced upload. */
    bool fixedProgress = true;

    /** How far the job of the current step has got, when it can tell; it stands in for a full bar. */
    std::optional<double> jobProgress;

    /** What the failure's alert says, once the read-back has ended, of where the failed step left the device. */
    ReadBackNote readBackNote;

    /** Adds what the read-back found to the failure note, once: nothing found when the read-back did not run. */
    void settleReadBackNote (const PresetState* found);

    /** A loop's body runs again until its end has been passed loopLimit times. */
    uint32_t loopCount = 0, loopLimit = 0;
};

} // namespace qb7
