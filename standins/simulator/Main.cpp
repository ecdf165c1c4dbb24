#include "simulator/SocketServer.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <charconv>
#include <csignal>
#include <iostream>

namespace
{

using namespace qb7::sim;

struct Options
{
    std::string portFolder, name = "QB7";
    int latency = 0;
    bool useMidi = false;
};

std::optional<Options> parseOptions (const std::vector<std::string>& arguments)
{
    Options options;

    for (auto next = arguments.begin(); next != arguments.end();)
    {
        const auto& option = *next++;

        if (option == "--midi")
        {
            options.useMidi = true;
            continue;
        }

        if (next == arguments.end())
            return {};

        const auto& value = *next++;
        const auto* end = value.data() + value.size();

        if (option == "--port-dir")
            options.portFolder = value;
        else if (option == "--name")
            options.name = value;
        else if (option != "--latency-ms" || std::from_chars (value.data(), end, options.latency).ptr != end)
            return {};
    }

    if (options.useMidi != options.portFolder.empty() || options.latency < 0)
        return {};

    return options;
}

/** The signals that end the program, and SIGUSR1, on which it prints what the unit's display shows. They are blocked
    before any thread starts, so only waitFor() sees them.
*/
struct StopSignals
{
    StopSignals()
    {
        sigemptyset (&signals);

        for (const auto number : { SIGINT, SIGTERM, SIGHUP, SIGUSR1 })
            sigaddset (&signals, number);

        pthread_sigmask (SIG_BLOCK, &signals, nullptr);
    }

    void waitFor (const SimulatedUnit& unit) const
    {
        for (int received = 0; sigwait (&signals, &received) == 0 && received == SIGUSR1;)
        {
            const auto status = unit.getStatus();
            std::cout << "preset=" << status.preset << " scene=" << status.scene << " edited=" << status.edited
                      << " name=" << status.presetName << std::endl;
        }
    }

    sigset_t signals;
};

/** Plugs the unit into a pair of the system's virtual MIDI ports. */
class VirtualPorts : private juce::MidiInputCallback
{
public:
    VirtualPorts (SimulatedUnit& unitToServe, const juce::String& name)
        : unit (unitToServe), output (juce::MidiOutput::createNewDevice (name)),
          input (juce::MidiInput::createNewDevice (name, this))
    {
        if (! areOpen())
            return;

        unit.setOutput ([this] (std::span<const std::uint8_t> frame) { send (frame); });
        input->start();
    }

    ~VirtualPorts() override
    {
        input.reset();
        unit.setOutput (nullptr);
    }

    bool areOpen() const { return input != nullptr && output != nullptr; }

private:
    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message) override
    {
        unit.receive ({ message.getRawData(), (std::size_t) message.getRawDataSize() });
    }

    // ALSA's sequencer silently drops a burst of long frames, so the reader gets time to take each one.
    void send (std::span<const std::uint8_t> frame)
    {
        constexpr std::size_t bytesPerMillisecond = 128;
        output->sendMessageNow (juce::MidiMessage (frame.data(), (int) frame.size()));
        std::this_thread::sleep_for (std::chrono::milliseconds (frame.size() / bytesPerMillisecond));
    }

    SimulatedUnit& unit;
    std::unique_ptr<juce::MidiOutput> output;
    std::unique_ptr<juce::MidiInput> input;
};

int serveMidi (SimulatedUnit& unit, const Options& options, const StopSignals& stop)
{
    const juce::ScopedJuceInitialiser_GUI juceLifetime;
    const VirtualPorts ports (unit, options.name);

    if (! ports.areOpen())
    {
        std::cerr << "Cannot open virtual MIDI ports on this system.\n";
        return 1;
    }

    std::cout << "A simulated QB7 is on the MIDI ports \"" << options.name << "\"" << std::endl;
    stop.waitFor (unit);
    return 0;
}

int serveSocket (SimulatedUnit& unit, const Options& options, const StopSignals& stop)
{
    const SocketServer server (unit, options.portFolder, options.name);

    if (! server.isListening())
    {
        std::cerr << "Cannot listen on " << server.getPath() << ": " << server.getError() << "\n";
        return 1;
    }

    std::cout << "A simulated QB7 is listening on " << server.getPath() << std::endl;
    stop.waitFor (unit);
    return 0;
}

} // namespace

int main (int argc, char** argv)
{
    const auto options = parseOptions ({ argv + 1, argv + argc });

    if (! options)
    {
        std::cerr << "Usage: qb7-simulator (--port-dir DIR | --midi) [--name QB7] [--latency-ms N]\n";
        return 2;
    }

    const StopSignals stop;
    SimulatedUnit unit;
    unit.setLatency (options->latency);
    return options->useMidi ? serveMidi (unit, *options, stop) : serveSocket (unit, *options, stop);
}
