/*
 * Feeds fuzzer bytes to the manager's file browser and to the block library as if they were files
 * on disk. Each reader takes one or more leading bytes as choices, writes the rest into a scratch
 * folder of its own, scans it, and carries what was found on through import, or through renaming,
 * saving and deletion. The samplers build well-formed inputs in the same byte layout, so a reader
 * and its sampler must change together. The table at the end pairs them up for the fuzzer.
 */
#include "fuzz/Targets.h"

#include "base/Files.h"
#include "base/Text.h"
#include "device/protocol/DumpMessages.h"
#include "formats/BlockFile.h"
#include "formats/BlockLibraryManager.h"
#include "formats/DumpFrames.h"
#include "formats/RawIrFile.h"
#include "manager/browser/BrowserWorkerThread.h"
#include "manager/slots/SlotImport.h"
#include "model/LanguageStrings.h"
#include "simulator/SimulatedUnit.h"

namespace qb7::fuzz
{
namespace
{
    constexpr uint8_t model = 0x15;

    /** A folder for one input, emptied again once it is done. */
    struct Scratch
    {
        // The folder depends on the name alone, so two of these alive under one name would empty
        // each other's files.
        explicit Scratch (const char* name) : folder (getSandbox().getChildFile (name))
        {
            use (folder.deleteRecursively(), folder.createDirectory());
        }

        // Runs on every way out of a reader, early returns included, so the returns need no
        // cleaning up of their own.
        ~Scratch() { use (folder.deleteRecursively()); }

        const juce::File folder;
    };

    /*  A file that the manager's browser finds: a byte of choices, the file's name and then what it holds. The
        choices are its extension, the kind of scan, which channels of a WAV file are listed, and how the cabinets are
        shaped once imported.
    */
    constexpr const char* extensions[] { "syx", "ir", "wav", "kvsBundle" };

    struct Choices
    {
        // Some choices share bits. For 0x85 the lowest two bits pick extension 1, "ir"; the high
        // half, 8, gives wavMode 1 + 8 % 3 = 3; the top two bits, 2, give processing 1 + 2 = 3.
        // Both modes stay within 1 to 3, so 0 is never cast to either.
        explicit Choices (uint8_t byte)
            : extension (extensions[byte & 3]), kind ((ScanKind) ((byte >> 2) % 3)),
              wavMode ((WavMode) (1 + (byte >> 4) % 3)), processing ((IrProcessingMode) (1 + (byte >> 6) % 3)),
              oneOfSeveral (byte & 0x10)
        {
        }

        const char* extension;
        ScanKind kind;
        WavMode wavMode;
        IrProcessingMode processing;
        // Bit 4, which also counts towards wavMode: a byte of 0x10 sets this and makes wavMode 2.
        bool oneOfSeveral;
    };

    void readBrowsed (ByteSpan data)
    {
        // The sizes below subtract 2 from an unsigned number, which would wrap for a shorter
        // input.
        if (data.size() < 2)
            return;

        const Choices choices (data[0]);
        // The low six bits are the length, cut to what is there. A second byte of 0x45 asks for 5
        // bytes; if only 4 follow, the name takes them all and the content is empty.
        const auto nameSize = std::min<size_t> (data[1] % 64, data.size() - 2);
        // A slash left in the name would make getChildFile() step into a subfolder.
        const auto name = makeLegalFileName (decodeText (data.subspan (2, nameSize))).replaceCharacter ('/', '_');
        const auto content = data.subspan (2 + nameSize);

        const Scratch scratch ("browse");
        const auto file = scratch.folder.getChildFile ((name.isEmpty() ? "x" : name) + "." + choices.extension);

        // The parent is compared first, so a name that resolves to some other folder is dropped
        // before anything is written.
        if (file.getParentDirectory() != scratch.folder || saveDataToFile (file, content).failed())
            return;

        static const LanguageStrings texts (getSandbox().getChildFile ("no-language"));
        const auto tab = choices.kind == ScanKind::presets ? ManageTab::presets : ManageTab::cabs;
        use (checkImportFile (file, content, choices.oneOfSeveral, tab, model, texts));

        const ScanRequest request { .kind = choices.kind, .model = model, .paths = { file.getFullPathName() },
                                    .wavMode = choices.wavMode };
        // The format comes from bit 6 of the name's length byte, which the length itself ignores.
        // The sample names are all shorter than 64 bytes, so the samples start out as normal and
        // only a changed input gets the other format.
        const ImportOptions options { .tab = tab, .model = model, .processing = choices.processing,
                                      .format = data[1] & 0x40 ? IrOutputFormat::lumiris : IrOutputFormat::normal };

        // Shaping is slow, so only the first two entries of a bank are imported.
        for (int imported = 0; const auto& entry : scanFile (file, request))
            if (imported++ < 2)
                if (const auto slot = convertToSlot (entry, options).slot)
                    use (slot->name, slot->data.size());
    }

    // The inverse of the reader's layout. A name must stay under 64 bytes: one of 70 would be
    // stored as 0x46 and read back as a length of 6 with the format bit set.
    Bytes makeBrowsed (uint8_t choices, const juce::String& name, ByteSpan content)
    {
        Bytes input { choices, (uint8_t) name.getNumBytesAsUTF8() };
        append (input, toBytes (name));
        append (input, content);
        return input;
    }

