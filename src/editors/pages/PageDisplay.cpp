/*
 * Routes device records, value lists and graph data to the controls of a page that they concern. A
 * record goes to its bindings first, then to graph markers, dependent controls and conditional
 * visibility. Graphs work in two steps: a new stamp makes showGraphStamp() request the points,
 * which showGraphData() later draws. The functions keep no state of their own; it lives in the
 * page and its controls.
 */
#include "editors/pages/PageDisplay.h"

#include "controls/displays/ZnGraphCtrl.h"
#include "controls/dropdowns/QB7DropDownCtrl.h"
#include "device/protocol/ParameterNames.h"
#include "editors/pages/DependentControls.h"
#include "editors/pages/ValueCoding.h"
#include "widgets/dials/KVSSliderComponent.h"

namespace qb7::PageDisplay
{
namespace
{

std::vector<ZnGraphCtrl*> findGraphs (const ParameterEditor& page, uint16_t effectId)
{
    auto graphs = ofKind<ZnGraphCtrl> (page.getBindings().getControls());
    std::erase_if (graphs, [&] (auto* graph) { return graph->effectId != effectId; });
    return graphs;
}

// Without texts the number decides: for the values 3 and 5, a 5 meets the condition, or fails it
// when inverted. With texts, one of them found anywhere in the value's text is enough.
bool isMet (const KVSEffectParam::Condition& condition, const ParamValue& value)
{
    if (condition.texts.isEmpty())
        return (std::ranges::count (condition.values, (uint16_t) value.intValue) > 0) != condition.inverted;

    return std::ranges::any_of (condition.texts, [&] (auto& text) { return value.text.contains (text.trim()); });
}

void refillDropDown (ParameterEditor& page, QB7DropDownCtrl& dropDown)
{
    // Taken before the refill so that the same value can be put back on the new items. The request
    // then has the device confirm or correct it.
    const auto value = dropDown.getControlValue();
    page.getContext().controls.refreshValueList (dropDown);
    dropDown.setValue (value);
    page.requestParameterValue (dropDown.effectId, dropDown.parameterId);
}

} // namespace

// On a page whose controls are disabled, a record must not leave its control usable, so the
// component is disabled again after the record is taken. Labels are left as they are.
void applyRecord (const ParameterEditor& page, KVSEffectParam& binding, const ParamValue& record)
{
    binding.takeRecord (record);

    // A knob enables itself when its text shows no lock.
    if (auto* component = binding.asComponent(); component != nullptr && ! page.areControlsEnabled())
        if (dynamic_cast<KVSLabelComponent*> (component) == nullptr)
            component->setEnabled (false);
}

void applyRecordToControls (ParameterEditor& page, const ParamValue& record)
{
    for (auto* binding : page.findControlsForParameter (record.effectId, record.paramId))
        applyRecord (page, *binding, record);

    for (auto* graph : findGraphs (page, record.effectId))
        graph->showMarkerRecord (record);

    updateDependentControls (page, record);

    // A control is looked at again when the record is for its condition's parameter or for its
    // own, since taking a value may have changed the component.
    for (auto* control : page.getBindings().getControls())
        if (control->condition && control->effectId == record.effectId
            && (control->condition->parameterId == record.paramId || control->parameterId == record.paramId))
            updateConditionalVisibility (page, *control);
}

void updateConditionalVisibility (const ParameterEditor& page, KVSEffectParam& control)
{
    if (! control.condition)
        return;

    // The condition's parameter belongs to the control's own effect. Its value comes from the page
    // and not from the record at hand, so the page must know it by now. Until there is a value,
    // the control stays hidden.
    const auto value = page.getCurrentValue (control.effectId, control.condition->parameterId);
    control.asComponent()->setVisible (value && isMet (*control.condition, *value));
}

void refreshDeviceValueLists (ParameterEditor& page)
{
    for (auto* control : page.getAllControls())
    {
        if (! control->dynamicParamInfo)
            continue;

        // Ends the wait that PagePoller began when it queued the definition. This applies to all
        // controls with dynamic information, not just to the drop-downs refilled below.
        control->definitionPoll.busy = false;

        if (auto* dropDown = dynamic_cast<QB7DropDownCtrl*> (control))
            refillDropDown (page, *dropDown);
    }
}

void refreshRelatedValueLists (ParameterEditor& page, uint16_t effectId)
{
    const auto blockType = effectIdToType (effectId);

    // PITCH_TONIC keeps its items even if isChosenByText() holds for it.
    for (auto* dropDown : ofKind<QB7DropDownCtrl> (page.getBindings().getControls()))
        if (dropDown->effectId == effectId && ValueCoding::isChosenByText (blockType, dropDown->parameterId)
            && dropDown->parameterId != paramId ("PITCH_TONIC"))
            refillDropDown (page, *dropDown);
}

void showGraphStamp (ParameterEditor& page, uint16_t effectId, int line, uint32_t stamp)
{
    std::bitset<numGraphLines> outdated;

    for (auto* graph : findGraphs (page, effectId))
        if (graph->showsLine (line) && graph->storeStamp (line, stamp))
            for (int index = 0; index < numGraphLines; ++index)
                if (index == line || (graph->linkedLines && graph->showsLine (index)))
                    outdated.set ((size_t) index);

    for (int index = 0; index < numGraphLines; ++index)
        if (outdated[(size_t) index])
            page.requestValue2014 (effectId, index);
}

void showGraphData (const ParameterEditor& page, uint16_t effectId, int line, std::span<const float> points)
{
    constexpr uint16_t analyserSize = 11;
    // Declared outside the block below because points may come to refer to it and is read until
    // the end of the function.
    std::vector<float> heights;

    if (effectIdToType (effectId) == BlockType::realtimeAnalyzer)
    {
        const auto size = page.getCurrentValue (effectId, analyserSize).value_or (ParamValue {});
        heights = ValueCoding::toAnalyserHeights (points, size.intValue);
        points = heights;
    }

    for (auto* graph : findGraphs (page, effectId))
        if (graph->showsLine (line))
            graph->setLineData (line, points);
}

void awaitGraph (ZnGraphCtrl& graph)
{
    // A graph without a shown line gets no points from showGraphData(), so it would wait for
    // nothing.
    if (std::ranges::any_of (graph.lines, &GraphLineInfo::shown))
        graph.awaitValue();
}

void showSequencerGrid (const ParameterEditor& page, int stepsPerGroup)
{
    const juce::Colour highlight (0xff393939);
    // Counts the sliders found, not the step ids, so a step without a slider takes no place in the
    // grid. With 4 steps per group, sliders 0, 4, 8 and so on are marked. For 0 the test before
    // the remainder prevents a division by zero and clears the marks.
    int index = 0;

    for (auto step = ParamId::firstSequencerStep; step <= ParamId::lastSequencerStep; ++step)
        if (auto* slider = dynamic_cast<KVSSliderComponent*> (page.findControl (EffectId::controllers, step)))
            slider->setLabelBackgroundColour (stepsPerGroup > 0 && index++ % stepsPerGroup == 0 ? highlight
                                                                                                : juce::Colour());
}

} // namespace qb7::PageDisplay
