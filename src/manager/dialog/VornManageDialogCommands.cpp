/*
 * Registers the manager's commands and builds its two popup menus from them. Each command is
 * stored with a condition and an action that look at the session and the lists when they are
 * called, so nothing has to be updated when the selection or the tab changes. The menus name
 * commands by their ids alone, so an id has to be registered here before a menu can offer it. The
 * conditions of the list and browser commands include canEdit(), which keeps them off during a job
 * or a scan.
 */
#include "manager/dialog/VornManageDialog.h"

#include "model/GlobalConfiguration.h"
#include "model/LanguageStrings.h"
#include "widgets/PanelHost.h"

namespace qb7
{

void VornManageDialog::addCommands (CommandTable& table)
{
    // The stored functions outlive this call, so they capture the tab by value; only the table is
    // used by reference, while the commands are being added.
    const auto addOpener = [&] (CommandId id, const char* name, ManageTab tab)
    {
        table.add (
            id, name, [this] { return services.host.isDeviceReady() && (! session.isOpen() || canEdit()); },
            [this, tab]
            {
                // An open manager just changes tabs. Otherwise the host is asked to close its
                // popup panels first and gets the opening as a callback, which whileAlive ties to
                // this dialog.
                if (session.isOpen())
                    openTab (tab);
                else
                    services.host.closePopupPanels (whileAlive (*this, [this, tab] { openTab (tab); }));
            });
    };

    addOpener (CommandId::managePresets, "Manage Presets", ManageTab::presets);
    addOpener (CommandId::manageCabs, "Manage Cabs", ManageTab::cabs);
    addListCommands (table);
    addBrowserCommands (table);
    addImportOptionCommands (table);
}

// Each command is a pair: a test on the selected slots that says whether it is available, and an
// action that is given those slots. The shared parts, which are the canEdit() check, the end of a
// rename and the refreshed status, are in one place below.
void VornManageDialog::addListCommands (CommandTable& table)
{
    using enum CommandId;
    using Selection = const SlotIndexes&;

    // Both functions are copied into the table's entry, since the local ones are gone once this
    // method returns.
    const auto add = [&] (CommandId id, const char* name, auto accepts, auto action)
    {
        table.add (
            id, name, [this, accepts] { return canEdit() && accepts (deviceList.getSelectedSlots()); },
            [this, action]
            {
                // A key such as Ctrl+I reaches the list through an open rename box, which the slot's new content
                // would leave behind.
                deviceList.cancelRenaming();
                // The selection is read again at this point, not carried over from the moment when
                // the condition was tested.
                action (deviceList.getSelectedSlots());
                showStatus();
            });
    };

    const auto always = [] (Selection) { return true; };
    const auto some = [] (Selection s) { return ! s.empty(); };
    const auto one = [] (Selection s) { return s.size() == 1; };
    // True for two or more slots without a gap, provided that the indexes are in ascending order:
    // {3, 4, 5} gives 5 - 3 + 1 = 3, its size, while {3, 5} gives 3 against a size of 2. The size
    // is tested first because front() and back() need a slot to exist.
    const auto run = [] (Selection s) { return s.size() > 1 && s.back() - s.front() + 1 == (int) s.size(); };
    const auto somePresets = [this] (Selection s) { return ! s.empty() && session.getTab() == ManageTab::presets; };
    // The order protects the index: s[0] is only read once exactly one slot is known to be
    // selected. A slot with a staged change is refused until the change is saved or reverted.
    const auto loadable = [=, this] (Selection s)
    { return one (s) && somePresets (s) && ! session.getSlots()[s[0]].changed; };
    // Depends on the clipboard alone, so the session can also be asked to paste with no slot
    // selected.
    const auto pastable = [this] (Selection) { return session.hasClipboard(); };
    // An empty selection has no filled slot, so this covers the case of nothing being selected as
    // well. A selection that mixes empty and filled cab slots is accepted.
    const auto someFilled = [this] (Selection s)
    { return std::ranges::any_of (s, [this] (int index) { return ! session.getSlots().isCabSlotEmpty (index); }); };
    const auto oneFilled = [=] (Selection s) { return one (s) && someFilled (s); };

    add (manageSelectAll, "Select All", always, [this] (Selection) { deviceList.selectAll(); });
    add (manageRename, "Rename", oneFilled, [this] (Selection) { beginRename(); });
    add (manageClear, "Clear", someFilled, [this] (Selection s) { session.clear (s); });
    // The flag tells the two apart: true copies and false cuts.
    add (manageCopy, "Copy", some, [this] (Selection s) { session.cutOrCopy (s, true); });
    add (manageCut, "Cut", some, [this] (Selection s) { session.cutOrCopy (s, false); });
    add (managePaste, "Paste", pastable, [this] (Selection s) { session.paste (s); });
    // Here and for the import, s[0] relies on the condition beside it, which lets through exactly
    // one slot.
    add (manageLoad, "Load", loadable, [this] (Selection s) { session.loadPreset (s[0]); });
    add (manageImport, "Import...", one, [this] (Selection s) { session.importFromFile (s[0]); });
    add (manageExport, "Export...", some, [this] (Selection s) { session.exportSlots (s); });
    add (manageRevert, "Revert Selected to Saved", some, [this] (Selection s) { session.revert (s); });
    add (manageAlphabetize, "Alphabetize selected", run, [this] (Selection s) { session.sortByName (s); });
    add (manageResetAmpBlocks, "Reset Amp Blocks", somePresets, [this] (Selection s) { session.resetAmpBlocks (s); });
    add (manageSaveBlocksToLibrary, "Save All Blocks to Library", somePresets,
         [this] (Selection s) { session.saveBlocksToLibrary (s); });
}

void VornManageDialog::addBrowserCommands (CommandTable& table)
{
    using enum CommandId;
    using Mark = BrowserEntries::Mark;
    using Select = BrowserListComponent::Select;

    // Refers to the member itself, so the functions that capture it by reference stay valid after
    // this method has returned.
    auto& browser = browserList;
    // Despite its name this doesn't ask whether the browser panel is open, so the commands that
    // use it are also available while it is closed. Show / Hide depends on that to open it.
    const auto showing = [this] { return canEdit(); };
    // The argument chooses what is counted: false takes the rows of the list, true only the
    // selected ones.
    const auto hasRows = [this] { return canEdit() && browserList.getNumItems (false) > 0; };
    const auto some = [this] { return canEdit() && browserList.getNumItems (true) > 0; };
    const auto one = [this] { return canEdit() && browserList.getNumItems (true) == 1; };

    table.add (browserShowHide, "Show / Hide", showing, [this] { toggleBrowserPanel(); });
    table.add (browserOpenFolder, "Open Folder...", showing, [&browser] { browser.scan ({}, false); });
    table.add (browserOpenBankFile, "Open Bank File", showing, [&browser] { browser.openBankFile(); });
    table.add (browserSaveAsBank, "Save As Bank", hasRows, [&browser] { browser.saveListAsBank(); });
    table.add (browserShowInFolder, "Show in Folder", one, [&browser] { browser.showSelectedInFolder(); });
    table.add (browserSelectAll, "All", showing, [&browser] { browser.selectItems (Select::all); });
    table.add (browserSelectNone, "None", showing, [&browser] { browser.selectItems (Select::none); });
    table.add (browserSelectInverse, "Inverse", showing, [&browser] { browser.selectItems (Select::inverse); });
    table.add (browserMarkFavorite, "Mark selected as Favorite(s)", some,
               [&browser] { browser.markSelectedFavorites (Mark::on); });
    table.add (browserUnmarkFavorite, "Unmark selected as Favorite(s)", some,
               [&browser] { browser.markSelectedFavorites (Mark::off); });
    table.add (browserToggleFavorite, "Toggle Mark/Unmark Favorites", some,
               [&browser] { browser.markSelectedFavorites (Mark::toggle); });
    table.add (browserClearFavorites, "Clear Favorites", showing, [&browser] { browser.clearFavorites(); });
    // Here false clears the selected entries, and true, in the next command, clears them all.
    table.add (browserClearSelected, "Clear Selected", some, [&browser] { browser.clearItems (false); });
    table.add (browserClearAll, "Clear All", showing, [&browser] { browser.clearItems (true); });
    table.add (browserSortByName, "Alphabetically", showing,
               [&browser] { browser.updateList (BrowserOrder::alphabetical); });
    table.add (browserSortByOrderAdded, "Order Added", showing,
               [&browser] { browser.updateList (BrowserOrder::orderAdded); });
    table.add (browserSortByFileDate, "File Date", showing,
               [&browser] { browser.updateList (BrowserOrder::fileDate); });
    table.add (browserSortByFileName, "File Name", showing,
               [&browser] { browser.updateList (BrowserOrder::fileName); });

    // An entry with a state: the last function tells whether it is switched on, and the action
    // sets the opposite of what the list reports. The action's argument isn't needed.
    table.add ({ browserOnlyFavorites, "Show only Favorites", showing,
                 [&browser] (int) { browser.setShowOnlyFavorites (! browser.isShowingOnlyFavorites()); },
                 [&browser] { return browser.isShowingOnlyFavorites(); } });

    table.add (
        browserHelp, "Browser Help", showing,
        [this]
        {
            // The tab is looked up when the command runs, so the one entry serves both. It shows
            // an alert, whereas the panel's help button opens the overlay of showManageHelp().
            const bool presets = session.getTab() == ManageTab::presets;
            services.prompts.showAlert (
                Prompts::Icon::info,
                services.texts.getText (presets ? TextId::browserHelpTitlePresets : TextId::browserHelpTitleCabs),
                services.texts.getText (presets ? TextId::browserHelpPresets : TextId::browserHelpCabs));
        });
}

void VornManageDialog::addImportOptionCommands (CommandTable& table)
{
    // The settings number their choices from 1.
    const auto addChoices = [&] (CommandId first, int& setting, const juce::StringArray& names)
    {
        // Choice i gets the id first + i, so the ids of a group have to be consecutive, and it
        // stores i + 1. "Auto Trim", at i = 1, has the id irProcessingNone + 1 and stores 2. A
        // value outside the range marks none of the choices. The setting is captured by reference
        // and has to live as long as the table.
        for (int i = 0; i < names.size(); ++i)
            table.add ({ first + i, names[i], [this] { return canEdit(); }, [&setting, i] (int) { setting = i + 1; },
                         [&setting, i] { return setting == i + 1; } });
    };

    // The position of a name fixes the number that is stored, so putting a new one anywhere but at
    // the end changes what existing settings mean. The submenus in showBrowserMenu() list the same
    // ids and have to grow along with these lists.
    addChoices (CommandId::irProcessingNone, services.settings.irProcessingMode, { "None", "Auto Trim", "Min Phase" });
    addChoices (CommandId::irOutputNormal, services.settings.irOutputFormat, { "Normal", "Lumiris" });
    addChoices (CommandId::wavImportLeft, services.settings.wavImportFormat,
                { "Left Only", "Right Only", "Both Left and Right" });
}

//==============================================================================
void VornManageDialog::showListMenu()
{
    using enum CommandId;
    const auto separator = MenuCommandRecord::separator();

    MenuTable rows { manageCut,         manageCopy, managePaste,  separator,    manageClear, manageRename,
                     manageAlphabetize, separator,  manageImport, manageExport, separator };

    // Each group but the last ends with its own separator, so this one can be left out on the cabs
    // tab without leaving two separators in a row.
    if (session.getTab() == ManageTab::presets)
        rows.insert (rows.end(), { manageLoad, separator, manageSaveBlocksToLibrary, manageResetAmpBlocks, separator });

    rows.insert (rows.end(), { manageSelectAll, separator, manageRevert });

    // Done before the menu opens: while it is up as a modal component, reclaimFocus() leaves the
    // focus alone.
    focusIfFree (deviceList);
    services.prompts.showMenu (buildPopupMenuFromTable (rows, commands), juce::PopupMenu::Options().withMousePosition(),
                               {});
}

void VornManageDialog::showBrowserMenu()
{
    using enum CommandId;
    const auto separator = MenuCommandRecord::separator();
    // Just a short name for the static function, which can't have overloads if auto is to take its
    // address.
    const auto subMenu = &MenuCommandRecord::subMenu;

    MenuTable rows {
        browserShowHide,
        separator,
        browserOpenFolder,
        browserOpenBankFile,
        browserShowInFolder,
        separator,
        browserOnlyFavorites,
        subMenu ("Favorites",
                 { browserMarkFavorite, browserUnmarkFavorite, browserToggleFavorite, browserClearFavorites }),
        separator,
        subMenu ("Select", { browserSelectAll, browserSelectNone, browserSelectInverse }),
        browserClearAll,
        browserClearSelected,
        separator,
        subMenu ("Sort", { browserSortByName, browserSortByOrderAdded, browserSortByFileDate, browserSortByFileName })
    };

    // The import options concern only cabs. The offsets have to match the number of names given to
    // addChoices(): three, two and three.
    if (session.getTab() == ManageTab::cabs)
        rows.insert (rows.end(),
                     { separator,
                       subMenu ("IR Processing Mode", { irProcessingNone, irProcessingNone + 1, irProcessingNone + 2 }),
                       subMenu ("IR Output Format", { irOutputNormal, irOutputNormal + 1 }),
                       subMenu ("WAV Import Format", { wavImportLeft, wavImportLeft + 1, wavImportLeft + 2 }) });

    focusIfFree (deviceList);
    // Opens at the button, wherever the mouse is, unlike the list's menu, which opens at the
    // pointer.
    services.prompts.showMenu (buildPopupMenuFromTable (rows, commands),
                               juce::PopupMenu::Options().withTargetComponent (*btnBrowserMenu), {});
}

} // namespace qb7
