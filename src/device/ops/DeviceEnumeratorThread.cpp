/*
 * Looks for devices by opening pairs of the hub's ports and probing each. The caller's thread
 * prepares a search in startSearch, and run() then works through it on its own thread. The results
 * are shared under a mutex and the progress is atomic. The mode and filters need neither, because
 * they are written only while no search runs.
 */
#include "device/ops/DeviceEnumeratorThread.h"

#include "device/link/MidiProcessing.h"

namespace qb7
{

namespace
{
// This is what a silent pair costs: 3 inputs and 4 outputs without a device take about 12 seconds
// to scan.
constexpr uint32_t probeTimeoutMs = 1000;
constexpr int numTestProbes = 3, testProbeIntervalMs = 500, exitCheckIntervalMs = 10;

// Matches any part of the name or alias, and upper and lower case count as different.
bool passesFilter (const DevicePortInfo& port, const juce::String& filter)
{
    return port.name.contains (filter) || port.alias.contains (filter);
}
} // namespace

DeviceEnumeratorThread::DeviceEnumeratorThread (MidiProcessing& hubToUse)
    : juce::Thread ("DeviceEnumeratorThread"), hub (hubToUse)
{
}

// The thread uses the members of this object, so it must have ended before they are destroyed.
DeviceEnumeratorThread::~DeviceEnumeratorThread() { stopSearch(); }

bool DeviceEnumeratorThread::startSearch (Mode newMode, const juce::String& newInputFilter,
                                          const juce::String& newOutputFilter)
{
    if (isSearching())
        return false;

    mode = newMode;
    inputFilter = newInputFilter;
    outputFilter = newOutputFilter;
    progress = 0.0;

    {
        const std::scoped_lock lock (resultsMutex);
        results.clear();
    }

    // The user may have plugged a unit in since the hub last looked.
    hub.rescanDevices();
    return startThread();
}

// A negative time waits without limit. That stays short because exchange() checks for the stop
// every few milliseconds and a wait() is cut short by it.
void DeviceEnumeratorThread::stopSearch() { stopThread (-1); }

std::vector<DiscoveredDevice> DeviceEnumeratorThread::getResults() const
{
    const std::scoped_lock lock (resultsMutex);
    return results;
}

void DeviceEnumeratorThread::run()
{
    if (mode == Mode::test)
        testPair();
    else
        scan();

    hub.closePorts();
}

void DeviceEnumeratorThread::testPair()
{
    if (! hub.openPorts (inputFilter, outputFilter, true))
        return;

    for (int probe = 0; probe < numTestProbes && ! threadShouldExit(); ++probe)
    {
        // The answer is not looked at. The pause comes on top of the time that the exchange took,
        // and a stop ends it early.
        exchange (buildProbeRequest(), probeTimeoutMs);
        wait (testProbeIntervalMs);
    }
}

void DeviceEnumeratorThread::scan()
{
    // Both lists are taken once, so the indices in the results refer to the lists as they were at
    // the start of the scan.
    const auto inputs = hub.getInputDevices();
    const auto outputs = hub.getOutputDevices();
    int numTried = 0;

    for (size_t in = 0; in < inputs.size(); ++in)
    {
        if (! passesFilter (inputs[in], inputFilter))
            continue;

        // After a stop the outer loop still runs on, but opens nothing more.
        for (size_t out = 0; out < outputs.size() && ! threadShouldExit(); ++out)
        {
            progress = ++numTried / double (inputs.size() * outputs.size());

            if (! passesFilter (outputs[out], outputFilter) || ! openPair (inputs[in], outputs[out]))
                continue;

            if (const auto version = identifyDevice())
            {
                // Locked only to add a result, not while probing, so getResults() never has to
                // wait for a device.
                const std::scoped_lock lock (resultsMutex);
                results.push_back ({ *version, inputs[in].name, int (in), outputs[out].name, int (out) });
            }
        }
    }
}

bool DeviceEnumeratorThread::openPair (const DevicePortInfo& input, const DevicePortInfo& output)
{
    hub.closePorts();

    // Stops at the first step that fails. A half that did open is closed by the next call or at
    // the end of run().
    return hub.openPortByIdentifier (true, input.identifier) && hub.openPortByIdentifier (false, output.identifier)
        && hub.activatePorts();
}

std::optional<FirmwareVersionInfo> DeviceEnumeratorThread::identifyDevice()
{
    const auto reply = exchange (buildProbeRequest(), probeTimeoutMs);
    const auto acknowledge = parseAcknowledge (reply);

    // Only an acknowledgement with code 0 counts as a device; any other reply ends the attempt
    // before the version is asked for.
    if (! acknowledge || acknowledge->code != 0)
        return std::nullopt;

    // The probe's reply tells the model, which the version request must carry. The global keeps it
    // after the search, so it ends as the model of the last unit that acknowledged.
    const auto model = getFrameModel (reply);
    gSysExModelId = model;
    return parseFirmwareVersionReply (
        exchange (buildFirmwareVersionRequest (model), SysExTransaction::defaultTimeoutMs));
}

Bytes DeviceEnumeratorThread::exchange (Bytes frame, uint32_t timeoutMs)
{
    const auto request = hub.send (std::move (frame), timeoutMs);

    // Waits in steps of 10 ms instead of for the whole time-out, so that a stop is noticed soon.
    // The request may then still be unfinished when its reply is fetched.
    while (! request->isFinished() && ! threadShouldExit())
        request->waitUntilFinished (exitCheckIntervalMs);

    return request->getReply (0);
}

} // namespace qb7
