/*
 * Keeps a drop-down in step with the library entry that the edited block's current channel was
 * loaded from. showBlock sets the block and refresh fills the list and the field; tick compares
 * the present state with the one last shown and refreshes only on a difference. A pick doesn't
 * change the selection here: it becomes a command, and the field follows once the library reports
 * the entry as loaded.
 */
#include "editors/library/LibrarySelector.h"

#include "device/ops/QB7DeviceManager.h"
#include "editors/EditorContext.h"
#include "editors/block/ChannelSelector.h"
#include "formats/BlockLibraryManager.h"
#include "model/Commands.h"
#include "skin/ImageDepot.h"
#include "widgets/KeyboardFocus.h"

namespace qb7
{

LibrarySelector::LibrarySelector (juce::Component& parent, const SkinSection& section,
                                  const EditorContext& editorContext)
    : context (editorContext)
{
    auto& prompts = context.prompts;
    const auto widget = section["dropdownBlockLib"];

    matchColour = widget.getColour ("colorLibraryMatch");
    changeColour = widget.getColour ("colorLibraryChange");
    noEntriesHint = widget.getText ("emptyHint");

    dropDown = QB7DropDownCtrl::createFromWidget (section.getSkin(), widget.getElement(), prompts);
    dropDown->setPicker (&context.picker);
    dropDown->setHasFocusOutline (true);
    dropDown->addChangeListener (this);
    KeyboardFocus::countAsList (*dropDown);
    // Added hidden; showBlock reveals it for blocks that the library can hold.
    parent.addChildComponent (*dropDown);

    menuArrow = addMenuArrow (parent, section, "btnBlockLibArrow", "Block Library Context Menu");
    menuArrow->onClick = [this, &prompts]
    { prompts.showMenu (createCommandMenu(), juce::PopupMenu::Options().withTargetComponent (*menuArrow), {}); };
}

LibrarySelector::~LibrarySelector() { dropDown->removeChangeListener (this); }

// Works by exclusion: ids below controllers, the three named ones and the shunts have no library,
// and any other id counts as having one.
bool LibrarySelector::hasLibrary (uint16_t id)
{
    return id >= EffectId::controllers && id != EffectId::footController && id != EffectId::presetLt
           && id != EffectId::patchControl && ! isShuntId (id);
}

void LibrarySelector::showBlock (uint16_t newEffectId)
{
    effectId = newEffectId;
    // An open picker would still list the entries of the block shown before.
    dropDown->closePicker();
    dropDown->setVisible (hasLibrary (effectId));
    menuArrow->setVisible (hasLibrary (effectId));
    refresh();
}

void LibrarySelector::refresh()
{
    // Remembered for tick, which would otherwise refresh again each time.
    shown = findSelection();
    dropDown->valueLabels.clear();

    for (const auto& entry : context.blockLibrary.getSortedEntriesForType (effectIdToType (effectId)))
    {
        const auto* icon = entry.singleChannel ? context.images.menuChannelIcon : context.images.menuBlockIcon;
        // The serial is the item's value, so it is what a pick hands to the command. The suffix is
        // for display only: a factory entry "Clean" is listed as "Clean (Factory)".
        dropDown->valueLabels.push_back (
            { entry.serial, entry.factory ? entry.name + " (Factory)" : entry.name, icon });
    }

    // No entry has the serial 0, so that empties the field.
    dropDown->setValue (shown.serial);
    dropDown->setEmptyHint (dropDown->valueLabels.empty() ? noEntriesHint : "");
    dropDown->setFieldTextColour (shown.matches ? matchColour : changeColour);
}

void LibrarySelector::tick()
{
    // The library's size is part of the comparison, so an added or deleted entry renews the list
    // even when the selection stays. A change that leaves serial, match and size alike needs a
    // call to refresh.
    if (findSelection() != shown)
        refresh();
}

LibrarySelector::Selection LibrarySelector::findSelection() const
{
    const auto loaded = context.blockLibrary.findLoadedEntry (effectId, context.device.getCurrentChannel (effectId));
    // With nothing loaded the serial is 0 and matches is false.
    return { loaded ? loaded->serial : uint16_t(), loaded && loaded->matches, context.blockLibrary.getNumEntries() };
}

std::optional<BlockLibraryEntry> LibrarySelector::getSelectedEntry() const
{
    // Asks afresh instead of using shown, which may be as old as the last tick.
    return context.blockLibrary.findEntryBySerial (findSelection().serial);
}

juce::PopupMenu LibrarySelector::createCommandMenu() const
{
    return buildPopupMenuFromTable ({ CommandId::librarySave, CommandId::librarySaveAs, CommandId::libraryRename,
                                      CommandId::libraryDelete, MenuCommandRecord::separator(),
                                      CommandId::libraryRefresh, MenuCommandRecord::separator(),
                                      CommandId::libraryShowFolder },
                                    context.commands);
}

void LibrarySelector::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // The field takes the entry's name only once the device has it.
    if (dropDown->getChangeCode() == PARAM_CHANGE_CODE::valueChanged)
        context.commands.perform (CommandId::insertLibraryEntry, dropDown->pendingValue);
}

} // namespace qb7
