#include "fuzz/Targets.h"

#include "device/link/ports/MidiStreamParser.h"
#include "device/protocol/DumpRequests.h"
#include "device/protocol/EffectIds.h"
#include "formats/BlockFile.h"
#include "support/DeviceRig.h"

/*  The device manager's real operations, each running its jobs on the worker thread against a simulated unit, and
    polling it in between, as the editor does.
*/
namespace qb7::fuzz
{
namespace
{
    using test::DeviceRig;

    constexpr uint16_t amp = EffectId::amp1, cab = EffectId::cab1, delay = EffectId::delay1;

    /** However the unit answers, the jobs must end; one that doesn't is left to the fuzzer's time-out. They wait for
        a late answer in real time after each silence, so an input may change only a few of the answers.
    */
    constexpr int maxChangedAnswers = 8;

    DeviceRig& makeRig (std::optional<DeviceRig>& rig)
    {
        // The rigs post messages to a message thread, which this one is. It lives on to the end: taken down among the
        // other statics at exit, it would find JUCE's own gone before it.
        [[maybe_unused]] static const auto* juce = new juce::ScopedJuceInitialiser_GUI();
        return rig.emplace();
    }

    /** A tenth of a second goes by, and the main window's timer ticks. */
    void turn (DeviceRig& rig)
    {
        rig.clock.advance (100);
        rig.tick();
        test::pumpMessages();
        std::this_thread::sleep_for (std::chrono::microseconds (100));
    }

    /** Lets time run until the device manager has nothing left to do. */
    void finish (DeviceRig& rig)
    {
        while (rig.device.isBusy())
            turn (rig);
    }

    /** And a while after that: the poll reads what the unit is doing now. */
    void poll (DeviceRig& rig, int turns)
    {
        for (int done = 0; done < turns; ++done)
            turn (rig);

        finish (rig);
    }

    //==============================================================================
    /** A .blk file pasted into the unit whole and as one channel, as the block library does. */
    void readPaste (ByteSpan data)
    {
        BlockLibraryEntry entry;

        if (readBlockFile (data, entry) != BlockFileError::none)
        {
            // A change almost never keeps the checksum right.
            if (data.size() < 4)
                return;

            Bytes checked (data.begin(), data.end() - 4);
            appendU32 (checked, computeBlockFileChecksum (checked));

            if (readBlockFile (checked, entry) != BlockFileError::none)
                return;
        }

        std::optional<DeviceRig> holder;
        auto& rig = makeRig (holder);

        for (const auto effectId : { entry.effectId, uint16_t (amp + (entry.effectId & 1)) })
        {
            use (rig.device.pasteBlock (effectId, &entry));
            finish (rig);
            use (rig.device.pasteChannel (effectId, entry.channel & 3, &entry));
            finish (rig);
        }
    }

    Samples samplePaste()
    {
        std::optional<DeviceRig> holder;
        auto& rig = makeRig (holder);
        Samples samples;

        // What the library would hold of each block of the preset, and of one channel of the amp.
        use (rig.device.queryAllBlocksForLibrary());
        finish (rig);

        for (const auto& entry : rig.device.getEffectRecords())
            samples.push_back (writeBlockFile (entry));

        use (rig.device.copyChannel (amp, 2));
        finish (rig);

        for (const auto& entry : rig.device.getEffectRecords())
            if (entry.singleChannel)
                samples.push_back (writeBlockFile (entry));

        return samples;
    }

    //==============================================================================
    /*  A unit that answers with the fuzzer's bytes. The input is a run of choices, and then frames, from the first
        0xF0 on. The first choices pick the operations; then every frame that the simulated unit sends takes the next
        choice: it goes through, is lost, doubled, damaged or cut short, or the next of the input's frames goes in its
        place or after it. Once the choices run out, or a few frames have been changed, the unit's frames go through
        as they are.
    */
    class Answers
    {
    public:
        explicit Answers (ByteSpan data)
        {
            const auto framesStart = std::ranges::find (data, uint8_t (0xf0)) - data.begin();
            choices.assign (data.begin(), data.begin() + framesStart);
            MidiStreamParser ([this] (ByteSpan frame) { frames.emplace_back (frame.begin(), frame.end()); })
                .push (data.subspan ((size_t) framesStart));
        }

        uint8_t nextChoice()
        {
            const std::scoped_lock lock (mutex);
            return position < choices.size() ? choices[position++] : 0;
        }

