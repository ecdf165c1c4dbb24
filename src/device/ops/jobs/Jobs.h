#pragma once

#include "device/ops/DeviceServices.h"
#include "device/ops/DeviceState.h"
#include "device/ops/jobs/DeviceSession.h"
#include "device/ops/steps/Step.h"

namespace qb7
{

struct ParamStringList;

/** The exchanges that are too long for a single step's request, and so run on a worker thread. */
enum class Job
{
    readAllDefinitions = 2,
    readDefinitions = 3,
    readPresetNames = 4,
    readCabinetNames = 5,
    setChannelInAllScenes = 6,
    setBypassInAllScenes = 7,
    bypassAllBlocks = 8,
    copyScene = 9,
    swapScenes = 10,
    readBlockLibrary = 11,
    copyBlocks = 12,
    pasteBlock = 13,
    moveBlock = 14,
    pasteChannel = 15,
    copyChannelToAll = 16,
    copyChannelToAnother = 17,
    swapChannels = 18,
    resetChannels = 19,
    revertPreset = 20,
    clearPreset = 21,
    listPresetsAndScenes = 22,
    importEffectXml = 23,
    batchSetParameter = 24,
    readPresetState = 25
};

/** What a job works with, on its worker thread. It puts its results straight into the state and the stores, and only
    once it has them all.
*/
struct JobContext
{
    DeviceSession& session;
    DeviceState& state;
    const DeviceServices& services;

    /** The step that started the job, which decides where the results go when several share it. */
    Step step;
    const OperationArguments& arguments;
    std::function<void (const juce::String&)> setProgressText;

    /** From 0 to 1, for a job that can tell how far it has got. */
    std::function<void (double)> setProgress;

    /** For a job that fails part way: what the user should know of what it left behind, for the failure's alert. */
    std::function<void (const juce::String&)> setFailureNote;

    /** For a job that fails part way unsure of where it left the device: what to say of it after the read-back. */
    std::function<void (ReadBackNote)> setReadBackNote;

    /** The one that runs the job, which would also put back what a failure of it left. */
    Operation operation {};

    /** The job reads back what the operation left when it failed. */
    bool afterFailure = false;

    template <typename Arguments>
    const Arguments& getArguments() const
    {
        return std::get<Arguments> (arguments);
    }
};

/** Nothing for a step that runs no job. */
std::optional<Job> getJobForStep (Step);

/** False when the job could not do what it was for. */
[[nodiscard]] bool runJob (Job, const JobContext&);

/** The global block has many parameters that the editor never shows, and whose definitions it doesn't read. */
bool isParamWanted (int blockType, int paramId);

/** Whether the device is asked for a text for each value of the definition, from its minimum to its maximum. */
bool listsValueTexts (const ParamStringList&);

namespace Jobs
{
    // ReadingJobs.cpp
    bool readAllDefinitions (const JobContext&);
    bool readDefinitions (const JobContext&);
    bool readPresetNames (const JobContext&);
    bool readCabinetNames (const JobContext&);
    bool readBlockLibrary (const JobContext&);
    bool listPresetsAndScenes (const JobContext&);

    /** Gives the state the preset that the device now plays, so that every panel shows the sound that an operation
        brought, or left after failing, as soon as it has ended, rather than the one before it until the next poll.
        It reads the status and the blocks, in a picture marked partly read, and the poller goes on from there for
        the rest; after a failure it reads it all, as the alert says what it found. Never fails: a device that stays
        silent through readBackAttempts reads leaves the state with no current preset, until the poll finds it.
    */
    bool readPresetState (const JobContext&);

    /** A silent device costs a request's time-out for each. */
    inline constexpr int readBackAttempts = 10;

    // BlockJobs.cpp
    bool copyBlocks (const JobContext&);
    bool pasteBlock (const JobContext&);
    bool moveBlock (const JobContext&);
    bool pasteChannel (const JobContext&);
    bool copyChannelToAll (const JobContext&);
    bool copyChannelToAnother (const JobContext&);
    bool swapChannels (const JobContext&);
    bool resetChannels (const JobContext&);

    // SceneJobs.cpp
    bool setChannelInAllScenes (const JobContext&);
    bool setBypassInAllScenes (const JobContext&);
    bool bypassAllBlocks (const JobContext&);
    bool copyScene (const JobContext&);
    bool swapScenes (const JobContext&);

    // PresetJobs.cpp
    bool revertPreset (const JobContext&);
    bool clearPreset (const JobContext&);
    bool batchSetParameter (const JobContext&);

    // Jobs.cpp
    /** Takes the place of the operation's own job when it is given Arguments::PutBack. What is still left is held
        again, to be offered again.
    */
    bool putBack (const JobContext&);

    /** For a job that failed part way and could not put back what it wrote over. */
    void holdPutBack (const JobContext&, juce::StringArray whatIsLeft,
                      std::function<juce::StringArray (DeviceSession&)> write);
} // namespace Jobs

} // namespace qb7
