#include "device/ops/PresetStateReading.h"
#include "device/ops/jobs/DeviceParams.h"
#include "device/ops/jobs/Jobs.h"
#include "device/protocol/EffectIds.h"

namespace qb7
{

namespace
{
/** The polled number can be a preset or two behind, since polling rests while operations are queued. */
std::optional<int> readCurrentPresetNumber (DeviceSession& session)
{
    const auto status = session.readPresetStatus();
    return status ? std::optional (status->presetNumber) : std::nullopt;
}

/** A block that the device doesn't have, or a channel that it won't reset, is no reason to stop. */
bool resetEveryChannel (DeviceSession& session, uint16_t effectId)
{
    const auto record = session.readBlockRecord (effectId);

    for (int channel = 0; record && channel < record->numChannels && session.wasLastRequestAnswered(); ++channel)
    {
        session.selectBlockChannel (effectId, channel);

        if (session.wasLastRequestAnswered())
            session.resetBlockChannel (effectId);
    }

    return session.wasLastRequestAnswered();
}

bool setInStoredPreset (DeviceSession& session, int preset, const Arguments::BatchSet& batch, int numChannels)
{
    const auto effectId = batch.change.effectId;
    const auto channelBefore = session.loadPreset (preset) ? session.queryBlockChannel (effectId) : std::nullopt;

    if (! channelBefore)
        return false;

    const auto first = batch.channel == everyChannel ? 0 : batch.channel;
    const auto last = batch.channel == everyChannel ? numChannels - 1 : batch.channel;

    for (auto channel = first; channel <= last; ++channel)
        if (! session.selectBlockChannel (effectId, channel)
            || ! session.ask (session.codec.buildParameterChange (batch.change)))
            return false;

    return session.selectBlockChannel (effectId, *channelBefore) && session.storePreset (preset);
}

/** For a batch that could not take the device back to the preset and scene that it was on: the device may be on the
    preset that failed, with the change made there but not stored, on the last one stored, or back after all.
*/
ReadBackNote describeWhereTheBatchLeftTheDevice (const PresetStatusBlock& before, int failedPreset)
{
    return [presetBefore = before.presetNumber, sceneBefore = before.scene, failedPreset] (const PresetState* found)
    {
        const auto presetBeforeText = formatPresetLocation (presetBefore);

        if (found == nullptr)
            return "The QB7 may not be back on preset " + presetBeforeText + ".";

        const auto& status = found->status;

        if (status.presetNumber == presetBefore)
            return status.scene == sceneBefore ? juce::String()
                                               : "The QB7 is back on preset " + presetBeforeText + ", but on scene "
                                                     + juce::String (status.scene + 1) + ".";

        auto said = "The QB7 is on preset " + formatPresetLocation (status.presetNumber);

        if (status.presetName.isNotEmpty())
            said << " " << status.presetName.quoted();

        if (status.presetNumber == failedPreset && status.edited)
            said << ", perhaps with the change made but not stored";

        return said + ".";
    };
}
} // namespace

bool Jobs::revertPreset (const JobContext& job)
{
    job.setProgressText ("Reverting preset...");

    auto& session = job.session;
    const auto preset = readCurrentPresetNumber (session);
    const auto setting = preset ? session.queryInteger (EffectId::global, DeviceParam::ignoreRedundantPresetChange)
                                : std::nullopt;

    if (! setting)
        return false;

    if (*setting == 0)
        return session.loadPreset (*preset);

    const auto changeSetting = [&] (uint32_t value)
    {
        return session.codec.buildParameterChange ({ EffectId::global, DeviceParam::ignoreRedundantPresetChange,
                                                     ParamAction::setValue, float (value) });
    };

    const auto reverted = session.tell (changeSetting (0)) && session.loadPreset (*preset);

    // It is the user's setting, so it goes back whatever became of the rest.
    if (session.tell (changeSetting (*setting)))
        return reverted;

    session.sendWithoutWaiting (changeSetting (*setting));
    return false;
}

bool Jobs::clearPreset (const JobContext& job)
{
    job.setProgressText ("Clearing preset...");

    auto& session = job.session;
    const auto preset = readCurrentPresetNumber (session);

    if (! preset)
        return false;

    for (int slot = 0; slot < numBlockSlots; ++slot)
        if (! session.setPresetValue (PresetParam::firstSlot + slot, EffectId::none))
            return false;

    if (! resetEveryChannel (session, EffectId::controllers) || ! resetEveryChannel (session, EffectId::performance)
        || ! session.tell (session.codec.buildSetPresetName (uint32_t (*preset), DeviceState::emptyName)))
        return false;

    for (int scene = 0; scene < numPresetScenes; ++scene)
        if (! session.sendSceneName (scene, {}))
            return false;

    return true;
}

bool Jobs::batchSetParameter (const JobContext& job)
{
    const auto& batch = job.getArguments<Arguments::BatchSet>();

    if (batch.presets.empty())
        return true;

    auto& session = job.session;
    const auto before = session.readPresetStatus();
    const auto block = before ? session.readBlockRecord (batch.change.effectId) : std::nullopt;

    if (! block)
    {
        juce::NullCheckedInvocation::invoke (job.setFailureNote, "No preset was changed.");
        return false;
    }

    const auto returnToPresetBefore = [&]
    { return session.loadPreset (before->presetNumber) && session.selectScene (before->scene); };

    for (int index = 0; const auto preset : batch.presets)
    {
        job.setProgressText (juce::String::formatted ("Updating preset %.3d (%d of %d)...", preset, ++index,
                                                      int (batch.presets.size())));

        if (setInStoredPreset (session, preset, batch, block->numChannels))
            continue;

        // What was set in the preset that failed was never stored, and goes with it.
        const auto describe = [] (std::span<const int> presets)
        {
            juce::StringArray locations;

            for (const auto number : presets)
                locations.add (formatPresetLocation (number));

            return locations.joinIntoString (", ");
        };

        const auto done = std::span (batch.presets).first (size_t (index - 1));
        const auto notDone = std::span (batch.presets).subspan (size_t (index - 1));
        auto note = done.empty() ? juce::String ("No preset was changed.")
                                 : "Changed and stored: " + describe (done) + "\nNot changed: " + describe (notDone);

        if (! returnToPresetBefore())
            juce::NullCheckedInvocation::invoke (job.setReadBackNote,
                                                 describeWhereTheBatchLeftTheDevice (*before, preset));

        juce::NullCheckedInvocation::invoke (job.setFailureNote, note);
        return false;
    }

    return returnToPresetBefore();
}

bool Jobs::readPresetState (const JobContext& job)
{
    job.setProgressText ("Reading the current preset...");

    // After a failure the device may have gone quiet for a while, and it may be playing another preset than the one
    // that the panels show. Every panel would take the old one's name and the new one's values, so it is worth the
    // wait; and one that stays quiet leaves the panels knowing nothing rather than something wrong.
    for (int attempt = 0; attempt < readBackAttempts && ! job.session.shouldStop(); ++attempt)
    {
        const auto editsBefore = job.state.countConfirmedEdits();

        if (auto picture = job.afterFailure ? PresetStateReading::readAll (job.session)
                                            : PresetStateReading::readStatusAndBlocks (job.session))
        {
            picture->editsConfirmedBeforeStatus = editsBefore;
            job.state.setPresetState (std::move (picture));
            return true;
        }
    }

    if (! job.session.shouldStop())
        job.state.setPresetState (std::nullopt);

    return true;
}

} // namespace qb7
