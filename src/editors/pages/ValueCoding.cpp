/*
 * Translates between what editor controls hold and what the device's messages carry. In one
 * direction, a drag, a typed number, a step or a copy to other presets becomes a ParameterChange,
 * where the action tells how the value is to be read. In the other, records get a missing integer
 * value, analyser powers become drawing heights, and an unconfirmed edit becomes a sentence for
 * the user. Block type and parameter id pick the special cases, and nothing is kept between calls.
 */
#include "editors/pages/ValueCoding.h"

#include "base/Text.h"
#include "controls/dropdowns/QB7DropDownCtrl.h"
#include "controls/switches/ZnToggleCtrl.h"
#include "device/protocol/ParameterNames.h"

namespace qb7::ValueCoding
{
namespace
{

constexpr bool isBetween (int id, int first, int last) { return id >= first && id <= last; }

// Gives the index of the first text that reads as the typed number, whose fraction is cut off.
// Without a match, a number above the last text's gives the last index, and anything else gives 0.
// In a list from "-2" to "2", typing 5 gives 4 and typing -7 gives 0.
int findHarmonyIndex (const ParamStringList* definition, float typed)
{
    if (definition == nullptr || definition->texts.isEmpty())
        return 0;

    const auto& texts = definition->texts;
    // A typed number may be far beyond any int, and the device's texts anything at all.
    const auto interval = (int) std::clamp (typed, -1.0e6f, 1.0e6f);

    for (int index = 0; index < texts.size(); ++index)
        if (readInteger (texts[index]) == interval)
            return index;

    return readInteger (texts[texts.size() - 1]) < interval ? texts.size() - 1 : 0;
}

// For these parameters the fine step codes send the same action as the plain ones.
bool hasOnlyWholeSteps (int blockType, int id)
{
    return blockType == BlockType::synth
           && (id == paramId ("SYNTH_SHIFT1") || id == paramId ("SYNTH_SHIFT2") || id == paramId ("SYNTH_SHIFT3"));
}

bool isLooperSwitch (int blockType, int id)
{
    return blockType == BlockType::looper
           && (id == paramId ("LOOPER_RECORD") || id == paramId ("LOOPER_PLAY") || id == paramId ("LOOPER_ONCE")
               || id == paramId ("LOOPER_DUB"));
}

} // namespace

ParameterChange makeValueChange (const KVSEffectParam& control)
{
    using Kind = KVSEffectParam::Edit::Kind;

    const auto edit = control.getEdit();
    // An action code set on the control wins over the kind of its edit, while the value still
    // comes from the edit.
    const auto action = control.actionCode              ? (ParamAction) *control.actionCode
                        : edit.kind == Kind::normalised ? ParamAction::setNormalised
                        : edit.kind == Kind::toggle     ? ParamAction::toggle
                                                        : ParamAction::setValue;

    return { control.effectId, control.parameterId, action, edit.value };
}

ParameterChange makeTypedChange (uint16_t effectId, uint16_t id, float typed, const ParamStringList* definition)
{
    constexpr float topOfScale = 10.0f;
    const auto blockType = effectIdToType (effectId);

    if (blockType == BlockType::pitch && isBetween (id, paramId ("PITCH_HARM1"), paramId ("PITCH_HARM4")))
        return { effectId, id, ParamAction::setValue, (float) findHarmonyIndex (definition, typed) };

    // The typed number counts from 1 and the value sent from 0, so 1 becomes 0. This must precede
    // the scaling below, which works on the shifted number.
    if (blockType == BlockType::cab && (id == ParamId::cabType1 || id == ParamId::cabType2))
        typed -= 1.0f;

    // The 0 to 10 scale is sent as a fraction: 5 becomes 0.5, and 12 is held at 1.
    if (definition != nullptr && definition->getDisplayKind() == DisplayKind::scaled)
        return { effectId, id, ParamAction::setNormalised, std::clamp (typed / topOfScale, 0.0f, 1.0f) };

    // Undoes the factor used for display: with a scale of 100, a typed 50 is sent as 0.5. A zero
    // scale is passed over, as dividing by it would give no finite number.
    if (definition != nullptr && ! juce::exactlyEqual (definition->displayScale, 0.0f))
        typed /= definition->displayScale;

    return { effectId, id, ParamAction::setValue, typed };
}

std::optional<ParameterChange> makeStepChange (const KVSEffectParam& control, PARAM_CHANGE_CODE code)
{
    using enum PARAM_CHANGE_CODE;

    const auto blockType = effectIdToType (control.effectId);
    // An id beyond the block type's own parameters is replaced by the control's dynamic one, if it
    // has one. The check below has to follow, since it must judge the id that would be sent.
    const auto id = control.parameterId < getBlockTypeInfo (blockType).numParameters
                        ? control.parameterId
                        : control.dynamicParamId.value_or (ParamId::none);

    if (id >= firstEditorOnlyParamId)
        return {};

    // A code that is neither of the two up codes is handled as a step down.
    const auto up = code == stepUp || code == stepUpFine;
    const auto otherSize = (code == stepUpFine || code == stepDownFine) && ! hasOnlyWholeSteps (blockType, id);
    const auto action = up ? (otherSize ? ParamAction::coarseStepUp : ParamAction::stepUp)
                           : (otherSize ? ParamAction::coarseStepDown : ParamAction::stepDown);

    return ParameterChange { control.effectId, id, action, 0.0f };
}

ParameterChange makeBatchChange (const KVSEffectParam& control, const ParamValue& current)
{
    const auto edit = control.getEdit();
    ParameterChange change { control.effectId, control.parameterId, ParamAction::setValue, current.value };

    if (edit.kind == KVSEffectParam::Edit::Kind::normalised)
        change.action = ParamAction::setNormalised;

    // Two kinds of control do not use the record's plain value: a toggle sends its own state, and
    // a drop-down sends the record's integer value.
    if (dynamic_cast<const ZnToggleCtrl*> (&control) != nullptr)
        change.value = edit.value;
    else if (dynamic_cast<const QB7DropDownCtrl*> (&control) != nullptr)
        change.value = (float) current.intValue;

    return change;
}

bool isChosenByText (int blockType, int id)
{
    if (blockType == BlockType::multitapDelay)
        return id == paramId ("MULTITAP_FBKSEND") || id == paramId ("MULTITAP_FBKRET");

    // The range test relies on the ids from PITCH_NOTE2 to PITCH_NOTE8 being consecutive.
    return blockType == BlockType::pitch
           && (isBetween (id, paramId ("PITCH_NOTE2"), paramId ("PITCH_NOTE8")) || id == paramId ("PITCH_TONIC"));
}

ParamValue completeRecord (ParamValue record)
{
    const auto blockType = effectIdToType (record.effectId);

    // The position in the list is the value, so "D#" gives 3. A text that is not in the list gives
    // -1.
    if (blockType == BlockType::pitch && record.paramId == paramId ("PITCH_TONIC"))
        record.intValue = juce::StringArray { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" }
                              .indexOf (record.text.trim());
    else if (isLooperSwitch (blockType, record.paramId))
        record.intValue = record.value >= 1.0f ? 1 : 0;

    return record;
}

std::vector<float> toAnalyserHeights (std::span<const float> powers, int sizeIndex)
{
    constexpr float lowestDb = -110.0f, highestDb = 10.0f;
    constexpr size_t fewestBands = 32;

    std::vector<float> heights;

    // Each size index doubles the bands: 0 keeps 32, 3 keeps 256 and 8 keeps 8192. Clamping the
    // index bounds the shift, and the smaller of the two counts keeps first() within the powers
    // supplied.
    for (const auto power : powers.first (std::min (powers.size(), fewestBands << std::clamp (sizeIndex, 0, 8))))
    {
        // A power of 1 is 0 dB and gives 110 / 120, about 0.92. Zero has no finite logarithm, so
        // it goes straight to the floor and a height of 0.
        const auto decibels = power > 0.0f ? std::clamp (10.0f * std::log10 (power), lowestDb, highestDb) : lowestDb;
        heights.push_back ((decibels - lowestDb) / (highestDb - lowestDb));
    }

    return heights;
}

juce::String findTypedValue (const std::vector<KVSEffectParam*>& controls)
{
    // The first control with a waiting text wins, so the order of the list matters when several
    // have one.
    for (const auto* control : controls)
        if (control->getWaitingTypedValue().isNotEmpty())
            return control->getWaitingTypedValue();

    return {};
}

juce::String describeUnconfirmedValue (EditAnswer answer, const juce::String& typed, const juce::String& parameterName,
                                       const juce::String& held)
{
    jassert (answer != EditAnswer::taken);

    // Only this answer leaves open what the unit holds, so `held` is not used here; the remaining
    // answers are worded as a refusal below.
    if (answer == EditAnswer::unknown)
        return "The QB7 did not answer whether it took " + typed + " for " + parameterName + ". " + parameterName
               + " is read again, and shows what the QB7 holds once it answers.";

    return "The QB7 did not take " + typed + " for " + parameterName
           + (held.isNotEmpty() ? ", and holds " + held + "." : ".");
}

} // namespace qb7::ValueCoding