        /** On whichever thread sends to the unit. */
        void answer (ByteSpan frame, const std::function<void (ByteSpan)>& deliver)
        {
            const auto choice = nextChoice();
            Bytes changed (frame.begin(), frame.end());

            if (choice % 16 >= 10 && ++numChanged > maxChangedAnswers)
                return deliver (frame);

            switch (choice % 16)
            {
                case 10: return;
                case 11:
                    if (const auto own = takeFrame()) deliver (*own);
                    return;
                case 12:
                    deliver (frame);
                    if (const auto own = takeFrame()) deliver (*own);
                    return;
                case 13:
                    deliver (frame);
                    deliver (frame);
                    return;
                case 14:
                    if (changed.size() > 2)
                        changed[1 + (size_t) (choice >> 4) % (changed.size() - 2)] ^= 0x15;
                    deliver (changed);
                    return;
                case 15:
                    changed.resize (changed.size() / 2);
                    changed.push_back (0xf7);
                    deliver (changed);
                    return;
                default: deliver (frame); return;
            }
        }

    private:
        std::optional<Bytes> takeFrame()
        {
            const std::scoped_lock lock (mutex);
            return next < frames.size() ? std::optional (frames[next++]) : std::nullopt;
        }

        std::mutex mutex;
        Bytes choices;
        std::vector<Bytes> frames;
        size_t position = 0, next = 0;
        std::atomic<int> numChanged { 0 };
    };

    /** What the editor asks of the unit, each one an operation or two. */
    void perform (DeviceRig& rig, uint8_t choice)
    {
        auto& device = rig.device;
        const auto channel = (choice >> 4) & 3;

        switch (choice % 16)
        {
            case 0:  use (device.copyBlock (amp), device.pasteBlock (amp)); break;
            case 1:  use (device.copyChannel (delay, channel), device.pasteChannel (delay, (channel + 1) & 3)); break;
            case 2:  use (device.copyScene (0, 0b110)); break;
            case 3:  use (device.swapScenes (0, channel)); break;
            case 4:  use (device.setBlockChannel (amp, channel, true)); break;
            case 5:  use (device.setAllBlocksBypass (channel & 1)); break;
            case 6:  use (device.revertPreset()); break;
            case 7:  use (device.clearPreset()); break;
            case 8:  device.changePreset (channel + 1, false); break;
            case 9:  use (device.listPresetAndSceneNames()); break;
            case 10: use (device.refreshPresetNames(), device.refreshCabinetNames()); break;
            case 11: use (device.queryAllBlocksForLibrary()); break;
            case 12: use (device.swapChannels (amp, 0, channel), device.resetBlockChannels (cab, channel & 1)); break;
            case 13: use (device.moveBlock (0, channel + 1, channel & 1)); break;
            case 14:
                use (device.batchSetParameter ({ 0, 1 }, channel, { amp, ParamId::level, ParamAction::setValue, 2.0f }));
                break;
            default: use (device.copyChannelToAll (amp, channel), device.changeScene (channel)); break;
        }

        finish (rig);
    }

    void readUnit (ByteSpan data)
    {
        Answers answers (data);
        std::optional<DeviceRig> holder;
        auto& rig = makeRig (holder);
        rig.unit.setOutput ([&] (ByteSpan frame) { answers.answer (frame, [&] (ByteSpan f) { rig.ports.deliver (f); }); });

        for (int operation = 0; operation < 3; ++operation)
            perform (rig, answers.nextChoice());

        poll (rig, 30);
        rig.unit.setOutput ({});
    }

    Samples sampleUnit()
    {
        // Frames of the unit's own for the input to send in place of others: a block's dump and a preset's.
        Bytes frames;
        sim::SimulatedUnit unit;
        unit.setOutput ([&] (ByteSpan frame) { append (frames, frame); });
        unit.receive (buildBlockDumpRequest (delay, ModelByte::qb7).frame);
        append (frames, unit.getPresetDump (2));

        // Each operation once with every answer whole, then with a few lost or damaged on the way, then with some
        // answers that are not the ones asked for.
        Samples samples;

        for (uint8_t operation = 0; operation < 16; ++operation)
        {
            samples.push_back ({ operation, uint8_t (operation + 0x10), 9 });
            samples.push_back ({ operation, 9, 9, 1, 2, 3, 14, 4, 10, 5, 15, 6, 13, 12, 0xf0, 0x7f, 0xf7 });

            Bytes mixed { operation, 8, 9, 0, 11, 0, 0, 12, 0, 11, 11, 0, 12 };
            append (mixed, frames);
            samples.push_back (mixed);
        }

        return samples;
    }

    constexpr Target targets[] {
        { "paste", readPaste, samplePaste },
        { "unit", readUnit, sampleUnit },
    };
} // namespace

std::span<const Target> getDeviceTargets() { return targets; }

} // namespace qb7::fuzz
