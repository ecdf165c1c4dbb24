#pragma once

#include "device/protocol/DeviceModels.h"
#include "manager/browser/BrowserEntry.h"

namespace qb7
{

enum class ScanKind
{
    presets = 0,
    cabs = 1,
    broadtapIrs = 2
};

/** The values of the setting WAV_IMPORT_FORMAT: which channels of a stereo file are listed. */
enum class WavMode
{
    left = 1,
    right = 2,
    both = 3
};

struct ScanRequest
{
    ScanKind kind = ScanKind::presets;
    uint8_t model = ModelByte::qb7;
    juce::StringArray paths; ///< Folders and single files.
    bool recursive = true, includeBanks = true;
    WavMode wavMode = WavMode::both;
};

/** What one file holds that the scan is looking for. A file that is damaged or of another kind holds nothing. */
std::vector<BrowserEntry> scanFile (const juce::File&, const ScanRequest&);

/** Runs one scan, from its construction until every path has been visited. Deleting it waits for one file at most. */
class BrowserWorkerThread : private juce::Thread
{
public:
    explicit BrowserWorkerThread (ScanRequest);
    ~BrowserWorkerThread() override;

    /** Returns at once; the scan ends after the file that it is reading. */
    void requestStop() { signalThreadShouldExit(); }
    bool wasStopped() const { return threadShouldExit(); }
    bool hasFinished() const { return finished; }

    int getNumEntries() const;
    juce::String getCurrentFileName() const;
    std::vector<BrowserEntry> takeEntries();

private:
    void run() override;
    void scanFolder (const juce::File&);
    void addEntriesOf (const juce::File&);

    const ScanRequest request;

    mutable std::mutex mutex;
    std::vector<BrowserEntry> entries;
    std::atomic<bool> finished { false };
};

} // namespace qb7
