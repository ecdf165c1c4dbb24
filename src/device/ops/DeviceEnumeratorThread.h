#pragma once

#include "device/link/ports/MidiPorts.h"
#include "device/protocol/DeviceReplies.h"

namespace qb7
{

class MidiProcessing;

/** A pair of ports on which a device answered. */
struct DiscoveredDevice
{
    FirmwareVersionInfo version;
    juce::String inputName;
    int inputIndex = -1; ///< In the hub's list.
    juce::String outputName;
    int outputIndex = -1;
};

/** Finds devices by probing pairs of ports through the hub, on a thread of its own. It takes the hub's ports over
    while it runs, and leaves them closed. Owned by the device picker, which may use one for any number of searches;
    deleting it stops a search within moments.
*/
class DeviceEnumeratorThread : private juce::Thread
{
public:
    enum class Mode
    {
        test = 1, ///< Sends three probes to the pair with exactly these names, so that the user can see the unit blink.
        scan = 2  ///< Tries every pair whose names contain the filters.
    };

    explicit DeviceEnumeratorThread (MidiProcessing&);
    ~DeviceEnumeratorThread() override;

    /** Forgets the previous results. False, and nothing changes, while a search is running. */
    bool startSearch (Mode, const juce::String& inputFilter, const juce::String& outputFilter);

    /** Returns once the search has ended and the ports are closed. What was found so far stays. */
    void stopSearch();
    bool isSearching() const { return isThreadRunning(); }

    /** The share of the pairs that a scan has tried. */
    double getProgress() const { return progress; }
    std::vector<DiscoveredDevice> getResults() const;

private:
    void run() override;
    void testPair();
    void scan();
    bool openPair (const DevicePortInfo& input, const DevicePortInfo& output);
    std::optional<FirmwareVersionInfo> identifyDevice();
    Bytes exchange (Bytes frame, uint32_t timeoutMs);

    MidiProcessing& hub;
    Mode mode = Mode::scan;
    juce::String inputFilter, outputFilter;
    std::atomic<double> progress { 0.0 };

    mutable std::mutex resultsMutex;
    std::vector<DiscoveredDevice> results;
};

} // namespace qb7
