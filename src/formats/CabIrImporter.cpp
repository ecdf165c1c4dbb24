#include "formats/CabIrImporter.h"

#include "base/Files.h"
#include "formats/CabDump.h"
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

constexpr double silenceLevel = 1.0e-6;
constexpr size_t analysedLength = 8192;
constexpr juce::int64 maxWavSamples = 1 << 20;
constexpr juce::int64 maxDumpFileSize = 16 << 20;

// JUCE's WAV reader never finishes a read whose frame is larger than its buffer, which takes some 1400 channels.
// No impulse response comes anywhere near as many.
constexpr unsigned int maxWavChannels = 64;

IrImportEntry refuse (Kind kind, Status status = Status::invalid)
{
    IrImportEntry entry;
    entry.kind = kind;
    entry.status = status;
    return entry;
}

bool isAudible (std::span<const double> samples)
{
    return std::ranges::all_of (samples, [] (double sample) { return std::isfinite (sample); })
           && irShaping::findPeak (samples) > silenceLevel;
}

IrImportEntry makeEntry (Kind kind, const juce::String& name, std::vector<double> samples, double sampleRate)
{
    if (! isAudible (samples))
        return refuse (kind);

    return { kind, Status::loaded, name, sampleRate, std::move (samples), {} };
}

/** A file whose chunks announce more than it holds. The reader would make up silence for missing audio; and for some
    other chunks it sets aside memory, and spends time, by the announced size, or never gets to their end.
*/
bool isWavCutShort (const juce::File& file)
{
    constexpr juce::int64 riffHeaderSize = 12, chunkHeaderSize = 8, ds64Size = 28;
    constexpr juce::int64 sizeGivenElsewhere = 0xFFFFFFFF;
    const auto named = [] (const char* name) { return (int) juce::ByteOrder::littleEndianInt (name); };

    juce::FileInputStream in (file);

    if (! in.openedOk())
        return true;

    // An RF64 file gives its sizes in a first chunk of its own, as 64-bit numbers.
    const auto isRf64 = in.readInt() == named ("RF64");
    auto end = std::min (in.getTotalLength(), chunkHeaderSize + (juce::int64) (uint32_t) in.readInt());
    juce::int64 rf64AudioSize = 0;

    if (isRf64 && in.setPosition (riffHeaderSize) && in.readInt() == named ("ds64")
        && (uint32_t) in.readInt() >= ds64Size)
    {
        if (const auto riffSize = in.readInt64(); juce::isPositiveAndBelow (riffSize, end - chunkHeaderSize))
            end = chunkHeaderSize + riffSize;

        rf64AudioSize = in.readInt64();
    }

    auto hasAudio = false;

    for (auto chunk = riffHeaderSize; chunk + chunkHeaderSize <= end;)
    {
        in.setPosition (chunk);
        const auto isAudio = in.readInt() == named ("data");
        juce::int64 size = (uint32_t) in.readInt();

        if (isAudio && isRf64 && rf64AudioSize > 0)
            size = rf64AudioSize;
        else if (isAudio && size == sizeGivenElsewhere)
            return false; // the rest of the file, for the reader too

        if (size > in.getTotalLength() - chunk - chunkHeaderSize)
            return true;

        hasAudio = hasAudio || isAudio;
        chunk += chunkHeaderSize + size + (size & 1);
    }

    return ! hasAudio;
}

std::unique_ptr<juce::AudioFormatReader> openWav (const juce::File& file)
{
    // Opening a pipe or a device could wait for ever.
    auto stream = isRegularFile (file) && ! isWavCutShort (file) ? file.createInputStream() : nullptr;

    if (stream == nullptr)
        return nullptr;

    std::unique_ptr<juce::AudioFormatReader> reader (juce::WavAudioFormat().createReaderFor (stream.release(), true));

    if (reader != nullptr && reader->numChannels > maxWavChannels)
        return nullptr;

    return reader;
}

