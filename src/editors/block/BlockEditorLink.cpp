#include "editors/block/BlockEditorLink.h"

#include "controls/QB7ControlManager.h"
#include "device/link/MidiProcessing.h"
#include "device/ops/DeviceState.h"
#include "editors/pages/ValueCoding.h"
#include "model/EffectManager.h"
#include "model/GlobalConfiguration.h"

namespace qb7
{

namespace
{
/** Polling waits while the hub has this many requests to send. */
constexpr int maxPendingRequests = 50;

/** Set before a new amp type, it makes the amp keep its cabinet. */
constexpr uint16_t ampKeepCabinet = 151;

bool hasChannelNames (int type)
{
    return type == BlockType::controllers || (type >= BlockType::compressor && type <= BlockType::enhancer)
           || type == BlockType::mixer || type == BlockType::synth
           || (type >= BlockType::manytapDelay && type <= BlockType::output4) || type == BlockType::multiplexer
           || type == BlockType::irPlayer || type == BlockType::dynamicDistortion;
}
} // namespace

bool BlockEditorLink::Control::isPolled() const
{
    // Not isShowing(): values should stay current while the window is minimised, or has no peer yet.
    for (auto* component = shownWith; component->getParentComponent() != nullptr;
         component = component->getParentComponent())
        if (! component->isVisible())
            return false;

    return binding->effectId != EffectId::none && binding->parameterId != ParamId::none;
}

BlockEditorLink::BlockEditorLink (const CommContext& context, juce::Component& editor, const DeviceState& state,
                                  juce::UndoManager& history)
    : QB7ComponentComm (context, &editor), device (state), undoManager (history),
      valuesGeneration (context.effects.getValuesGeneration())
{
}

BlockEditorLink::~BlockEditorLink() { jassert (controls.empty()); }

void BlockEditorLink::addControl (KVSEffectParam& binding, juce::Component& shownWith)
{
    controls.push_back ({ &binding, &shownWith, device.getBlockChannel (binding.effectId) });
    binding.addChangeListener (this);
    rebuildObjectSet();
}

void BlockEditorLink::removeControl (KVSEffectParam& binding)
{
    binding.removeChangeListener (this);
    std::erase_if (controls, [&] (const Control& control) { return control.binding == &binding; });
}

void BlockEditorLink::applyInputPreferences()
{
    for (const auto& control : controls)
        qb7::applyInputPreferences (*control.binding, comm.settings);
}

juce::String BlockEditorLink::getChannelNameText (uint16_t effectId, int channel) const
{
    const auto slot = std::ranges::find (slots, effectId, &SlotNames::effectId);
    return slot != slots.end() ? slot->names[channel].trim() : juce::String();
}

//==============================================================================
bool BlockEditorLink::takesAnswerFromElsewhere (const KVSEffectParam& binding) const
{
    return binding.getWaiting() == KVSEffectParam::Waiting::forValue && isAskedElsewhere != nullptr
           && isAskedElsewhere (binding);
}

void BlockEditorLink::tick (bool poll)
{
    processRequestQueue();

    for (const auto& control : controls)
        if (auto& binding = *control.binding; takesAnswerFromElsewhere (binding))
            if (const auto known = comm.effects.getParamValue (binding.effectId, binding.parameterId,
                                                               device.getCurrentChannel (binding.effectId)))
                binding.takeRecord (*known);

    // The values shown belonged to a sound that has gone: each control waits for the new one's.
    if (const auto generation = comm.effects.getValuesGeneration(); generation != valuesGeneration)
    {
        valuesGeneration = generation;

        for (const auto& control : controls)
            if (control.binding->effectId != EffectId::none && control.binding->parameterId != ParamId::none)
                control.binding->awaitValue();

        rebuildObjectSet();
    }

    followScenesAndChannels();

    if (std::exchange (objectSetIsStale, false))
        fillObjectSet();

    // The page shown polls the block's change count too: asked on the ticks of the page's rounds, it goes out once
    // for both, however the rounds began.
    const auto now = getCommTime();
    const auto& intervals = comm.settings.pollIntervals;

    if (poll && comm.hub.getPendingCount() < maxPendingRequests
        && intervals.isFollowingRoundDue (PollInterval::values, lastPollMs, now))
    {
        lastPollMs = now;
        intervals.noteRoundBegun (PollInterval::values, now);
        pollValues();
    }
}

/** A footswitch may change the scene, and with it the blocks' channels and bypass states, long before the change counts
    are read again. What a control shows of the scene or the channel before would take an edit meant for what the user
    does not see, so from the tick on which the device manager has heard of the change it shows what it knows of the
    new ones, or waits for it.
*/
void BlockEditorLink::followScenesAndChannels()
{
    const auto status = device.getPresetStatus();

    if (! status)
        return;

    const auto presetAndScene = std::pair (status->presetNumber, status->scene);
    const auto before = std::exchange (lastPresetAndScene, presetAndScene);
    const auto sceneChanged =
        before && before->first == presetAndScene.first && before->second != presetAndScene.second;
    bool moved = before != presetAndScene;

    for (auto& control : controls)
    {
        auto& binding = *control.binding;
        const auto channel = device.getBlockChannel (binding.effectId);
        const auto channelChanged = std::exchange (control.channel, channel) != channel;

        if (binding.effectId == EffectId::none || binding.parameterId == ParamId::none)
            continue;

        // Each scene holds a bypass state of its own for every block.
        if (sceneChanged && binding.parameterId == ParamId::bypass)
        {
            comm.effects.forgetDeviceValue (binding.effectId, ParamId::bypass);
            binding.awaitValue();
            moved = true;
        }
        else if (channelChanged && channel && binding.getWaiting() != KVSEffectParam::Waiting::forAnswer)
        {
            if (const auto known = comm.effects.getParamValue (binding.effectId, binding.parameterId, *channel))
                binding.takeRecord (*known);
            else
                binding.awaitValue();

            moved = true;
        }
    }

    if (moved && before)
        objectSet.resetAll();
}

void BlockEditorLink::fillObjectSet()
{
    lastPollMs.reset();
    objectSet.clear();

    for (const auto& control : controls)
        if (control.isPolled())
            objectSet.addObject (control.binding->effectId);

    const auto slotIds = device.getPresetStatus().value_or (PresetStatusBlock()).slots;

    for (size_t i = 0; i < slots.size(); ++i)
    {
        if (slots[i].effectId != slotIds[i])
            slots[i] = { slotIds[i], {}, {} };

        if (slotIds[i] != EffectId::none)
            objectSet.addObject (slotIds[i]);
    }
}

void BlockEditorLink::pollValues()
{
    const auto now = getCommTime();
    const ScopedPollRound polling (*this);

    // A query that is still marked as sent was lost or refused, and is repeated once it is overdue.
    for (const auto& control : controls)
        if (auto& binding = *control.binding;
            control.isPolled() && (objectSet.isRefreshDue (&binding) || binding.valuePoll.busy)
            && ! takesAnswerFromElsewhere (binding) && binding.valuePoll.tryBegin (now))
            requestParameterValue (binding.effectId, binding.parameterId);

    for (auto& slot : slots)
        if (hasChannelNames (effectIdToType (slot.effectId))
            && (objectSet.isRefreshDueForId (slot.effectId, slot.poll) || slot.poll.busy) && slot.poll.tryBegin (now))
            requestParameterValue (slot.effectId, ParamId::channelNames);

    objectSet.markAllSeen();
    pollObjectSet();
}

void BlockEditorLink::onParameterUpdate (const ParamValue& record)
{
    comm.effects.setParamValue (device.getCurrentChannel (record.effectId), record);

    for (const auto& control : controls)
        if (auto& binding = *control.binding;
            binding.effectId == record.effectId && binding.parameterId == record.paramId)
            binding.takeRecord (record);
}

void BlockEditorLink::onEditUnconfirmed (const ParameterChange& change, EditAnswer answer)
{
    std::vector<KVSEffectParam*> edited;

    for (const auto& control : controls)
        if (control.binding->effectId == change.effectId && control.binding->parameterId == change.paramId)
            edited.push_back (control.binding);

    const auto typed = ValueCoding::findTypedValue (edited);
    const auto known = comm.effects.getParamValue (change.effectId, change.paramId,
                                                   device.getCurrentChannel (change.effectId));

    // After a refusal, what the device last reported is what it holds. With no word of its own the value is not known
    // (the base has forgotten it), and the control waits for the read that follows.
    // The read that follows counts as the control's poll, so that it is asked again if it is lost too.
    for (auto* binding : edited)
    {
        if (known)
        {
            binding->takeRecord (*known);
        }
        else
        {
            binding->awaitValue();
            binding->valuePoll.markSent (getCommTime());
        }
    }

    if (typed.isNotEmpty())
        juce::NullCheckedInvocation::invoke (
            onValueNotTaken, ValueCoding::describeUnconfirmedValue (
                                 answer, typed, edited.front()->getName().replaceCharacters ("\r\n", "  "),
                                 known ? known->text : juce::String()));

    QB7ComponentComm::onEditUnconfirmed (change, answer);
}

void BlockEditorLink::onNameList (uint16_t effectId, const juce::StringArray& names)
{
    if (const auto slot = std::ranges::find (slots, effectId, &SlotNames::effectId); slot != slots.end())
    {
        slot->poll.busy = false;
        slot->names = names;
    }
}

//==============================================================================
void BlockEditorLink::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    const auto* binding = dynamic_cast<KVSEffectParam*> (source);

