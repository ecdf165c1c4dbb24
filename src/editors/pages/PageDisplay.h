#pragma once

#include "editors/pages/ParameterEditor.h"

namespace qb7
{
class ZnGraphCtrl;
}

/** Puts what the device reports into a page's controls. */
namespace qb7::PageDisplay
{

/** Those of the bindings that are of this class. */
template <typename Control>
std::vector<Control*> ofKind (const PageBindings::List& bindings)
{
    std::vector<Control*> found;

    for (auto* binding : bindings)
        if (auto* control = dynamic_cast<Control*> (binding))
            found.push_back (control);

    return found;
}

/** Writes a record into one binding. */
void applyRecord (const ParameterEditor&, KVSEffectParam&, const ParamValue&);

/** Writes a record into every control and graph marker of its parameter, and updates the controls that depend on it. */
void applyRecordToControls (ParameterEditor&, const ParamValue&);

/** Shows or hides a control that has a condition. */
void updateConditionalVisibility (const ParameterEditor&, KVSEffectParam&);

/** Refills the drop-downs whose definitions the device has just sent again. */
void refreshDeviceValueLists (ParameterEditor&);

/** Refills a block's drop-downs whose items follow from one another: see ValueCoding::isChosenByText(). */
void refreshRelatedValueLists (ParameterEditor&, uint16_t effectId);

/** Asks for the points of the lines that have changed. */
void showGraphStamp (ParameterEditor&, uint16_t effectId, int line, uint32_t stamp);
void showGraphData (const ParameterEditor&, uint16_t effectId, int line, std::span<const float> points);

/** Empties a graph that shows a line, which then waits for the line's points. */
void awaitGraph (ZnGraphCtrl&);

/** Marks the name of every nth sequencer step, or of none for 0. */
void showSequencerGrid (const ParameterEditor&, int stepsPerGroup);

} // namespace qb7::PageDisplay
