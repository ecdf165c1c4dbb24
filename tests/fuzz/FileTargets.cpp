/*
 * Runs fuzzer bytes through the parsers of files, feeds and replies: dumps, impulse responses,
 * caches, colours, XML, JSON and firmware. Each target pairs a reader, which takes the whole input
 * as one file or message, with a sampler that supplies inputs to start from, mostly made by the
 * project's own encoders, the simulated unit or the simulated services. Where parsing succeeds,
 * readers go on to the code that uses the result, such as shaping, writing back or preparing to
 * send. Only the cache reader checks what comes out; the others pass their results to use().
 */
#include "fuzz/Targets.h"

#include "base/Files.h"
#include "base/Json.h"
#include "base/Text.h"
#include "device/ops/DefinitionCacheFile.h"
#include "device/ops/PresetImport.h"
#include "device/protocol/DumpMessages.h"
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
#include "services/UpdateService.h"
#include "simulator/SimulatedUnit.h"
#include "support/FakePrompts.h"
#include "support/ServicesRig.h"
#include "updates/editor/InstallerPackage.h"
#include "updates/feeds/EditorFeed.h"
#include "updates/feeds/FirmwareFeed.h"
#include "updates/tool/device/QB7Device.h"
#include "updates/tool/firmware/FirmwarePackage.h"

namespace qb7::fuzz
{
namespace
{
    constexpr uint8_t model = 0x15;

    //==============================================================================
    void shape (const IrImportEntry& entry)
    {
        // Shaping is slow, so each input gets one mode.
        const auto mode = (IrProcessingMode) (1 + entry.samples.size() % 3);
        // The mode is derived from the input, so a failing input gets the same one when it is run
        // again: 256 samples give 2, 2048 give 3, and an entry without samples gives 1.
        use (CabIrImporter::processIr (entry, mode, IrOutputFormat::normal));
    }

    void readSyx (ByteSpan data)
    {
        // Only retargetDumpMessage() is given the copy. The other calls read the input itself, so
        // it makes no difference in which order the arguments are evaluated.
        Bytes copy (data.begin(), data.end());

        use (identifySysExFileKind (data), decodeSysExFile (data, model), decodeBlockDumpMessages (data),
             splitSysExMessages (data, SysExFunction::any, model), extractPresetDump (data),
             PresetTranslator().loadSysexDump (data, model), retargetDumpMessage (0, 1, copy),
             retargetSysexDump (data, CabTarget::user, 1, model), isHighResolutionCabData (data),
             CabIrImporter::loadCabSysex (data));
    }

    // One complete dump as header, chunks and footer, in that order, with the header's count taken
    // from the words that the chunks carry. It serves as a sample of its own and as the data
    // inside the sample block file.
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
        // What could be read is written again, which puts the writer through entries that only a
        // changed file would give.
        if (BlockLibraryEntry entry; readBlockFile (data, entry) == BlockFileError::none)
            use (writeBlockFile (entry));

        // A change almost never keeps the checksum right, so each input is also read with one that is.
        if (data.size() >= 4)
        {
            // The last four bytes are replaced, so the size stays the same: of 100 bytes, 96 are
            // kept and their checksum follows. An input of exactly four leaves an empty body.
            Bytes checked (data.begin(), data.end() - 4);
            appendU32 (checked, computeBlockFileChecksum (checked));

            // A new entry, so nothing that the first read left behind can carry over into this
            // one.
            if (BlockLibraryEntry entry; readBlockFile (checked, entry) == BlockFileError::none)
                use (writeBlockFile (entry));
        }
    }

    Samples sampleBlock()
    {
        // The effect's number, 58, is the one in the header of the dump that is added below, and
        // in the auxiliary data.
        BlockLibraryEntry entry { .effectType = 10, .effectId = 58, .furtherTypes = { 11 }, .name = "Lead" };
        entry.addChannelData (sampleBlockDump(), true);
        entry.addAuxData (58, 1, sampleBlockDump());
        return { writeBlockFile (entry) };
    }

    void readIr (ByteSpan data)
    {
        use (getIrFileName (data), isHighResolutionCabData (data));
        // The parsed entry is shaped without a check in between, whatever the parser made of the
        // input.
        shape (parseIrFileData (data));
    }

