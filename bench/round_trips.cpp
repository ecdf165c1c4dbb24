// Serial queries through the hub, against a bare write-and-read loop on the same socket. The goal is at most 1.25.
// Links: qb7_link qb7_simulator

#include "device/link/MidiProcessing.h"
#include "device/link/ports/SocketMidiPorts.h"
#include "device/protocol/SysExCodec.h"
#include "simulator/SocketServer.h"
#include "support/TestSupport.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace qb7
{

// The two take turns, so that a change in the machine's load falls on both.
constexpr int numRounds = 10, queriesPerRound = 200;

template <typename RoundTrip>
static double timeRound (RoundTrip roundTrip)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();

    for (int i = 0; i < queriesPerRound; ++i)
    {
        if (! roundTrip())
        {
            std::fputs ("The simulated unit did not answer\n", stderr);
            std::exit (1);
        }
    }

    return juce::Time::getMillisecondCounterHiRes() - start;
}

static double timeBareSocket (const std::string& path, const Bytes& query)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    path.copy (address.sun_path, sizeof (address.sun_path) - 1);

    const auto handle = socket (AF_UNIX, SOCK_STREAM, 0);
    const juce::ScopeGuard closer { [handle] { close (handle); } };
    const auto connected = connect (handle, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) == 0;

    return timeRound ([&]
    {
        if (! connected || write (handle, query.data(), query.size()) < 0)
            return false;

        for (uint8_t reply[256];;)
            if (const auto count = read (handle, reply, sizeof (reply)); count <= 0 || reply[count - 1] == SysExFrame::end)
                return count > 0;
    });
}

static double timeHub (MidiProcessing& hub, const Bytes& query)
{
    hub.openPorts ("QB7", "QB7", true);
    const juce::ScopeGuard closer { [&] { hub.closePorts(); } };

    return timeRound ([&] { return hub.send (query)->waitUntilFinished (5000) == SysExTransaction::Status::complete; });
}

} // namespace qb7

int main()
{
    using namespace qb7;

    const juce::ScopedJuceInitialiser_GUI juce;
    const test::TempFolder temp;
    sim::SimulatedUnit unit;
    unit.setLatency (1);
    const sim::SocketServer server (unit, temp.folder.getFullPathName().toStdString());

    const SystemClock clock;
    SocketMidiPorts ports (temp.folder);
    MidiProcessing hub (ports, clock);

    const auto query = SysExCodec().buildRequest (EffectId::amp1, ParamId::level, ParamAction::query);
    double bare = 0, throughHub = 0;

    for (int round = 0; round < numRounds; ++round)
    {
        bare += timeBareSocket (server.getPath(), query);
        throughHub += timeHub (hub, query);
    }

    std::printf ("%d queries: bare socket %.0f ms, through the hub %.0f ms, ratio %.2f (goal: at most 1.25)\n",
                 numRounds * queriesPerRound, bare, throughHub, throughHub / bare);
}
