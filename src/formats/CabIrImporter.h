#pragma once

#include "formats/CabImage.h"

namespace qb7
{

/** The values of the setting IR_PROCESSING_MODE. */
enum class IrProcessingMode
{
    none = 1,
    autoTrim = 2,
    minPhase = 3
};

/** The values of the setting IR_OUTPUT_FORMAT. */
enum class IrOutputFormat
{
    normal = 1,
    lumiris = 2
};

/** One impulse response, read from a file and not yet shaped for the unit. */
struct IrImportEntry
{
    enum class Kind
    {
        unknown,
        sysex,
        rawIr,
        wav
    };

    enum class Status
    {
        loaded = 0,
        missingFile = 1,
        unsupportedExtension = 2,
        invalid = 3,
        passThrough = 4 ///< A Lumiris cabinet, which is in the unit's form already.
    };

    bool isUsable() const { return status == Status::loaded || status == Status::passThrough; }

    /** Whether this is a dump or raw file of the Broadtap form, which the QB7 cannot play. */
    bool isLongForm() const { return kind != Kind::wav && samples.size() == broadtapSampleCount; }

    Kind kind = Kind::unknown;
    Status status = Status::invalid;
    juce::String name;
    double sampleRate = cabSampleRate;
    std::vector<double> samples;
    Bytes readyImage; ///< With the status passThrough.
    juce::String problem; ///< What is wrong with the file when it is refused, as a sentence for the user.
};

/** Reads the bytes of a raw .ir file. */
[[nodiscard]] IrImportEntry parseIrFileData (ByteSpan fileData);

/** The trimmed name of a raw .ir file, which may be empty. */
juce::String getIrFileName (ByteSpan fileData);

/** Turns cabinet dumps, raw .ir files and WAV files into cabinet images. Keeps no state: use it on any thread. */
struct CabIrImporter
{
    /** Reads a .syx, .ir or .wav file, by its extension. Without a name of its own, the entry takes the file's. */
    [[nodiscard]] static IrImportEntry loadFile (const juce::File&, int wavChannel = 0);

    [[nodiscard]] static IrImportEntry loadCabSysex (ByteSpan dump);

    /** Channels count from 0. */
    [[nodiscard]] static IrImportEntry readWavFile (const juce::File&, int channel);

    /** 0 when the file is no readable WAV file. The audio is not read. */
    static int countWavChannels (const juce::File&);

    /** What a channel of a WAV file is listed and imported as: the file's name and, for a stereo file, " (L)" or
        " (R)", the name shortened where it must be so that the two still differ within a cabinet's name field.
    */
    static juce::String getWavChannelName (const juce::File&, int channel, int numChannels);

    /** The cabinet image for an entry; nothing when the entry is unusable or silent. describeProblem() says why. */
    [[nodiscard]] static std::optional<Bytes> processIr (const IrImportEntry&, IrProcessingMode, IrOutputFormat);

    /** Why processIr() gave nothing for this entry, as a sentence for the user. */
    static juce::String describeProblem (const IrImportEntry&);
};

} // namespace qb7
