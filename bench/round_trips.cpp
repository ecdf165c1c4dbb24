// Serial queries through the hub, against a bare write-and-read loop on the same socket. The goal is at most 1.25.
// Links: qb7_link qb7_simulator

#include "BareSocket.h"
#include "SimulatedLink.h"
#include "device/protocol/SysExCodec.h"
#include "support/TestSupport.h"

namespace qb7
{

// The two take turns, so that a change in the machine's load falls on both.
constexpr int numRounds = 10, queriesPerRound = 200;

static double timeHub (MidiProcessing& hub, const Bytes& query)
{
    hub.openPorts ("QB7", "QB7", true);
    const juce::ScopeGuard closer { [&] { hub.closePorts(); } };

    return timeRound (queriesPerRound,
                      [&] { return hub.send (query)->waitUntilFinished (5000) == SysExTransaction::Status::complete; });
}

} // namespace qb7

int main()
{
    using namespace qb7;

    const juce::ScopedJuceInitialiser_GUI juce;
    const test::TempFolder temp;
    SimulatedLink link { temp.folder };
    auto& hub = link.hub;
    const auto& server = link.server;

    const auto query = SysExCodec().buildRequest (EffectId::amp1, ParamId::level, ParamAction::query);
    double bare = 0, throughHub = 0;

    for (int round = 0; round < numRounds; ++round)
    {
        bare += timeBareSocket (server.getPath(), query, queriesPerRound);
        throughHub += timeHub (hub, query);
    }

    std::printf ("%d queries: bare socket %.0f ms, through the hub %.0f ms, ratio %.2f (goal: at most 1.25)\n",
                 numRounds * queriesPerRound, bare, throughHub, throughHub / bare);
}
