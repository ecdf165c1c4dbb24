/*
 * Sorts what the user does to a page's controls into messages for the device and actions of the
 * editor. dispatch() picks a handler by the control's change code. The handlers first offer
 * special controls to the cabinet and block actions, and what remains becomes a parameter change.
 * Most changes pass through sendUndoably(), while controls with two values queue theirs in pairs
 * without an undo step. An action may rebuild the page and destroy the control, so the control
 * isn't used after an action has dealt with it.
 */
#include "editors/pages/EditDispatcher.h"

#include "controls/cabinet/CabSlotControl.h"
#include "controls/switches/QB7RectTextBtn.h"
#include "device/protocol/ParameterNames.h"
#include "editors/pages/CabinetSlots.h"
#include "editors/pages/ValueCoding.h"
#include "model/EffectManager.h"
#include "widgets/text/KVSLabelComponent.h"

namespace qb7
{

// Members are constructed in the order of their declaration, so both action objects come before
// the page reference. They are given the owner itself for that reason.
EditDispatcher::EditDispatcher (ParameterEditor& owner)
    : cabinetActions (owner), blockActions (owner), page (owner), parameterMenu (owner)
{
}

void EditDispatcher::dispatch (KVSEffectParam& control)
{
    using enum PARAM_CHANGE_CODE;

    if (control.parameterId == KVSEffectParam::noParameter)
        return;

    switch (control.getChangeCode())
    {
        case clicked:
            return handleControlClick (control);

        // The cabinet's switches come through here too. A value is sent only if the cabinet
        // actions don't claim the control.
        case toggled:
            if (! cabinetActions.handleCabinetAction (control))
                sendControlValue (control);

            break;

        case stepUp:
        case stepUpFine:
        case stepDown:
        case stepDownFine:   sendStep (control); break;
        case editModifier:   page.editModifier (control); break;
        case valueChanged:   sendControlValue (control); break;
        case resetToDefault: sendParameterReset (control); break;
        case valueTyped:     sendTypedValue (control); break;
        case switchClicked:  sendKnobSecondaryValue (control); break;

        case contextMenu:
            if (juce::ModifierKeys::getCurrentModifiers().isShiftDown())
                parameterMenu.show (control);
            else
                page.editModifier (control);

            break;

        default:
            break;
    }

    // Touches only the page, since the control may no longer exist. Clicks return earlier and so
    // aren't noted as edits.
    page.getContext().host.noteParameterEdited();
}

void EditDispatcher::handleControlClick (KVSEffectParam& control)
{
    // Only labels and menu arrows are activated by this code. The others send it when they merely get the focus.
    const auto isLabel = dynamic_cast<KVSLabelComponent*> (&control) != nullptr;
    // The second cast is needed because a QB7RectTextBtn also passes the first one, yet is not a
    // menu arrow.
    const auto isMenuArrow = dynamic_cast<RectTextButton*> (&control) != nullptr
                             && dynamic_cast<QB7RectTextBtn*> (&control) == nullptr;

    // A modifier's label opens its modifier even while the page's controls are disabled.
    // Everything else here needs them enabled.
    if (isLabel && isModifierId (control.effectId))
        blockActions.openListedModifier (control.effectId);
    else if ((isLabel || isMenuArrow) && page.areControlsEnabled() && ! cabinetActions.handleCabinetAction (control))
        blockActions.perform (control);
}

// Every undoable change ends here, so this one test keeps the ids that exist only in the editor
// from being sent.
void EditDispatcher::sendUndoably (const ParameterChange& change, bool merge)
{
    if (change.paramId < firstEditorOnlyParamId)
        page.setParameter (change, merge, &page.getUndoManager());
}

// The first value goes to the control's main parameter and the second to its secondary one, which
// is left out if the control has none.
void EditDispatcher::sendPair (const KVSEffectParam& control, ParamAction action, float first, float second)
{
    page.queueParameterChange ({ control.effectId, control.parameterId, action, first }, 0);

    if (control.secondaryParameterId != KVSEffectParam::noParameter)
        page.queueParameterChange ({ control.effectId, control.secondaryParameterId, action, second }, 1);
}

void EditDispatcher::sendControlValue (KVSEffectParam& control)
{
    constexpr uint8_t controlChangeOnChannel1 = 0xb0;

    // The order of the tests decides. A pair comes first, then a control bound to a MIDI
    // controller, then the cabinet's editor-only controls, then the block actions; only a control
    // that none of them takes sends an ordinary value.
    if (const auto second = control.getSecondaryProportion())
        sendPair (control, ParamAction::setNormalised, control.getEdit().value, *second);
    else if (control.midiCcNumber)
        page.queueRequest (Bytes { controlChangeOnChannel1, (uint8_t) (*control.midiCcNumber & 0x7f), 0 }, 0);
    else if (control.parameterId >= firstEditorOnlyParamId && cabinetActions.handleCabinetAction (control))
        return;
    else if (! blockActions.perform (control))
        sendUndoably (ValueCoding::makeValueChange (control), true);
}

void EditDispatcher::sendStep (KVSEffectParam& control)
{
    if (BlockActions::isSequencerGridHighlight (control))
        blockActions.setSequencerGridHighlight (control, false);
    else if (const auto change = ValueCoding::makeStepChange (control, control.getChangeCode()))
        sendUndoably (*change, true);
}

void EditDispatcher::sendParameterReset (KVSEffectParam& control)
{
    if (control.getSecondaryProportion())
        sendPair (control, ParamAction::setDefault, 0.0f, 0.0f);
    else if (BlockActions::isSequencerGridHighlight (control))
        blockActions.setSequencerGridHighlight (control, true);
    else
        sendUndoably ({ control.effectId, control.parameterId, ParamAction::setDefault, 0.0f }, false);
}

void EditDispatcher::sendTypedValue (KVSEffectParam& control)
{
    if (control.parameterId >= firstEditorOnlyParamId)
        return blockActions.keepTypedValue (control);

    // A typed value is an undo step of its own, whatever came just before it.
    const auto definition = page.getContext().effects.findParamStringList (control.effectId, control.parameterId);
    page.beginGesture();
    sendUndoably (ValueCoding::makeTypedChange (control.effectId, control.parameterId, control.getRequestedValue(),
                                                definition.get()),
                  false);
    page.endGesture();

    // A cabinet's name goes with its number: beside a typed number, the name of that cabinet waits as well.
    for (const auto& slot : cabinetSlots)
    {
        if (effectIdToType (control.effectId) != BlockType::cab || control.parameterId != slot.number)
            continue;

        for (auto* binding : page.findControlsForParameter (control.effectId, slot.name))
        {
            if (auto* name = dynamic_cast<CabSlotControl*> (binding))
            {
                // Typed numbers count from 1 and slots from 0, so a typed 12 becomes slot 11. The
                // wait started on the next line ends with valueArrived(), once the bank or number
                // has come back from the unit.
                name->setCabSlot (juce::roundToInt (control.getRequestedValue()) - 1);
                binding->awaitAnswer ({ control.effectId, slot.name });
            }
        }
    }
}

// Concerns only the secondary parameter and sends the switch's value as it is, not as a
// proportion.
void EditDispatcher::sendKnobSecondaryValue (KVSEffectParam& control)
{
    sendUndoably (
        { control.effectId, control.secondaryParameterId, ParamAction::setValue, (float) control.getSwitchValue() },
        true);
}

} // namespace qb7
