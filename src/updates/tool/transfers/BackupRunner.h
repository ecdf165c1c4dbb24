#pragma once

#include "updates/tool/ToolAlerts.h"
#include "updates/tool/device/kbDevice.h"

namespace qb7
{

/** Asks the unit for the dumps of a backup one at a time, checks each, and writes them to files.

    However a backup ends, what has been received is saved, and it is only called complete when every file is on disk
    and has been read back whole. Only whole dumps are kept: a damaged one is asked for again.
    Message thread only.
*/
class BackupRunner
{
public:
    /** Silence is asked about again after a pause, this many times. An answer that came damaged or short is asked
        for again at once, and uses up none of these (see RequestTries). What each such answer brought is kept, so
        that a dump can be put together from answers that each lost a few of its frames.
    */
    static constexpr int maxRetries = 3;
    static constexpr int64_t retryDelayMs = 1501;

    BackupRunner (MidiProcessing&, kbDevice&, Prompts&);
    ~BackupRunner();

    /** Asks the unit for nothing when the folder cannot be made, and says so once: no file could be kept. */
    void start (const BackupPlan&, const juce::File& folder);

    /** False for the folder that the last start found unusable, until another is tried. */
    bool canSaveIn (const juce::File& folder) const { return folder != unusableFolder; }

    /** Takes effect when the dump that is on its way has arrived. */
    void cancel() { cancelPending = isBusy(); }

    /** Ends a backup here and now. */
    void interrupt (Interruption);
    void tick();

    bool isBusy() const { return current.has_value(); }
    double getProgress() const;
    juce::String getProgressText() const;

private:
    void requestNext();
    void sendRequest();
    void dumpReceived (const Bytes& dump);

    /** The whole dump, once the answers to the current request so far are enough to put it together. */
    std::optional<std::vector<Bytes>> mergeWithEarlierAnswers();
    void endCancelled();
    void endTimedOut (const juce::String& failure);
    void endDisconnected();

    /** Saves what there is of the current file, and returns the sentence that says so. */
    juce::String endEarly();
    bool writeReceivedDump (bool isPartial);

    MidiProcessing& hub;
    kbDevice& device;
    Prompts& prompts;

    juce::File receiveFolder, unusableFolder;
    std::optional<BackupRequest> current;
    SysExTransaction::Ptr receiveRequest;
    Bytes receivedData;
    int dumpsReceived = 0; ///< In receivedData.
    std::optional<int64_t> retryAt;
    RequestTries tries { maxRetries + 1 };
    std::vector<std::vector<Bytes>> answers; ///< The dump frames of each answer to the current request.
    std::optional<int> announcedFrames;
    bool cancelPending = false, isAnyFileLost = false, isQuitting = false;
};

} // namespace qb7
