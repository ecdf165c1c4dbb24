/*
 * Loads cabinets from .syx, .ir and .wav files and shapes them into images for the unit.
 * loadFile() picks the reader by extension, and the result is an IrImportEntry in one of three
 * states: samples at their own rate, a finished image to pass through, or a refusal with its
 * reason for the user. processIr() then makes the image from the first two and gives nothing for
 * the third. Samples are checked on loading and again after shaping, which can leave them silent.
 */
#include "formats/CabIrImporter.h"

#include "base/Files.h"
#include "formats/CabDump.h"
#include "formats/DumpFileCheck.h"
#include "formats/IrShaping.h"
#include "formats/RawIrFile.h"

#include <algorithm>
#include <cmath>

namespace qb7
{

namespace
{
using Kind = IrImportEntry::Kind;
using Status = IrImportEntry::Status;

// This is 120 dB below full scale.
constexpr double silenceLevel = 1.0e-6;
constexpr size_t analysedLength = 8192;
constexpr juce::int64 maxWavSamples = 1 << 20;
constexpr juce::int64 maxDumpFileSize = 16 << 20;

// JUCE's WAV reader never finishes a read whose frame is larger than its buffer, which takes some 1400 channels.
// No impulse response comes anywhere near as many.
constexpr unsigned int maxWavChannels = 64;

IrImportEntry refuse (Kind kind, const juce::String& problem, Status status = Status::invalid)
{
    IrImportEntry entry;
    entry.kind = kind;
    entry.status = status;
    entry.problem = problem;
    return entry;
}

bool isAudible (std::span<const double> samples)
{
    return std::ranges::all_of (samples, [] (double sample) { return std::isfinite (sample); })
           && irShaping::findPeak (samples) > silenceLevel;
}

juce::String findSampleProblem (std::span<const double> samples)
{
    if (samples.empty())
        return "It holds no samples.";

    // This test comes before the one for silence, because comparisons with a NaN are false and a
    // peak found among such samples would mean nothing.
    if (! std::ranges::all_of (samples, [] (double sample) { return std::isfinite (sample); }))
        return "It is damaged: some of its samples are not numbers.";

    if (irShaping::findPeak (samples) <= silenceLevel)
        return "It is silent: every sample is zero, or nearly.";

    return {};
}

IrImportEntry makeEntry (Kind kind, const juce::String& name, std::vector<double> samples, double sampleRate)
{
    if (const auto problem = findSampleProblem (samples); problem.isNotEmpty())
        return refuse (kind, problem);

    return { kind, Status::loaded, name, sampleRate, std::move (samples), {} };
}

juce::String describeRate (double rate) { return juce::String (rate, rate == std::floor (rate) ? 0 : 2) + " Hz"; }

/** A file whose chunks announce more than it holds. The reader would make up silence for missing audio; and for some
    other chunks it sets aside memory, and spends time, by the announced size, or never gets to their end.
*/
bool isWavCutShort (const juce::File& file)
{
    constexpr juce::int64 riffHeaderSize = 12, chunkHeaderSize = 8, ds64Size = 28;
    constexpr juce::int64 sizeGivenElsewhere = 0xFFFFFFFF;
    // Turns a chunk name into the number that readInt() makes of the same four bytes, as both are
    // little-endian.
    const auto named = [] (const char* name) { return (int) juce::ByteOrder::littleEndianInt (name); };

    juce::FileInputStream in (file);

    if (! in.openedOk())
        return true;

    // An RF64 file gives its sizes in a first chunk of its own, as 64-bit numbers.
    const auto isRf64 = in.readInt() == named ("RF64");
    // The announced size leaves out the first 8 bytes, so they are added. The file's real length
    // is the upper limit, which also covers an RF64 file that has 0xFFFFFFFF in this field.
    auto end = std::min (in.getTotalLength(), chunkHeaderSize + (juce::int64) (uint32_t) in.readInt());
    juce::int64 rf64AudioSize = 0;

    // Each read moves the stream on, so the order of these conditions is the layout of the chunk:
    // name, size, then the two 64-bit sizes that are read below.
    if (isRf64 && in.setPosition (riffHeaderSize) && in.readInt() == named ("ds64")
        && (uint32_t) in.readInt() >= ds64Size)
    {
        if (const auto riffSize = in.readInt64(); juce::isPositiveAndBelow (riffSize, end - chunkHeaderSize))
            end = chunkHeaderSize + riffSize;

        rf64AudioSize = in.readInt64();
    }

    auto hasAudio = false;

    // Each round moves on by at least the 8 bytes of a chunk header, so the loop ends even when
    // chunks are empty.
    for (auto chunk = riffHeaderSize; chunk + chunkHeaderSize <= end;)
    {
        in.setPosition (chunk);
        const auto isAudio = in.readInt() == named ("data");
        // Read as unsigned, or a size of 2 GB and more would turn negative and lead the loop
        // backwards.
        juce::int64 size = (uint32_t) in.readInt();

        if (isAudio && isRf64 && rf64AudioSize > 0)
            size = rf64AudioSize;
        else if (isAudio && size == sizeGivenElsewhere)
            return false; // the rest of the file, for the reader too

        // Written as a subtraction because a 64-bit size from the file could overflow if it were
        // added to the position.
        if (size > in.getTotalLength() - chunk - chunkHeaderSize)
            return true;

        hasAudio = hasAudio || isAudio;
        // Chunks are padded to an even length: one of 5 bytes at position 12 takes 8 + 5 + 1, so
        // the next starts at 26.
        chunk += chunkHeaderSize + size + (size & 1);
    }

    // A file without an audio chunk is refused as well, even if all its chunks are whole.
    return ! hasAudio;
}

bool hasWavHeader (const juce::File& file)
{
    juce::FileInputStream in (file);
    char header[12] {};

    if (in.read (header, sizeof (header)) != (int) sizeof (header))
        return false;

    // Bytes 4 to 7 are the size and are skipped. The lengths are given because the header has no
    // terminating zero.
    const std::string_view riff (header, 4), form (header + 8, 4);
    return (riff == "RIFF" || riff == "RF64") && form == "WAVE";
}

struct OpenedWav
{
    std::unique_ptr<juce::AudioFormatReader> reader;
    juce::String problem;
};

// The order of the checks matters: the file is opened only once it is known to be a regular one,
// and JUCE's reader sees it only after its chunks have been found whole. The channel count is
// known last, but still before any audio is read.
OpenedWav openWav (const juce::File& file)
{
    // Opening a pipe or a device could wait for ever.
    if (! isRegularFile (file))
        return { nullptr, describeUnreadableFile (file) };

    if (! hasWavHeader (file))
        return { nullptr, "It is no WAV file: it doesn't start as one does." };

    if (isWavCutShort (file))
        return { nullptr, "It is damaged: it holds less than its header says, or no audio at all." };

    // The reader takes over the stream; the true makes JUCE delete it if no reader can be made.
    std::unique_ptr<juce::AudioFormatReader> reader (
        juce::WavAudioFormat().createReaderFor (file.createInputStream().release(), true));

    if (reader == nullptr)
        return { nullptr, "It is no WAV file that can be read: its header is damaged, or its samples are coded in a "
                          "way that is not supported." };

    if (reader->numChannels > maxWavChannels)
        return { nullptr, "It has " + juce::String (reader->numChannels)
                              + " channels, more than an impulse response "
                                "can have." };

    return { std::move (reader), {} };
}

IrImportEntry loadByExtension (const juce::File& file, int wavChannel)
{
    if (! isRegularFile (file))
        return refuse (Kind::unknown, describeUnreadableFile (file), Status::missingFile);

    // Loads the whole file into memory and parses it, or refuses it under the given kind. WAV
    // files don't pass through here, so the size limit for dumps doesn't apply to them.
    const auto read = [&] (Kind kind, auto&& parse)
    {
        if (const auto data = qb7::loadFile (file, maxDumpFileSize))
            return parse (*data);

        return refuse (kind, describeUnreadableFile (file, maxDumpFileSize));
    };

    if (file.hasFileExtension ("syx"))
        return read (Kind::sysex, [] (ByteSpan data) { return CabIrImporter::loadCabSysex (data); });

    if (file.hasFileExtension ("ir"))
        return read (Kind::rawIr, [] (ByteSpan data) { return parseIrFileData (data); });

    if (file.hasFileExtension ("wav"))
        return CabIrImporter::readWavFile (file, wavChannel);

    return refuse (Kind::unknown, "Only .syx, .ir and .wav files hold cabinets.", Status::unsupportedExtension);
}
} // namespace

juce::String getIrFileName (ByteSpan fileData)
{
    return readLatin1Name (fileData.first (std::min (fileData.size(), rawIr::nameAreaSize)));
}

IrImportEntry parseIrFileData (ByteSpan fileData)
{
    const auto count = rawIr::readSampleCount (fileData);

    if (! count)
        return refuse (Kind::rawIr, "It is too short to be an impulse response: it ends inside its header.");

    // The bytes held are divided, where multiplying the announced count could overflow. Bytes
    // beyond the announced samples are ignored.
    if (const auto held = (fileData.size() - rawIr::samplesOffset) / rawIr::bytesPerSample; *count > held)
        return refuse (Kind::rawIr, "It is damaged: its header announces " + juce::String (*count)
                                        + " samples, but it holds " + juce::String (held) + ".");

    const auto sampleBytes = fileData.subspan (rawIr::samplesOffset, *count * rawIr::bytesPerSample);
    return makeEntry (Kind::rawIr, getIrFileName (fileData), readCabSamples (sampleBytes), cabSampleRate);
}

IrImportEntry CabIrImporter::loadFile (const juce::File& file, int wavChannel)
{
    auto entry = loadByExtension (file, wavChannel);

    // A usable entry without a name of its own takes that of the file, without the extension
    // because it becomes the cabinet's name. A refused one shows the full file name, so that the
    // user can tell which file is meant.
    if (entry.name.isEmpty())
        entry.name = entry.isUsable() ? file.getFileNameWithoutExtension() : file.getFileName();

    return entry;
}

IrImportEntry CabIrImporter::loadCabSysex (ByteSpan dump)
{
    auto image = decodeSysexDump (dump);

    // The check of the dump can say what is damaged, so its message comes before the general one
    // below. Data that is not SysEx at all goes on to the next test.
    if (const auto check = checkDumpFile (dump); ! check.isWhole() && check.fault != DumpFileCheck::Fault::notSysEx)
        return refuse (Kind::sysex, check.describe());

    if (! image || image->size() <= nameFieldSize)
        return refuse (Kind::sysex, "It holds no whole cabinet: it is of another kind.");

    // Tested before the samples: in a blank image each of them reads as -1 / 2^31, and the slot
    // would be reported as silent, not as empty.
    if (isEmptyCabImage (*image))
        return refuse (Kind::sysex, "It holds an empty cabinet slot.");

    const auto name = getNameFromNameField (*image);
    auto entry =
        makeEntry (Kind::sysex, name, readCabSamples (ByteSpan (*image).subspan (nameFieldSize)), cabSampleRate);

    // A cabinet in the unit's own form goes back as it came, whatever the settings for shaping new ones: an exported
    // cabinet imported again is the same cabinet. A Lumiris image holds no plain samples to judge it by.
    if (image->size() == cabImageSize && (entry.isUsable() || getCabImageType (*image) == CabImageType::lumiris))
        return { Kind::sysex, Status::passThrough, name, cabSampleRate, {}, std::move (*image) };

    return entry;
}

IrImportEntry CabIrImporter::readWavFile (const juce::File& file, int channel)
{
    const auto [reader, problem] = openWav (file);

    if (reader == nullptr)
        return refuse (Kind::wav, problem);

    // Channels count from 0 here and from 1 in the message, so asking for channel 2 of a stereo
    // file says that there is no channel 3.
    if (! juce::isPositiveAndBelow (channel, (int) reader->numChannels))
        return refuse (Kind::wav, reader->numChannels == 1 ? juce::String ("It has only one channel.")
                                                           : "It has no channel " + juce::String (channel + 1) + ".");

    if (reader->lengthInSamples <= 0)
        return refuse (Kind::wav, "It holds no samples.");

    if (! irShaping::canResampleForCab (reader->sampleRate))
        return refuse (Kind::wav, "Its sample rate of " + describeRate (reader->sampleRate)
                                      + " is damaged, or too far from the unit's 48 kHz to be converted.");

    // The length comes from the file, so the cap bounds the memory: 1,048,576 samples, some 22
    // seconds at 48 kHz. Anything later is dropped.
    std::vector<float> audio ((size_t) std::min (reader->lengthInSamples, maxWavSamples));
    // JUCE skips the channels whose destination is null. For channel 1 the list is a null pointer
    // and then the buffer, so only the wanted channel is stored.
    std::vector<float*> destinations ((size_t) channel + 1, nullptr);
    destinations.back() = audio.data();

    if (! reader->read (destinations.data(), (int) destinations.size(), 0, (int) audio.size()))
        return refuse (Kind::wav, "Its audio could not be read.");

    const auto name = getWavChannelName (file, channel, (int) reader->numChannels);
    return makeEntry (Kind::wav, name, { audio.begin(), audio.end() }, reader->sampleRate);
}

juce::String CabIrImporter::getWavChannelName (const juce::File& file, int channel, int numChannels)
{
    const auto name = file.getFileNameWithoutExtension();

    // Only the two channels of a stereo file are told apart by name. With three or more, they all
    // get the plain file name.
    if (numChannels != 2)
        return name;

    const juce::String mark = channel == 0 ? " (L)" : " (R)";
    // The name is cut and not the mark, so both channels stay distinct in the name field: 31 - 4
    // leaves 27 characters. Trimming avoids a double space when the cut falls after one.
    return name.substring (0, (int) (nameFieldSize - 1) - mark.length()).trimEnd() + mark;
}

// Gives 0 for any file that openWav() refuses, including one with more than 64 channels.
int CabIrImporter::countWavChannels (const juce::File& file)
{
    const auto reader = std::move (openWav (file).reader);
    return reader != nullptr ? (int) reader->numChannels : 0;
}

juce::String CabIrImporter::describeProblem (const IrImportEntry& entry)
{
    if (entry.problem.isNotEmpty())
        return entry.problem;

    if (entry.isLongForm())
        return "It is a Broadtap(tm) IR, which the QB7 does not support.";

    // Reached when the entry has no problem of its own and is not of the long form, so this text
    // fits only an entry for which processIr() gave nothing.
    return "Nothing audible is left of it once it is shaped for the unit.";
}

std::optional<Bytes> CabIrImporter::processIr (const IrImportEntry& entry, IrProcessingMode mode, IrOutputFormat format)
{
    using namespace irShaping;

    // Mode and format have no effect on an image that passes through.
    if (entry.status == Status::passThrough)
        return entry.readyImage;

    if (entry.status != Status::loaded || ! isAudible (entry.samples))
        return std::nullopt;

    const auto source = mode == IrProcessingMode::none ? std::span (entry.samples) : skipToOnset (entry.samples);
    // Minimum phase moves the energy towards the start, so it works on a longer piece, 8192
    // samples or 171 ms at 48 kHz. The cut to 2040 samples, 42.5 ms, comes after it and loses less
    // of the sound.
    const auto length = mode == IrProcessingMode::minPhase ? analysedLength : cabSampleCount;

    auto samples = resampleForCab (source, entry.sampleRate, length);
    cutWithFade (samples, length);

    // Skipping ahead and resampling can leave nothing audible. Such samples bypass this step and
    // are refused below.
    if (mode == IrProcessingMode::minPhase && isAudible (samples))
    {
        samples = makeMinimumPhase (samples, samples.size());
        cutWithFade (samples, cabSampleCount);
    }

    if (! isAudible (samples))
        return std::nullopt;

    // This comes after the last step that changes the samples' shape, and before makeCabImage(),
    // which would clip whatever lies beyond full scale.
    limitPeak (samples);
    // The format decides only the type byte; the samples are the same for both.
    const auto type = format == IrOutputFormat::lumiris ? CabImageType::lumiris : CabImageType::standard;
    return makeCabImage (entry.name, type, samples);
}

} // namespace qb7
