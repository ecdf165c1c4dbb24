/*
 * Checks how impulse responses in WAV, raw and SysEx files become cabinet images, and what is
 * refused on the way. Test files are written by JUCE's own writer where the audio matters, and put
 * together byte by byte where the header has to be unusual or wrong. They pass through loadFile,
 * which yields an entry with a status, and then processIr, which yields an image or nothing.
 * Results are judged by decoding the image's samples again and measuring their level at chosen
 * frequencies.
 */
#include "base/Files.h"
#include "device/protocol/DeviceModels.h"
#include "formats/CabDump.h"
#include "formats/CabIrImporter.h"
#include "support/TestSupport.h"

#include <complex>
#include <gtest/gtest.h>

namespace qb7
{
namespace
{
using Samples = std::vector<double>;
using Status = IrImportEntry::Status;
using enum IrProcessingMode;

constexpr auto twoPi = juce::MathConstants<double>::twoPi;

double gainDb (const Samples& samples, double rate, double frequency)
{
    std::complex<double> sum;

    for (size_t i = 0; i < samples.size(); ++i)
        sum += samples[i] * std::polar (1.0, -twoPi * frequency * (double) i / rate);

    return 20.0 * std::log10 (std::abs (sum));
}

/** A click with a low and a high resonance. */
Samples makeSpeaker (double rate, size_t delay)
{
    // The vector starts with as many zeros as the delay asks for; the response is appended after
    // them.
    Samples samples (delay);

    // A quarter of a second is about 12000 samples at 48000 Hz. Both resonances have died away
    // long before that.
    for (double t = 0; t < 0.25; t += 1.0 / rate)
        samples.push_back (0.004 * std::exp (-t * 300) * std::cos (twoPi * 110 * t)
                           + 0.2 * std::exp (-t * 4000) * std::cos (twoPi * 2500 * t));

    // The click falls on the first sample after the delay, which then holds 0.004 + 0.2 + 0.3 =
    // 0.504, the peak of the response.
    samples[delay] += 0.3;
    return samples;
}

// The header is a name padded with zeros to 64 bytes, then the number of samples, 68 bytes in all.
// The announced number and the number present are separate so that a test can make them disagree.
Bytes makeRawIr (uint32_t announced, size_t present, uint32_t sample)
{
    Bytes data { 'R', 'a', 'w' };
    data.resize (64);
    appendU32 (data, announced);

    for (size_t i = 0; i < present; ++i)
        appendU32 (data, sample);

    return data;
}

// The type must have four characters. The announced size is written as given, whatever the body's
// length, and no padding byte is added.
Bytes makeChunk (const char* type, uint32_t announced, const Bytes& body = {})
{
    Bytes chunk (type, type + 4);
    appendU32 (chunk, announced);
    chunk.insert (chunk.end(), body.begin(), body.end());
    return chunk;
}

/** One frame of 24-bit PCM, loud in every channel, after the chunks given. An RF64 file gives its sizes in a chunk of
    their own.
*/
Bytes makeWav (uint16_t channels, const Bytes& chunks = {}, bool rf64 = false)
{
    const uint32_t frameBytes = channels * 3u;
    Bytes format;

    // Each 32-bit value but the second and third packs two 16-bit header fields, the first of them
    // in the low half. With two channels this gives format 1 (PCM) and 2 channels, 48000 Hz,
    // 288000 bytes a second, then 6 bytes a frame and 24 bits.
    for (const uint32_t field : { 1u | (uint32_t) channels << 16, 48000u, 48000 * frameBytes, frameBytes | 24u << 16 })
        appendU32 (format, field);

    Bytes data { 'W', 'A', 'V', 'E' };

    // The sizes are not known yet, so the chunk's 28 bytes are left at zero and filled in below.
    // It has to come first, because they are filled in at fixed offsets.
    if (rf64)
        for (const auto& chunk : { makeChunk ("ds64", 28), Bytes (28) })
            data.insert (data.end(), chunk.begin(), chunk.end());

    // Every byte of the frame is 0x40, which makes each sample 0x404040, about half of full scale.
    // In an RF64 file the 32-bit size is set to all ones, which refers the reader to the 64-bit
    // one.
    for (const auto& chunk : { chunks, makeChunk ("fmt ", 16, format),
                               makeChunk ("data", rf64 ? 0xFFFFFFFF : frameBytes, Bytes (frameBytes, 0x40)) })
        data.insert (data.end(), chunk.begin(), chunk.end());

    // Offsets count from "WAVE": 4 bytes for it and 8 for the ds64 header put the file size at 12
    // and the data size at 20. Both are written with the low byte first.
    if (rf64)
        for (const auto [at, size] : { std::pair (12, data.size()), { 20, frameBytes } })
            for (size_t i = 0; i < 8; ++i)
                data[(size_t) at + i] = (uint8_t) (size >> (8 * i));

    // The outer chunk's size covers "WAVE" and all chunks, but not the 8 bytes of its own type and
    // size.
    return makeChunk (rf64 ? "RF64" : "RIFF", rf64 ? 0xFFFFFFFF : (uint32_t) data.size(), data);
}

struct IrImport : testing::Test
{
    // All channels must be as long as the first, which sets the buffer's length. The default of 32
    // bits lets values above 1 and NaNs reach the file, which some tests need.
    juce::File writeWav (const std::vector<Samples>& channels, double rate = 48000, int bits = 32)
    {
        juce::AudioBuffer<float> buffer ((int) channels.size(), (int) channels[0].size());

        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            std::ranges::copy (channels[(size_t) channel], buffer.getWritePointer (channel));

        // The first file of a test is called Oak.WAV, the next Oak(2).WAV, so the order of calls
        // decides the names.
        const auto file = (temp / "Oak.WAV").getNonexistentSibling();
        // The writer takes over the stream, hence the release. Its destruction at the end of this
        // method completes the file before the caller can read it.
        const std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
            file.createOutputStream().release(), rate, (unsigned) channels.size(), bits, {}, 0));
        writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
        return file;
    }

