#include "device/link/ports/SystemMidiPorts.h"

#if JUCE_LINUX
 #include <unistd.h>
#endif

namespace qb7
{
namespace
{

bool hasMidiSystem()
{
   #if JUCE_LINUX
    // ALSA prints an error at every attempt to reach a sequencer that isn't there.
    return access ("/dev/snd/seq", R_OK | W_OK) == 0;
   #else
    return true;
   #endif
}

template <typename Direction>
std::vector<DevicePortInfo> findPorts()
{
    std::vector<DevicePortInfo> ports;

    if (hasMidiSystem())
        for (const auto& device : Direction::getAvailableDevices())
            ports.push_back ({ device.name, device.name, device.identifier });

    return ports;
}

class SystemInput final : public MidiInputPort,
                          private juce::MidiInputCallback
{
public:
    SystemInput (const juce::String& identifier, MidiInputListener& listenerToUse)
        : listener (listenerToUse), device (juce::MidiInput::openDevice (identifier, this))
    {
        if (isOpen())
            device->start();
    }

    ~SystemInput() override
    {
        if (isOpen())
            device->stop();
    }

    bool isOpen() const { return device != nullptr; }

private:
    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message) override
    {
        listener.handleIncomingMessage ({ message.getRawData(), (size_t) message.getRawDataSize() });
    }

    MidiInputListener& listener;
    const std::unique_ptr<juce::MidiInput> device;
};

class SystemOutput final : public MidiOutputPort
{
public:
    explicit SystemOutput (std::unique_ptr<juce::MidiOutput> openDevice) : device (std::move (openDevice)) {}

    /** JUCE's output tells nothing of a message that the system could not take: ALSA's sequencer, opened without
        blocking, drops what finds its queue full, and a port that went takes nothing. So true here means only that the
        message was handed on; the unit's acknowledgement or answer, or their time-out, tells whether it arrived. */
    bool send (ByteSpan message) override
    {
        if (! message.empty())
            device->sendMessageNow (juce::MidiMessage (message.data(), (int) message.size()));

        return true;
    }

private:
    const std::unique_ptr<juce::MidiOutput> device;
};

} // namespace

SystemMidiPorts::SystemMidiPorts() { keepSystemClient(); }

void SystemMidiPorts::keepSystemClient()
{
   #if JUCE_LINUX
    // The device list may only be listened to from the message thread. A MIDI system that appears later, as when its
    // driver is loaded after the program started, is taken up by the hub's next rescan, which runs there.
    if (juce::MessageManager::existsAndIsCurrentThread() && ! systemClient && hasMidiSystem())
        systemClient = juce::MidiDeviceListConnection::make ([] {});
   #endif
}

std::vector<DevicePortInfo> SystemMidiPorts::findInputs()
{
    keepSystemClient();
    return findPorts<juce::MidiInput>();
}

std::vector<DevicePortInfo> SystemMidiPorts::findOutputs()
{
    keepSystemClient();
    return findPorts<juce::MidiOutput>();
}

std::unique_ptr<MidiInputPort> SystemMidiPorts::openInput (const juce::String& identifier, MidiInputListener& listener)
{
    auto input = std::make_unique<SystemInput> (identifier, listener);
    return input->isOpen() ? std::move (input) : nullptr;
}

std::unique_ptr<MidiOutputPort> SystemMidiPorts::openOutput (const juce::String& identifier)
{
    auto device = juce::MidiOutput::openDevice (identifier);
    return device != nullptr ? std::make_unique<SystemOutput> (std::move (device)) : nullptr;
}

} // namespace qb7
