#pragma once

#include "SimulatedLink.h"
#include "device/link/DeviceLock.h"
#include "device/ops/QB7DeviceManager.h"
#include "formats/BlockLibraryManager.h"
#include "model/EffectManager.h"
#include "model/GlobalConfiguration.h"
#include "support/FakePrompts.h"

namespace qb7
{

/** The editor's device manager, with its settings, library and lock, on a simulated unit in the folder. */
struct SimulatedDevice
{
    explicit SimulatedDevice (const juce::File& folder) : link (folder) { settings.load (prompts); }

    /** Ticks as the main window does while the device manager works, until it is idle. */
    void runOperations()
    {
        for (device.tick(); device.isBusy(); device.tick())
            juce::Thread::sleep (tickMs);
    }

    static constexpr int tickMs = 33;

    SimulatedLink link;
    test::FakePrompts prompts;
    QB7EffectManager effects;
    QB7GlobalConfiguration settings;
    BlockLibraryManager library;
    DeviceLock lock;
    QB7DeviceManager device { { link.hub, effects, settings, library, lock, prompts, link.clock } };
};

} // namespace qb7
