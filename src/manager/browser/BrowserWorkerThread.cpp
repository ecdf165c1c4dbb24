/*
 * Reads files and sorts out which presets, cabinets or impulse responses they hold, on a thread of
 * its own so that the caller can go on polling. run() walks the requested paths, scanFile() picks
 * a reader by file extension, and the reader adds entries that match the requested kind. The
 * results gather in a list that the thread fills and its owner counts or takes, so both sides lock
 * the mutex around it. Files without a match add nothing and raise no error.
 */
#include "manager/browser/BrowserWorkerThread.h"

#include "base/Files.h"
#include "device/ops/PresetImport.h"
#include "device/protocol/SysExFiles.h"
#include "device/protocol/SysExScanner.h"
#include "formats/CabDump.h"
#include "formats/CabIrImporter.h"
#include "formats/NameField.h"
#include "formats/PresetTranslator.h"
#include "formats/RawIrFile.h"

namespace qb7
{

namespace
{
using Kind = BrowserEntry::Kind;

struct FileScanner
{
    const juce::File& file;
    const ScanRequest& request;
    std::vector<BrowserEntry> found;

    void add (const juce::String& name, Kind kind, Bytes data = {})
    {
        found.push_back ({ file, name, kind, std::move (data) });
    }

    // Moves from the dump only on success. After false the caller still has the data whole, which
    // scanSysEx() needs to go on and classify it.
    bool addPreset (Bytes& dump)
    {
        PresetTranslator translator;

        if (! isMessageFromCompatibleModel (dump, request.model)
            || ! translator.loadSysexDump (dump, getFrameModel (dump)))
            return false;

        add (translator.getPresetName(), Kind::preset, std::move (dump));
        return true;
    }

    void addCab (Bytes& dump)
    {
        if (const auto image = decodeSysexDump (dump))
        {
            const auto name = isEmptyCabImage (*image) ? juce::String ("EMPTY") : getNameFromNameField (*image);
            const auto kind = isHighResolutionCabData (dump) ? Kind::broadtapCab : Kind::cab;
            add (name, kind, std::move (dump));
        }
    }

    // The first dump of a bundle is its preset and the rest are cabinets, so the loop starts at 1.
    // A scan for broadtapIrs takes neither.
    void scanBundle (ByteSpan data)
    {
        auto bundle = isMessageFromCompatibleModel (data, request.model) ? decodeSysExFile (data, getFrameModel (data))
                                                                         : std::nullopt;

        if (! bundle || bundle->dumps.empty())
            return;

        if (request.kind == ScanKind::presets)
            addPreset (bundle->dumps.front());

        for (size_t i = 1; request.kind == ScanKind::cabs && i < bundle->dumps.size(); ++i)
            addCab (bundle->dumps[i]);
    }

    void scanSysEx (Bytes data)
    {
        const bool wantsPresets = request.kind == ScanKind::presets;

        // Most files are one preset, which needs no classifying.
        if (wantsPresets && addPreset (data))
            return;

        const auto kind = identifySysExFileKind (data);
        const auto model = getFrameModel (data);
        const bool isBroadtap = isHighResolutionCabData (data);
        // Resolution has to match the request: high-resolution data counts for broadtapIrs and the
        // rest for cabs, so a scan for presets accepts neither. Bundles do not go by this flag;
        // scanBundle() makes its own checks.
        const bool wantsTheseCabs = request.kind == (isBroadtap ? ScanKind::broadtapIrs : ScanKind::cabs)
                                    && areModelsCompatible (request.model, model);

        if (kind == SysExFileKind::bundle)
            scanBundle (data);
        else if (kind == SysExFileKind::cab && wantsTheseCabs)
            addCab (data);
        else if (kind == SysExFileKind::cabs && wantsTheseCabs && request.includeBanks)
            for (auto& dump :
                 splitSysExMessages (data, isBroadtap ? SysExFunction::altCabHeader : SysExFunction::cabHeader, model))
                addCab (dump);
        else if (kind == SysExFileKind::presets && wantsPresets && request.includeBanks)
            for (auto& dump : splitSysExMessages (data, SysExFunction::presetHeader, model))
                addPreset (dump);
    }

