#pragma once

#include "device/ops/jobs/DeviceSession.h"
#include "manager/ManageServices.h"

namespace qb7
{

enum class ManageJob
{
    writePresets = 1,
    writeCabinets,
    exportPresets,
    exportCabinets,
    resetAmpBlocks,
    exportPresetBlocks
};

constexpr bool isWriting (ManageJob job) { return job == ManageJob::writePresets || job == ManageJob::writeCabinets; }
constexpr bool isReading (ManageJob job) { return job == ManageJob::exportPresets || job == ManageJob::exportCabinets; }

/** The jobs that store what they have done in the device's memory; the others only read it. */
constexpr bool storesInDevice (ManageJob job) { return isWriting (job) || job == ManageJob::resetAmpBlocks; }

/** The jobs that load and store each of their presets in turn, after which the device goes back to the sound that it
    was playing. An export of blocks only reads, and leaves the last preset that it read selected.
*/
constexpr bool loadsPresets (ManageJob job)
{
    return job == ManageJob::writePresets || job == ManageJob::resetAmpBlocks;
}

/** How far a job came with the location that an item writes. A write that went out unanswered, or was cut part of the
    way, may have reached the device's memory all the same; only a refusal says that it did not.
*/
enum class Overwritten
{
    no,
    perhaps,
    yes
};

struct ManageJobItem
{
    int number = 0; ///< The preset or the user cabinet, from 0.

    /** The preset dump or cabinet image to write, or the one that was read. The blank image clears a cabinet. */
    Bytes data;

    juce::String name;       ///< What a written preset is called.
    bool rename = false;     ///< The dump holds another name.
    bool mustFollow = false; ///< The job neither pauses nor finishes early before this item.
    bool done = false;

    /** A job that writes also says this of an item that it could not finish. */
    Overwritten overwritten = Overwritten::no;
};

/** Runs one of the manager's transfers, from its construction until the job ends. Deleting it stops the job at once.

    It tells the user nothing: an item that failed is simply not done. Reading and writing end at the first failure,
    since a later write could destroy the sound that the failed one was to rescue. The owner is on the message thread.
*/
class VornManageThread : private juce::Thread
{
public:
    VornManageThread (const ManageServices&, ManageJob, std::vector<ManageJobItem>);
    ~VornManageThread() override;

    const ManageJob job;

    /** Holds the job before its next item. */
    void setPaused (bool);

    /** A writing job first completes its item and those that must follow; any other ends within moments. */
    void finishEarly();

    struct Progress
    {
        double proportion = 0.0;
        juce::String text;
        std::vector<int> doneNumbers;
    };

    Progress getProgress() const;
    bool hasFinished() const { return finished; }

    /*  Only to be used once it has finished. */
    std::vector<ManageJobItem>& getItems() { return items; }
    const std::vector<ManageJobItem>& getItems() const { return items; }
    bool hasFailed() const { return failed; }

    /** Why the item that failed did: what the device last sent it came damaged, was a refusal, or did not come at all.
        An item can also fail on what the device did answer, such as an amp that no page describes, and then none of
        these holds.
    */
    bool failedOnDamagedAnswer() const { return failedOnDamaged; }
    bool failedOnRefusal() const { return failedOnRefused; }
    bool failedOnSilence() const { return failedUnanswered; }

    /** The device's preset when a job that loadsPresets() began, if it said. */
    std::optional<int> getPresetBefore() const { return presetBefore; }

    /** Whether a preset write has loaded another sound into the edit buffer, or may have. */
    Overwritten getEditBufferChange() const { return editBuffer; }
    juce::Result getLibraryResult() const { return libraryResult; }

private:
    void run() override;
    bool mayStart (const ManageJobItem&);
    bool runItem (ManageJobItem&);
    void showStep (double partOfItem, const juce::String& text);

    bool writePreset (ManageJobItem&);
    bool writeCabinet (ManageJobItem&);
    bool clearCabinet (int slot);
    bool readPreset (ManageJobItem&);
    bool readCabinet (ManageJobItem&);
    bool resetAmpBlock (ManageJobItem&);

    /** After a request that writes the device's memory has failed. */
    Overwritten getOverwrittenByRequest() const;
    bool store (ManageJobItem&);
    bool exportBlocks (int presetNumber);

    const ManageServices services;
    const int presetNumberOffset;
    const juce::String libraryFolderName = juce::Time::getCurrentTime().formatted ("%Y%m%d-%H%M%S");

    DeviceSession session;
    std::vector<ManageJobItem> items;
    size_t position = 0;
    bool failed = false, failedOnDamaged = false, failedOnRefused = false, failedUnanswered = false;
    Overwritten editBuffer = Overwritten::no;
    std::optional<int> presetBefore;
    juce::Result libraryResult = juce::Result::ok();
    std::vector<juce::Uuid> addedEntries;

    mutable std::mutex mutex;
    Progress progress;
    std::atomic<bool> paused { false }, finishingEarly { false }, finished { false };
};

} // namespace qb7
