/*
 * Asks a unit for its firmware version and status until it has told both, and keeps the answers.
 * reset() comes first: it names the model to ask for and notes the link loss count, which
 * isLinkIntact() later compares. poll() can be called often, as it limits its own rate, and the
 * replies arrive through the two overridden callbacks.
 */
#include "updates/tool/ToolConnection.h"

#include "device/link/MidiProcessing.h"

namespace qb7
{

ToolConnection::ToolConnection (MidiProcessing& hubToUse, Prompts& prompts, const kbDevice& deviceToFind)
    : ComponentComm (hubToUse, prompts), hub (hubToUse), device (deviceToFind), linkLossesSeen (hub.getLinkLossCount())
{
}

void ToolConnection::reset (uint8_t modelToFind)
{
    model = modelToFind;
    version.reset();
    isStatusKnown = false;
    lastPoll.reset();
    linkLossesSeen = hub.getLinkLossCount();
}

bool ToolConnection::isLinkReady() const
{
    return hub.isProcessing() && (hub.isInputOpen() || ! device.usesInputPort())
        && (hub.isOutputOpen() || ! device.usesOutputPort());
}

bool ToolConnection::isLinkIntact() const { return isLinkReady() && hub.getLinkLossCount() == linkLossesSeen; }

void ToolConnection::poll()
{
    const auto now = hub.getClock().nowMs();

    // A gap of exactly 3000 ms still waits. Without an earlier poll the request goes out at once.
    if (lastPoll && now - *lastPoll <= pollIntervalMs)
        return;

    lastPoll = now;

    // The model is named here so that the editor's own idea of it stays untouched.
    if (device.pollsFirmwareVersion() && ! version)
        sendRequest (buildFirmwareVersionRequest (model));

    if (device.pollsDeviceStatus() && ! isStatusKnown)
        sendRequest (buildDeviceStatusRequest (model));
}

void ToolConnection::firmwareVersionReceived (const FirmwareVersionInfo& info, bool decoded)
{
    // A reply that can't be decoded leaves version as it was, so poll() goes on asking if there
    // was none.
    if (decoded)
        version = info;
}

void ToolConnection::deviceStatusReceived (const DeviceStatusInfo&, bool decoded) { isStatusKnown = decoded; }

} // namespace qb7
