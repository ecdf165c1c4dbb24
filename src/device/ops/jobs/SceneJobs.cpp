/*
 * Copies and swaps whole scenes, and changes channels or bypass states scene by scene or block by
 * block. Copying and swapping first read the scenes they will write over, then write through
 * SceneWrites, which puts the old contents back if a write fails. The other jobs change the preset
 * step by step, undo nothing and say how far they got. Each job answers with a bool, and explains
 * a failure through the callbacks of its JobContext.
 */
#include "base/Text.h"
#include "device/ops/jobs/DeviceParams.h"
#include "device/ops/jobs/Jobs.h"
#include "device/protocol/EffectIds.h"

namespace qb7
{

namespace
{
// readScene refuses a reply of another size, so the name can be cut from the first 32 of the 80
// bytes without a length check.
constexpr size_t sceneRecordSize = 80, sceneNameLength = 32;
constexpr int numSceneValues = PresetParam::numSceneValueGroups * PresetParam::sceneValuesPerGroup;

/** Everything that belongs to one scene, which the device keeps in three places. */
struct Scene
{
    Bytes record; ///< Starts with the name.
    float outputLevel = 0.0f;
    std::array<uint32_t, numSceneValues> values {};
};

/** The values are visited across the groups: the first of each, then the second of each. */
int getSceneValueParam (int scene, int index)
{
    // With 3 groups, for example, indices 0, 1 and 2 are position 0 of groups 0, 1 and 2, and
    // index 4 is position 1 of group 1.
    const auto group = index % PresetParam::numSceneValueGroups;
    const auto position = index / PresetParam::numSceneValueGroups;

    // Within a group the scenes follow one another, so each group spans numPresetScenes *
    // sceneValuesPerGroup parameters.
    return PresetParam::firstSceneValue + (group * numPresetScenes + scene) * PresetParam::sceneValuesPerGroup
           + position;
}

uint16_t getSceneLevelParam (int scene) { return uint16_t (DeviceParam::firstSceneLevel + scene); }

// Gives a whole scene or nothing: one missing answer discards the rest, so that no incomplete
// scene is written back later.
std::optional<Scene> readScene (DeviceSession& session, int sceneIndex)
{
    const auto reply = session.ask (session.codec.buildRequest (EffectId::none, 0, ParamAction::readScene,
                                                                paramDataFromU32 (uint32_t (sceneIndex))));

    if (! reply || reply->data.size() != sceneRecordSize)
        return std::nullopt;

    const auto level = session.queryValue (EffectId::output1, getSceneLevelParam (sceneIndex));

    if (! level)
        return std::nullopt;

    Scene scene { reply->data, *level };

    for (int index = 0; index < numSceneValues; ++index)
    {
        const auto value = session.queryPresetValue (getSceneValueParam (sceneIndex, index));

        if (! value)
            return std::nullopt;

        scene.values[size_t (index)] = *value;
    }

    return scene;
}

// Stops at the first failure, which can leave the scene with a mix of old and new parts; only
// another complete write settles it.
bool writeScene (DeviceSession& session, int sceneIndex, const Scene& scene)
{
    auto data = paramDataFromU32 (uint32_t (sceneIndex));
    append (data, scene.record);

    // The request carries the scene index followed by the record. The name is then sent on its own
    // as well, taken from the same record so that the two agree.
    if (! session.tell (session.codec.buildRequest (EffectId::none, 0, ParamAction::writeScene, data))
        || ! session.sendSceneName (sceneIndex, textFromLatin1 (ByteSpan (scene.record).first (sceneNameLength)))
        || ! session.sendParamAndWait ({ EffectId::output1, getSceneLevelParam (sceneIndex), ParamAction::setNormalised,
                                         scene.outputLevel }))
        return false;

    for (int index = 0; index < numSceneValues; ++index)
        if (! session.setPresetValue (getSceneValueParam (sceneIndex, index), float (scene.values[size_t (index)])))
            return false;

    return true;
}

juce::String describeScene (int sceneIndex) { return "scene " + juce::String (sceneIndex + 1); }

/** Writes scenes in turn, each read before, so that a job that fails part way can put back what it wrote over. */
class SceneWrites
{
public:
    explicit SceneWrites (const JobContext& context) : job (context) {}

