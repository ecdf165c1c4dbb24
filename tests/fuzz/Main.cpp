/*  libFuzzer targets for everything that reads bytes from outside. scripts/fuzz runs them.

    QB7_FUZZ names the target. With QB7_FUZZ_SEEDS set, its well-formed samples are first written to that folder.
*/
#include "base/Files.h"
#include "base/Text.h"
#include "device/link/ports/MidiStreamParser.h"
#include "device/ops/DefinitionCacheFile.h"
#include "device/ops/PresetImport.h"
#include "device/protocol/DeviceRecords.h"
#include "device/protocol/DeviceReplies.h"
#include "device/protocol/DumpMessages.h"
#include "device/protocol/ReplyPairing.h"
#include "device/protocol/SysExCodec.h"
#include "device/protocol/SysExFiles.h"
#include "device/protocol/SysExScanner.h"
#include "formats/BlockFile.h"
#include "formats/CabDump.h"
#include "formats/CabIrImporter.h"
#include "formats/PresetTranslator.h"
#include "formats/RawIrFile.h"
#include "model/ColorAssignmentFile.h"
#include "sharing/service/SharingProtocol.h"
#include "simulator/SimulatedUnit.h"
#include "support/ServicesRig.h"
#include "updates/editor/InstallerPackage.h"
#include "updates/feeds/EditorFeed.h"
#include "updates/feeds/FirmwareFeed.h"

#include <iostream>

namespace qb7
{
namespace
{
    constexpr uint8_t model = 0x15;
    using Samples = std::vector<Bytes>;

    /** The results don't matter, only getting them. */
    void use (const auto&...) {}

    Bytes toBytes (const juce::String& text)
    {
        return { text.toRawUTF8(), text.toRawUTF8() + text.getNumBytesAsUTF8() };
    }

    //==============================================================================
    void readFrame (ByteSpan frame)
    {
        use (parseAcknowledge (frame), parseDeviceStatusReply (frame), hasValidChecksum (frame),
             matchReply (frame, frame), parsePresetDumpHeader (frame), parsePresetDumpChunk (frame),
             parsePresetDumpFooter (frame), parseDump7AHeader (frame), parseDump7AChunk (frame),
             parseDump7AFooter (frame), parseBlockDumpHeader (frame), parseBlockDumpChunk (frame),
             parseDump5AHeader (frame), parseDump67Header (frame), parseDump51Header (frame), parseDump46Reply (frame),
             parsePresetStatus (frame), parseBlockState (frame));

        if (const auto version = parseFirmwareVersionReply (frame))
            use (formatFirmwareVersion (*version));

        if (const auto reply = SysExCodec::parseParamMessage (frame))
            use (reply->getValueText(), reply->textAt (4, 32), parsePresetStatus (reply->data),
                 parseBlockState (reply->data));
    }

    void readFrames (ByteSpan data)
    {
        readFrame (data);
        MidiStreamParser (readFrame).push (data);
    }

    Samples sampleFrames()
    {
        Samples replies;
        sim::SimulatedUnit unit;
        unit.setOutput ([&] (ByteSpan frame) { replies.emplace_back (frame.begin(), frame.end()); });

        for (const auto& request :
             { buildProbeRequest(), buildFirmwareVersionRequest (model), buildDeviceStatusRequest (model) })
            unit.receive (request);

        for (const auto action : { ParamAction::query, ParamAction::queryName, ParamAction::queryPresetStatus })
            unit.receive (SysExCodec().buildParamMessage ({ 58, 1, action }));

        replies.push_back (unit.getPresetDump (0));
        return replies;
    }

    //==============================================================================
    void shape (const IrImportEntry& entry)
    {
        // Shaping is slow, so each input gets one mode.
        const auto mode = (IrProcessingMode) (1 + entry.samples.size() % 3);
        use (CabIrImporter::processIr (entry, mode, IrOutputFormat::normal));
    }

    void readSyx (ByteSpan data)
    {
        Bytes copy (data.begin(), data.end());

        use (identifySysExFileKind (data), decodeSysExFile (data, model), decodeBlockDumpMessages (data),
             splitSysExMessages (data, SysExFunction::any, model), extractPresetDump (data),
             PresetTranslator().loadSysexDump (data, model), retargetDumpMessage (0, 1, copy),
             retargetSysexDump (data, CabTarget::user, 1, model), isHighResolutionCabData (data),
             CabIrImporter::loadCabSysex (data));
    }

    Bytes sampleBlockDump()
    {
        const std::vector<uint16_t> words (12, 7);
        auto dump = buildBlockDumpHeader ({ 58, (uint16_t) words.size() }, model);

        for (const auto& frame : { buildBlockDumpChunks (words, model), buildBlockDumpFooter (model) })
            dump.insert (dump.end(), frame.begin(), frame.end());

        return dump;
    }

    Samples sampleSyx()
    {
        const sim::SimulatedUnit unit;
        return { unit.getPresetDump (0), unit.getCabinetDump (0), sampleBlockDump() };
    }

    void readBlock (ByteSpan data)
    {
        if (BlockLibraryEntry entry; readBlockFile (data, entry) == BlockFileError::none)
            use (writeBlockFile (entry));
    }

