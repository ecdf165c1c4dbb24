/*
 * Each frame handed to the hub leaves a record in a queue; every tick takes the finished ones off
 * the front and routes the completed ones, by the function of their request, to the virtual
 * handlers. An unfinished record at the front holds back all behind it, which keeps the handlers
 * in sending order. A request that did not complete reaches no handler.
 */
#include "device/link/ComponentComm.h"

#include "base/Prompts.h"
#include "device/link/MidiProcessing.h"

namespace qb7
{

ComponentComm::ComponentComm (MidiProcessing& hub, Prompts& prompts) : queueHub (hub), queuePrompts (prompts) {}

SysExTransaction::Ptr ComponentComm::sendRequest (Bytes frame)
{
    // The caller gets a copy of the queued pointer, so both refer to one record.
    return requests.emplace_back (queueHub.send (std::move (frame)));
}

void ComponentComm::requestFirmwareVersion() { sendRequest (buildFirmwareVersionRequest (gSysExModelId)); }
void ComponentComm::requestDeviceStatus() { sendRequest (buildDeviceStatusRequest (gSysExModelId)); }

void ComponentComm::processQueue()
{
    // Requests that a handler sends wait for the next tick, however fast they finish.
    for (auto count = requests.size(); count > 0 && ! requests.empty() && requests.front()->isFinished(); --count)
    {
        // Taken off the queue before any handler runs, since a handler may send a request and so
        // change the deque.
        const auto record = std::move (requests.front());
        requests.pop_front();

        // A dropped request, or one timed out without alertOnTimeout, leaves the queue without a
        // word.
        if (record->isComplete())
            dispatch (*record);
        else if (record->getStatus() == SysExTransaction::Status::timedOut && record->alertOnTimeout)
            reportTimeout (*record);
    }
}

void ComponentComm::dispatch (const SysExTransaction& record)
{
    const auto function = record.getRequestFunction();

    if (function == SysExFunction::deviceStatus)
    {
        const auto status = parseDeviceStatusReply (record.getReply (0));
        deviceStatusReceived (status.value_or (DeviceStatusInfo {}), status.has_value());
    }
    else if (function == SysExFunction::firmwareVersion)
    {
        const auto info = parseFirmwareVersionReply (record.getReply (0));
        firmwareVersionReceived (info.value_or (FirmwareVersionInfo {}), info.has_value());
    }
    else if (function != SysExFunction::probe)
    {
        // The handler gets the record with its replies undecoded; a completed probe goes to no
        // handler.
        otherReplyReceived (record);
    }
}

void ComponentComm::reportTimeout (const SysExTransaction& record)
{
    const auto text = juce::String::formatted ("ComponentComm: Message timed out for opCode: %x. Recvd %d, expected %d",
                                               (unsigned) record.getRequestFunction(), record.getNumReplies(),
                                               record.getExpectedReplyCount());

    queuePrompts.showAlert (Prompts::Icon::info, "QB7-Edit", text);
}

} // namespace qb7
