/*
 * Builds the menus of the menu bar afresh from the current state whenever one is asked for. Tools,
 * Settings and Help come straight from fixed tables of command ids, which are turned into items
 * with the help of the command performer. Preset and Block mix such tables with lists that the
 * panels supply, such as recent presets, snapshots and channels, and are therefore put together
 * piece by piece in display order.
 */
#include "app/QB7MenuBarModel.h"

#include "mainwindow/view/MainPanels.h"

namespace qb7
{

namespace
{
using enum CommandId;
using Row = MenuCommandRecord;

const Row separator;

// A list without one enabled choice keeps its title in the menu but can't be opened, so the
// entries around it stay where they are.
void addList (juce::PopupMenu& menu, const juce::String& title, const juce::PopupMenu& items)
{
    menu.addSubMenu (title, items, hasEnabledChoices (items));
}

// The scene commands are reached by counting on from the first id, so the four ids of each group
// must stay consecutive: selectScene1 + 3 selects the fourth scene.
MenuTable getSceneTable()
{
    return { selectScene1, selectScene1 + 1, selectScene1 + 2, selectScene1 + 3, separator,
             renameScene, bypassAllBlocks, separator,
             Row::subMenu ("Copy", { copyToScene1, copyToScene1 + 1, copyToScene1 + 2, copyToScene1 + 3, separator,
                                     copySceneToAll, copySceneToEnd }),
             Row::subMenu ("Swap", { swapWithScene1, swapWithScene1 + 1, swapWithScene1 + 2, swapWithScene1 + 3 }),
             separator, manageScenes, sceneMidi };
}

MenuTable getToolsTable()
{
    return { tuner, presetLeveling, separator,
             managePresets, manageCabs, vornChange, separator,
             exportPresetNames, exportPresetAndSceneNames, separator,
             korvaneBot };
}

MenuTable getSettingsTable()
{
    return { preferences, setup, separator,
             showAvailableDevices, pauseCommunications, separator,
             refreshPresetNames, refreshCabinetNames, refreshDefinitions, separator,
             fullScreen, normalSize };
}

MenuTable getHelpTable()
{
    return { help, separator, checkForEditorUpdates, checkForFirmwareUpdates, separator, about };
}
} // namespace

// The index follows the order of getMenuBarNames(): 0 is Preset and 4 is Help. Menus 0 and 1 use
// the panels, so attach() must have been called before either is opened.
juce::PopupMenu QB7MenuBarModel::getMenuForIndex (int index, const juce::String&)
{
    switch (index)
    {
        case 0: return createPresetMenu();
        case 1: return createBlockMenu();
        case 2: return buildPopupMenuFromTable (getToolsTable(), commands);
        case 3: return buildPopupMenuFromTable (getSettingsTable(), commands);
        case 4: return buildPopupMenuFromTable (getHelpTable(), commands);
        default: return {};
    }
}

void QB7MenuBarModel::append (juce::PopupMenu& menu, const MenuTable& table)
{
    // The table becomes a menu of its own first, whose items are then copied over. The iterator
    // doesn't descend into submenus, so one like "Scenes" arrives as a single item with its
    // contents inside.
    const auto items = buildPopupMenuFromTable (table, commands);

    for (juce::PopupMenu::MenuItemIterator it (items); it.next();)
        menu.addItem (it.getItem());
}

juce::PopupMenu QB7MenuBarModel::createPresetMenu()
{
    juce::PopupMenu menu;

    append (menu, { displayPresetList, Row (goToPreset, "Go to Preset..."), previousPreset, nextPreset });
    addList (menu, "Recent Presets", panels->controlUnit.createRecentPresetsMenu());
    menu.addSeparator();

    append (menu, { savePreset, savePresetCopy, renamePreset, revertPreset, clearPreset, separator,
                    Row::subMenu ("Scenes", getSceneTable()), separator,
                    importPreset, exportPreset, newFromTemplate, saveAsTemplate, separator, saveSnapshot });

    addList (menu, "Snapshots", panels->controlUnit.createSnapshotListMenu());
    menu.addSeparator();
    append (menu, { quit });
    return menu;
}

juce::PopupMenu QB7MenuBarModel::createBlockMenu()
{
    juce::PopupMenu menu, blocks;
    // Filled before addList() gets it, since that looks for enabled choices at the moment of the
    // call.
    panels->gridUnit.addInsertBlockItems (blocks);

    append (menu, { undo, redo, separator, cutBlock, copyBlock, pasteBlock, deleteBlock });
    menu.addSeparator();
    addList (menu, "Insert", blocks);
    addList (menu, "Insert from Library", panels->gridUnit.createLibraryMenu());
    addList (menu, "Library", panels->effectEditor.createLibraryCommandMenu());
    append (menu, { saveAllBlocksToLibrary, separator,
                    toggleBypass, Row::subMenu ("All Scenes", { bypassBlock, engageBlock }) });
    addList (menu, "Channel", panels->effectEditor.createChannelMenu());

    append (menu, { nextChannel, resetCurrentChannel, separator,
                    previousPage, nextPage, showExpertEdit, separator,
                    quickBuild, mixRouting, routingOptions, controllers, focusGrid });
    return menu;
}

} // namespace qb7
