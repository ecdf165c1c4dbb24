/*
 * Links the steps of an operation to the jobs that run on a worker thread, and runs them. A step
 * is first looked up in a table to find its job, and runJob then hands the context to that job's
 * function, or to putBack when the arguments carry something to restore. A job that can't undo its
 * own writes leaves a put-back in the state through holdPutBack; running that later either
 * finishes it or holds it again with what remains.
 */
#include "device/ops/jobs/Jobs.h"

namespace qb7
{

namespace
{
// Several steps may share a job, which then tells them apart by the context's step:
// readCabinetNames reads the user bank only for readUserCabinets, but the scratchpads for both of
// its steps. A step without a row here runs no job.
constexpr std::pair<Step, Job> jobSteps[] = {
    { Step::readBlockLibrary, Job::readBlockLibrary },
    { Step::readAllDefinitions, Job::readAllDefinitions },
    { Step::readDefinitions, Job::readDefinitions },
    { Step::readPresetNames, Job::readPresetNames },
    { Step::revertPreset, Job::revertPreset },
    { Step::clearPreset, Job::clearPreset },
    { Step::copyScene, Job::copyScene },
    { Step::swapScenes, Job::swapScenes },
    { Step::listPresetsAndScenes, Job::listPresetsAndScenes },
    { Step::readUserCabinets, Job::readCabinetNames },
    { Step::readScratchCabinets, Job::readCabinetNames },
    { Step::setChannelInAllScenes, Job::setChannelInAllScenes },
    { Step::resetChannels, Job::resetChannels },
    { Step::setBypassInAllScenes, Job::setBypassInAllScenes },
    { Step::bypassAllBlocks, Job::bypassAllBlocks },
    { Step::copyBlockToLibrary, Job::copyBlocks },
    { Step::copyBlockToClipboard, Job::copyBlocks },
    { Step::pasteBlock, Job::pasteBlock },
    { Step::moveBlock, Job::moveBlock },
    { Step::copyChannelToClipboard, Job::copyBlocks },
    { Step::pasteChannel, Job::pasteChannel },
    { Step::copyChannelToAll, Job::copyChannelToAll },
    { Step::copyChannelToAnother, Job::copyChannelToAnother },
    { Step::swapChannels, Job::swapChannels },
    { Step::importEffectXml, Job::importEffectXml },
    { Step::batchSetParameter, Job::batchSetParameter },
    { Step::readPresetState, Job::readPresetState },
};
} // namespace

juce::String joinFailureNotes (const juce::String& first, const juce::String& second)
{
    // The line break goes in only between two notes that both have text: "A" and "B" give "A\nB",
    // while "A" and an empty note give just "A".
    return first.isEmpty() || second.isEmpty() ? first + second : first + "\n" + second;
}

std::optional<Job> getJobForStep (Step step)
{
    for (const auto& [jobStep, job] : jobSteps)
        if (jobStep == step)
            return job;

    return std::nullopt;
}

bool runJob (Job job, const JobContext& context)
{
    // This must come before the switch, as a put-back runs under the job of the operation that it
    // restores. Reading the preset state is let through, since it has to show what the device
    // plays now, whatever the arguments hold.
    if (std::holds_alternative<Arguments::PutBack> (context.arguments) && job != Job::readPresetState)
        return Jobs::putBack (context);

    switch (job)
    {
        case Job::readBlockLibrary:      return Jobs::readBlockLibrary (context);
        case Job::readAllDefinitions:    return Jobs::readAllDefinitions (context);
        case Job::readDefinitions:       return Jobs::readDefinitions (context);
        case Job::readPresetNames:       return Jobs::readPresetNames (context);
        case Job::revertPreset:          return Jobs::revertPreset (context);
        case Job::clearPreset:           return Jobs::clearPreset (context);
        case Job::copyScene:             return Jobs::copyScene (context);
        case Job::swapScenes:            return Jobs::swapScenes (context);
        case Job::listPresetsAndScenes:  return Jobs::listPresetsAndScenes (context);
        case Job::readCabinetNames:      return Jobs::readCabinetNames (context);
        case Job::setChannelInAllScenes: return Jobs::setChannelInAllScenes (context);
        case Job::resetChannels:         return Jobs::resetChannels (context);
        case Job::setBypassInAllScenes:  return Jobs::setBypassInAllScenes (context);
        case Job::bypassAllBlocks:       return Jobs::bypassAllBlocks (context);
        case Job::copyBlocks:            return Jobs::copyBlocks (context);
        case Job::pasteBlock:            return Jobs::pasteBlock (context);
        case Job::moveBlock:             return Jobs::moveBlock (context);
        case Job::pasteChannel:          return Jobs::pasteChannel (context);
        case Job::copyChannelToAll:      return Jobs::copyChannelToAll (context);
        case Job::copyChannelToAnother:  return Jobs::copyChannelToAnother (context);
        case Job::swapChannels:          return Jobs::swapChannels (context);
        case Job::importEffectXml:       return true;
        case Job::batchSetParameter:     return Jobs::batchSetParameter (context);
        case Job::readPresetState:       return Jobs::readPresetState (context);
    }

    // Every Job has its case above, so only a value outside the enum gets here, and it counts as a
    // failure.
    return false;
}

// The state keeps write after the job has ended, so it must own whatever it captures. It returns
// what it could not restore, and an empty list means that all is back.
void Jobs::holdPutBack (const JobContext& job, juce::StringArray whatIsLeft,
                        std::function<juce::StringArray (DeviceSession&)> write)
{
    // A refusal would only come again. An edit buffer that nobody knows is one that nothing can be offered for.
    if (const auto preset = job.state.getCurrentPresetNumber(); preset && ! job.session.wasLastAnswerRefused())
        job.state.setHeldPutBack (
            Arguments::PutBack { job.operation, *preset, std::move (whatIsLeft), std::move (write) });
}

bool Jobs::putBack (const JobContext& job)
{
    // A copy, because the context's arguments are const and the list of what is left changes
    // below.
    auto held = job.getArguments<Arguments::PutBack>();
    job.setProgressText ("Putting back what was there before...");

    const auto left = held.write (job.session);

    if (left.isEmpty())
        return true;

    // Only the list is replaced: the operation, preset and write stay the same, so write must bear
    // being run again in full.
    held.whatIsLeft = left;
    job.state.setHeldPutBack (std::move (held));
    juce::NullCheckedInvocation::invoke (job.setFailureNote,
                                         "Not all of it could be put back as it was:\n" + left.joinIntoString ("\n"));
    return false;
}

} // namespace qb7
