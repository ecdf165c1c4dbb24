#pragma once

#include "device/link/ports/MidiPorts.h"

#include <optional>

namespace qb7
{

/** The operating system's MIDI ports. Without a MIDI system there are simply none.
    Create and delete it on the message thread.
*/
class SystemMidiPorts final : public MidiPorts
{
public:
    SystemMidiPorts();

    std::vector<DevicePortInfo> findInputs() override;
    std::vector<DevicePortInfo> findOutputs() override;
    std::unique_ptr<MidiInputPort> openInput (const juce::String& identifier, MidiInputListener&) override;
    std::unique_ptr<MidiOutputPort> openOutput (const juce::String& identifier) override;

private:
    void keepSystemClient();

    // On Linux, JUCE makes its one sequencer client when something first needs it and closes it with the last port.
    // While no port is open, each list therefore makes and closes a client of its own, and lists made at the same
    // time on several threads (the hub's timer, a search, and JUCE's own watch on the system) race on it: that hangs
    // or crashes the program. Listening to the device list keeps the client open for as long as this object lives.
    std::optional<juce::MidiDeviceListConnection> systemClient;
};

} // namespace qb7