    /** What goes into the scene is named for the user: "scene 2's settings". */
    bool write (int sceneIndex, const Scene& before, const Scene& content, const juce::String& contentName)
    {
        // Listed before anything is sent, since a write that fails may still have changed part of
        // the scene, which then has to be put back too.
        auto& entry = written.emplace_back (Written { sceneIndex, before, contentName, false });
        entry.whole = writeScene (job.session, sceneIndex, content);
        return entry.whole;
    }

    /** Tries a few times, as a device that has just stopped answering may well answer again in a moment. */
    bool failPartWay (const juce::String& whenAllIsBack)
    {
        constexpr int rounds = 3;

        // Each round runs from the last entry to the first, so erasing entry i does not shift
        // those still to be visited. A scene that fails again stays listed for the next round.
        for (int round = 0; round < rounds && ! written.empty() && ! job.session.shouldStop(); ++round)
            for (auto i = written.size(); i-- > 0;)
                if (writeScene (job.session, written[i].sceneIndex, written[i].before))
                    written.erase (written.begin() + (std::ptrdiff_t) i);

        const auto left = describe (written);

        // The callback owns a copy of the list, because this object ends with the job. Each call
        // tries the remaining scenes once, drops those put back and returns a line for each of the
        // others, so an empty result means that all are back.
        if (! written.empty())
            Jobs::holdPutBack (job, left, [stillWritten = written] (DeviceSession& session) mutable
            {
                for (auto i = stillWritten.size(); i-- > 0;)
                    if (writeScene (session, stillWritten[i].sceneIndex, stillWritten[i].before))
                        stillWritten.erase (stillWritten.begin() + (std::ptrdiff_t) i);

                return describe (stillWritten);
            });

        juce::NullCheckedInvocation::invoke (job.setFailureNote,
                                             left.isEmpty() ? whenAllIsBack
                                                            : "Not all of it could be put back as it was:\n"
                                                                  + left.joinIntoString ("\n"));
        // Always false, so that a job can return this call as its own result.
        return false;
    }

private:
    struct Written
    {
        int sceneIndex;
        Scene before;
        juce::String contentName;
        bool whole;
    };

    static juce::StringArray describe (const std::vector<Written>& scenes)
    {
        juce::StringArray lines;

        for (const auto& scene : scenes)
            lines.add ("Scene " + juce::String (scene.sceneIndex + 1) + (scene.whole ? " holds " : " may hold part of ")
                       + scene.contentName + ".");

        return lines;
    }

