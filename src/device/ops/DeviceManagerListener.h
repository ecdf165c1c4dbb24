#pragma once

#include "device/ops/Operations.h"

namespace qb7
{

/** Hears every status of the device manager, in order, on the message thread during its tick.
    An operation is no longer active when its end is reported, so a listener may queue it again.
*/
class DeviceManagerListener
{
public:
    virtual ~DeviceManagerListener() = default;

    virtual void deviceStatusChanged (OperationStatus) = 0;

    /** Comes just before OperationStatus::failed, for listeners that wait for one operation in particular. */
    virtual void deviceOperationFailed (Operation) {}
};

} // namespace qb7
