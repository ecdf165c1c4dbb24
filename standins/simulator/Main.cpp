#include "simulator/SocketServer.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <charconv>
#include <csignal>
#include <cstring>
#include <iostream>
#include <sstream>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

using namespace qb7::sim;

/** The unit's trouble, as an option ("--damage 5") or as a line of the control file ("damage 5"). Shares are in
    percent of the frames that it sends, pauses in seconds; a link drop comes after a number of messages received.
*/
class Trouble
{
public:
    explicit Trouble (SimulatedUnit& unitToTrouble) : unit (unitToTrouble) {}

    static bool isTrouble (const std::string& word) { return findSetting (word) != nullptr || isPause (word); }

    bool apply (const std::string& word, const std::string& value)
    {
        double number = 0;
        const auto* end = value.data() + value.size();

        if (std::from_chars (value.data(), end, number).ptr != end || ! (number >= 0))
            return false;

        const auto duration = std::chrono::milliseconds ((long long) (number * 1000));

        if (word == "drop-link-after")
            unit.dropLinkAfter ((int) number);
        else if (word == "stop-answering")
            unit.stopAnswering (duration);
        else if (word == "stop-reading")
            unit.stopReading (duration);
        else if (const auto setting = findSetting (word); setting != nullptr && (word == "seed" || number <= 100))
            noise.*setting = word == "seed" ? number : number / 100;
        else
            return false;

        unit.setLineNoise ({ noise.damaged, noise.doubled, noise.dropped, (unsigned) noise.seed, noise.doubledLate });
        return true;
    }

private:
    struct Noise
    {
        double damaged = 0, doubled = 0, dropped = 0, seed = 1, doubledLate = 0;
    };

    static double Noise::*findSetting (const std::string& word)
    {
        const std::pair<const char*, double Noise::*> settings[] { { "damage", &Noise::damaged },
                                                                   { "double", &Noise::doubled },
                                                                   { "double-late", &Noise::doubledLate },
                                                                   { "drop", &Noise::dropped },
                                                                   { "seed", &Noise::seed } };

        for (const auto& [name, setting] : settings)
            if (word == name)
                return setting;

        return nullptr;
    }

    static bool isPause (const std::string& word)
    {
        return word == "stop-answering" || word == "stop-reading" || word == "drop-link-after";
    }

    SimulatedUnit& unit;
    Noise noise;
};

struct Options
{
    std::string portFolder, name = "QB7", controlFile;
    int latency = 0;
    bool useMidi = false;
    std::vector<std::pair<std::string, std::string>> trouble;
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
        else if (option == "--control")
            options.controlFile = value;
        else if (option.starts_with ("--") && Trouble::isTrouble (option.substr (2)))
            options.trouble.emplace_back (option.substr (2), value);
        else if (option != "--latency-ms" || std::from_chars (value.data(), end, options.latency).ptr != end)
            return {};
    }

    if (options.useMidi != options.portFolder.empty() || options.latency < 0)
        return {};

    return options;
}

/** A FIFO whose lines make trouble while the unit runs: echo "stop-reading 5" >FILE. */
class ControlFile
{
public:
    ControlFile (Trouble& troubleToMake, const std::string& pathToUse) : trouble (troubleToMake), path (pathToUse)
    {
        if (path.empty())
            return;

        ::unlink (path.c_str());

        // Opened for writing as well, so that it never reads as ended between two writers.
        if (::mkfifo (path.c_str(), 0600) == 0)
            descriptor = ::open (path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);

        if (descriptor >= 0)
            thread = std::thread ([this] { run(); });
        else
            std::cerr << "Cannot make the control file " << path << ": " << std::strerror (errno) << "\n";
    }

    ~ControlFile()
    {
        if (descriptor < 0)
            return;

        stopping = true;
        thread.join();
        ::close (descriptor);
        ::unlink (path.c_str());
    }

private:
    void run()
    {
        std::string unread;

        while (! stopping)
        {
            constexpr int checkMs = 100;
            pollfd watched { descriptor, POLLIN, 0 };
            std::array<char, 512> buffer;

            if (::poll (&watched, 1, checkMs) <= 0)
                continue;

            if (const auto count = ::read (descriptor, buffer.data(), buffer.size()); count > 0)
                unread.append (buffer.data(), (std::size_t) count);

            for (auto end = unread.find ('\n'); end != std::string::npos; end = unread.find ('\n'))
            {
                obey (unread.substr (0, end));
                unread.erase (0, end + 1);
            }
        }
    }

    void obey (const std::string& line)
    {
        std::istringstream words (line);
        std::string word, value;

        if (! (words >> word))
            return;

        if (words >> value && trouble.apply (word, value))
            std::cout << "The unit now has " << line << std::endl;
        else
            std::cerr << "Not understood: " << line << "\n";
    }

    Trouble& trouble;
    const std::string path;
    int descriptor = -1;
    std::atomic<bool> stopping { false };
    std::thread thread;
};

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
        closing = true;
        input.reset();
        unit.setOutput (nullptr);
    }

    bool areOpen() const { return input != nullptr && output != nullptr; }

private:
    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message) override
    {
        // Held here, the sequencer's thread reads no more, and what is sent to the unit piles up in ALSA's queues.
        for (auto pause = unit.getReadingPause(); pause.count() > 0 && ! closing; pause = unit.getReadingPause())
            std::this_thread::sleep_for (std::min (pause, std::chrono::milliseconds (100)));

        unit.receive ({ message.getRawData(), (std::size_t) message.getRawDataSize() });

        // System ports can't be dropped; the answer is lost all the same.
        std::ignore = unit.takeLinkDrop();
    }

    // ALSA's sequencer silently drops a burst of long frames, so the reader gets time to take each one.
    void send (std::span<const std::uint8_t> frame)
    {
        constexpr std::size_t bytesPerMillisecond = 128;
        output->sendMessageNow (juce::MidiMessage (frame.data(), (int) frame.size()));
        std::this_thread::sleep_for (std::chrono::milliseconds (frame.size() / bytesPerMillisecond));
    }

    SimulatedUnit& unit;
    std::atomic<bool> closing { false };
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
        std::cerr << "Usage: qb7-simulator (--port-dir DIR | --midi) [--name QB7] [--latency-ms N] [--control FIFO]\n"
                     "                    [--damage %] [--double %] [--double-late %] [--drop %] [--seed N]\n"
                     "                    [--stop-answering SECONDS] [--stop-reading SECONDS]\n"
                     "                    [--drop-link-after MESSAGES]\n"
                     "The shares are of the frames that the unit sends; a frame doubled late goes out again on its\n"
                     "own 0 to 2 ms later. A link drop closes the connection after that many more messages received,\n"
                     "and the next one is taken at once. The control FIFO takes the same words without the leading\n"
                     "dashes, one setting a line, while the unit runs.\n";
        return 2;
    }

    const StopSignals stop;
    SimulatedUnit unit;
    unit.setLatency (options->latency);
    Trouble trouble (unit);

    for (const auto& [word, value] : options->trouble)
    {
        if (! trouble.apply (word, value))
        {
            std::cerr << "Not a setting: --" << word << " " << value << "\n";
            return 2;
        }
    }

    const ControlFile control (trouble, options->controlFile);
    return options->useMidi ? serveMidi (unit, *options, stop) : serveSocket (unit, *options, stop);
}
