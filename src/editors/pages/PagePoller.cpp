/*
 * Decides when a page asks the device for values, modifier marks, meters and graph stamps, and
 * sends those requests. poll() runs up to three rounds, each with its own interval and start time,
 * and all measure against one time taken at its beginning. Which values are read again depends on
 * the page's object set, which restart() builds from the bindings and followChannels() marks as
 * unseen after a change of preset, scene or channel. Each query also has a poll state that keeps
 * it from being repeated while an answer is awaited.
 */
#include "editors/pages/PagePoller.h"

#include "controls/displays/ZnGraphCtrl.h"
#include "controls/displays/ZnMeterCtrl.h"
#include "device/link/MidiProcessing.h"
#include "device/protocol/ParameterNames.h"
#include "editors/pages/PageDisplay.h"
#include "model/EffectManager.h"
#include "model/GlobalConfiguration.h"
#include "widgets/text/KVSLabelComponent.h"

namespace qb7
{
namespace
{

constexpr int longestSendQueue = 49;

/** False for the ids that only the editor knows. */
bool isPolled (int blockType, int id)
{
    // The last id of a block type that is still polled: for a cab 77 is asked for and 78 is not.
    // Types that are not listed have just the general limit below.
    constexpr std::pair<int, int> lastPolledIds[] = {
        { BlockType::cab, 77 },         { BlockType::input1, 29 },     { BlockType::irPlayer, 29 },
        { BlockType::quorrel, 31 },     { BlockType::midiBlock, 138 }, { BlockType::patchControl, 116 },
        { BlockType::controllers, 98 },
    };

    return id < firstEditorOnlyParamId
           && std::ranges::none_of (lastPolledIds,
                                    [&] (auto last) { return blockType == last.first && id > last.second; });
}

} // namespace

bool PagePoller::readsFromTheUnit (const KVSEffectParam& binding)
{
    // A caption, and a button that acts rather than shows a state, show no value to wait for.
    const auto* button = dynamic_cast<const juce::Button*> (&binding);

    return binding.effectId != EffectId::none && isPolled (effectIdToType (binding.effectId), binding.parameterId)
           && dynamic_cast<const KVSLabelComponent*> (&binding) == nullptr
           && (button == nullptr || button->isToggleable());
}

PagePoller::PagePoller (ParameterEditor& pageToPoll) : page (pageToPoll), context (page.getContext()) {}

// Must run again when the page's effect or bindings change, as the object set is built from them
// here. Queries on their way are forgotten, so the new page need not wait for answers to the old
// one.
void PagePoller::restart()
{
    // Without a start time a round is due at once, unless its interval is 0.
    lastValuePoll = lastSlowPoll = lastMeterPoll = std::nullopt;
    selectorPoll.busy = false;
    page.objectSet.clear();

    if (page.getEffectId() == EffectId::none)
        return;

    page.objectSet.addObject (page.getEffectId());

    for (const auto& bindings : { page.getAllControls(), page.getBindings().getHiddenBindings() })
    {
        for (auto* binding : bindings)
        {
            binding->valuePoll.busy = binding->modifierPoll.busy = false;

            if (binding->effectId != EffectId::none)
                page.objectSet.addObject (binding->effectId);
        }
    }

    for (auto* graph : PageDisplay::ofKind<ZnGraphCtrl> (page.getBindings().getControls()))
    {
        for (auto& line : graph->lines)
        {
            // showGraphStamp() requests points when storeStamp() takes a stamp as new, so the
            // stamp goes back to that of a fresh line.
            line.stamp = GraphLineInfo().stamp;
            line.stampPoll.busy = line.markerPoll.busy = false;
        }
    }

    // These two are watched whatever block the page shows, so a change of their channel also
    // counts in followChannels().
    page.objectSet.addObject (EffectId::amp1);
    page.objectSet.addObject (EffectId::cab1);
}

void PagePoller::noteReply (const ParamValue& record)
{
    if (record.effectId == page.getEffectId() && record.paramId == page.getPollParamId())
        selectorPoll.busy = false;
}

// Returns true when a value round has begun; a slow or meter round alone gives false.
bool PagePoller::poll()
{
    now = page.getCommTime();
    const QB7ComponentComm::ScopedPollRound polling (page);

    const auto& intervals = context.settings.pollIntervals;
    auto valuesAsked = false;

    // With 50 or more messages pending, the value and slow rounds are held back. Their start times
    // stay as they were, so they remain due and begin once the queue is shorter. Meters and graphs
    // go on regardless.
    if (context.hub.getPendingCount() <= longestSendQueue)
    {
        if (beginRound (PollInterval::values, lastValuePoll))
        {
            const QB7ComponentComm::ScopedPollRound round (page, intervals.get (PollInterval::values));
            pollValues();
            valuesAsked = true;
        }

        if (beginRound (PollInterval::slow, lastSlowPoll))
        {
            const QB7ComponentComm::ScopedPollRound round (page, intervals.get (PollInterval::slow));
            pollModifierMarks();
        }
    }

    if (beginRound (PollInterval::meters, lastMeterPoll))
    {
        const QB7ComponentComm::ScopedPollRound round (page, intervals.get (PollInterval::meters));
        pollMeters();
        pollGraphs();
    }

    return valuesAsked;
}

bool PagePoller::isRoundDue() const
{
    // Reads the clock itself, as the time kept by poll() is that of the last call. The queue is
    // not considered, so a round can be due here while poll() holds it back.
    const auto time = context.hub.getClock().nowMs();

    return isDue (PollInterval::values, lastValuePoll, time) || isDue (PollInterval::slow, lastSlowPoll, time)
           || isDue (PollInterval::meters, lastMeterPoll, time);
}

bool PagePoller::isDue (PollInterval round, const std::optional<int64_t>& lastRound, int64_t time) const
{
    const auto& intervals = context.settings.pollIntervals;
    // An interval of 0 keeps a round from beginning for the first time; after that the interval
    // settings judge the time that has passed.
    return lastRound ? intervals.isDue (round, time - *lastRound) : intervals.get (round) != 0;
}

bool PagePoller::beginRound (PollInterval round, std::optional<int64_t>& lastRound) const
{
    if (! isDue (round, lastRound, now))
        return false;

    lastRound = now;
    context.settings.pollIntervals.noteRoundBegun (round, now);
    return true;
}

/** Values are kept by channel, and the device manager learns of a footswitch later than the page does. So they are
    read once more when it has caught up, or Undo would go back to another channel's value.
*/
void PagePoller::followChannels()
{
    const auto status = context.device.getPresetStatus().value_or (PresetStatusBlock {});
    // Preset, scene, then one channel for each object, compared as a whole: going from { 5, 0, 1 }
    // to { 5, 1, 1 } is a change of scene. On the first call the previous selection is empty,
    // which marks all objects unseen but drops no typed values.
    std::vector<int> selection { status.presetNumber, status.scene };

    for (const auto& object : page.objectSet)
        selection.push_back (context.device.getCurrentChannel (object.id));

    const auto previous = std::exchange (lastSelection, selection);

    if (previous == selection)
        return;

    for (auto& object : page.objectSet)
        object.seenCount = ObjectSetCnt::Record::neverSeen;

    // Each scene of a preset has a bypass state of its own for every block: the one shown is the scene before's until
    // it is read again, and a press of the switch would toggle what the user does not see.
    if (! previous.empty() && previous[0] == selection[0] && previous[1] != selection[1])
        for (auto* control : page.getAllControls())
            if (control->parameterId == ParamId::bypass)
            {
                // Both the stored value and the control's display are given up, so neither can
                // serve as the basis of a toggle before the new scene's state is read.
                context.effects.forgetDeviceValue (control->effectId, ParamId::bypass);
                control->awaitValue();
            }

    // A number being typed was meant for the scene and channels it was typed in, which the unit itself has left.
    if (! previous.empty())
        page.dropTypedValues();
}

/** The steps made in one preset would write its values into the next, which a footswitch may have chosen. */
void PagePoller::followPreset()
{
    if (const auto status = context.device.getPresetStatus())
    {
        context.effects.followPreset (status->presetNumber);

        // With no earlier number the present one stands in for it, so the first preset seen is no
        // change. If 12 was stored and 13 is reported, the undo steps and typed values go.
        if (std::exchange (lastPresetNumber, status->presetNumber).value_or (status->presetNumber)
            != status->presetNumber)
        {
            page.dropTypedValues();
            page.getUndoManager().clearUndoHistory();
        }
    }
}

// The order matters: followPreset() clears old undo steps before new values are asked for, and
// followChannels() marks objects unseen before the bindings test whether they are due.
void PagePoller::pollValues()
{
    followPreset();
    followChannels();

    // Asked for in each value round, whether or not the block has changed, because this parameter
    // is the one the page itself is polled by. noteReply() ends the wait.
    if (page.getPollParamId() != ParamId::none && selectorPoll.tryBegin (now))
        page.requestParameterValue (page.getEffectId(), page.getPollParamId());

    for (auto* binding : page.getBindings().getHiddenBindings())
        pollBinding (*binding);

    for (auto* control : page.getAllControls())
    {
        // Meters have a round of their own in pollMeters().
        if (dynamic_cast<ZnMeterCtrl*> (control) == nullptr)
            pollBinding (*control);

        if (auto* secondary = control->getSwitchParam())
            if (control->secondaryParameterId != ParamId::none
                && page.objectSet.isRefreshDueForId (control->effectId, secondary->valuePoll))
                page.requestParameterValue (control->effectId, control->secondaryParameterId);
    }

    // The list is cleared only when the query is accepted; otherwise it is kept and offered again
    // in the next value round.
    if (! definitionsToRead.empty() && context.device.queryParamDefinitions (definitionsToRead))
        definitionsToRead.clear();

    // Has to follow the loops above: marked earlier, a changed block would no longer look due to
    // the bindings still to come. The object set is then polled for the changes that the next
    // round will act on.
    page.objectSet.markAllSeen();
    page.pollObjectSet();
}

void PagePoller::pollBinding (KVSEffectParam& binding)
{
    const ParamKey key { binding.effectId, binding.parameterId };
    const auto blockType = effectIdToType (key.effectId);

    if (! isPolled (blockType, key.paramId))
        return;

    // Kept in a variable because it decides twice: whether the value is read, and whether a
    // dynamic definition is read with it. A binding under a modifier is read in each round even if
    // its block has not changed, but its definition is not.
    const auto blockChanged = page.objectSet.isRefreshDueForId (key.effectId, binding.valuePoll);

    // A query that is still marked as sent was lost or refused, and is repeated once it is overdue.
    if (! (blockChanged || binding.modifierEnabled || binding.valuePoll.busy) || ! binding.valuePoll.tryBegin (now))
        return;

    // A modifier's source is read with another request and ends here, so its definition is never
    // queued.
    if (blockType == BlockType::modifier && key.paramId == ParamId::modifierSource)
        return page.requestParameterAction14 (key.effectId, key.paramId);

    page.requestParameterValue (key.effectId, key.paramId);

    // The list can still hold this key from a round whose query was not accepted, or from another
    // binding of the same parameter, hence the test for duplicates.
    if (binding.dynamicParamInfo && blockChanged && binding.definitionPoll.tryBegin (now)
        && std::ranges::count (definitionsToRead, key) == 0)
        definitionsToRead.push_back (key);
}

void PagePoller::pollModifierMarks()
{
    for (auto* control : page.getBindings().getControls())
        if (control->modifierAttached && control->modifierPoll.tryBegin (now))
            page.requestParameterAction38 (control->effectId, control->parameterId);
}

void PagePoller::pollMeters()
{
    for (auto* meter : PageDisplay::ofKind<ZnMeterCtrl> (page.getBindings().getControls()))
    {
        if (! meter->valuePoll.tryBegin (now))
            continue;

        // The input block's own meter has a separate request that names just the effect; other
        // meters are asked for by parameter.
        if (meter->effectId == EffectId::input1 && meter->parameterId == ParameterEditor::inputMeterParamId)
            page.requestValue2025 (meter->effectId);
        else
            page.requestParameterAction16 (meter->effectId, meter->parameterId);
    }
}

void PagePoller::pollGraphs()
{
    for (auto* graph : PageDisplay::ofKind<ZnGraphCtrl> (page.getBindings().getControls()))
    {
        auto stampAsked = false;

        for (int index = 0; index < numGraphLines; ++index)
        {
            auto& line = graph->lines[(size_t) index];

            if (line.shown && ! (graph->linkedLines && stampAsked) && line.stampPoll.tryBegin (now))
            {
                page.requestValue2018 (graph->effectId, index);
                stampAsked = true;
            }

            // The marker is read even for a line that is not shown, and linked lines do not share
            // it.
            if (line.markerXParamId != ParamId::none && line.markerPoll.tryBegin (now))
                page.requestParameterAction16 (graph->effectId, line.markerXParamId);
        }
    }
}

} // namespace qb7