    const JobContext& job;
    std::vector<Written> written;
};

/** A change that fails in one of the scenes is not undone in those before it, which hold what the user asked for;
    but the user learns which they are, and the scene that was playing plays again.
*/
template <typename Change>
bool changeInAllScenes (const JobContext& job, Change change)
{
    auto& session = job.session;
    // Asked before any scene is selected, as the job could not find its way back afterwards.
    const auto current = session.queryPresetValue (PresetParam::scene);

    if (! current)
    {
        juce::NullCheckedInvocation::invoke (job.setFailureNote, "No scene was changed.");
        return false;
    }

    for (int scene = 0; scene < numPresetScenes; ++scene)
    {
        if (session.selectScene (scene) && change())
            continue;

        // The index of the failed scene equals the number of scenes done before it: 0 keeps this
        // text, 2 gives "scenes 1 and 2", 3 gives "scenes 1 to 3".
        juce::String note ("No scene was changed.");

        if (scene == 1)
            note = "Only scene 1 was changed.";
        else if (scene > 1)
            note = "Only scenes " + juce::String (scene - 1 > 1 ? "1 to " : "1 and ") + juce::String (scene)
                   + " were changed.";

        // Only if the way back fails is the playing scene in doubt, and the read-back has to
        // settle that. The callback runs after this function has returned, so it captures the
        // scene by value.
        if (! session.selectScene (int (*current)))
            juce::NullCheckedInvocation::invoke (
                job.setReadBackNote,
                [sceneBefore = int (*current)] (const PresetState* found)
                {
                    // Without a state to compare, the note can only say "may"; when the scene
                    // turns out to be the right one, the empty string adds nothing.
                    if (found == nullptr)
                        return "The preset may now be on another scene than " + describeScene (sceneBefore) + ".";

                    return found->status.scene == sceneBefore
                               ? juce::String()
                               : "The preset is now on " + describeScene (found->status.scene) + " rather than "
                                     + describeScene (sceneBefore) + ".";
                });

        juce::NullCheckedInvocation::invoke (job.setFailureNote, note);
        return false;
    }

    return session.selectScene (int (*current));
}
} // namespace

bool Jobs::setChannelInAllScenes (const JobContext& job)
{
    const auto& block = job.getArguments<Arguments::Block>();
    return changeInAllScenes (job, [&] { return job.session.selectBlockChannel (block.effectId, block.channel); });
}

bool Jobs::setBypassInAllScenes (const JobContext& job)
{
    const auto& bypass = job.getArguments<Arguments::Bypass>();
    return changeInAllScenes (job, [&] { return job.session.setBypass (bypass.effectId, bypass.bypassed); });
}

bool Jobs::bypassAllBlocks (const JobContext& job)
{
    const auto status = job.session.readPresetStatus();

    if (! status)
    {
        juce::NullCheckedInvocation::invoke (job.setFailureNote, "No block was changed.");
        return false;
    }

    juce::StringArray changed;

    for (const auto effectId : status->slots)
    {
        if (effectId < EffectId::input1 || effectId > EffectId::fourCableMethod)
            continue;

        // The argument decides the state, so the same job also switches bypass off when bypassed
        // is false.
        if (! job.session.setBypass (effectId, job.getArguments<Arguments::Bypass>().bypassed))
        {
            // For index -1 JUCE returns an empty string, which below means that nothing was
            // changed. After A, B and C, last is C and names is "A, B and C"; after A alone the
            // list is left empty, hence "was".
            const auto last = changed.strings.removeAndReturn (changed.size() - 1);
            const auto names = changed.isEmpty() ? last : changed.joinIntoString (", ") + " and " + last;

            juce::NullCheckedInvocation::invoke (job.setFailureNote,
                                                 last.isEmpty() ? juce::String ("No block was changed.")
                                                                : "Only " + names + (changed.isEmpty() ? " was" : " were")
                                                                      + " changed.");
            return false;
        }

        changed.add (effectIdToName (effectId));
    }

    return true;
}

bool Jobs::copyScene (const JobContext& job)
{
    const auto& copy = job.getArguments<Arguments::SceneCopy>();
    const auto source = readScene (job.session, copy.source);
    const auto nothingCopied = [&]
    {
        juce::NullCheckedInvocation::invoke (job.setFailureNote, "Nothing was copied.");
        return false;
    };

    if (! source)
        return nothingCopied();

    std::vector<std::pair<int, Scene>> targets;

    // All targets are read before the first write, so a failed read can still report that nothing
    // was copied. Bit n selects scene index n: a mask of 5 picks indices 0 and 2, which the user
    // knows as scenes 1 and 3.
    for (int target = 0; target < numPresetScenes; ++target)
    {
        if ((copy.targetMask & (1u << target)) == 0)
            continue;

        auto before = target == copy.source ? source : readScene (job.session, target);

        if (! before)
            return nothingCopied();

        targets.emplace_back (target, std::move (*before));
    }

    SceneWrites writes (job);

    for (const auto& [target, before] : targets)
        if (! writes.write (target, before, *source, describeScene (copy.source) + "'s settings"))
            return writes.failPartWay ("Nothing was copied: every scene holds its own settings again.");

    return true;
}

bool Jobs::swapScenes (const JobContext& job)
{
    const auto& swap = job.getArguments<Arguments::SceneSwap>();
    const auto first = readScene (job.session, swap.first);
    // Both scenes must be in memory before the first write, which replaces the first scene's
    // contents on the device.
    const auto second = first ? readScene (job.session, swap.second) : std::nullopt;

    if (! second)
    {
        juce::NullCheckedInvocation::invoke (job.setFailureNote, "Nothing was swapped.");
        return false;
    }

    SceneWrites writes (job);

    // A failed first write skips the second, and failPartWay then supplies the false result.
    return (writes.write (swap.first, *first, *second, describeScene (swap.second) + "'s settings")
            && writes.write (swap.second, *second, *first, describeScene (swap.first) + "'s settings"))
        || writes.failPartWay ("Nothing was swapped: scenes " + juce::String (swap.first + 1) + " and "
                               + juce::String (swap.second + 1) + " hold their own settings again.");
}

} // namespace qb7
