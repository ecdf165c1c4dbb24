#pragma once

#include "device/link/ports/MidiPorts.h"

#include <atomic>
#include <mutex>
#include <optional>

namespace qb7
{

/** The input and the output that are open on the device, and the lists of ports to choose from.

    Owned by the hub. Safe to use from any thread. Opening a port first closes the one open in that direction.
*/
class MidiDeviceConnection : private MidiInputListener
{
public:
    MidiDeviceConnection (MidiPorts&, MidiInputListener& receiver);
    ~MidiDeviceConnection() override;

    /** Replaces both lists. */
    void rescan();

    std::vector<DevicePortInfo> getInputDevices() const;
    std::vector<DevicePortInfo> getOutputDevices() const;
    bool hasInputDevice (const juce::String& name) const;
    bool hasOutputDevice (const juce::String& name) const;

    /** Opens the first port that will open and whose name or alias equals (or, if not exact, contains) the text. */
    bool openInputByName (const juce::String& name, bool exact = false);
    bool openOutputByName (const juce::String& name, bool exact = false);

    bool openInputByIndex (int index);
    bool openOutputByIndex (int index);
    bool openInputByIdentifier (const juce::String& identifier);
    bool openOutputByIdentifier (const juce::String& identifier);

    /** False when nothing was open. */
    bool closeInput();
    bool closeOutput();

    /** Closes the port and opens the one of exactly this name, unless another thread has opened a usable one. */
    void reopenInputIfLost (const juce::String& name);
    void reopenOutputIfLost (const juce::String& name);

    std::optional<DevicePortInfo> getOpenInput() const;
    std::optional<DevicePortInfo> getOpenOutput() const;

    /** Whether the port is open, still listed, and has not failed since it was opened. */
    bool isInputUsable() const;
    bool isOutputUsable() const;

    [[nodiscard]] bool send (ByteSpan message);

    /** For activity lights: whether a message came in, or went out, since the last call. */
    bool takeReceivedFlag() { return received.exchange (false); }
    bool takeSentFlag() { return sent.exchange (false); }

private:
    void handleIncomingMessage (ByteSpan) override;
    void handleInputLost() override;

    bool openInput (const DevicePortInfo&);
    bool openOutput (const DevicePortInfo&);

    MidiPorts& ports;
    MidiInputListener& receiver;

    // Sending and closing can block, so they hold only their direction's lock and never keep a reader waiting.
    std::recursive_mutex inputMutex, outputMutex;
    std::unique_ptr<MidiInputPort> input;
    std::unique_ptr<MidiOutputPort> output;

    mutable std::mutex infoMutex;
    std::vector<DevicePortInfo> inputList, outputList;
    std::optional<DevicePortInfo> inputInfo, outputInfo;

    std::atomic<bool> inputFailed { false }, outputFailed { false }, received { false }, sent { false };
};

} // namespace qb7
