#include "device/ops/PresetStateReading.h"

#include "device/ops/jobs/DeviceParams.h"
#include "device/ops/jobs/DeviceSession.h"
#include "device/protocol/EffectIds.h"

namespace qb7
{

namespace
{
int toInteger (std::optional<float> value)
{
    return value && std::abs (*value) < 1.0e6f ? int (*value) : 0;
}
} // namespace

bool PresetStateReading::readStatus (DeviceSession& session, PresetState& picture)
{
    const auto status = session.readPresetStatus();

    if (! status)
        return false;

    picture.status = *status;
    return true;
}

bool PresetStateReading::readPresetValues (DeviceSession& session, PresetState& picture)
{
    for (size_t slot = 0; slot < picture.routing.size(); ++slot)
    {
        picture.routing[slot] =
            toInteger (session.queryValue (EffectId::patchControl, uint16_t (PresetParam::firstRouting + slot)));

        if (! session.wasLastRequestAnswered())
            return false;
    }

    for (size_t channel = 0; channel < picture.ampColours.size(); ++channel)
    {
        picture.ampColours[channel] =
            int (session.queryPresetValue (PresetParam::firstAmpColour + int (channel)).value_or (0));

        if (! session.wasLastRequestAnswered())
            return false;
    }

    return true;
}

bool PresetStateReading::readBlocks (DeviceSession& session, PresetState& picture)
{
    const auto read = [&] (uint16_t effectId, BlockStateRecord& record)
    {
        const auto reply = effectId != EffectId::none ? session.readBlockRecord (effectId) : std::nullopt;
        record = reply && reply->effectId == effectId ? *reply : BlockStateRecord();
        return effectId == EffectId::none || session.wasLastRequestAnswered();
    };

    for (size_t slot = 0; slot < picture.blocks.size(); ++slot)
        if (! read (picture.status.slots[slot], picture.blocks[slot]))
            return false;

    return read (EffectId::controllers, picture.controllers);
}

bool PresetStateReading::readBypassStates (DeviceSession& session, PresetState& picture)
{
    for (size_t slot = 0; slot < picture.bypassed.size(); ++slot)
    {
        const auto effectId = picture.status.slots[slot];
        picture.bypassed[slot] =
            effectId != EffectId::none && toInteger (session.queryValue (effectId, ParamId::bypass)) != 0;

        if (effectId != EffectId::none && ! session.wasLastRequestAnswered())
            return false;
    }

    return true;
}

std::optional<PresetState> PresetStateReading::readAll (DeviceSession& session)
{
    PresetState picture;

    if (readStatus (session, picture) && readPresetValues (session, picture) && readBlocks (session, picture)
        && readBypassStates (session, picture))
        return picture;

    return std::nullopt;
}

} // namespace qb7