    void scanRawIr (Bytes data)
    {
        if (! rawIr::readSampleCount (data))
            return;

        const auto name = getIrFileName (data);
        const auto kind = isHighResolutionCabData (data) ? Kind::broadtapRawIr : Kind::rawIr;
        add (name.isEmpty() ? "EMPTY" : name, kind, std::move (data));
    }

    void scanWav()
    {
        // A mono file is listed in whatever mode. A stereo one gives one entry for left or right
        // and two for both, and a file with more channels gives none. The audio itself is not
        // kept, so the entry's data stays empty.
        const auto channels = CabIrImporter::countWavChannels (file);
        const auto name = [&] (int channel) { return CabIrImporter::getWavChannelName (file, channel, channels); };

        if (channels == 1)
            add (name (0), Kind::wavMono);

        if (channels == 2 && request.wavMode != WavMode::right)
            add (name (0), Kind::wavLeft);

        if (channels == 2 && (request.wavMode == WavMode::right || request.wavMode == WavMode::both))
            add (name (1), Kind::wavRight);
    }
};
} // namespace

std::vector<BrowserEntry> scanFile (const juce::File& file, const ScanRequest& request)
{
    FileScanner scanner { file, request, {} };
    const bool wantsAudio = request.kind != ScanKind::presets;

    // A pipe, a device or a socket can have any name, and opening one could keep the scan waiting for ever.
    if (! isRegularFile (file))
        return {};

    if (file.hasFileExtension ("syx"))
        scanner.scanSysEx (loadFile (file).value_or (Bytes()));
    else if (wantsAudio && file.hasFileExtension ("ir"))
        scanner.scanRawIr (loadFile (file).value_or (Bytes()));
    else if (wantsAudio && file.hasFileExtension ("wav"))
        scanner.scanWav();

    // A member of a local is not moved from automatically on return; without the move the entries
    // and their data would be copied.
    return std::move (scanner.found);
}

//==============================================================================
BrowserWorkerThread::BrowserWorkerThread (ScanRequest scan) : Thread ("BrowserWorkerThread"), request (std::move (scan))
{
    startThread();
}

// Waits without a time limit: run() uses the members, which must not be destroyed while it is
// still reading a file.
BrowserWorkerThread::~BrowserWorkerThread() { stopThread (-1); }

int BrowserWorkerThread::getNumEntries() const
{
    const std::scoped_lock lock (mutex);
    return (int) entries.size();
}

// Names the file of the newest entry, which lags behind the one being read when files yield
// nothing. It is empty again after takeEntries(), until another entry is added.
juce::String BrowserWorkerThread::getCurrentFileName() const
{
    const std::scoped_lock lock (mutex);
    return entries.empty() ? juce::String() : entries.back().file.getFileName();
}

std::vector<BrowserEntry> BrowserWorkerThread::takeEntries()
{
    const std::scoped_lock lock (mutex);
    return std::exchange (entries, {});
}

void BrowserWorkerThread::run()
{
    for (const auto& path : request.paths)
    {
        if (threadShouldExit() || ! juce::File::isAbsolutePath (path))
            continue;

        if (const juce::File file (path); file.isDirectory())
            scanFolder (file);
        else
            addEntriesOf (file);
    }

    // Set after a stop as well, since the loop then skips the remaining paths; wasStopped() tells
    // the two endings apart.
    finished = true;
}

void BrowserWorkerThread::scanFolder (const juce::File& folder)
{
    // Folders are listed too, so that a stop is noticed in a tree that has no files.
    for (const auto& child : juce::RangedDirectoryIterator (
             folder, request.recursive, "*", juce::File::findFilesAndDirectories, juce::File::FollowSymlinks::noCycles))
    {
        if (threadShouldExit())
            return;

        if (! child.isDirectory())
            addEntriesOf (child.getFile());
    }
}

void BrowserWorkerThread::addEntriesOf (const juce::File& file)
{
    // The slow part, reading the file, is done before the lock is taken, so a caller asking for
    // the count does not have to wait for it.
    auto found = scanFile (file, request);
    const std::scoped_lock lock (mutex);
    std::ranges::move (found, std::back_inserter (entries));
}

} // namespace qb7