    // An edit is reported asynchronously, so its column may have lost its block meanwhile.
    if (binding == nullptr || binding->parameterId == ParamId::none || binding->effectId == EffectId::none)
        return;

    const auto send = [&] (ParamAction action, bool merge) {
        setParameter ({ binding->effectId, binding->parameterId, action, 0.0f }, merge, &undoManager);
    };

    switch (binding->getChangeCode())
    {
        case PARAM_CHANGE_CODE::toggled:
        case PARAM_CHANGE_CODE::valueChanged: sendControlValue (*binding); break;
        case PARAM_CHANGE_CODE::stepUp: send (ParamAction::stepUp, true); break;
        case PARAM_CHANGE_CODE::stepUpFine: send (ParamAction::coarseStepUp, true); break;
        case PARAM_CHANGE_CODE::stepDown: send (ParamAction::stepDown, true); break;
        case PARAM_CHANGE_CODE::stepDownFine: send (ParamAction::coarseStepDown, true); break;
        case PARAM_CHANGE_CODE::resetToDefault: send (ParamAction::setDefault, false); break;
        case PARAM_CHANGE_CODE::valueTyped: sendTypedValue (*binding); break;
        default: return;
    }

    juce::NullCheckedInvocation::invoke (onEdited, binding->effectId);
}

void BlockEditorLink::sendControlValue (const KVSEffectParam& binding)
{
    const auto isAmpType =
        effectIdToType (binding.effectId) == BlockType::amp && binding.parameterId == ParamId::ampType;

    if (isAmpType
        && (std::exchange (comm.settings.cabLock, false) || juce::ModifierKeys::currentModifiers.isShiftDown()))
        setParameter ({ binding.effectId, ampKeepCabinet, ParamAction::setValue, 1.0f }, false, nullptr);

    setParameter (ValueCoding::makeValueChange (binding), true, &undoManager);
}

void BlockEditorLink::sendTypedValue (const KVSEffectParam& binding)
{
    const auto definition = comm.effects.findParamStringList (binding.effectId, binding.parameterId);
    const auto typed = binding.getRequestedValue();

    beginGesture();
    setParameter (ValueCoding::makeTypedChange (binding.effectId, binding.parameterId, typed, definition.get()), false,
                  &undoManager);
    endGesture();
}

void BlockEditorLink::deliverPendingEdits()
{
    for (const auto& control : controls)
        control.binding->dispatchPendingMessages();
}

} // namespace qb7