    Samples sampleIr()
    {
        Samples files;

        for (const size_t count : { 256u, 1024u, 2048u })
        {
            // The reference lasts only until the next emplace_back(), which may move the files, so
            // it is used within one turn of the loop.
            auto& file = files.emplace_back (rawIr::samplesOffset + count * rawIr::bytesPerSample);
            file[0] = 'A';
            // Only the second byte of the count is set: 1, 4 and 8 for the three sizes. That works
            // because they are multiples of 256; a count such as 300 would need the first byte
            // too.
            file[rawIr::countOffset + 1] = (uint8_t) (count >> 8);
            // Keeps the samples from being all zero.
            file[rawIr::samplesOffset + 3] = 0x20;
        }

        return files;
    }

    void readWav (ByteSpan data)
    {
        // The WAV functions take a file and not bytes. The temporary one is deleted when this goes
        // out of scope.
        const juce::TemporaryFile wav (".wav");
        wav.getFile().appendData (data.data(), data.size());
        // Takes the last channel, counted from 0, so channel 1 of a stereo file. That is where
        // sampleWav() puts its one non-zero sample.
        shape (CabIrImporter::readWavFile (wav.getFile(), CabIrImporter::countWavChannels (wav.getFile()) - 1));
    }

    Samples sampleWav()
    {
        // The reader's chunks are only seen through what they hold, so one sample carries them all.
        juce::StringPairArray chunks;

        // The first pair names its type, from which the bare braces after it get theirs. The
        // counts must match the numbered keys, one cue, one label and one loop here, and the
        // label's identifier is that of its cue.
        for (const auto& [key, value] :
             { std::pair ("NumCuePoints", "1"), { "Cue0Identifier", "1" }, { "Cue0Offset", "3" },
               { "NumCueLabels", "1" }, { "CueLabel0Identifier", "1" }, { "CueLabel0Text", "Hit" },
               { "NumSampleLoops", "1" }, { "Loop0Start", "1" }, { "Loop0End", "20" }, { "MidiUnityNote", "60" } })
            chunks.set (key, value);

        chunks.set (juce::WavAudioFormat::bwavDescription, "Oak room");
        chunks.set (juce::WavAudioFormat::riffInfoTitle, "Near");
        Samples files;

        // Between them the samples cover four bit depths, 8 to 32. The chunks go only into the
        // last, which is also the one mono file.
        for (const auto& [rate, channels, bits, withChunks] :
             { std::tuple (44100.0, 2, 16, false), { 48000.0, 2, 24, false }, { 96000.0, 2, 32, false },
               { 22050.0, 1, 8, true } })
        {
            juce::AudioBuffer<float> audio (channels, 32);
            audio.clear();
            audio.setSample (channels - 1, 3, 0.5f);

            juce::MemoryBlock block;
            // The writer takes over the stream, and both are gone at the end of this statement.
            // Only then is the block a finished file that can be copied.
            std::unique_ptr<juce::AudioFormatWriter> (
                juce::WavAudioFormat().createWriterFor (new juce::MemoryOutputStream (block, false), rate,
                                                        (unsigned) channels, bits,
                                                        withChunks ? chunks : juce::StringPairArray(), 0))
                ->writeFromAudioSampleBuffer (audio, 0, 32);
            files.emplace_back (block.begin(), block.end());
        }

        return files;
    }

    //==============================================================================
    /** A cache that was read is written again as the next start reads it. */
    void readCache (ByteSpan data)
    {
        // Bytes that do not decode are no failure; the check is only about caches that do.
        if (const auto read = decodeDefinitionCache (data))
        {
            const auto written = encodeDefinitionCache (*read);

            const auto again = decodeDefinitionCache (written);

            // The two encodings are compared with each other and not with the input, which may
            // decode and still be laid out differently from what the encoder writes. A mismatch
            // aborts, so that the fuzzer reports it as a crash.
            if (! again || encodeDefinitionCache (*again) != written)
                std::abort();
        }
    }

    // Made by the encoder, so the sample follows the format when that changes.
    Samples sampleCache() { return { encodeDefinitionCache ({ 1, 4, EffectManager::BuildText {}, { {}, {} } }) }; }

    // The table is encoded again whatever decoding gave, but unlike the cache it is not compared.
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
        // Stands in for the network by giving back the address as the text found there. Since the
        // addresses come from the feed, the input also decides what the parsers see as fetched
        // text.
        const TextFetcher echo = [] (const juce::String& address) { return address; };

