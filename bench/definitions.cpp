// Reading all definitions and names, against as many bare round trips to the same unit. The goal is at most 1.4.
// Links: qb7_ops qb7_simulator

#include "BareSocket.h"
#include "SimulatedLink.h"
#include "device/link/DeviceLock.h"
#include "device/ops/QB7DeviceManager.h"
#include "device/protocol/SysExCodec.h"
#include "formats/BlockLibraryManager.h"
#include "model/EffectManager.h"
#include "model/GlobalConfiguration.h"
#include "support/FakePrompts.h"
#include "support/TestSupport.h"

int main()
{
    using namespace qb7;

    const juce::ScopedJuceInitialiser_GUI juce;
    const test::TempHome home;
    SimulatedLink link { home.folder };
    auto& unit = link.unit;
    auto& hub = link.hub;
    const auto& server = link.server;
    test::FakePrompts prompts;
    QB7EffectManager effects;
    QB7GlobalConfiguration settings;
    BlockLibraryManager library;
    DeviceLock lock;
    QB7DeviceManager device ({ hub, effects, settings, library, lock, prompts, link.clock });
    settings.load (prompts);

    // Taken before and after, so that a change in the machine's load falls on both sides.
    constexpr int numBareTrips = 1000;
    const auto query = SysExCodec().buildRequest (EffectId::amp1, ParamId::level, ParamAction::query);
    auto bare = timeBareSocket (server.getPath(), query, numBareTrips);

    const auto runOperations = [&]
    {
        constexpr int tickMs = 33;

        // Idleness is noticed only at a tick, so a measured time can include most of one 33 ms
        // wait after the last reply.
        for (device.tick(); device.isBusy(); device.tick())
            juce::Thread::sleep (tickMs);
    };

    device.setConnected (hub.openPorts ("QB7", "QB7", true));
    device.queryDeviceVersion();
    runOperations();
    // The version query has ended by now; emptying the log leaves only the requests of the
    // definitions to be counted below.
    unit.clearMessages();

    const auto start = juce::Time::getMillisecondCounterHiRes();
    device.queryAllParamDefinitions();
    runOperations();
    const auto reading = juce::Time::getMillisecondCounterHiRes() - start;
    const auto numRequests = int (unit.getMessages().size());

    // The first bare round ran before the ports were opened, so the second one runs with them
    // closed too.
    hub.closePorts();
    bare += timeBareSocket (server.getPath(), query, numBareTrips);
    // Both rounds are summed in bare, hence the 2: 400 ms in all over 2 * 1000 trips gives 0.2 ms
    // each.
    const auto roundTrip = bare / (2 * numBareTrips);

    // The bare cost is scaled to the requests really sent: 3000 requests in 750 ms, at 0.2 ms a
    // trip, give 750 / 600 = 1.25.
    std::printf ("%d requests in %.0f ms; a bare round trip takes %.3f ms; ratio %.2f (goal: at most 1.4)\n",
                 numRequests, reading, roundTrip, reading / (numRequests * roundTrip));

    // The exit code tells whether the read completed; a ratio above the goal does not change it.
    return device.getResult (Operation::queryAllParamDefinitions) == OperationResult::completed ? 0 : 1;
}
