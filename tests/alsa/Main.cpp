// A windowless client for scripts/test-alsa. It reaches a simulated unit through the system's MIDI ports, as the
// editor reaches a real one, and ends with status 0 only if everything arrived unchanged.

#include "device/link/DeviceLock.h"
#include "device/link/MidiProcessing.h"
#include "device/ops/DeviceEnumeratorThread.h"
#include "device/ops/QB7DeviceManager.h"
#include "formats/BlockLibraryManager.h"
#include "formats/CabDump.h"
#include "model/EffectManager.h"
#include "model/GlobalConfiguration.h"
#include "support/FakePrompts.h"
#include "support/TestSupport.h"

using namespace qb7;

namespace
{
struct Client
{
    bool finish (Operation operation)
    {
        constexpr int slowEmulationMs = 600'000;
        const auto done = [this] { return ! device.isBusy(); };

        return test::waitUntil (done, [this] { device.tick(); juce::Thread::sleep (5); }, slowEmulationMs)
               && device.getResult (operation) == OperationResult::completed;
    }

    // The hub's timer and JUCE's watch on the devices list the ports while a search lists, opens and closes them on
    // a thread of its own, or two; none may upset the others, least of all while no port is open.
    bool openAtOnce()
    {
        struct : MidiInputListener
        {
            void handleIncomingMessage (ByteSpan) override {}
            void handleInputLost() override {}
        } deaf;

        const auto unitIn = [] (const std::vector<DevicePortInfo>& list) {
            const auto port = std::ranges::find (list, juce::String ("QB7"), &DevicePortInfo::name);
            return port != list.end() ? port->identifier : juce::String();
        };

        const auto openUnit = [&] {
            return ports->openInput (unitIn (ports->findInputs()), deaf) != nullptr
                   && ports->openOutput (unitIn (ports->findOutputs())) != nullptr;
        };

        constexpr int numThreads = 2, runMs = 3000;
        std::atomic<bool> stop { false }, allOpened { true };
        std::vector<std::thread> threads;

        for (int i = 0; i < numThreads; ++i)
            threads.emplace_back ([&] {
                while (! stop)
                    if (! openUnit())
                        allOpened = false;
            });

        (void) test::waitUntil ([&] { return ! allOpened; }, {}, runMs);
        stop = true;

        for (auto& thread : threads)
            thread.join();

        return allOpened;
    }

    bool discover()
    {
        DeviceEnumeratorThread search (hub);
        hub.rescanDevices();
        search.startSearch (DeviceEnumeratorThread::Mode::scan, "QB7", "QB7");

        if (! test::waitUntil ([&] { return ! search.isSearching(); }) || search.getResults().size() != 1)
            return false;

        const auto unit = search.getResults().front();
        return hub.openPorts (unit.inputName, unit.outputName, true);
    }

    bool readNames()
    {
        settings.load (prompts);
        device.setConnected (true);

        if (! device.queryDeviceVersion() || ! finish (Operation::queryDeviceVersion))
            return false;

        device.restartDevicePolling();

        return finish (Operation::queryAllParamDefinitions)
               && device.getPresetNames().size() == 104 && device.getPresetNames()[0] == "Glass Porch"
               && device.getNameList (CabBank::user).size() == 256
               && device.getNameListEntry (CabBank::user, 0).name != DeviceState::emptyName;
    }

    Bytes dumpPreset()
    {
        const auto dumped = device.dumpPreset (Operation::getPresetData) && finish (Operation::getPresetData);
        return dumped ? device.getPresetDump() : Bytes();
    }

    bool returnPreset()
    {
        const auto original = dumpPreset();

        return ! original.empty() && device.clearPreset() && finish (Operation::clearPreset) && dumpPreset() != original
               && device.pastePreset (original) && finish (Operation::pastePreset) && dumpPreset() == original;
    }

    Bytes dumpCabinet (int slot)
    {
        if (! device.exportUserCab (CabBank::user, slot) || ! finish (Operation::exportUserCab))
            return {};

        return decodeSysexDump (device.getCabinetDump()).value_or (Bytes());
    }

    bool returnCabinet()
    {
        constexpr int emptySlot = 200;
        const auto original = dumpCabinet (0);

        return ! original.empty() && device.importUserCab (CabBank::user, emptySlot, original)
               && finish (Operation::importUserCab) && dumpCabinet (emptySlot) == original;
    }

    SystemClock clock;
    test::FakePrompts prompts;
    std::unique_ptr<MidiPorts> ports = createMidiPorts();
    MidiProcessing hub { *ports, clock };
    QB7GlobalConfiguration settings;
    QB7EffectManager effects;
    BlockLibraryManager library;
    DeviceLock lock;
    QB7DeviceManager device { { hub, effects, settings, library, lock, prompts, clock } };
};
} // namespace

int main()
{
    const test::TempHome home;
    const juce::ScopedJuceInitialiser_GUI juce;
    Client client;

    const std::pair<const char*, bool (Client::*)()> checks[] { { "ports on several threads", &Client::openAtOnce },
                                                                { "discovery", &Client::discover },
                                                                { "definitions and name lists", &Client::readNames },
                                                                { "a preset out and back", &Client::returnPreset },
                                                                { "a cabinet out and back", &Client::returnCabinet } };

    for (const auto& [name, check] : checks)
    {
        const auto passed = (client.*check)();
        std::cout << (passed ? "ok      " : "FAILED  ") << name << std::endl;

        for (const auto& alert : std::exchange (client.prompts.asked, {}))
            std::cout << alert.message << std::endl;

        if (! passed)
            return 1;
    }

    return 0;
}
