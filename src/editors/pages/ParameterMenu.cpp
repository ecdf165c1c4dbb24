/*
 * Offers a control's context menu and carries out the chosen item. The menu's items depend on how
 * many channels the block has and whether the control carries a modifier. Picking a channel, or
 * all of them, captures the control's current value as a change, asks first if the loaded preset
 * has unsaved edits, and then hands change and channel to the batch setter. Picking the modifier
 * item goes straight back to the page.
 */
#include "editors/pages/ParameterMenu.h"

#include "controls/picker/QB7ParamBatchSetter.h"
#include "device/protocol/ParameterNames.h"
#include "editors/pages/ValueCoding.h"
#include "widgets/buttons/ChannelButtons.h"

namespace qb7
{
namespace
{

// Channel items are numbered upwards from 1, so the second channel (1) has id 2 and comes back as
// 2 - 1 = 1. Id 0 is what JUCE reports for a dismissed menu, and channel ids must stay below 100
// to keep clear of the other two.
enum Item { firstChannelItem = 1, editModifierItem = 100, allChannelsItem = 101 };

juce::PopupMenu makeMenu (int numChannels, bool canCarryModifier)
{
    juce::PopupMenu menu, channels;

    // With fewer than two channels there is nothing to choose between, so a single item stands in
    // place of the submenu and carries the id for all channels.
    if (numChannels < 2)
    {
        menu.addItem (allChannelsItem, "Set In Multiple Presets...");
    }
    else
    {
        for (int channel = 0; channel < std::min (numChannels, numBlockChannels); ++channel)
            channels.addItem (firstChannelItem + channel, "Channel " + getChannelLetter (channel) + "...");

        channels.addItem (allChannelsItem, "All Channels...");
        menu.addSubMenu ("Set In Multiple Presets", channels);
    }

    if (canCarryModifier)
    {
        juce::PopupMenu::Item item ("Edit Modifier...");
        item.itemID = editModifierItem;
        item.shortcutKeyDescription = "M";
        menu.addItem (item);
    }

    return menu;
}

} // namespace

ParameterMenu::ParameterMenu (ParameterEditor& owner) : page (owner), context (page.getContext()) {}

// Defaulted here and not in the header, because deleting the batch setter through its unique_ptr
// needs the complete class, which the header only forward declares.
ParameterMenu::~ParameterMenu() = default;

void ParameterMenu::show (KVSEffectParam& control)
{
    auto* component = control.asComponent();

    if (component == nullptr || control.parameterId >= firstEditorOnlyParamId)
        return;

    // The cabinet is in no slot, and has the amp's channels.
    const auto owner = control.effectId == EffectId::cab1 ? EffectId::amp1 : control.effectId;
    // A block without a record gets the channel count of a default record.
    const auto numChannels = context.device.getBlockRecord (owner).value_or (BlockStateRecord {}).numChannels;

    context.prompts.showMenu (makeMenu (numChannels, control.modifierAttached),
                              juce::PopupMenu::Options().withTargetComponent (component),
                              whileAlive (*component, [this, &control] (int item)
    {
        if (item == editModifierItem)
            page.editModifier (control);
        else if (item != 0)
            setInSeveralPresets (control, item == allChannelsItem ? everyChannel : item - firstChannelItem);
    }));
}

void ParameterMenu::setInSeveralPresets (KVSEffectParam& control, int channel)
{
    const auto current = page.getCurrentValue (control.effectId, control.parameterId);

    if (! current)
        return;

    // The change is built now and captured by value, so what is sent is the value from the moment
    // the item was picked, even if the control moves while the question below is open.
    auto start = whileAlive (page, [this, change = ValueCoding::makeBatchChange (control, *current), channel]
    {
        // Built on first use and kept in the member, so later batches use the same object.
        if (batchSetter == nullptr)
            batchSetter = std::make_unique<QB7ParamBatchSetter> (context.device, context.picker, context.prompts);

        batchSetter->start (change, channel);
    });

    if (! context.device.isPresetEdited())
        return start();

    context.prompts.ask ({ Prompts::Icon::info,
                           "QB7-Edit",
                           "Warning: If you use Set in Multiple Presets your unsaved changes will be discarded.\n"
                           "Do you wish to continue?\n\n"
                           "The current preset has unsaved changes.If you continue these will be lost.",
                           { "OK", "Cancel" },
                           {} },
                         [start] (Prompts::Answer answer) mutable
    {
        // Button 0 is the first label, "OK"; another answer leaves the preset and its edits as
        // they are.
        if (answer.button == 0)
            start();
    });
}

} // namespace qb7