    Bytes makeWav (int channels, int bits)
    {
        juce::AudioBuffer<float> audio (channels, 64);
        audio.clear();
        // One non-zero sample in the last channel, so that in a stereo file the two channels
        // differ.
        audio.setSample (channels - 1, 3, 0.5f);

        juce::MemoryBlock block;
        // The writer owns the stream and is a temporary: its destruction at the end of this
        // statement finishes the file in the block, which must not be read before then.
        std::unique_ptr<juce::AudioFormatWriter> (
            juce::WavAudioFormat().createWriterFor (new juce::MemoryOutputStream (block, false), 48000.0,
                                                    (unsigned) channels, bits, {}, 0))
            ->writeFromAudioSampleBuffer (audio, 0, 64);
        const auto bytes = asBytes (block);
        return { bytes.begin(), bytes.end() };
    }

    Samples sampleBrowsed()
    {
        const sim::SimulatedUnit unit;
        Bytes bank;

        for (int preset = 0; preset < 3; ++preset)
            append (bank, unit.getPresetDump (preset));

        Bytes ir (rawIr::samplesOffset + 256 * rawIr::bytesPerSample);
        ir[0] = 'A';
        // The second byte of the count, so 1 here stands for 256, the number of samples the buffer
        // was sized for.
        ir[rawIr::countOffset + 1] = 1;
        ir[rawIr::samplesOffset + 3] = 0x20;

        // The extension is the byte's lowest two bits, the kind of scan the next two.
        constexpr uint8_t syx = 0, irFile = 1, wav = 2, presets = 0, cabs = 1 << 2;

        return { makeBrowsed (syx | presets, "Lead", unit.getPresetDump (0)),
                 makeBrowsed (syx | presets | 0x10, "Bank", bank),
                 makeBrowsed (syx | cabs | 0x40, "Oak", unit.getCabinetDump (0)),
                 makeBrowsed (irFile | cabs | 0x80, "Room", ir),
                 makeBrowsed (wav | cabs | 0x30, "A rather long name for a stereo room", makeWav (2, 24)),
                 makeBrowsed (wav | cabs, "Mono", makeWav (1, 16)) };
    }

    //==============================================================================
    /*  A library folder holding the file, as it is and with its checksum put right, and one good file. The first byte
        chooses the unit that the library is read for; what was read is renamed, saved, read back and deleted.
    */
    BlockLibraryEntry makeGoodEntry()
    {
        const std::vector<uint16_t> words (12, 7);
        // The count in the header is taken from the same vector as the chunks, so the two agree if
        // the number of words is changed.
        auto dump = buildBlockDumpHeader ({ 58, (uint16_t) words.size() }, model);

        for (const auto& frame : { buildBlockDumpChunks (words, model), buildBlockDumpFooter (model) })
            dump.insert (dump.end(), frame.begin(), frame.end());

        BlockLibraryEntry entry { .effectType = 10, .effectId = 58, .furtherTypes = { 11 }, .name = "Lead" };
        entry.addChannelData (dump, true);
        entry.addAuxData (58, 1, dump);
        return entry;
    }

    void readLibrary (ByteSpan data)
    {
        if (data.empty())
            return;

        // Declared ahead of both managers, so it is destroyed after them and the folder is there
        // for as long as they are.
        const Scratch scratch ("library");
        const auto file = data.subspan (1);
        // The last four bytes make way for the computed checksum. A file of 10 bytes keeps 6; one
        // of 3 keeps none, and the checksum is then taken over nothing.
        Bytes checked (file.begin(), file.end() - std::min<size_t> (4, file.size()));
        appendU32 (checked, computeBlockFileChecksum (checked));

        use (saveDataToFile (scratch.folder.getChildFile ("Amp/Read.blk"), file),
             saveDataToFile (scratch.folder.getChildFile ("Amp/Checked.blk"), checked),
             saveDataToFile (scratch.folder.getChildFile ("Good.blk"), writeBlockFile (makeGoodEntry())));

        BlockLibraryManager library (scratch.folder);
        const BlockLibraryDeviceKey keys[] { {}, { 0x15, 1, 4 }, { 0x15, 9, 99 }, { 0x07, 1, 0 } };
        // The first key is a default one. The sample's leading byte of 1 picks the second.
        use (library.setDeviceKey (keys[data[0] % 4]));
        library.beginScan();

        while (library.scanNextFile()) {}

        use (library.wereErrorsLogged(), library.loadBlockFile (scratch.folder.getChildFile ("Amp/Read.blk")));

        for (const auto type : library.getEffectTypes())
            for (auto entry : library.getSortedEntriesForType (type))
            {
                // The lookups come before the renaming, while the entry still has the name it was
                // listed under.
                use (library.findEntryBySerial (entry.serial), library.isNameAvailable (type, entry.name),
                     library.findEntryByName (type, entry.name));
                // The loop variable is a copy, so the new name reaches the library only through
                // updateEntry().
                entry.name = entry.name + " again";
                use (library.updateEntry (entry));
            }

        use (library.saveEntry());

        // A second manager shares no memory with the first and has to find the entries from the
        // files on disk. It is given no device key.
        BlockLibraryManager again (scratch.folder);
        again.beginScan();

        while (again.scanNextFile()) {}

        for (const auto type : again.getEffectTypes())
            for (const auto& entry : again.getSortedEntriesForType (type))
                use (again.deleteEntryFile (entry.identity, true));
    }

    Samples sampleLibrary()
    {
        Bytes input { 1 };
        append (input, writeBlockFile (makeGoodEntry()));
        return { input };
    }

    constexpr Target targets[] {
        { "browse", readBrowsed, sampleBrowsed },
        { "library", readLibrary, sampleLibrary },
    };
} // namespace

std::span<const Target> getBrowserTargets() { return targets; }

} // namespace qb7::fuzz
