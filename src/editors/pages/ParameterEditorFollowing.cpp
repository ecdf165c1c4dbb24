// The half of ParameterEditor that follows the device: its replies and the device manager's operations.

#include "controls/dials/ParamValueBubble.h"
#include "controls/displays/ZnGraphCtrl.h"
#include "controls/displays/ZnMeterCtrl.h"
#include "device/link/MidiProcessing.h"
#include "editors/RestingOperations.h"
#include "editors/pages/DependentControls.h"
#include "editors/pages/EditDispatcher.h"
#include "editors/pages/PageDisplay.h"
#include "editors/pages/PagePoller.h"
#include "editors/pages/ValueCoding.h"
#include "model/EffectManager.h"
#include "widgets/PanelHost.h"

namespace qb7
{
namespace
{

/** The two parameter ids with which the device is told that a block is being shown. */
constexpr uint16_t shownAsMainBlock = 1, shownAsOtherBlock = 16001;

void announceBlock (QB7ComponentComm& page, uint16_t effectId, uint16_t role)
{
    page.queueRequest (page.codec.buildRequest (effectId, role, ParamAction::showOnDevice, paramDataFromU32 (0)));
}

/** Whether the page and all that hold it are visible, up to a window on the desktop. Unlike isShowing(), this does
    not ask the window system whether that window is minimised, which is a round trip to it on every round. */
bool isVisibleOnDesktop (const juce::Component& page)
{
    for (auto* component = &page; component->isVisible(); component = component->getParentComponent())
        if (component->getParentComponent() == nullptr)
            return component->isOnDesktop();

    return false;
}

/** Whether the user sees the page: a page behind a pop-up panel, as behind Manage or the modifier dialog, asks and
    announces no more than one that is hidden, so that the pop-up's own polls have the line.
*/
bool isOnScreen (const juce::Component& page, const PanelHost& panels)
{
    return isVisibleOnDesktop (page) && ! panels.isBehindPopupPanel (page);
}

} // namespace

void ParameterEditor::tick()
{
    // A preset is read by a poll as well, long after the operation that failed to read one has ended.
    if (context.device.getCurrentPresetNumber().has_value() != presetKnown)
        updateControlsEnabled();

    const auto isRoundDue = [this]
    {
        return effectId != EffectId::none && context.device.isConnected() && poller->isRoundDue()
               && isOnScreen (*this, context.panels);
    };

    // The page's own round may be the first to notice another preset: its values are forgotten before the round asks
    // for them, not after, which would have them all asked once more.
    if (isRoundDue())
        poller->followPreset();

    // The values shown belonged to a sound that has gone, whichever panel noticed it first.
    if (const auto generation = context.effects.getValuesGeneration(); generation != valuesGeneration)
    {
        valuesGeneration = generation;
        awaitAllValues();

        // An operation that replaces the sound has the page read it anew when it ends, and its own requests go first.
        if (! operationRunning)
            rebuildObjectSet();
    }

    if (effectId != EffectId::none && ! operationRunning)
        poller->followChannels();

    // While nothing of the unit's comes through, no meter is read: each waits, and its next reading ends the wait.
    const auto unanswered = context.hub.isUnanswered();

    if (std::exchange (unitUnanswered, unanswered) != unanswered && unanswered)
        awaitLevels();

    // What the user waits to see of a change is asked now, and the rest that follows it may go.
    if (isRoundDue() && poller->poll() && ! operationRunning)
        context.device.noteChangeReadsQueued();

    sendDueAnnouncements();
    processRequestQueue();
}

int ParameterEditor::countWaitsOnScreen() const
{
    if (effectId == EffectId::none || ! isOnScreen (*this, context.panels))
        return 0;

    return (int) std::ranges::count_if (getAllControls(), &KVSEffectParam::isWaiting);
}

void ParameterEditor::rebuildObjectSet()
{
    dispatcher->blockActions.forgetTaps();
    poller->restart();
}

void ParameterEditor::requestParameterValues() { blockAnnouncementDue = true; }

void ParameterEditor::announceOtherBlocks() { otherBlocksAnnouncementDue = true; }

void ParameterEditor::sendDueAnnouncements()
{
    constexpr int numListedModifiers = 16;

    if (effectId == EffectId::none || operationRunning || ! context.device.isConnected()
        || ! isOnScreen (*this, context.panels))
        return;

    if (std::exchange (blockAnnouncementDue, false))
    {
        announceBlock (*this, effectId, shownAsMainBlock);

        if (effectId == EffectId::controllers)
            for (int index = 0; index < numListedModifiers; ++index)
                announceBlock (*this, (uint16_t) (EffectId::modifier1 + index), shownAsOtherBlock);
    }

    if (std::exchange (otherBlocksAnnouncementDue, false))
    {
        std::set<uint16_t> announced { effectId };

        for (const auto* control : bindings.getControls())
            if (announced.insert (control->effectId).second)
                announceBlock (*this, control->effectId, shownAsOtherBlock);
    }
}

void ParameterEditor::awaitAllValues()
{
    for (auto* control : getAllControls())
    {
        if (control->getWaiting() == KVSEffectParam::Waiting::forAnswer)
            control->awaitValue();

        if (auto* graph = dynamic_cast<ZnGraphCtrl*> (control))
            PageDisplay::awaitGraph (*graph);
    }

    awaitLevels();
    refreshControlValues();
}

void ParameterEditor::awaitLevels()
{
    for (auto* meter : PageDisplay::ofKind<ZnMeterCtrl> (getAllControls()))
        meter->awaitValue();
}

void ParameterEditor::refreshControlValues()
{
    std::vector<ParamValue> shown;

    // A typed value waits for the unit's answer, which the value known from before it is not.
    const auto showStored = [&] (KVSEffectParam& binding, uint16_t valueEffectId, uint16_t paramId)
    {
        const auto value = paramId != ParamId::none ? getCurrentValue (valueEffectId, paramId) : std::nullopt;

        if (binding.getWaiting() == KVSEffectParam::Waiting::forAnswer)
            return;

        if (value)
            PageDisplay::applyRecord (*this, binding, shown.emplace_back (*value));
        else if (binding.getWaiting() == KVSEffectParam::Waiting::no && PagePoller::readsFromTheUnit (binding))
            binding.awaitValue();
    };

    for (auto* control : getAllControls())
    {
        if (BlockActions::isSequencerGridHighlight (*control))
        {
            const auto stored = context.effects.getParamValue (control->effectId, control->parameterId, 0);
            PageDisplay::applyRecord (*this, *control, stored.value_or (ParamValue {}));
            PageDisplay::showSequencerGrid (*this, stored ? stored->intValue : 0);
            continue;
        }

        showStored (*control, control->effectId, control->parameterId);
        PageDisplay::updateConditionalVisibility (*this, *control);

        if (auto* secondary = control->getSwitchParam())
            showStored (*secondary, control->effectId, control->secondaryParameterId);
    }

    for (auto* binding : bindings.getHiddenBindings())
        showStored (*binding, binding->effectId, binding->parameterId);

    for (const auto& value : shown)
        updateDependentControls (*this, value);
}

void ParameterEditor::showValue (const ParamValue& record)
{
    PageDisplay::applyRecordToControls (*this, record);

    if (valueBubble != nullptr)
        valueBubble->showRecord (record);

    // Whatever a variant, a page or a table depends on has a hidden binding.
    if (bindings.hasHiddenBinding (record.effectId, record.paramId))
        fillPages();
}

void ParameterEditor::onParameterUpdate (const ParamValue& received)
{
    const auto record = ValueCoding::completeRecord (received);
    const auto getStoredText = [&]
    { return getCurrentValue (record.effectId, record.paramId).value_or (ParamValue {}).text; };
    const auto oldText = getStoredText();

    poller->noteReply (record);
    context.effects.setParamValue (context.device.getCurrentChannel (record.effectId), record);
    showValue (record);

    if (ValueCoding::isChosenByText (effectIdToType (record.effectId), record.paramId) && getStoredText() != oldText)
        PageDisplay::refreshRelatedValueLists (*this, record.effectId);
}

void ParameterEditor::onEditUnconfirmed (const ParameterChange& change, EditAnswer answer)
{
    const auto typed = ValueCoding::findTypedValue (findControlsForParameter (change.effectId, change.paramId));

    // After a refusal, what the device last reported is what it holds. With no word of its own the value is not known
    // (the base has forgotten it), and the control waits for the read that follows.
    const auto known = getCurrentValue (change.effectId, change.paramId);

    // The read that follows counts as the control's poll, so that it is asked again if it is lost too.
    if (known)
        showValue (*known);
    else
        for (auto* control : findControlsForParameter (change.effectId, change.paramId))
        {
            control->awaitValue();
            control->valuePoll.markSent (getCommTime());
        }

    if (typed.isNotEmpty())
    {
        // In the words that the control shows, such as a list's item, where it has them.
        const auto* shown = findControl (change.effectId, change.paramId);
        auto held = shown != nullptr ? shown->getValueText() : juce::String();

        if (held.isEmpty() && known)
            held = known->text;

        context.panels.showBubbleMessage (
            ValueCoding::describeUnconfirmedValue (answer, typed, describeEdit (change), known ? held : juce::String()),
            ValueCoding::untakenValueNoticeMs);
    }

    QB7ComponentComm::onEditUnconfirmed (change, answer);
}

void ParameterEditor::onIndexedValue (uint16_t id, int line, uint32_t stamp)
{
    PageDisplay::showGraphStamp (*this, id, line, stamp);
}

void ParameterEditor::onIndexedData (uint16_t id, int line, std::span<const float> points)
{
    PageDisplay::showGraphData (*this, id, line, points);
}

void ParameterEditor::onParameterFlag (uint16_t id, uint16_t paramId, uint32_t modifierId)
{
    for (auto* control : findControlsForParameter (id, paramId))
    {
        control->modifierPoll.busy = false;
        control->setModifierEnabled (control->modifierAttached && modifierId != 0);
    }
}

void ParameterEditor::onValueSet (uint16_t id, const std::array<float, 4>& levels)
{
    for (auto* meter : PageDisplay::ofKind<ZnMeterCtrl> (findControlsForParameter (id, inputMeterParamId)))
    {
        meter->valuePoll.busy = false;
        meter->setMeterValue (levels.front());
        meter->valueArrived();
    }
}

void ParameterEditor::deviceStatusChanged (OperationStatus status)
{
    using enum OperationStatus;

    // What is read from the sound being left until the unit has changed over is that sound's, and goes too. The values
    // that follow are the new preset's: told so now, the first round of polls does not forget them again, and every
    // page ask them twice.
    if (startsReplacingTheSound (status) || endsReplacingTheSound (status))
    {
        if (const auto presetStatus = context.device.getPresetStatus(); presetStatus && endsReplacingTheSound (status))
            context.effects.followPreset (presetStatus->presetNumber);

        context.effects.forgetDeviceValues();
    }

    if (startsReplacingTheSound (status))
        cancelPendingRequests();

    // Resting would close an open field and so send what was typed, to wherever the operation leaves the device.
    if (startsEditorRest (status))
    {
        dropTypedValues();
        operationRunning = true;
        updateControlsEnabled();
    }
    else if (status == failed || startsEditorRest (OperationStatus ((int) status - 1)))
    {
        operationRunning = false;
        updateControlsEnabled();
    }

    switch (status)
    {
        case queryDeviceVersionEnded:
            codec.model = context.device.getModelByte();
            fillPages();
            break;

        case queryAllParamDefinitionsEnded:
            // Controls take their lists and ranges from the definitions when they are made.
            if (! bindings.getControls().empty())
                rebuildPage();

            break;

        case queryParamDefinitionEnded:
            PageDisplay::refreshDeviceValueLists (*this);
            break;

        case refreshCabinetNamesEnded:
            dispatcher->cabinetActions.refreshPicker();
            break;

        case importUserCabEnded:
            dispatcher->cabinetActions.refreshPicker();

            if (getBlockType() == BlockType::cab && ! context.panels.isPopupPanelVisible())
                requestParameterValues();

            break;

        case changePresetEnded:
        case revertPresetEnded:
        case clearPresetEnded:
        case pastePresetEnded:
            getUndoManager().clearUndoHistory();
            [[fallthrough]];

        case resetChannelsEnded:
            rebuildObjectSet();
            requestParameterValues();
            break;

        case failed:
        case setChannelEnded:
        case importEffectXmlEnded:
            rebuildObjectSet();
            break;

        default:
            break;
    }
}

} // namespace qb7