    Samples sampleBlock()
    {
        BlockLibraryEntry entry { .effectType = 10, .effectId = 58, .furtherTypes = { 11 }, .name = "Lead" };
        entry.addChannelData (sampleBlockDump(), true);
        entry.addAuxData (58, 1, sampleBlockDump());
        return { writeBlockFile (entry) };
    }

    void readIr (ByteSpan data)
    {
        use (getIrFileName (data), isHighResolutionCabData (data));
        shape (parseIrFileData (data));
    }

    Samples sampleIr()
    {
        Samples files;

        for (const size_t count : { 256u, 1024u, 2048u })
        {
            auto& file = files.emplace_back (rawIr::samplesOffset + count * rawIr::bytesPerSample);
            file[0] = 'A';
            file[rawIr::countOffset + 1] = (uint8_t) (count >> 8);
            file[rawIr::samplesOffset + 3] = 0x20;
        }

        return files;
    }

    void readWav (ByteSpan data)
    {
        const juce::TemporaryFile wav (".wav");
        wav.getFile().appendData (data.data(), data.size());
        shape (CabIrImporter::readWavFile (wav.getFile(), CabIrImporter::countWavChannels (wav.getFile()) - 1));
    }

    Samples sampleWav()
    {
        juce::AudioBuffer<float> audio (2, 32);
        audio.clear();
        audio.setSample (1, 3, 0.5f);
        Samples files;

        for (const auto& [rate, bits] : { std::pair (44100.0, 16), { 48000.0, 24 }, { 96000.0, 32 } })
        {
            juce::MemoryBlock block;
            std::unique_ptr<juce::AudioFormatWriter> (
                juce::WavAudioFormat().createWriterFor (new juce::MemoryOutputStream (block, false), rate, 2, bits, {},
                                                        0))
                ->writeFromAudioSampleBuffer (audio, 0, 32);
            files.emplace_back (block.begin(), block.end());
        }

        return files;
    }

    //==============================================================================
    void readCache (ByteSpan data) { use (decodeDefinitionCache (data)); }
    Samples sampleCache() { return { encodeDefinitionCache ({ 1, 4, EffectManager::BuildText {}, { {}, {} } }) }; }

    void readColours (ByteSpan data) { use (encodeColorAssignments (decodeColorAssignments (data))); }

    Samples sampleColours()
    {
        ColorAssignmentTable table;
        table.assign (ColorAssignmentTable::presetCategory, "Lead", 2);
        table.assign (ColorAssignmentTable::cabinetCategory, "Oak", 3);
        return { encodeColorAssignments (table) };
    }

    //==============================================================================
    void readFeed (ByteSpan data)
    {
        const TextFetcher echo = [] (const juce::String& address) { return address; };

        if (const auto feed = parseFeedXml (decodeText (data)))
        {
            const auto editor = parseEditorFeed (*feed, getFeedPlatformName(), echo);
            use (editor.getInstallerFileName(), compareWithInstalled (editor, { 1, 0, 9 }, VersionNumber { 1, 4, 0 }));

            if (const auto firmware = parseFirmwareFeed (*feed, model, echo))
                use (firmware->getVersionText(), firmware->isNewerThan ({}));
        }
    }

    Samples sampleFeeds()
    {
        test::ServicesRig services;
        const auto fetch = makeTextFetcher (services.http, {});
        return { toBytes (fetch (getEditorFeedUrl())), toBytes (fetch (getFirmwareFeedUrl())) };
    }

    void readSearch (ByteSpan data)
    {
        for (const auto& record : parseSearchReply (data).records)
            use (record.getId(), record.getFlag ("id"), record.getText ("name"),
                 makeFilePath (ResultKind::preset, record.getFileName()));
    }

    Samples sampleSearch() { return { toBytes (R"({"totalResults":1,"results":[{"id":4,"filename":"a b.syx"}]})") }; }

    void readInstaller (ByteSpan data) { use (decodeInstallerPackage (data, "11,ca1")); }
    Samples sampleInstaller() { return { { 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 2, 1, 1, 2, 'r', 'e', 's', 't' } }; }

    //==============================================================================
    struct Target
    {
        const char* name;
        void (*read) (ByteSpan);
        Samples (*makeSamples)();
    };

    constexpr Target targets[] {
        { "frames", readFrames, sampleFrames },    { "syx", readSyx, sampleSyx },
        { "blk", readBlock, sampleBlock },         { "ir", readIr, sampleIr },
        { "wav", readWav, sampleWav },             { "cache", readCache, sampleCache },
        { "colours", readColours, sampleColours }, { "feeds", readFeed, sampleFeeds },
        { "search", readSearch, sampleSearch },    { "installer", readInstaller, sampleInstaller },
    };

    const Target* chosen = nullptr;
} // namespace
} // namespace qb7

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    using namespace qb7;
    const auto name = juce::SystemStats::getEnvironmentVariable ("QB7_FUZZ", {});
    chosen = std::ranges::find_if (targets, [&] (auto& target) { return name == target.name; });

    if (chosen == std::end (targets))
    {
        for (const auto& target : targets)
            std::cout << target.name << '\n';

        std::exit (name.isEmpty() ? 0 : 1);
    }

    if (const auto* folder = std::getenv ("QB7_FUZZ_SEEDS"))
        for (int index = 0; const auto& sample : chosen->makeSamples())
            use (saveDataToFile (juce::File (folder).getChildFile ("sample" + juce::String (++index)), sample));

    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    qb7::chosen->read ({ data, size });
    return 0;
}
