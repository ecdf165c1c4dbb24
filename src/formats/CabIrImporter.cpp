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

std::unique_ptr<juce::AudioFormatReader> openWav (const juce::File& file)
{
    auto stream = file.existsAsFile() ? file.createInputStream() : nullptr;

    if (stream == nullptr)
        return nullptr;

    std::unique_ptr<juce::AudioFormatReader> reader (juce::WavAudioFormat().createReaderFor (stream.release(), true));

    if (reader != nullptr && reader->numChannels > maxWavChannels)
        return nullptr;

    return reader;
}

/** The reader would make up silence for audio that the header announces and the file lacks. */
bool isWavCutShort (const juce::File& file)
{
    constexpr int riffHeaderSize = 12, chunkHeaderSize = 8;
    constexpr juce::int64 sizeGivenElsewhere = 0xFFFFFFFF;

    juce::FileInputStream in (file);

    for (juce::int64 chunk = riffHeaderSize; in.openedOk() && chunk + chunkHeaderSize <= in.getTotalLength();)
    {
        in.setPosition (chunk);
        const auto isAudio = (uint32_t) in.readInt() == juce::ByteOrder::littleEndianInt ("data");
        const juce::int64 size = (uint32_t) in.readInt();

        if (isAudio)
            return size != sizeGivenElsewhere && size > in.getNumBytesRemaining();

        chunk += chunkHeaderSize + size + (size & 1);
    }

    return true;
}

IrImportEntry loadByExtension (const juce::File& file, int wavChannel)
{
    if (! file.existsAsFile())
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

    if (image->size() == cabImageSize && getCabImageType (*image) == CabImageType::lumiris)
        return { Kind::sysex, Status::passThrough, name, cabSampleRate, {}, std::move (*image) };

    return makeEntry (Kind::sysex, name, readCabSamples (ByteSpan (*image).subspan (nameFieldSize)), cabSampleRate);
}

IrImportEntry CabIrImporter::readWavFile (const juce::File& file, int channel)
{
    const auto reader = openWav (file);

    if (reader == nullptr || ! juce::isPositiveAndBelow (channel, (int) reader->numChannels)
        || reader->lengthInSamples <= 0 || isWavCutShort (file))
        return refuse (Kind::wav);

    std::vector<float> audio ((size_t) std::min (reader->lengthInSamples, maxWavSamples));
    std::vector<float*> destinations ((size_t) channel + 1, nullptr);
    destinations.back() = audio.data();

    if (! reader->read (destinations.data(), (int) destinations.size(), 0, (int) audio.size()))
        return refuse (Kind::wav);

    const auto name = file.getFileNameWithoutExtension();
    return makeEntry (Kind::wav, name, { audio.begin(), audio.end() }, reader->sampleRate);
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
