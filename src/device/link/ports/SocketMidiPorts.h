#pragma once

#include "device/link/ports/MidiPorts.h"

#include <map>
#include <mutex>

namespace qb7
{

/** The Unix stream sockets in a folder, as ports.

    Each socket is one input and one output, named after its file. The two share one connection, which carries plain
    MIDI bytes both ways and lasts until both are closed.
*/
class SocketMidiPorts final : public MidiPorts
{
public:
    explicit SocketMidiPorts (const juce::File& socketFolder);

    std::vector<DevicePortInfo> findInputs() override;
    std::vector<DevicePortInfo> findOutputs() override { return findInputs(); }
    std::unique_ptr<MidiInputPort> openInput (const juce::String& identifier, MidiInputListener&) override;
    std::unique_ptr<MidiOutputPort> openOutput (const juce::String& identifier) override;

private:
    class Connection;
    class Input;
    class Output;

    std::shared_ptr<Connection> connectTo (const juce::String& path);

    const juce::File folder;
    std::mutex mutex;
    std::map<juce::String, std::weak_ptr<Connection>> connections;
};

} // namespace qb7