    // For files that must be accepted: value() throws if processIr refuses the entry. The samples
    // begin after the name field, which is cut off before they are decoded.
    static Samples convert (const juce::File& file, IrProcessingMode mode, int channel = 0)
    {
        const auto entry = CabIrImporter::loadFile (file, channel);
        const auto image = CabIrImporter::processIr (entry, mode, IrOutputFormat::normal).value();
        return readCabSamples (ByteSpan (image).subspan (nameFieldSize));
    }

    test::TempFolder temp;
};
} // namespace

TEST_F (IrImport, TheMagnitudeIsKeptAtEveryRateInEveryMode)
{
    for (const auto rate : { 44100.0, 48000.0, 96000.0 })
        for (const size_t delay : { 0, 300 })
            for (const auto mode : { none, autoTrim, minPhase })
            {
                const auto source = makeSpeaker (rate, delay);
                const auto result = convert (writeWav ({ source }, rate), mode);
                // Each error is compared with the one at 1000 Hz, so a change of overall level
                // cancels out, as does the offset that a different sample rate causes in gainDb.
                // What remains is a change in the shape of the response.
                const auto error = [&] (double f) { return gainDb (result, 48000, f) - gainDb (source, rate, f); };

                // Dividing by 1.15 spaces the 39 frequencies evenly to the ear, from 16000 down to
                // about 79 Hz. The highest stays below 22050 Hz, half the lowest rate tested.
                for (double frequency = 16000; frequency > 75; frequency /= 1.15)
                    ASSERT_NEAR (error (frequency), error (1000), 0.1)
                        << frequency << " Hz from " << rate << ", delay " << delay << ", mode " << (int) mode;
            }
}

