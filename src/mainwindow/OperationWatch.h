#pragma once

#include "device/ops/Operations.h"

#include <span>

namespace qb7
{

/** The statuses that start and end one operation. */
using OperationSpan = std::pair<OperationStatus, OperationStatus>;

/** Follows, from the device manager's statuses, whether one of a set of operations is under way, so that a panel can
    rest its controls meanwhile. The set is the operations that every panel of the main view waits for, and those its
    owner adds. A failure ends whichever was under way. Lives on the message thread.
*/
class OperationWatch
{
public:
    explicit OperationWatch (std::span<const OperationSpan> ownOperations) : own (ownOperations) {}

    void statusChanged (OperationStatus);
    void reset() { running = false; }
    bool isRunning() const { return running; }

private:
    std::span<const OperationSpan> own;
    bool running = false;
};

} // namespace qb7
