#include "editors/block/TypeSelector.h"

#include "controls/QB7ControlManager.h"
#include "device/ops/QB7DeviceManager.h"
#include "editors/EditorContext.h"
#include "editors/block/BlockEditorLink.h"
#include "model/EffectManager.h"

namespace qb7
{

TypeSelector::TypeSelector (juce::Component& parent, const SkinSection& section, const EditorContext& editorContext,
                            BlockEditorLink& deviceLink)
    : context (editorContext), link (deviceLink),
      dropDown (QB7DropDownCtrl::createFromWidget (section.getSkin(), section.find ("dropdownType"), context.prompts))
{
    dropDown->setPicker (&context.picker);
    dropDown->setHasFocusOutline (true);
    parent.addChildComponent (*dropDown);
    link.addControl (*dropDown, *dropDown);
}

TypeSelector::~TypeSelector() { link.removeControl (*dropDown); }

void TypeSelector::showBlock (uint16_t effectId)
{
    const auto type = effectIdToType (effectId);
    const auto selector = getBlockTypeInfo (type).selectorParamId;

    // An open list, or a choice still on its way, belongs to the block that is being left; its value, still to be
    // read, no longer matters, as when a preset change leaves the block that the grid then moves away from.
    if (effectId != dropDown->effectId)
    {
        dropDown->dispatchPendingMessages();
        dropDown->closePicker();
        link.cancelPendingQueries (dropDown->effectId, dropDown->parameterId);
    }

    dropDown->effectId = effectId;
    dropDown->parameterId = selector >= 0 ? (uint16_t) selector : ParamId::none;
    dropDown->valuePoll.busy = false;
    dropDown->setVisible (selector >= 0);
    link.rebuildObjectSet();

    if (selector < 0)
        return;

    const auto hasColours = type == BlockType::amp || type == BlockType::reverb || type == BlockType::drive;
    dropDown->setColourCategory (hasColours ? std::optional ((uint32_t) type) : std::nullopt);
    dropDown->setValueLabels ({}, {});
    context.controls.refreshValueList (*dropDown);

    if (const auto known =
            context.effects.getParamValue (effectId, selector, context.device.getCurrentChannel (effectId)))
        dropDown->takeRecord (*known);
    else
        dropDown->awaitValue();
}

} // namespace qb7
