/*
 * Finds the modifier attached to one parameter, keeps the dialog's controls in step with it and
 * sends their edits to it. setOwner starts afresh for a parameter; poll then asks which modifier
 * it has, and onParameterFlag takes the answer and rebinds the controls when the modifier changes.
 * From then on values, curves and the marker's position are read at set intervals, and the answers
 * come back through callbacks. A source chosen before there is a modifier is held until one is
 * reported, or given up in processRequestQueue. Replies can arrive late, so they are checked
 * against the present owner or modifier.
 */
#include "editors/modifiers/ModifierLink.h"

#include "controls/displays/ZnGraphCtrl.h"
#include "device/link/MidiProcessing.h"
#include "device/protocol/ParameterNames.h"
#include "editors/pages/PagePoller.h"
#include "editors/pages/ValueCoding.h"
#include "model/EffectManager.h"
#include "model/GlobalConfiguration.h"

namespace qb7
{
namespace
{

constexpr auto positionParamId = paramId ("MOD_XMARK");
constexpr uint16_t shownAsOtherBlock = 16001;
// The graph queries that follow an edit wait for a shorter queue: they go out at 49 pending
// requests, but not at 50.
constexpr int longestSendQueue = 49;

} // namespace

ModifierLink::ModifierLink (const CommContext& context, juce::Component& dialog, const Controls& controlsToServe)
    : QB7ComponentComm (context, &dialog), controls (controlsToServe)
{
}

void ModifierLink::setOwner (uint16_t effectId, uint16_t parameter)
{
    cancelPendingQueries();
    ownerEffectId = effectId;
    ownerParamId = parameter;
    pendingSourceChange.reset();
    attachRequest = nullptr;
    graphRefreshPending = false;
    lastLookUp = 0;
    lookUpPoll = {};
    lookedUp = false;
    // Runs last because it rebinds the controls from the fields reset above: with lookedUp false
    // and no choice waiting, they wait for the unit instead of showing that there is no modifier.
    setModifierId (EffectId::none);
}

void ModifierLink::setModifierId (uint16_t id)
{
    modifierEffectId = id;
    source = {};
    bindControls();

    if (id != EffectId::none)
        queueRequest (codec.buildRequest (id, shownAsOtherBlock, ParamAction::showOnDevice, paramDataFromU32 (0)));

    juce::NullCheckedInvocation::invoke (onStateChanged);
}

void ModifierLink::bindControls()
{
    const auto attached = modifierEffectId != EffectId::none;

    // Zero stands for no round so far, so the next poll reads the values and the graph at once.
    lastValuePoll = lastGraphPoll = 0;
    positionPoll = {};
    objectSet.clear();

    if (attached)
        objectSet.addObject (modifierEffectId);

    for (const auto& control : controls)
    {
        control->valuePoll = {};

        if (attached)
            control->effectId = modifierEffectId;

        if (control->parameterId == ParamId::modifierSource)
            showSource (*control);
        else if (auto* graph = dynamic_cast<ZnGraphCtrl*> (control.get()))
            showGraph (*graph);
        else if (PagePoller::readsFromTheUnit (*control))
            showValue (*control);
    }
}

/** A modifier's values are its own, so whatever the controls showed before is no word on them: each waits for its
    value, and takes no edit meanwhile. Without a modifier, once the unit has said so, there is nothing to wait for.
*/
void ModifierLink::showValue (KVSEffectParam& control) const
{
    control.awaitValue();

    if (modifierEffectId == EffectId::none && lookedUp)
        control.valueArrived();
}

void ModifierLink::showGraph (ZnGraphCtrl& graph) const
{
    for (auto& line : graph.lines)
    {
        line.stamp = GraphLineInfo().stamp;
        line.stampPoll = {};
    }

    const auto attached = modifierEffectId != EffectId::none;
    graph.getDisplay().ensureCurve (0).showMarker = false;
    graph.setLineVisible (0, attached);
    showValue (graph);
    graph.repaint();
}

/** With no modifier the source is none, once the unit has said that there is none. A modifier's source is read after
    it, and a source that was chosen before there was a modifier shows until the unit answers for it.
*/
void ModifierLink::showSource (KVSEffectParam& control) const
{
    // With source 7 chosen and the attachment not yet reported, the control shows 7 and awaits the
    // answer. A waiting choice of none, or a step, has the value 0 and is shown by the branches
    // below.
    if (const auto chosen = pendingSourceChange ? pendingSourceChange->value : 0.0f; ! juce::exactlyEqual (chosen, 0.0f))
        control.awaitAnswer ({ .paramId = ParamId::modifierSource, .value = chosen, .intValue = (int) chosen });
    else if (modifierEffectId == EffectId::none && lookedUp)
        control.takeRecord (source);
    else
        control.awaitValue();
}

//==============================================================================
std::optional<ParameterChange> ModifierLink::makeChange (const KVSEffectParam& control) const
{
    using enum PARAM_CHANGE_CODE;

    const auto make = [&] (ParamAction action, float value = 0.0f)
    {
        return ParameterChange { modifierEffectId, control.parameterId, action, value };
    };

    switch (control.getChangeCode())
    {
        case toggled:
        case valueChanged:
        {
            using Kind = KVSEffectParam::Edit::Kind;
            const auto edit = control.getEdit();

            if (edit.kind == Kind::toggle)
                return make (ParamAction::setValue, control.getControlValue() == 0 ? 1.0f : 0.0f);

            return make (edit.kind == Kind::normalised ? ParamAction::setNormalised : ParamAction::setValue,
                         edit.value);
        }

        case valueTyped:
        {
            // Typed values are in display units: with a display scale of 100, a typed 50 is sent
            // as 0.5. Without a definition, or with a scale of 0, the number goes out as it is,
            // which also avoids a division by zero.
            const auto definition = comm.effects.findParamStringList (modifierEffectId, control.parameterId);
            const auto isScaled = definition != nullptr && ! juce::exactlyEqual (definition->displayScale, 0.0f);
            return make (ParamAction::setValue,
                         control.getRequestedValue() / (isScaled ? definition->displayScale : 1.0f));
        }

        case stepUp:         return make (ParamAction::stepUp);
        case stepUpFine:     return make (ParamAction::coarseStepUp);
        case stepDown:       return make (ParamAction::stepDown);
        case stepDownFine:   return make (ParamAction::coarseStepDown);
        case resetToDefault: return make (ParamAction::setDefault);
        default:             return {};
    }
}

void ModifierLink::sendEdit (const KVSEffectParam& control)
{
    const auto change = control.parameterId != ParamId::none ? makeChange (control) : std::nullopt;

    if (! change)
        return;

    const auto code = control.getChangeCode();
    const auto merge = code != PARAM_CHANGE_CODE::resetToDefault && code != PARAM_CHANGE_CODE::valueTyped;

    if (change->paramId == ParamId::modifierSource)
        sendSourceChange (*change, merge);
    else if (modifierEffectId != EffectId::none)
        setParameter (*change, merge, nullptr);

    // The graph is not read here: the next record that arrives from the modifier triggers that in
    // updateControlFromRecord, once the queue is short enough.
    graphRefreshPending = true;
}

void ModifierLink::sendSourceChange (ParameterChange change, bool merge)
{
    // A step carries no value either, but does not mean "no source".
    const auto removes = juce::exactlyEqual (change.value, 0.0f)
                         && (change.action == ParamAction::setValue || change.action == ParamAction::setDefault);
    objectSet.resetAll();

    if (modifierEffectId == EffectId::none)
    {
        // The attach request names the owner parameter and does not carry the source, which waits
        // in pendingSourceChange until onParameterFlag learns of the new modifier and sends it on.
        if (! removes)
            attachRequest =
                queueRequest (codec.buildRequest (ownerEffectId, ownerParamId, ParamAction::attachModifier));

        // Choosing no source while a modifier is on its way removes that one when it comes.
        if (! removes || pendingSourceChange)
            pendingSourceChange = change;

        for (const auto& control : controls)
            if (control->parameterId == ParamId::modifierSource)
                showSource (*control);

        return;
    }

    // A change that waited for its modifier was made while the id was still none, so the id is
    // filled in now.
    change.effectId = modifierEffectId;
    setParameter (change, merge && ! removes, nullptr);

    // Follows the source change, which sets the source to none first. modifierEffectId is left as
    // it is; the next look-up that reports no modifier clears it.
    if (removes)
        queueRequest (codec.buildRequest (modifierEffectId, 0, ParamAction::removeModifier));
}

void ModifierLink::processRequestQueue()
{
    QB7ComponentComm::processRequestQueue();

    if (attachRequest == nullptr || ! attachRequest->isFinished())
        return;

    // Its reply, if any, has been dispatched by now: with a modifier, the source went out to it.
    const auto request = std::exchange (attachRequest, nullptr);

    // With a modifier, nothing is given up here. Without one the waiting choice is taken out
    // before bindControls, so that the source control no longer shows it.
    if (modifierEffectId != EffectId::none || ! std::exchange (pendingSourceChange, std::nullopt))
        return;

    // Left waiting, the choice would go out to whatever modifier turned up later, unseen.
    bindControls();

    // A dropped request clears the choice without a notice. For the others, the flag tells an
    // answer that brought no modifier from the lack of a known answer.
    if (request->getStatus() != SysExTransaction::Status::dropped)
        juce::NullCheckedInvocation::invoke (onAttachFailed, getEditAnswer (*request) != EditAnswer::unknown);
}

void ModifierLink::deliverPendingEdits()
{
    for (const auto& control : controls)
        control->dispatchPendingMessages();
}

//==============================================================================
bool ModifierLink::beginRound (PollInterval round, int64_t& lastRound) const
{
    const auto now = getCommTime();

    // A last round of 0 counts as the longest possible wait. Otherwise the elapsed time decides:
    // last round at 1000 and now 1250 gives 250. The start time moves only when a round is due, so
    // the wait adds up over calls that come too early.
    if (! comm.settings.pollIntervals.isDue (round,
                                             lastRound == 0 ? std::numeric_limits<int32_t>::max() : now - lastRound))
        return false;

    lastRound = now;
    return true;
}

void ModifierLink::poll()
{
    const ScopedPollRound polling (*this);
    const auto& intervals = comm.settings.pollIntervals;

    // The look-up goes on after a modifier is found, so that its removal or replacement is noticed
    // too. tryBegin holds a query back while an earlier one is still awaited and not overdue.
    if (beginRound (PollInterval::fast, lastLookUp) && lookUpPoll.tryBegin (getCommTime()))
    {
        const ScopedPollRound round (*this, intervals.get (PollInterval::fast));
        requestParameterAction38 (ownerEffectId, ownerParamId);
    }

    if (modifierEffectId == EffectId::none)
        return;

    if (beginRound (PollInterval::values, lastValuePoll))
    {
        const ScopedPollRound round (*this, intervals.get (PollInterval::values));
        requestValues();
    }

    if (beginRound (PollInterval::meters, lastGraphPoll))
    {
        const ScopedPollRound round (*this, intervals.get (PollInterval::meters));
        requestGraphValues (false);

        if (positionPoll.tryBegin (getCommTime()))
            requestParameterAction16 (modifierEffectId, positionParamId);
    }
}

void ModifierLink::requestValues()
{
    // A query that is still marked as sent was lost or refused, and is repeated once it is overdue.
    for (const auto& control : controls)
        if (control->parameterId != ParamId::none && (objectSet.isRefreshDue (control.get()) || control->valuePoll.busy)
            && control->valuePoll.tryBegin (getCommTime()))
            requestParameterValue (modifierEffectId, control->parameterId);

    objectSet.markAllSeen();
    pollObjectSet();
}

void ModifierLink::requestGraphValues (bool force)
{
    for (int line = 0; line < numGraphLines; ++line)
    {
        if (auto* graph = findGraph (line))
        {
            auto& stampPoll = graph->lines[(size_t) line].stampPoll;
            // Forcing drops the mark of a query still under way, whose answer may describe the
            // curve before the edit, so that a new one can be sent at once.
            stampPoll.busy = stampPoll.busy && ! force;

            if (stampPoll.tryBegin (getCommTime()))
                requestValue2018 (modifierEffectId, line);
        }
    }
}

ZnGraphCtrl* ModifierLink::findGraph (int line) const
{
    for (const auto& control : controls)
        if (auto* graph = dynamic_cast<ZnGraphCtrl*> (control.get()); graph != nullptr && graph->showsLine (line))
            return graph;

    return nullptr;
}

//==============================================================================
void ModifierLink::onParameterFlag (uint16_t effectId, uint16_t parameter, uint32_t modifierId)
{
    // After a quick reopening, an answer about the previous parameter may still be on its way.
    if (effectId != ownerEffectId || parameter != ownerParamId)
        return;

    // Cleared before the id is examined, so that an answer with an unusable id does not hold up
    // the next look-up.
    lookUpPoll.busy = false;

    if (modifierId != EffectId::none && ! isModifierId ((int) modifierId))
        return;

    const auto firstAnswer = ! std::exchange (lookedUp, true);

    // After setOwner the id is already none, so a first answer of none changes no id. The controls
    // are still bound again then, because lookedUp now lets them stop waiting and show that there
    // is no modifier.
    if (modifierId != modifierEffectId)
        setModifierId ((uint16_t) modifierId);
    else if (firstAnswer)
        bindControls();

    // Comes after setModifierId, so that the choice is addressed to the new modifier. It is taken
    // out of pendingSourceChange before the call, and so is sent once.
    if (modifierEffectId != EffectId::none && pendingSourceChange)
        sendSourceChange (*std::exchange (pendingSourceChange, std::nullopt), false);
}

void ModifierLink::onParameterUpdate (const ParamValue& record)
{
    updateControlFromRecord (record);

    if (isCurrent (record.effectId) && record.paramId == ParamId::modifierSource
        && std::exchange (source, record) != record)
        juce::NullCheckedInvocation::invoke (onStateChanged);
}

void ModifierLink::onEditUnconfirmed (const ParameterChange& change, EditAnswer answer)
{
    std::vector<KVSEffectParam*> edited;

    for (const auto& control : controls)
        if (isCurrent (change.effectId) && control->parameterId == change.paramId)
            edited.push_back (control.get());

    const auto typed = ValueCoding::findTypedValue (edited);
    std::optional<ParamValue> known;

    // The dialog keeps no values of its own beyond what each control was last shown, which only a refusal leaves
    // standing: with no word of the device's own, it may hold the edit. The read that follows counts as the control's
    // poll, so that it is asked again if it is lost too.
    for (auto* control : edited)
    {
        known = answer == EditAnswer::notTaken ? control->getLastRecord() : std::nullopt;

        if (known)
        {
            control->takeRecord (*known);
        }
        else
        {
            control->awaitValue();
            control->valuePoll.markSent (getCommTime());
        }
    }

    if (typed.isNotEmpty() && ! edited.empty())
        juce::NullCheckedInvocation::invoke (
            onValueNotTaken, ValueCoding::describeUnconfirmedValue (
                                 answer, typed, edited.front()->getName().replaceCharacters ("\r\n", "  "),
                                 known ? edited.front()->valueText : juce::String()));

    QB7ComponentComm::onEditUnconfirmed (change, answer);
}

void ModifierLink::updateControlFromRecord (const ParamValue& record)
{
    if (! isCurrent (record.effectId))
        return;

    // An edit can alter the curve, so its stamp is asked for again when a record arrives. With a
    // long queue the flag stays set, and a later record tries again.
    if (graphRefreshPending && comm.hub.getPendingCount() <= longestSendQueue)
    {
        graphRefreshPending = false;
        requestGraphValues (true);
    }

    for (const auto& control : controls)
        if (control->parameterId == record.paramId)
            control->takeRecord (record);

    if (record.paramId == positionParamId)
    {
        positionPoll.busy = false;

        if (auto* graph = findGraph (0))
            graph->setLineCursor (0, record.value);
    }
}

void ModifierLink::onIndexedValue (uint16_t effectId, int line, uint32_t stamp)
{
    if (auto* graph = isCurrent (effectId) ? findGraph (line) : nullptr)
    {
        graph->lines[(size_t) line].stampPoll.busy = false;

        // The points of the curve are asked for only if storeStamp returns true for this stamp;
        // they arrive in onIndexedData.
        if (graph->storeStamp (line, stamp))
            requestValue2014 (effectId, line);
    }
}

void ModifierLink::onIndexedData (uint16_t effectId, int line, std::span<const float> points)
{
    if (auto* graph = isCurrent (effectId) ? findGraph (line) : nullptr)
        graph->setLineData (line, points);
}

} // namespace qb7
