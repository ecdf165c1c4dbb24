// A windowless client for scripts/test-alsa. It reaches a simulated unit through the system's MIDI ports, as the
// editor reaches a real one, and does there what a guitarist does most. Each check prints a line with its time, and
// the last line counts them; the status is 0 only if every check passed.
//
// QB7_SIMULATOR_CONTROL names the unit's control FIFO, through which the client makes it stop reading.
// QB7_SOCKET_PORTS names a folder where a second unit listens on a socket, for the read over the ALSA ports to be
// measured against.

#include "device/link/DeviceLock.h"
#include "device/link/MidiProcessing.h"
#include "device/link/QB7ComponentComm.h"
#include "device/link/ports/SocketMidiPorts.h"
#include "device/ops/DeviceEnumeratorThread.h"
#include "device/ops/QB7DeviceManager.h"
#include "device/protocol/SysExCodec.h"
#include "device/protocol/SysExScanner.h"
#include "formats/BlockLibraryManager.h"
#include "formats/CabDump.h"
#include "model/EffectManager.h"
#include "model/GlobalConfiguration.h"
#include "support/FakePrompts.h"
#include "support/TestSupport.h"

#include <fcntl.h>
#include <unistd.h>

using namespace qb7;

namespace
{
/** Emulated without help from the processor, the guest may be many times slower than the machine it runs on. */
constexpr int slowEmulationMs = 600'000;

constexpr uint16_t delay = EffectId::delay1, mix = ParamId::mix;
constexpr int presetsPerBank = 4, emptyCabinetSlot = 200, storeSlot = 20;

/** Another name than the ALSA unit's, whose device lock the client holds. */
constexpr auto socketUnitName = "QB7-sockets";

Bytes makeFirmware (int numDataFrames)
{
    Bytes frames;
    append (frames, buildSysExMessage (SysExFunction::firmwareHeader, Bytes (8, 1), ModelByte::qb7));

    for (int i = 0; i < numDataFrames; ++i)
        append (frames,
                buildSysExMessage (SysExFunction::firmwareData, Bytes (200, uint8_t (i & 0x7F)), ModelByte::qb7));

    append (frames, buildSysExMessage (SysExFunction::firmwareFooter, Bytes (4, 2), ModelByte::qb7));
    return frames;
}

/** The blocks are on their first channel until something changes them, and the client changes none. */
struct FirstChannels final : BlockChannelSource
{
    int getCurrentChannel (uint16_t) const override { return 0; }
};

/** A parameter page without its controls: it keeps the values it hears, so that its edits can be undone. */
struct Page final : QB7ComponentComm
{
    explicit Page (const CommContext& context) : QB7ComponentComm (context, nullptr) {}

    void onParameterUpdate (const ParamValue& value) override { comm.effects.setParamValue (0, value); }

    bool settle()
    {
        return test::waitUntil ([this] { return getNumQueuedRequests() == 0; }, [this] { processRequestQueue(); },
                                slowEmulationMs);
    }
};

struct Client
{
    explicit Client (std::unique_ptr<MidiPorts> portsToUse, juce::String unitName = "QB7")
        : name (std::move (unitName)), ports (std::move (portsToUse))
    {
    }

    bool finish (Operation operation)
    {
        const auto done = [this] { return ! device.isBusy(); };

        return test::waitUntil (
                   done,
                   [this]
                   {
                       device.tick();
                       juce::Thread::sleep (5);
                   },
                   slowEmulationMs)
               && device.getResult (operation) == OperationResult::completed;
    }

    /** Ends with the reply, or empty when there was none. */
    SysExTransaction::Ptr exchange (SysExRequest request, uint32_t timeoutMs = SysExTransaction::defaultTimeoutMs)
    {
        const auto transaction = hub.send (std::move (request), timeoutMs);
        return transaction->waitUntilFinished (slowEmulationMs) == SysExTransaction::Status::complete ? transaction
                                                                                                      : nullptr;
    }

