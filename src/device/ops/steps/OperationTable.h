#pragma once

#include "device/ops/steps/DeviceMgrStateMachine.h"

#include <array>

namespace qb7
{

/** One record for each Operation, in the enum's order. */
using OperationRecords = std::array<DeviceMgrStateMachine, numOperations>;

/** The operations whose steps end by reading the preset that the device then plays do so whether they work or fail;
    every other one that writes anything reads it back only when it fails.
*/
OperationRecords createOperationRecords();

/** Whether the operation only reads from the device, so that a failure leaves it as it was. */
bool onlyReads (Operation);

/** Whether the operation may leave an effect and parameter id standing for another value than before, or the preset,
    scene or channels that they are shown under: an edit held back from before it must not follow after it, and the
    panels must learn where the device now is as they hear that it has ended.
*/
bool movesParameterAddresses (Operation);

/** Whether the operation writes into the current preset, which then has unsaved changes. Pasting a preset does so only
    when it goes into the edit buffer.
*/
bool editsThePreset (Operation);

} // namespace qb7