TEST_F (IrImport, NothingFoldsBackFromAboveTheNyquistFrequency)
{
    Samples source (2000);

    for (size_t i = 0; i < source.size(); ++i)
    {
        // The window rises from zero and falls back to it over the 2000 samples. Hard edges would
        // spread energy over the whole spectrum and hide what the test looks for.
        const auto t = (double) i / 96000, window = std::pow (std::sin (twoPi * (double) i / 4000), 4);
        source[i] = 0.1 * window * (std::sin (twoPi * 1000 * t) + std::sin (twoPi * 25000 * t));
    }

    const auto result = convert (writeWav ({ source }, 96000), none);
    // At 48000 Hz a tone of 25000 Hz would fold back to 48000 - 25000 = 23000 Hz. It was as loud
    // as the one at 1000 Hz, so a difference of 90 dB shows that it was filtered out before the
    // rate was lowered.
    EXPECT_LT (gainDb (result, 48000, 23000), gainDb (result, 48000, 1000) - 90);
}

TEST_F (IrImport, EachModeShapesTheStartItsOwnWay)
{
    for (const auto bits : { 16, 24, 32 })
    {
        // The second channel starts with two zeros and has its smaller value first. Left alone,
        // 0.25 stays at index 2; trimmed, it moves to index 0; with minimum phase the energy comes
        // as early as it can, so the order turns to 0.5, 0.25 with the magnitude unchanged.
        const auto file = writeWav ({ { 0.5, 0, 0, 0 }, { 0, 0, 0.25, 0.5 } }, 48000, bits);
        EXPECT_EQ (CabIrImporter::countWavChannels (file), 2);
        EXPECT_NEAR (convert (file, none)[0], 0.5, 1e-3);
        EXPECT_NEAR (convert (file, none, 1)[2], 0.25, 1e-3);
        EXPECT_NEAR (convert (file, autoTrim, 1)[0], 0.25, 1e-3);
        EXPECT_NEAR (convert (file, minPhase, 1)[0], 0.5, 1e-3);
        EXPECT_NEAR (convert (file, minPhase, 1)[1], 0.25, 1e-3);
    }
}

TEST_F (IrImport, TheChannelsOfAStereoFileKeepNamesOfTheirOwn)
{
    const auto imported = [] (const juce::File& file, int channel)
    {
        const auto image =
            CabIrImporter::processIr (CabIrImporter::loadFile (file, channel), none, IrOutputFormat::normal);
        return image ? getNameFromNameField (*image) : "nothing";
    };

    // The mono file must be written first: it becomes Oak.WAV and the stereo one Oak(2).WAV, which
    // is where the (2) in the expected names comes from.
    const auto mono = writeWav ({ { 0.5, 0.1 } });
    const auto stereo = writeWav ({ { 0.5, 0.1 }, { 0.25, 0.1 } });
    const auto longName = temp / "Oak 4x12 Vintage Thirties Condenser Close.wav";
    ASSERT_TRUE (stereo.copyFileTo (longName));

    // A name has room for 31 characters. The long one is cut to 27 so that the 4 of " (L)" or "
    // (R)" still fit; cutting after adding them would give both channels the same name.
    const std::tuple<juce::File, int, juce::String> cases[] {
        { mono, 0, "Oak" },
        { stereo, 0, "Oak(2) (L)" },
        { stereo, 1, "Oak(2) (R)" },
        { longName, 0, "Oak 4x12 Vintage Thirties C (L)" },
        { longName, 1, "Oak 4x12 Vintage Thirties C (R)" },
    };

    for (const auto& [file, channel, name] : cases)
        EXPECT_EQ (imported (file, channel), name) << file.getFileName() << ", " << channel;
}

TEST_F (IrImport, ALongLoudResponseIsFadedAndTurnedDown)
{
    // The peak of 4 has to come down to 1, and everything else with it, so the level part at 1.0
    // ends up at 0.25. The response is still loud where it is cut, hence the fade towards zero at
    // the end.
    Samples source (5000, 1.0);
    source[0] = 4.0;

    const auto result = convert (writeWav ({ source }), none);
    EXPECT_NEAR (result[0], 1.0, 1e-6);
    EXPECT_NEAR (result[1000], 0.25, 1e-6);
    EXPECT_NEAR (result.back(), 0.0, 1e-3);
}