    Bytes readDump (SysExRequest request)
    {
        const auto transaction = exchange (std::move (request));
        return transaction != nullptr ? transaction->getAllReplyData() : Bytes();
    }

    std::optional<float> readValue (uint16_t effectId, uint16_t paramId)
    {
        const auto transaction = exchange ({ SysExCodec().buildRequest (effectId, paramId, ParamAction::query) });
        const auto reply =
            transaction != nullptr ? SysExCodec::parseParamMessage (transaction->getReply (0)) : std::nullopt;
        return reply && reply->isOk() ? std::optional (reply->getValueAsFloat()) : std::nullopt;
    }

    bool writeBack (const Bytes& frames) { return device.download (frames) && finish (Operation::download); }

    //==============================================================================
    // The hub's timer and JUCE's watch on the devices list the ports while a search lists, opens and closes them on
    // a thread of its own, or two; none may upset the others, least of all while no port is open.
    bool openAtOnce()
    {
        struct : MidiInputListener
        {
            void handleIncomingMessage (ByteSpan) override {}
            void handleInputLost() override {}
        } deaf;

        const auto unitIn = [this] (const std::vector<DevicePortInfo>& list)
        {
            const auto port = std::ranges::find (list, name, &DevicePortInfo::name);
            return port != list.end() ? port->identifier : juce::String();
        };

        const auto openUnit = [&]
        {
            return ports->openInput (unitIn (ports->findInputs()), deaf) != nullptr
                   && ports->openOutput (unitIn (ports->findOutputs())) != nullptr;
        };

        constexpr int numThreads = 2, runMs = 3000;
        std::atomic<bool> stop { false }, allOpened { true };
        std::vector<std::thread> threads;

        for (int i = 0; i < numThreads; ++i)
            threads.emplace_back (
                [&]
                {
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
        search.startSearch (DeviceEnumeratorThread::Mode::scan, name, name);

        if (! test::waitUntil ([&] { return ! search.isSearching(); }, {}, slowEmulationMs)
            || search.getResults().size() != 1)
            return false;

        const auto unit = search.getResults().front();
        return hub.openPorts (unit.inputName, unit.outputName, true);
    }

    /** The first connection, as the editor makes it without a cache: every definition and value text, and the names. */
    bool connectForTheFirstTime()
    {
        settings.load (prompts);
        device.setConnected (true);

        if (! device.queryDeviceVersion() || ! finish (Operation::queryDeviceVersion))
            return false;

        const auto start = juce::Time::getMillisecondCounterHiRes();
        device.restartDevicePolling();

        if (! finish (Operation::queryAllParamDefinitions))
            return false;

        firstReadMs = juce::Time::getMillisecondCounterHiRes() - start;
        const auto ampTypes = effects.findParamStringList (EffectId::amp1, ParamId::ampType);

        return ampTypes != nullptr && ampTypes->texts.size() == int (ampTypes->maximum) + 1
               && ! ampTypes->texts[1].isEmpty() && device.getPresetNames().size() == 104
               && device.getPresetNames()[0] == "Glass Porch" && device.getNameList (CabBank::user).size() == 256
               && device.getNameListEntry (CabBank::user, 0).name != DeviceState::emptyName;
    }

    bool editAndUndo()
    {
        FirstChannels channels;
        Page page ({ hub, effects, settings, channels, prompts });
        juce::UndoManager history;

        page.requestParameterValue (delay, mix);
        const auto before = page.settle() ? readValue (delay, mix) : std::nullopt;

        if (! before)
            return false;

        const auto wanted = *before < 0.5f ? 0.9f : 0.1f;
        page.setParameter ({ delay, mix, ParamAction::setNormalised, wanted }, false, &history);
        const auto edited = page.settle() ? readValue (delay, mix) : std::nullopt;

        const auto undone = history.undo() && page.settle();
        const auto after = readValue (delay, mix);

        return edited && std::abs (*edited - wanted) < 0.001f && undone && after && *after == *before;
    }

    /** A preset edited and stored in another slot holds what the edit buffer held. */
    bool storePreset()
    {
        const auto edit = SysExCodec().buildParameterChange ({ delay, mix, ParamAction::setNormalised, 0.42f });

        if (exchange ({ edit }) == nullptr)
            return false;

        const auto edited = readDump (buildPresetDumpRequest (editBufferDumpLocation));
        const auto stored = device.savePreset (storeSlot) && finish (Operation::savePreset);
        const auto inSlot =
            readDump (buildPresetDumpRequest ({ storeSlot / presetsPerBank, storeSlot % presetsPerBank, 0 }));
        const auto words = [] (const Bytes& dump)
        {
            const auto image = collectPresetDump (splitSysExMessages (dump, SysExFunction::any, ModelByte::qb7));
            return image ? image->words : std::vector<uint16_t>();
        };

        return stored && ! words (edited).empty() && words (inSlot) == words (edited);
    }

    bool importCabinet()
    {
        const auto dumpCabinet = [this] (int slot) -> Bytes
        {
            if (! device.exportUserCab (CabBank::user, slot) || ! finish (Operation::exportUserCab))
                return {};

            return decodeSysexDump (device.getCabinetDump()).value_or (Bytes());
        };

        const auto original = dumpCabinet (0);

        return ! original.empty() && dumpCabinet (emptyCabinetSlot) != original
               && device.importUserCab (CabBank::user, emptyCabinetSlot, original) && finish (Operation::importUserCab)
               && dumpCabinet (emptyCabinetSlot) == original;
    }

    bool uploadFirmware()
    {
        constexpr int numFrames = 60;
        return writeBack (makeFirmware (numFrames));
    }

    //==============================================================================
    // Each kind of dump, read, written back and read again.

    bool returnPreset()
    {
        const auto dumpPreset = [this]
        {
            return device.dumpPreset (Operation::getPresetData) && finish (Operation::getPresetData)
                       ? device.getPresetDump()
                       : Bytes();
        };

        const auto original = dumpPreset();

        return ! original.empty() && device.clearPreset() && finish (Operation::clearPreset) && dumpPreset() != original
               && device.pastePreset (original) && finish (Operation::pastePreset) && dumpPreset() == original;
    }

    bool returnBank()
    {
        const auto readBank = [this]
        {
            Bytes bank;

            for (uint32_t position = 0; position < presetsPerBank; ++position)
            {
                const auto dump = readDump (buildPresetDumpRequest ({ 1, position, 0 }));

                if (dump.empty())
                    return Bytes();

                append (bank, dump);
            }

            return bank;
        };

        const auto original = readBank();
        return ! original.empty() && writeBack (original) && readBank() == original;
    }

    bool returnCabinet()
    {
        const auto original = readDump (buildDump19Request (3));
        return ! original.empty() && writeBack (original) && readDump (buildDump19Request (3)) == original;
    }

    bool returnSystem()
    {
        const SysExRequest request { buildSysExMessage (SysExFunction::systemDumpRequest, {}, ModelByte::qb7) };
        const auto original = readDump (request);
        return ! original.empty() && writeBack (original) && readDump (request) == original;
    }

    //==============================================================================
    /** While the unit reads nothing, whatever ALSA takes or drops, a store and an upload end as failed, in words; once
       it reads again, everything works as before. */
    bool failWhileTheUnitDoesNotRead()
    {
        const auto control = juce::SystemStats::getEnvironmentVariable ("QB7_SIMULATOR_CONTROL", {});
        const auto tellUnit = [&] (const char* line)
        {
            const auto fifo = ::open (control.toRawUTF8(), O_WRONLY | O_CLOEXEC);
            const auto written = fifo >= 0 && ::write (fifo, line, std::strlen (line)) == (ssize_t) std::strlen (line);
            ::close (fifo);
            return written;
        };

        if (control.isEmpty() || ! tellUnit ("stop-reading 600\n"))
            return false;

        std::ignore = std::exchange (prompts.asked, {});
        const auto storeFailed = device.savePreset (storeSlot) && ! finish (Operation::savePreset)
                                 && device.getResult (Operation::savePreset) == OperationResult::failed;
        const auto storeTold = prompts.wasShown ("Save Preset");

        const auto uploadFailed = device.download (makeFirmware (60)) && ! finish (Operation::download);
        const auto uploadTold = prompts.asked.size() >= 2;

        for (const auto& alert : prompts.asked)
            std::cout << "        told: " << alert.message.replace ("\n", " ") << std::endl;

        // What the unit had taken before it stopped is answered when it reads again, and those late answers go by.
        std::ignore = std::exchange (prompts.asked, {});
        const auto resumed = tellUnit ("stop-reading 0\n");
        juce::Thread::sleep (3000);

        return storeFailed && storeTold && uploadFailed && uploadTold && resumed && readValue (delay, mix).has_value()
               && writeBack (makeFirmware (2));
    }

    const juce::String name;
    SystemClock clock;
    test::FakePrompts prompts;
    std::unique_ptr<MidiPorts> ports;
    MidiProcessing hub { *ports, clock };
    QB7GlobalConfiguration settings;
    QB7EffectManager effects;
    BlockLibraryManager library;
    DeviceLock lock;
    QB7DeviceManager device { { hub, effects, settings, library, lock, prompts, clock } };
    double firstReadMs = 0;
};

/** The same first connection over the socket ports, in a home of its own, so that nothing is cached. */
std::optional<double> timeFirstReadOverSockets()
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("QB7_SOCKET_PORTS", {});

    if (folder.isEmpty())
        return std::nullopt;

    const test::TempHome home;
    Client client (std::make_unique<SocketMidiPorts> (juce::File (folder)), socketUnitName);

    if (! client.discover() || ! client.connectForTheFirstTime())
        return std::nullopt;

    return client.firstReadMs;
}
} // namespace

int main()
{
    const test::TempHome home;
    const juce::ScopedJuceInitialiser_GUI juce;
    Client client (createMidiPorts());

    const std::pair<const char*, bool (Client::*)()> checks[] {
        { "ports on several threads", &Client::openAtOnce },
        { "discovery", &Client::discover },
        { "the first connection: every definition, value text and name", &Client::connectForTheFirstTime },
        { "an edit and its undo, as the unit holds them", &Client::editAndUndo },
        { "a preset stored", &Client::storePreset },
        { "a cabinet imported", &Client::importCabinet },
        { "a firmware of 60 frames, paced", &Client::uploadFirmware },
        { "a preset dump, written back byte for byte", &Client::returnPreset },
        { "a bank dump, written back byte for byte", &Client::returnBank },
        { "a cabinet dump, written back byte for byte", &Client::returnCabinet },
        { "the system dump, written back byte for byte", &Client::returnSystem },
        { "a store and an upload that the unit never reads fail, in words", &Client::failWhileTheUnitDoesNotRead },
    };

    int passed = 0, failed = 0;

    for (const auto& [name, check] : checks)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        const auto wasPassed = (client.*check)();
        const auto seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000;
        ++(wasPassed ? passed : failed);
        std::printf ("%s%s (%.1f s)\n", wasPassed ? "ok      " : "FAILED  ", name, seconds);

        for (const auto& alert : std::exchange (client.prompts.asked, {}))
            std::cout << "        " << alert.message.replace ("\n", " ") << std::endl;
    }

    if (const auto overSockets = timeFirstReadOverSockets(); overSockets && client.firstReadMs > 0)
        std::printf ("figures: the first read takes %.1f s over ALSA and %.1f s over the socket ports: ratio %.2f\n",
                     client.firstReadMs / 1000, *overSockets / 1000, client.firstReadMs / *overSockets);
    else
        std::printf ("figures: none, as the read over the socket ports %s\n",
                     overSockets ? "had nothing to compare with" : "failed");

    std::printf ("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