        if (const auto feed = parseFeedXml (decodeText (data)))
        {
            // The same feed goes to both parsers, so each also meets feeds that were written for
            // the other.
            const auto editor = parseEditorFeed (*feed, getFeedPlatformName(), echo);
            use (editor.getInstallerFileName(), compareWithInstalled (editor, { 1, 0, 9 }, VersionNumber { 1, 4, 0 }));

            if (const auto firmware = parseFirmwareFeed (*feed, model, echo))
                use (firmware->getVersionText(), firmware->isNewerThan ({}));
        }
    }

    /** Each number of the feed as a minus and a quoted run of digits, which a reader that skips quotes misses. */
    void signQuotedDigits (juce::XmlElement& element)
    {
        // Setting an attribute that exists replaces its value, so the count and the order hold
        // while the loop runs. An empty value passes containsOnly() too and is replaced as well.
        // The new number is beyond the range of a signed 64-bit integer.
        for (int index = 0; index < element.getNumAttributes(); ++index)
            if (element.getAttributeValue (index).containsOnly ("0123456789"))
                element.setAttribute (element.getAttributeName (index), "-\"99999999999999999999\"");

        for (auto* child : element.getChildIterator())
            signQuotedDigits (*child);
    }

    Samples sampleFeeds()
    {
        test::ServicesRig services;
        const auto fetch = makeTextFetcher (services.http, {});
        Samples feeds;

        for (const auto& address : { getEditorFeedUrl(), getFirmwareFeedUrl() })
        {
            const auto text = fetch (address);
            // Added before the feed is altered, so each address gives its text as served and, if
            // that parses, a second sample with the numbers changed.
            feeds.push_back (toBytes (text));

            if (const auto feed = parseFeedXml (text))
            {
                signQuotedDigits (*feed);
                feeds.push_back (toBytes (feed->toString()));
            }
        }

        return feeds;
    }

    void readSearch (ByteSpan data)
    {
        // The loop names the member directly, which keeps the whole temporary reply alive until it
        // ends. A function returning a reference into the reply would not do so before C++23.
        for (const auto& record : parseSearchReply (data).records)
            use (record.getId(), record.getFlag ("id"), record.getText ("name"),
                 makeFilePath (ResultKind::preset, record.getFileName()));
    }

    /** The bytes as a string that holds them unchecked, which decodeText() never makes: the guard in front of JUCE's
        parser must hold for every string.
    */
    void readJson (ByteSpan data)
    {
        // The length is passed along because the input has no terminating zero.
        use (parseJson (juce::String::fromUTF8 (reinterpret_cast<const char*> (data.data()), (int) data.size())));
    }

    // Shared by the search and json targets: one ordinary reply, and one whose number is meant for
    // the parser's guard.
    Samples sampleSearch()
    {
        // JUCE's parser takes the quote after the minus for a digit, and then the digits after it.
        return { toBytes (R"({"totalResults":1,"results":[{"id":4,"filename":"a b.syx"}]})"),
                 toBytes (R"({"totalResults":-"99999999999999999999"})") };
    }

    void readInstaller (ByteSpan data) { use (decodeInstallerPackage (data, "11,ca1")); }
    Samples sampleInstaller() { return { { 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 2, 1, 1, 2, 'r', 'e', 's', 't' } }; }

    //==============================================================================
    /** Says Send to everything, choosing the last destination offered. */
    struct SendingQuestions final : SendQuestions
    {
        // Answers within the call that asks, so sending goes on at once and no event loop is
        // needed.
        void askAboutSystemFile (const Texts&, std::function<void()> onSend) override { onSend(); }

        void askAboutBankFile (const Texts&, const juce::StringArray& destinations,
                               std::function<void (int)> onSend) override
        {
            // An empty list gives 0 instead of -1; three destinations give 2.
            onSend (std::max (0, destinations.size() - 1));
        }

        void askAboutCabFile (const Texts&, const CabChoices& choices,
                              std::function<void (CabDestination)> onSend) override
        {
            onSend (choices.last);
        }

        void dismiss() override {}
    };

    /** As the tool takes a file that is dropped on it: checked, then made ready to send. */
    void readToolFile (ByteSpan data)
    {
        // The device is constructed with the questions and prompts, so they are declared first and
        // destroyed after it.
        SendingQuestions questions;
        test::FakePrompts prompts;
        QB7Device device (questions, prompts);
        device.setModel (model);

        const auto validation = device.validateFile (data);

        // Damage is looked for only in a file whose kind was accepted, and only a file that passes
        // both goes on to be sent.
        if (isRejected (validation.kind) || device.findDamage (validation.kind, data))
            return;

        device.confirmTransmit (validation.kind, "sent.syx", { data.begin(), data.end() },
                                [] (const kbTransferRecord& record) { use (record.data); });

        // Answers the prompts that are open, stopping when there is none to press. The limit of
        // four ends the loop even if each answer brings up another prompt.
        for (int answered = 0; answered < 4 && prompts.pressAt (-1); ++answered) {}
    }

    // The output is set before the request goes in, since the replies come through it, and they
    // are taken as complete once receive() returns. The buffer is declared before the unit, whose
    // callback refers to it.
    Bytes askUnit (const Bytes& request)
    {
        Bytes replies;
        sim::SimulatedUnit unit;
        unit.setOutput ([&] (ByteSpan frame) { append (replies, frame); });
        unit.receive (request);
        return replies;
    }

    Samples sampleToolFiles()
    {
        const sim::SimulatedUnit unit;
        Bytes bank;

        for (int preset = 0; preset < QB7Device::presetsPerBank; ++preset)
            append (bank, unit.getPresetDump (preset));

        // The system dump is the only one that has to be asked for with a request; the others are
        // had from the unit or the service directly.
        return { unit.getPresetDump (0), bank, unit.getCabinetDump (0),
                 askUnit (buildSysExMessage (SysExFunction::systemDumpRequest, {}, model)),
                 services::UpdateService::getFirmware() };
    }

    /** As the tool takes a downloaded package: each of the files that the feed names must be whole firmware. */
    void readFirmwarePackage (ByteSpan data)
    {
        FirmwarePackage package { {}, { data.begin(), data.end() } };

        // The file names come from the simulated service and not from the input.
        // sampleFirmwarePackages() names its zip entries from the same list, so the files are
        // found in an unchanged sample.
        for (const auto& entry : services::UpdateService::getPackageEntries())
            package.release.zipAssets.add ({ entry.filename, entry.name, entry.description, entry.releaseNotes });

        if (! package.isReadable())
            return;

        SendingQuestions questions;
        test::FakePrompts prompts;
        const QB7Device device (questions, prompts);

        // A file that the zip lacks or cannot unpack is passed over, and the rest are still
        // validated.
        for (const auto& asset : package.release.zipAssets)
            if (const auto content = package.readZipEntry (asset.filename))
                use (device.validateFile (*content));

        use (package.getDescription());
    }

    Samples sampleFirmwarePackages()
    {
        Samples packages;

        // Level 0 stores the files as they are and 9 deflates them, so the samples reach both ways
        // of reading an entry.
        for (const auto compression : { 0, 9 })
        {
            juce::ZipFile::Builder builder;

            // The builder owns each stream and reads it only in writeToStream(), after this loop.
            // The final true makes the stream keep its own copy of the data, which therefore need
            // not last that long.
            for (const auto& entry : services::UpdateService::getPackageEntries())
                builder.addEntry (new juce::MemoryInputStream (entry.data.data(), entry.data.size(), true),
                                  compression, entry.filename, {});

            juce::MemoryOutputStream zip;
            builder.writeToStream (zip, nullptr);
            const auto block = zip.getMemoryBlock();
            const auto bytes = asBytes (block);
            packages.emplace_back (bytes.begin(), bytes.end());
        }

        return packages;
    }

    constexpr Target targets[] {
        { "syx", readSyx, sampleSyx },             { "blk", readBlock, sampleBlock },
        { "ir", readIr, sampleIr },                { "wav", readWav, sampleWav },
        { "cache", readCache, sampleCache },       { "colours", readColours, sampleColours },
        { "feeds", readFeed, sampleFeeds },        { "search", readSearch, sampleSearch },
        { "installer", readInstaller, sampleInstaller }, { "tool", readToolFile, sampleToolFiles },
        { "firmware", readFirmwarePackage, sampleFirmwarePackages }, { "json", readJson, sampleSearch },
    };
} // namespace

// The span refers to a table with static storage, so it stays valid for as long as the program
// runs.
std::span<const Target> getFileTargets() { return targets; }

} // namespace qb7::fuzz
