#pragma once

#include "device/link/EditAnswer.h"
#include "device/protocol/ParamMessage.h"
#include "model/KVSEffectParam.h"
#include "model/ParamStringList.h"

/** How what a control holds becomes a message for the device, and how the device's records are read. */
namespace qb7::ValueCoding
{

/** The message for a control that was dragged, switched or chosen from. */
ParameterChange makeValueChange (const KVSEffectParam&);

/** The message for a typed number. The definition may be null. */
ParameterChange makeTypedChange (uint16_t effectId, uint16_t paramId, float typed, const ParamStringList* definition);

/** The message for one of the four step codes; nothing for a control that stands for no parameter of the device. */
std::optional<ParameterChange> makeStepChange (const KVSEffectParam&, PARAM_CHANGE_CODE);

/** The message that gives the parameter, in another preset, the value that it has now. */
ParameterChange makeBatchChange (const KVSEffectParam&, const ParamValue& current);

/** What the user typed into one of these controls and waits for the unit to take, as it is shown; or empty. Ask
    before the unit's value is shown again.
*/
juce::String findTypedValue (const std::vector<KVSEffectParam*>&);

/** The word for the user when the unit did not confirm a typed value, by what it answered: a refusal names what it
    holds (`held`, which may be empty when it is not known); without its word on it, the value is read again, and
    what it holds is not known till then.
*/
juce::String describeUnconfirmedValue (EditAnswer, const juce::String& typed, const juce::String& parameterName,
                                       const juce::String& held);

/** How long that word stays. */
inline constexpr int untakenValueNoticeMs = 4000;

/** True for the parameters whose list changes with other parameters, so that only its text identifies a value. */
bool isChosenByText (int blockType, int paramId);

/** Fills in the integer value of the few parameters whose definition does not give it. */
ParamValue completeRecord (ParamValue);

/** Turns the analyser's powers into heights from 0 to 1, keeping the bands that its size parameter asks for. */
std::vector<float> toAnalyserHeights (std::span<const float> powers, int sizeIndex);

} // namespace qb7::ValueCoding
