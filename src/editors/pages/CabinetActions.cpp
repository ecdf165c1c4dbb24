/*
 * Opens the cabinet picker for a slot and writes the chosen cabinet back as a bank and a number;
 * also flips the alignment switch and copies one cabinet's settings to the other.
 * openCabinetPicker() notes in `target` which parameters the choice is for, and
 * changeListenerCallback() later writes to them, so `target` must stay as it is while the picker
 * is open. The picker is shared through the context, and this object gives itself as the key when
 * it opens, queries or closes it.
 */
#include "editors/pages/CabinetActions.h"

#include "base/Text.h"
#include "controls/picker/PickerWindow.h"
#include "editors/pages/CabinetSlots.h"
#include "formats/ColorAssignmentTable.h"
#include "model/Commands.h"
#include "model/EffectManager.h"
#include "skin/ImageDepot.h"

namespace qb7
{
namespace
{

// The picker knows a cabinet by one id, bank * 256 + number. Bank 2 with number 5 is 517, and 517
// / 256 and 517 % 256 give the two back.
constexpr int cabinetsPerBank = 256;
constexpr auto alignSwitch = paramId ("CABINET_ALIGN_BTN");

struct CopiedParameter
{
    uint16_t firstCabinetId; ///< The second cabinet's is the next.
    ParamAction action = ParamAction::setNormalised;
};

// The action also decides which part of a record copyCabinet() reads: the integer for setValue,
// the normalised value for the others. An entry fits here only if the second cabinet's id directly
// follows the first's.
constexpr CopiedParameter copiedParameters[] = {
    { paramId ("CABINET_BLEND1") },
    { paramId ("CABINET_PROXIMITY1") },
    { paramId ("CABINET_SMOOTH1") },
    { paramId ("CABINET_TAVIK_R1") },
    { paramId ("CABINET_TAVIK_Z1") },
    { paramId ("CABINET_MUTE1") },
    { paramId ("CABINET_PAN1") },
    { paramId ("CABINET_LOSLOPE1") },
    { paramId ("CABINET_HISLOPE1") },
    { paramId ("CABINET_LOCUT1") },
    { paramId ("CABINET_HICUT1") },
    { paramId ("CABINET_BANK1"), ParamAction::setValue },
    { paramId ("CABINET_TYPE1"), ParamAction::setValue },
    { paramId ("CABINET_TAVIK_TYPE1"), ParamAction::setValue },
    { paramId ("CABINET_TAVIK_MIC1"), ParamAction::setValue },
};

std::vector<ScrollableListItem> makeCabinetItems (const EditorContext& context, int currentId)
{
    const auto cabinets = context.device.getNameList (CabBank::user);

    juce::StringArray numbers;
    // Made for the whole list at once, so the text for a row is found at the row's own index,
    // which is the size of `items` less one once the row has been added.
    addNumberedItems ((int) cabinets.size(), " ", " ", numbers);

    std::vector<ScrollableListItem> items;

    for (const auto& cabinet : cabinets)
    {
        auto& item = items.emplace_back();
        item.id = cabinet.number;
        item.mainText = numbers[(int) items.size() - 1];
        item.secondText = cabinet.name.trim();

        // An empty place is drawn in the colour of the numbers and gets no icon. The current
        // cabinet is excepted, so that it stands out even if it bears the empty name.
        if (item.secondText == DeviceState::emptyName && item.id != currentId)
        {
            item.customSecondTextColour = true;
            item.secondTextColour = context.picker.getNumbersColour();
        }
        else if (const auto kind = (size_t) cabinet.type; kind < context.images.cabIcons.size())
        {
            // The skin keeps its drawings, so the item only points to one.
            item.image = { std::shared_ptr<void>(), context.images.cabIcons[kind] };
            // The comparison looks at the pointer held and not at ownership, so it is true for a
            // drawing although nothing is owned, and false where the skin has none.
            item.showImage = item.image != nullptr;
            item.imageSize = context.images.iconWidth;
        }
    }

    return items;
}

} // namespace

CabinetActions::CabinetActions (ParameterEditor& owner)
    : page (owner), context (page.getContext()), picker (&context.picker)
{
}

// The picker has been given `this` to report to, and must not be left open for an object that is
// gone.
CabinetActions::~CabinetActions() { closePicker(); }

// False leaves the control to the caller. True means that it has been dealt with here, even if
// that only opened a picker or a menu.
bool CabinetActions::handleCabinetAction (KVSEffectParam& control)
{
    const auto effectId = control.effectId, id = control.parameterId;
    const auto blockType = effectIdToType (effectId);

    if (blockType == BlockType::irPlayer && (id == cabinetSlots[0].name || id == cabinetSlots[1].name))
    {
        openCabinetPicker ({ effectId, paramId ("IRPLAYER_BANK1"), paramId ("IRPLAYER_TYPE1"), id });
        return true;
    }

    if (blockType != BlockType::cab)
        return false;

    // The index goes on to showCopyMenu() as the slot, where it serves as the offset to a
    // cabinet's parameter ids, so the order of cabinetSlots matters.
    for (int index = 0; index < (int) std::size (cabinetSlots); ++index)
    {
        const auto& slot = cabinetSlots[index];

        // Three controls lead to the same picker. The id of the one used goes along, so that the
        // focus can return to it.
        if (id == slot.number || id == slot.pickerButton || id == slot.name)
        {
            openCabinetPicker ({ effectId, slot.bank, slot.number, id });
            return true;
        }

        if (id == slot.copyMenu)
        {
            showCopyMenu (control, index);
            return true;
        }
    }

    if (id == alignSwitch)
        toggleAlignment (effectId);

    return id == alignSwitch;
}

//==============================================================================
void CabinetActions::openCabinetPicker (const Target& newTarget, bool pinned, const juce::String& searchText)
{
    // refreshPicker() passes `target` itself, so both may be the same object here, and the
    // assignment then changes nothing.
    target = newTarget;

    const auto bank = page.getCurrentValue (target.effectId, target.bankParamId);
    const auto number = page.getCurrentValue (target.effectId, target.numberParamId);

    PickerRequest request;
    // Stays 0 until both the bank and the number are known, as one alone does not identify a
    // cabinet.
    request.currentId = bank && number ? bank->intValue * cabinetsPerBank + number->intValue : 0;
    request.items = makeCabinetItems (context, request.currentId);
    request.banks = { { "User", cabinetsPerBank } };
    request.showManage = effectIdToType (target.effectId) == BlockType::cab;
    request.colourCategory = ColorAssignmentTable::cabinetCategory;
    request.pinned = pinned;
    request.searchText = searchText;
    context.picker.showForControl (this, std::move (request));
}

// Opens the picker anew with its present pin and search text, so that new names do not undo what
// the user has set there.
void CabinetActions::refreshPicker()
{
    if (context.picker.isOpenFor (this))
        openCabinetPicker (target, context.picker.isPinned(), context.picker.getSearchText());
}

void CabinetActions::closePicker()
{
    // The destructor comes through here as well, hence the test of `picker` before the context's
    // reference is used.
    if (picker != nullptr)
        context.picker.closeFor (this);
}

void CabinetActions::closeAndReturnFocus()
{
    closePicker();

    // The opener is looked up again by its ids, since the page may have dropped or hidden it while
    // the picker was open. Only a component on screen can take the focus.
    if (auto* opener = page.findControl (target.effectId, target.openerParamId))
        if (auto* component = opener->asComponent(); component != nullptr && component->isShowing())
            component->grabKeyboardFocus();
}

void CabinetActions::changeListenerCallback (juce::ChangeBroadcaster*)
{
    const auto id = context.picker.getFirstResultId();

    switch (context.picker.getResult())
    {
        case PickerWindow::Result::chosen:
        {
            // Its bank and its number are two writes, and one without the other plays a cabinet that nobody chose.
            const QB7ComponentComm::ScopedEditBatch batch (page, "Cabinet choice");

            for (const auto& [param, value] : { std::pair { target.bankParamId, id / cabinetsPerBank },
                                                std::pair { target.numberParamId, id % cabinetsPerBank } })
                page.setParameter ({ target.effectId, param, ParamAction::setValue, (float) value }, false, nullptr);

            context.host.noteParameterEdited();

            // A pinned picker stays open and `target` stays valid, so the next choice goes to the
            // same slot.
            if (! context.picker.isPinned())
                closeAndReturnFocus();

            break;
        }

        case PickerWindow::Result::cancelled:
            closeAndReturnFocus();
            break;

        case PickerWindow::Result::refreshRequested:
            // This only asks for the names. The rows are built in openCabinetPicker(), so an open
            // list shows new ones after refreshPicker().
            if (context.device.isConnected())
                context.device.refreshCabinetNames();

            break;

        case PickerWindow::Result::manageRequested:
            closePicker();
            context.commands.perform (CommandId::manageCabs);
            break;

        case PickerWindow::Result::none:
            break;
    }
}

//==============================================================================
void CabinetActions::toggleAlignment (uint16_t effectId)
{
    // Flips the lowest bit, so 1 becomes 0 and 0 becomes 1. A switch with no value yet starts from
    // that of an empty record.
    const auto on = page.getCurrentValue (effectId, alignSwitch).value_or (ParamValue {}).intValue ^ 1;
    const ParamValue record { effectId, alignSwitch, {}, (float) on, on };

    // Kept under every channel, so the switch reads the same whichever channel the block is on.
    for (int channel = 0; channel < numBlockChannels; ++channel)
        context.effects.setParamValue (channel, record);

    page.showValue (record);
}

void CabinetActions::showCopyMenu (KVSEffectParam& control, int slot)
{
    enum Item { copyTo = 1, copyFrom };

    const auto effectId = control.effectId;
    // Turns slot 0 into 1 and 1 into 0, which holds for two cabinets only.
    const auto other = 1 - slot;

    // The page has read only what it shows. The rest arrives while the menu is open.
    for (const auto& parameter : copiedParameters)
        for (const auto offset : { 0, 1 })
            page.requestParameterValue (effectId, (uint16_t) (parameter.firstCabinetId + offset));

    // Each item does what its label says: "Copy to Cab 2" under cabinet 1 writes cabinet 2 from cabinet 1, and
    // "Copy from Cab 2" writes cabinet 1 from cabinet 2. The other way round would overwrite the cabinet the user
    // meant to keep.
    juce::PopupMenu menu;
    menu.addItem (copyTo, "Copy to Cab " + juce::String (other + 1));
    menu.addItem (copyFrom, "Copy from Cab " + juce::String (other + 1));

    context.prompts.showMenu (menu, juce::PopupMenu::Options().withTargetComponent (control.asComponent()),
                              whileAlive (page, [this, effectId, slot, other] (int item)
    {
        if (item == copyTo)
            copyCabinet (effectId, slot, other);
        else if (item == copyFrom)
            copyCabinet (effectId, other, slot);
    }));
}

// Reads the values at the time of the choice, so what the menu's requests have brought in by then
// is included. A parameter still unknown is passed over, and the receiving cabinet keeps its own.
void CabinetActions::copyCabinet (uint16_t effectId, int fromSlot, int toSlot)
{
    for (const auto& [firstId, action] : copiedParameters)
    {
        if (const auto source = page.getCurrentValue (effectId, (uint16_t) (firstId + fromSlot)))
        {
            const auto value = action == ParamAction::setValue ? (float) source->intValue : source->value;
            page.setParameter ({ effectId, (uint16_t) (firstId + toSlot), action, value }, false, nullptr);
        }
    }

    // Said once for the whole copy and not for each parameter.
    context.host.noteParameterEdited();
}

} // namespace qb7
