/*
 * Fills the command table with the grid's block commands and builds the menus that run them. Copy
 * and the bypass commands aim at getTarget(), while those that change a slot work on the grid's
 * selection. Paste and library loading share canProvide() and provideBlock(), which settle which
 * block receives a sound. Cutting and library loading go on after the command has returned: they
 * wait for the grid to settle, then check that the block is still the one they began with.
 */
#include "mainwindow/grid/BlockCommands.h"

#include "formats/BlockLibraryManager.h"
#include "mainwindow/grid/GridUnitContent.h"
#include "mainwindow/grid/QuickBuildPanel.h"
#include "model/CommandTable.h"
#include "widgets/KeyboardFocus.h"

namespace qb7
{

namespace
{
constexpr auto libraryAlertTitle = "Block Libary Insert";

/** The block of a type that every preset has, whatever is in its slots. */
std::optional<uint16_t> findFixedBlock (int blockType)
{
    for (const auto effectId : { EffectId::controllers, EffectId::input1, EffectId::output1 })
        if (effectIdToType (effectId) == blockType)
            return effectId;

    return std::nullopt;
}
} // namespace

BlockCommands::BlockCommands (const GridContext& contextToUse, GridUnitContent& owner)
    : context (contextToUse), grid (owner)
{
    // The second half of a cut runs from the device's callbacks. The destructor takes the
    // registration back, so that none reaches a destroyed object.
    context.device.addListener (this);
}

BlockCommands::~BlockCommands() { context.device.removeListener (this); }

void BlockCommands::addCommands (CommandTable& table)
{
    using Bypass = QB7DeviceManager::BypassState;

    const auto hasBlockInSlot = [this] { return canEditSlot() && grid.getSelectedEffectId() != EffectId::none; };

    const auto addBypass = [&] (CommandId id, const char* name, Bypass state, bool allScenes)
    {
        // These lambdas outlive addCommands(), so they take the state and the scene choice by
        // value. The table itself is used by reference only during the call.
        table.add (
            id, name, [this] { return canBypass(); },
            [this, state, allScenes] { context.device.setBlockBypass (getTarget(), state, allScenes); });
    };

    table.add (CommandId::cutBlock, "Cut Block", hasBlockInSlot, [this] { cut(); });

    table.add (
        CommandId::copyBlock, "Copy Block",
        [this]
        {
            // Needs no selected slot, unlike Cut. A fixed block can be copied at any time the
            // preset can be edited; another one must be found in a slot of the current preset
            // status.
            const auto target = getTarget();
            const auto status = context.device.getPresetStatus();
            return context.panelHost.canEditPreset()
                   && (findFixedBlock (effectIdToType (target))
                       || (target != EffectId::none && status && status->findSlot (target)));
        },
        [this] { context.device.copyBlock (getTarget()); });

    table.add (
        CommandId::pasteBlock, "Paste Block", [this] { return canPaste(); }, [this] { paste(); });
    table.add (CommandId::deleteBlock, "Delete Block", hasBlockInSlot,
               [this] { grid.setSelectedBlockType (EffectId::none); });

    // Backspace deletes only in the grid. The other keys that take a block away act where the block is shown, or with
    // no list or field in the way that they would have been meant for.
    table.limitKey (CommandId::deleteBlock, [this] { return grid.hasKeyboardFocus (true); });

    for (const auto id : { CommandId::cutBlock, CommandId::pasteBlock })
        table.limitKey (id, [this] { return grid.hasKeyboardFocus (true) || ! KeyboardFocus::isInListOrField(); });

    addBypass (CommandId::toggleBypass, "Bypass/Engage", Bypass::toggle, false);
    addBypass (CommandId::bypassBlock, "Bypass", Bypass::bypassed, true);
    addBypass (CommandId::engageBlock, "Engage", Bypass::engaged, true);

    // The effect ID comes with the command as its argument, which is how one command serves all
    // the items of the insert menu.
    table.add ({ CommandId::insertBlock,
                 "Insert",
                 [this] { return canEditSlot(); },
                 [this] (int effectId) { grid.setSelectedBlockType ((uint16_t) effectId); },
                 {},
                 {} });

    table.add (
        CommandId::focusGrid, "Move focus to Grid",
        [this] { return grid.isShowing() && ! context.panelHost.isPopupPanelVisible(); },
        [this]
        {
            // Without a selection the focus goes to the first tile. Disabled tiles are passed over
            // in favour of the grid itself.
            if (grid.areTilesEnabled())
                KeyboardFocus::take (grid.getTile (grid.getSelectedSlot().value_or (0)));
            else
                KeyboardFocus::take (grid);
        });
}

uint16_t BlockCommands::getTarget() const
{
    // The edited block wins over the selected one. If A is being edited while B is selected, Copy
    // takes A, but Cut takes B because it works on the slot.
    const auto edited = context.host.getEditedEffectId();
    return edited != EffectId::none ? edited : grid.getSelectedEffectId();
}

bool BlockCommands::canEditSlot() const
{
    return context.panelHost.canEditPreset() && grid.getSelectedSlot().has_value();
}

bool BlockCommands::canBypass() const
{
    // The device need not be idle: the first click of a double-click may have set it reading the block's page.
    const auto target = getTarget();

    // The last test asks whether the bypass state is known, not what it is: an engaged block gives
    // an optional holding false, which still has a value.
    return context.panelHost.isDeviceReady() && ! context.panelHost.isPopupPanelVisible() && grid.areTilesEnabled()
           && isEffectIdSelectable (target, context.device.getModelByte())
           && context.device.isBlockBypassed (target).has_value();
}

//==============================================================================
void BlockCommands::cut()
{
    // A slot must be selected here, as the optional is dereferenced; the command's condition
    // requires one. Slot and block are noted now because the selection may move before the copy
    // ends. If the copy is not started, nothing is left pending.
    if (context.device.copyBlock (grid.getSelectedEffectId()))
        pendingCut = Cut { *grid.getSelectedSlot(), grid.getSelectedEffectId() };
}

// Second half of a cut. The exchange empties the pending cut, so one finished copy removes at most
// one block, and a plain Copy, which leaves nothing pending, removes none.
void BlockCommands::deviceStatusChanged (OperationStatus status)
{
    // The block goes only once its copy is safe in the clipboard.
    if (status == OperationStatus::blockCopyEnded)
        if (const auto copied = std::exchange (pendingCut, std::nullopt))
            grid.whenSettled (
                [this, copied]
                {
                    // The slot may have been given another block while the grid was settling; that
                    // one is left in place.
                    if (grid.getTile (copied->slot).getEffectId() == copied->effectId)
                        grid.setSlotBlock (copied->slot, EffectId::none);
                });
}

void BlockCommands::deviceOperationFailed (Operation operation)
{
    // A pending cut that survived the failure would be carried out by the next copy that succeeds,
    // even a plain Copy.
    if (operation == Operation::blockCopy)
        pendingCut.reset();
}

bool BlockCommands::canPaste() const
{
    if (! context.panelHost.canEditPreset())
        return false;

    // A sound for a fixed block can be pasted only while a block of that type is the target,
    // although provideBlock() would find it from anywhere. This keeps Paste from changing a block
    // that the user is not looking at.
    const auto type = context.device.getBlockClipboard().effectType;
    return type != BlockType::none
           && (findFixedBlock (type) ? effectIdToType (getTarget()) == type : canProvide (type));
}

void BlockCommands::paste()
{
    provideBlock (context.device.getBlockClipboard().effectType,
                  [this] (uint16_t effectId) { context.device.pasteBlock (effectId); });
}

bool BlockCommands::canProvide (int blockType) const
{
    // Tests the same three cases as provideBlock(), so a change to one belongs in the other too.
    return findFixedBlock (blockType) || effectIdToType (grid.getSelectedEffectId()) == blockType
           || (grid.getSelectedSlot() && context.device.findFreeEffectIdOfType (blockType));
}

/** Finds the block that a sound of this type goes into, putting a new one into the selected slot if need be. */
void BlockCommands::provideBlock (int blockType, std::function<void (uint16_t)> use)
{
    // The order matters: a fixed block is never placed in a slot, and a selected block of the
    // right type is reused before a new one is added.
    if (const auto fixedBlock = findFixedBlock (blockType))
        return use (*fixedBlock);

    if (effectIdToType (grid.getSelectedEffectId()) == blockType)
        return use (grid.getSelectedEffectId());

    const auto slot = grid.getSelectedSlot();
    const auto freeBlock = context.device.findFreeEffectIdOfType (blockType);

    // Replaces whatever the slot holds: with a delay selected and a reverb sound to load, the
    // delay gives way to a free reverb block. The callback is copied because it runs after the
    // slot has been set. Without a slot or a free block, it is not called at all.
    if (slot && freeBlock)
        grid.setSlotBlock (*slot, *freeBlock, [use, freeBlock] { use (*freeBlock); });
}

//==============================================================================
void BlockCommands::loadFile (int slot, const juce::File& file)
{
    const auto loaded = context.library.loadBlockFile (file);

    if (! loaded.wasOk())
        return context.comm.prompts.showAlert (Prompts::Icon::warning, libraryAlertTitle, loaded.message);

    // Must come before the entry is loaded, because canProvide() and provideBlock() both go by the
    // selected slot.
    grid.selectBlock (slot, false);
    loadLibraryEntry (loaded.serial);
}

void BlockCommands::loadLibraryEntry (uint16_t serial)
{
    // Callers hold only the serial, so the entry is looked up afresh and may be gone by now.
    const auto entry = context.library.findEntryBySerial (serial);

    if (! entry)
        return;

    // Tested here for the sake of the message, since provideBlock() just does nothing when it
    // finds no block.
    if (! canProvide (entry->effectType))
    {
        grid.openSelectedBlock();
        return context.comm.prompts.showAlert (Prompts::Icon::warning, libraryAlertTitle,
                                               "No further " + getBlockTypeName (entry->effectType)
                                                   + " block is available for this preset.");
    }

    // Captures the serial rather than the entry, which is local to this call, while the callback
    // may run later.
    provideBlock (entry->effectType,
                  [this, serial] (uint16_t effectId)
                  {
                      // The command loads into the edited block, and opening that may keep the device busy for a
                      // moment.
                      grid.editBlock (effectId);
                      grid.whenSettled (
                          [this, serial, effectId]
                          {
                              // If another block has been opened in the meantime, the entry would
                              // overwrite that one, so the load is dropped.
                              if (context.host.getEditedEffectId() == effectId)
                                  context.commands.perform (CommandId::insertLibraryEntry, serial);
                          });
                  });
}

//==============================================================================
juce::PopupMenu BlockCommands::createBlockMenu()
{
    auto menu = buildPopupMenuFromTable (
        { MenuCommandRecord::subMenu ("Edit", { CommandId::cutBlock, CommandId::copyBlock, CommandId::pasteBlock }) },
        context.commands);

    if (const auto library = createLibraryMenu(); library.getNumItems() > 0)
    {
        menu.addSeparator();
        menu.addSubMenu ("Library", library);
    }

    menu.addSeparator();
    addInsertBlockItems (menu);
    return menu;
}

void BlockCommands::addInsertBlockItems (juce::PopupMenu& menu)
{
    for (const auto& entry : getQuickBuildEntries (context.device))
    {
        // The item carries the free block's ID. When none is left, the entry's own ID stands in to
        // keep the item in the menu, disabled.
        const auto freeBlock = context.device.findFreeEffectIdOfType (entry.blockType);
        auto item = context.commands.createMenuItem (CommandId::insertBlock, entry.fullName,
                                                     freeBlock.value_or (entry.effectId));
        // Both conditions count: the command's own, which needs an editable slot, and a free block
        // of this type.
        item.isEnabled = item.isEnabled && freeBlock.has_value();

        if (const auto* images = context.images.findBlockImages (entry.effectId))
            item.image = std::make_unique<juce::DrawableImage> (images->menuIcon);

        menu.addItem (std::move (item));
    }
}

// With a target block, the entries for its type are listed directly. With an empty slot selected,
// each type that has entries gets a submenu, greyed out if no such block can be provided. With
// neither, the menu stays empty and createBlockMenu() leaves it out.
juce::PopupMenu BlockCommands::createLibraryMenu()
{
    juce::PopupMenu menu;

    if (const auto target = getTarget(); target != EffectId::none)
    {
        addLibraryItems (menu, effectIdToType (target));
    }
    else if (grid.getSelectedSlot())
    {
        for (const auto& entry : getQuickBuildEntries (context.device))
        {
            juce::PopupMenu entries;
            addLibraryItems (entries, entry.blockType);

            if (entries.getNumItems() > 0)
                menu.addSubMenu (entry.fullName, entries, canProvide (entry.blockType));
        }
    }

    return menu;
}

void BlockCommands::addLibraryItems (juce::PopupMenu& menu, int blockType)
{
    const auto enabled = context.panelHost.canEditPreset() && canProvide (blockType);

    for (const auto& entry : context.library.getSortedEntriesForType (blockType))
    {
        juce::PopupMenu::Item item (entry.name);
        item.setEnabled (enabled).setAction (lifetime.guard (
            [this, serial = entry.serial]
            {
                // Asked again on the click, because the preset may have stopped being editable
                // while the menu was open.
                if (context.panelHost.canEditPreset())
                    loadLibraryEntry (serial);
            }));

        // An entry without a loaded icon is still listed, only without a picture.
        if (const auto* icon = entry.singleChannel ? context.images.menuChannelIcon : context.images.menuBlockIcon)
            item.image = icon->createCopy();

        menu.addItem (std::move (item));
    }
}

} // namespace qb7
