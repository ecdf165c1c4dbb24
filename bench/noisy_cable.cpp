// Reading all definitions on a cable that damages 5 % of the unit's replies, against the same read on a clean one, in
// one run. The goal is at most 1.5.
// Links: qb7_ops qb7_simulator

#include "SimulatedLink.h"
#include "device/link/DeviceLock.h"
#include "device/ops/QB7DeviceManager.h"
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
    test::FakePrompts prompts;
    QB7EffectManager effects;
    QB7GlobalConfiguration settings;
    BlockLibraryManager library;
    DeviceLock lock;
    QB7DeviceManager device ({ link.hub, effects, settings, library, lock, prompts, link.clock });
    settings.load (prompts);

    const auto runOperations = [&]
    {
        constexpr int tickMs = 33;

        for (device.tick(); device.isBusy(); device.tick())
            juce::Thread::sleep (tickMs);
    };

    device.setConnected (link.hub.openPorts ("QB7", "QB7", true));
    device.queryDeviceVersion();
    runOperations();

    struct Read
    {
        double ms = 0;
        int requests = 0;
        bool completed = false;
    };

    const auto readAll = [&] (double damagedShare)
    {
        link.unit.setLineNoise ({ .damaged = damagedShare });
        link.unit.clearMessages();
        const auto start = juce::Time::getMillisecondCounterHiRes();
        device.queryAllParamDefinitions();
        runOperations();
        return Read { juce::Time::getMillisecondCounterHiRes() - start, int (link.unit.getMessages().size()),
                      device.getResult (Operation::queryAllParamDefinitions) == OperationResult::completed };
    };

    // Clean before and after, so that a change in the machine's load falls on both sides.
    const auto before = readAll (0), noisy = readAll (0.05), after = readAll (0);
    const auto clean = (before.ms + after.ms) / 2;

    std::printf ("clean: %d requests in %.0f ms; 5 %% damaged: %d requests in %.0f ms%s; ratio %.2f (goal: at most 1.5)\n",
                 before.requests, clean, noisy.requests, noisy.ms, noisy.completed ? "" : ", and it failed",
                 noisy.ms / clean);

    return before.completed && noisy.completed && after.completed ? 0 : 1;
}