TEST_F (IrImport, DumpsAndRawFilesKeepTheirSamples)
{
    // The image is wrapped in a dump and imported from it, so the tests below cover both the dump
    // and the processing.
    const auto process = [] (const Bytes& image, IrProcessingMode mode, IrOutputFormat format)
    {
        const auto dump = encodeSysexDump (image, CabTarget::file, 0, ModelByte::qb7).value();
        return CabIrImporter::processIr (CabIrImporter::loadCabSysex (dump), mode, format);
    };

    // An exported cabinet imported again is the cabinet that was exported, however new ones are shaped.
    auto unknownType = makeCabImage ("Oak", CabImageType::standard, makeSpeaker (48000, 9));
    unknownType[cabTypeOffset] = 0x20;

    // The 9 zeros before the response would be lost if trimming or minimum phase were applied, and
    // the type byte would change if the output format were. Comparing whole images shows that
    // neither happens.
    for (const auto& image : { makeCabImage ("Oak", CabImageType::standard, makeSpeaker (48000, 9)),
                               makeCabImage ("Oak", CabImageType::lumiris, makeSpeaker (48000, 9)), unknownType })
        for (const auto mode : { none, autoTrim, minPhase })
            for (const auto format : { IrOutputFormat::normal, IrOutputFormat::lumiris })
                EXPECT_EQ (process (image, mode, format), image) << (int) image[cabTypeOffset] << ", " << (int) mode;

    EXPECT_FALSE (process (makeBlankCabImage(), none, IrOutputFormat::normal));
    EXPECT_FALSE (process (makeCabImage ("Quiet", CabImageType::standard, {}), none, IrOutputFormat::normal));

    // Samples are signed 32-bit fractions: 0xC0000000 is -2^30, and divided by 2^31 that is -0.5.
    const auto raw = parseIrFileData (makeRawIr (2, 2, 0xC0000000));
    EXPECT_EQ (raw.name, "Raw");
    EXPECT_EQ (raw.samples, Samples (2, -0.5));

    const auto broadtap = makeRawIr (65536, 65536, 1 << 20);
    EXPECT_TRUE (parseIrFileData (broadtap).isLongForm());
    EXPECT_TRUE (isHighResolutionCabData (broadtap));
    // 67 bytes stop one short of the end of the header, so the number of samples can't be read in
    // full.
    EXPECT_FALSE (isHighResolutionCabData (ByteSpan (broadtap).first (67)));
}

TEST_F (IrImport, ARefusalSaysWhatIsWrongWithTheFile)
{
    const auto write = [this] (const char* name, ByteSpan data)
    {
        EXPECT_TRUE (saveDataToFile (temp / name, data).wasOk());
        return temp / name;
    };

    const auto wav = loadFile (writeWav ({ Samples (100, 0.5) })).value();
    auto cutData = makeWav (1);
    // The single frame has 3 bytes and the header still says so, but one of them is now gone.
    cutData.resize (cutData.size() - 1);

    const std::pair<juce::File, const char*> cases[] {
        { writeWav ({ { 0.5, std::nan (""), 0.25 } }), "some of its samples are not numbers" },
        { writeWav ({ Samples (100, 0.0) }), "It is silent" },
        { writeWav ({ { 0.5 } }, 1.0), "sample rate of 1 Hz" },
        { write ("cut.wav", ByteSpan (wav).first (wav.size() - 40)), "holds less than its header says" },
        { write ("cutdata.wav", cutData), "holds less than its header says" },
        { write ("text.wav", Bytes (100, 'a')), "It is no WAV file" },
        { write ("crowd.wav", makeWav (2000)), "2000 channels" },
        { write ("cut.ir", makeRawIr (10, 9, 1 << 30)), "announces 10 samples, but it holds 9" },
        { write ("none.ir", makeRawIr (0, 0, 0)), "no samples" },
        { write ("short.ir", Bytes (17, 1)), "ends inside its header" },
        { write ("quiet.ir", makeRawIr (4, 4, 0)), "It is silent" },
        { write ("empty.syx", {}), "no whole cabinet" },
        { temp.folder, "is a folder" },
        { write ("a.txt", wav), "Only .syx, .ir and .wav files" },
    };

    for (const auto& [file, problem] : cases)
    {
        const auto entry = CabIrImporter::loadFile (file);
        // An entry that failed to load can still be passed to processIr, which must give nothing
        // and not work on samples that aren't there.
        EXPECT_FALSE (CabIrImporter::processIr (entry, minPhase, IrOutputFormat::normal)) << file.getFileName();
        EXPECT_TRUE (CabIrImporter::describeProblem (entry).contains (problem))
            << file.getFileName() << ": " << CabIrImporter::describeProblem (entry);
    }

    // A response of one sample is a click, which is a cabinet of sorts.
    EXPECT_TRUE (
        CabIrImporter::processIr (CabIrImporter::loadFile (writeWav ({ { 0.5 } })), none, IrOutputFormat::normal));
}

