#pragma once

#include "device/link/SysExTransaction.h"
#include "device/protocol/DeviceReplies.h"

#include <deque>

namespace qb7
{

class MidiProcessing;
class Prompts;

/** The request queue of the firmware and backup tool, which derives from it. Message thread only. */
class ComponentComm
{
public:
    ComponentComm (MidiProcessing&, Prompts&);
    virtual ~ComponentComm() = default;

    SysExTransaction::Ptr sendRequest (Bytes frame);

    /** Both address the model in gSysExModelId. */
    void requestFirmwareVersion();
    void requestDeviceStatus();

    /** Call on every tick: hands the finished requests to the handlers below, in the order they were sent. */
    virtual void processQueue();

protected:
    /** The record is all zeros when the reply did not decode. */
    virtual void firmwareVersionReceived (const FirmwareVersionInfo&, bool /*decoded*/) {}
    virtual void deviceStatusReceived (const DeviceStatusInfo&, bool /*decoded*/) {}
    virtual void otherReplyReceived (const SysExTransaction&) {}

private:
    void dispatch (const SysExTransaction&);
    void reportTimeout (const SysExTransaction&);

    MidiProcessing& queueHub;
    Prompts& queuePrompts;
    std::deque<SysExTransaction::Ptr> requests;
};

} // namespace qb7
