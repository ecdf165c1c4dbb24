#pragma once

#include "device/link/ports/MidiPorts.h"

namespace qb7
{

/** The operating system's MIDI ports. Without a MIDI system there are simply none. */
class SystemMidiPorts final : public MidiPorts
{
public:
    std::vector<DevicePortInfo> findInputs() override;
    std::vector<DevicePortInfo> findOutputs() override;
    std::unique_ptr<MidiInputPort> openInput (const juce::String& identifier, MidiInputListener&) override;
    std::unique_ptr<MidiOutputPort> openOutput (const juce::String& identifier) override;
};

} // namespace qb7