IrImportEntry loadByExtension (const juce::File& file, int wavChannel)
{
    if (! isRegularFile (file))
        return refuse (Kind::unknown, Status::missingFile);

    if (file.hasFileExtension ("syx"))
        return CabIrImporter::loadCabSysex (loadFile (file, maxDumpFileSize).value_or (Bytes()));

    if (file.hasFileExtension ("ir"))
        return parseIrFileData (loadFile (file, maxDumpFileSize).value_or (Bytes()));

    if (file.hasFileExtension ("wav"))
        return CabIrImporter::readWavFile (file, wavChannel);

    return refuse (Kind::unknown, Status::unsupportedExtension);
}
} // namespace

juce::String getIrFileName (ByteSpan fileData)
{
    return readLatin1Name (fileData.first (std::min (fileData.size(), rawIr::nameAreaSize)));
}

IrImportEntry parseIrFileData (ByteSpan fileData)
{
    const auto count = rawIr::readSampleCount (fileData);

    if (! count || *count > (fileData.size() - rawIr::samplesOffset) / rawIr::bytesPerSample)
        return refuse (Kind::rawIr);

    const auto sampleBytes = fileData.subspan (rawIr::samplesOffset, *count * rawIr::bytesPerSample);
    return makeEntry (Kind::rawIr, getIrFileName (fileData), readCabSamples (sampleBytes), cabSampleRate);
}

IrImportEntry CabIrImporter::loadFile (const juce::File& file, int wavChannel)
{
    auto entry = loadByExtension (file, wavChannel);

    if (entry.name.isEmpty())
        entry.name = entry.isUsable() ? file.getFileNameWithoutExtension() : file.getFileName();

    return entry;
}

IrImportEntry CabIrImporter::loadCabSysex (ByteSpan dump)
{
    auto image = decodeSysexDump (dump);

    if (! image || image->size() <= nameFieldSize || isEmptyCabImage (*image))
        return refuse (Kind::sysex);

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
    const auto reader = openWav (file);

    if (reader == nullptr || ! juce::isPositiveAndBelow (channel, (int) reader->numChannels)
        || reader->lengthInSamples <= 0)
        return refuse (Kind::wav);

    std::vector<float> audio ((size_t) std::min (reader->lengthInSamples, maxWavSamples));
    std::vector<float*> destinations ((size_t) channel + 1, nullptr);
    destinations.back() = audio.data();

    if (! reader->read (destinations.data(), (int) destinations.size(), 0, (int) audio.size()))
        return refuse (Kind::wav);

    const auto name = getWavChannelName (file, channel, (int) reader->numChannels);
    return makeEntry (Kind::wav, name, { audio.begin(), audio.end() }, reader->sampleRate);
}

juce::String CabIrImporter::getWavChannelName (const juce::File& file, int channel, int numChannels)
{
    const auto name = file.getFileNameWithoutExtension();

    if (numChannels != 2)
        return name;

    const juce::String mark = channel == 0 ? " (L)" : " (R)";
    return name.substring (0, (int) (nameFieldSize - 1) - mark.length()).trimEnd() + mark;
}

int CabIrImporter::countWavChannels (const juce::File& file)
{
    const auto reader = openWav (file);
    return reader != nullptr ? (int) reader->numChannels : 0;
}

std::optional<Bytes> CabIrImporter::processIr (const IrImportEntry& entry, IrProcessingMode mode, IrOutputFormat format)
{
    using namespace irShaping;

    if (entry.status == Status::passThrough)
        return entry.readyImage;

    if (entry.status != Status::loaded || ! isAudible (entry.samples))
        return std::nullopt;

    const auto source = mode == IrProcessingMode::none ? std::span (entry.samples) : skipToOnset (entry.samples);
    const auto length = mode == IrProcessingMode::minPhase ? analysedLength : cabSampleCount;

    auto samples = resampleForCab (source, entry.sampleRate, length);
    cutWithFade (samples, length);

    if (mode == IrProcessingMode::minPhase && isAudible (samples))
    {
        samples = makeMinimumPhase (samples, samples.size());
        cutWithFade (samples, cabSampleCount);
    }

    if (! isAudible (samples))
        return std::nullopt;

    limitPeak (samples);
    const auto type = format == IrOutputFormat::lumiris ? CabImageType::lumiris : CabImageType::standard;
    return makeCabImage (entry.name, type, samples);
}

} // namespace qb7