TEST_F (IrImport, BadFilesAreRefused)
{
    const auto write = [this] (const char* name, ByteSpan data)
    {
        EXPECT_TRUE (saveDataToFile (temp / name, data).wasOk());
        return temp / name;
    };

    const auto wav = loadFile (writeWav ({ Samples (100, 0.5) })).value();

    // The sizes in cues.wav and notes.wav run far past the end of the file. In huge.ir the
    // announced number times 4 bytes no longer fits into 32 bits, so a check made with 32-bit
    // arithmetic could be fooled by the wrapped result.
    for (const auto& file : { write ("cut.wav", ByteSpan (wav).first (wav.size() - 40)),
                              write ("header.wav", ByteSpan (wav).first (30)),
                              write ("crowd.wav", makeWav (2000)),
                              write ("cues.wav", makeWav (1, makeChunk ("cue ", 1 << 30, Bytes (8, 0x7f)))),
                              write ("notes.wav", makeWav (1, makeChunk ("LIST", 1 << 12, { 'a', 'd', 't', 'l' }))),
                              writeWav ({ Samples (100, 0.0) }),
                              writeWav ({ { 0.5, std::nan ("") } }),
                              write ("empty.syx", {}),
                              write ("short.ir", Bytes (17, 1)),
                              write ("none.ir", makeRawIr (0, 0, 0)),
                              write ("cut.ir", makeRawIr (10, 9, 1 << 30)),
                              write ("huge.ir", makeRawIr (0xFFFFFFFF, 9, 1 << 30)) })
    {
        const auto entry = CabIrImporter::loadFile (file);
        EXPECT_EQ (entry.status, Status::invalid) << file.getFileName();
        EXPECT_FALSE (CabIrImporter::processIr (entry, minPhase, IrOutputFormat::normal));
    }

    // The file has one channel, so channel 1, counted from zero, doesn't exist.
    EXPECT_EQ (CabIrImporter::loadFile (write ("mono.wav", wav), 1).status, Status::invalid);
    // The cue chunk is four zero bytes, which means no cue points and is valid. Channel 7 is the
    // last of eight.
    EXPECT_EQ (CabIrImporter::loadFile (write ("eight.wav", makeWav (8, makeChunk ("cue ", 4, Bytes (4)))), 7).status,
               Status::loaded);
    EXPECT_EQ (CabIrImporter::loadFile (write ("large.wav", makeWav (2, {}, true)), 1).status, Status::loaded);
    // The bytes are those of a good WAV file; the extension alone decides here.
    EXPECT_EQ (CabIrImporter::loadFile (write ("a.txt", wav)).status, Status::unsupportedExtension);
    EXPECT_EQ (CabIrImporter::loadFile (temp.folder).status, Status::missingFile);
}

} // namespace qb7
