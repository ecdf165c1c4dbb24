#include "base/Text.h"
#include "device/ops/jobs/DeviceParams.h"
#include "device/ops/jobs/Jobs.h"
#include "device/protocol/EffectIds.h"

namespace qb7
{

namespace
{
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
    const auto group = index % PresetParam::numSceneValueGroups;
    const auto position = index / PresetParam::numSceneValueGroups;

    return PresetParam::firstSceneValue + (group * numPresetScenes + scene) * PresetParam::sceneValuesPerGroup
           + position;
}

uint16_t getSceneLevelParam (int scene) { return uint16_t (DeviceParam::firstSceneLevel + scene); }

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

bool writeScene (DeviceSession& session, int sceneIndex, const Scene& scene)
{
    auto data = paramDataFromU32 (uint32_t (sceneIndex));
    append (data, scene.record);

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

template <typename Change>
bool changeInAllScenes (DeviceSession& session, Change change)
{
    const auto current = session.queryPresetValue (PresetParam::scene);

    if (! current)
        return false;

    for (int scene = 0; scene < numPresetScenes; ++scene)
        if (! session.selectScene (scene) || ! change())
            return false;

    return session.selectScene (int (*current));
}
} // namespace

bool Jobs::setChannelInAllScenes (const JobContext& job)
{
    const auto& block = job.getArguments<Arguments::Block>();
    return changeInAllScenes (job.session,
                              [&] { return job.session.selectBlockChannel (block.effectId, block.channel); });
}

bool Jobs::setBypassInAllScenes (const JobContext& job)
{
    const auto& bypass = job.getArguments<Arguments::Bypass>();
    return changeInAllScenes (job.session, [&] { return job.session.setBypass (bypass.effectId, bypass.bypassed); });
}

bool Jobs::bypassAllBlocks (const JobContext& job)
{
    const auto status = job.session.readPresetStatus();

    return status && std::ranges::all_of (status->slots, [&] (uint16_t effectId)
    {
        const auto canBeBypassed = effectId >= EffectId::input1 && effectId <= EffectId::fourCableMethod;
        return ! canBeBypassed || job.session.setBypass (effectId, job.getArguments<Arguments::Bypass>().bypassed);
    });
}

bool Jobs::copyScene (const JobContext& job)
{
    const auto& copy = job.getArguments<Arguments::SceneCopy>();
    const auto source = readScene (job.session, copy.source);

    if (! source)
        return false;

    for (int target = 0; target < numPresetScenes; ++target)
        if ((copy.targetMask & (1u << target)) != 0 && ! writeScene (job.session, target, *source))
            return false;

    return true;
}

bool Jobs::swapScenes (const JobContext& job)
{
    const auto& swap = job.getArguments<Arguments::SceneSwap>();
    const auto first = readScene (job.session, swap.first);
    const auto second = first ? readScene (job.session, swap.second) : std::nullopt;

    return second && writeScene (job.session, swap.first, *second) && writeScene (job.session, swap.second, *first);
}

} // namespace qb7
