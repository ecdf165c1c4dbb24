#pragma once

#include "device/ops/steps/DeviceMgrStateMachine.h"

#include <array>

namespace qb7
{

/** One record for each Operation, in the enum's order. */
using OperationRecords = std::array<DeviceMgrStateMachine, numOperations>;

OperationRecords createOperationRecords();

} // namespace qb7
