/*
 * Lays out the browser panel from the skin and turns keys, drops, searches and commands into
 * changes of the current tab's entries or of the rows shown. The entries are the model and the
 * list's cells a throwaway view of them: a method changes the entries first, then rebuilds the
 * rows through updateList() or updateListInPlace(). A row carries its entry's sequence number as
 * its id, which leads from a selection or a drop back to the entries. New entries come in through
 * scan(), whose results arrive in a callback.
 */
#include "manager/browser/BrowserListComponent.h"

#include "base/Files.h"
#include "base/Launcher.h"
#include "base/Version.h"
#include "model/Commands.h"
#include "model/GlobalConfiguration.h"
#include "model/LanguageStrings.h"

namespace qb7
{

BrowserListComponent::BrowserListComponent (const ManageServices& s, const SkinManager& skin,
                                            CommandPerformer& performer, Launcher& launcherToUse,
                                            BrowserChooserDlg& dialog)
    : Component ("BrowserList"), services (s), commands (performer), launcher (launcherToUse), scanDialog (dialog),
      searchField (SkinSection (skin, "BrowserList")["searchField"])
{
    const SkinSection section { skin, "BrowserList" };

    if (section.find ("backgroundFill") != nullptr)
        backgroundColour = section["backgroundFill"].getColour ("color");

    if (section.find ("searchBackground") != nullptr)
    {
        searchBarColour = section["searchBackground"].getColour ("color");
        searchBarHeight = section["searchBackground"].getInt ("height");
    }

    section.place (*this, "searchField", searchField);
    searchField.onSearch = [this]
    {
        updateList();
        focusIfFree (list);
    };

    setUpManageList (list, section["list"]);
    list.setCellIcon (section["list"].getImage (skin, "imageLike"));
    list.setBounds (section["list"].getRectangle ("viewportRect"));
    list.setName ("BrowserListCtrl");
    list.setTitle ("Browser");
    list.gridMode = ListGridMode::fixedColumns;
    list.gridFixedCount = 1;
    list.dragDescription = browserDragDescription;
    list.acceptedDragDescriptions.add (memoryDragDescription);
    list.addChangeListener (this);
    addAndMakeVisible (list);

    const auto hint = section["emptyListText"];
    list.emptyText = hint.getText ("text");
    list.emptyTextFont = hint.getFont (skin);
    list.emptyTextColour = hint.getColour ("fontColor");
    list.emptyTextJustification = hint.getJustification ("textJustify");
    list.emptyTextArea = hint.getBounds();
}

// The list is a member and outlives this body, so it must not be left holding this object as a
// listener while the members are destroyed.
BrowserListComponent::~BrowserListComponent() { list.removeChangeListener (this); }

// The tab is set first because getEntries() goes by it. Both filters are dropped before the rows
// are built, or a search made in one tab would hide entries in the other.
void BrowserListComponent::showTab (ManageTab tab)
{
    listIndex = tab;
    showOnlyFavorites = false;
    searchField.clear();
    updateList();
}

// Sorting changes the stored order itself, not just the view, so the numbers on the rows, the
// saved bank and later updates with the default order all follow it.
void BrowserListComponent::updateList (BrowserOrder order)
{
    auto& entries = getEntries();
    entries.sort (order);

    const auto shown = entries.filter (searchField.getText(), showOnlyFavorites);
    // Numbers are padded to the width of the last one shown, taking the positions to rise. If the
    // last is at position 11 it reads 12, so position 4 becomes 05. The test for an empty result
    // comes first because back() needs an element.
    const auto digits = shown.empty() ? 0 : juce::String (shown.back() + 1).length();
    std::vector<ScrollableListItem> items;

    for (const auto position : shown)
    {
        const auto& entry = entries.getAll()[position];
        items.push_back ({ .tag = entry.file.getFullPathName(),
                           .id = entry.sequenceNumber,
                           .mainText = juce::String (position + 1).paddedLeft ('0', digits) + "  ",
                           .secondText = entry.name,
                           .showImage = entry.isFavorite,
                           .allowPlainDrag = false,
                           .allowShiftDrag = false,
                           .showInsertPosition = true });
    }

    list.setItems (std::move (items));
}

// For edits, where the view should stay put: the scroll position is read before the rows are
// replaced and set again after.
void BrowserListComponent::updateListInPlace()
{
    const auto position = list.viewport.getViewPosition();
    updateList();
    list.viewport.setViewPosition (position);
}

// Goes through the cells rather than the entries, so what the search or the favourites filter
// hides cannot be caught by an operation on the result, even with selectedOnly off.
BrowserEntries::Ids BrowserListComponent::getIds (bool selectedOnly) const
{
    BrowserEntries::Ids ids;

    for (const auto* cell : list.cells)
        if (cell->isSelected() || ! selectedOnly)
            ids.insert (cell->item.id);

    return ids;
}

//==============================================================================
void BrowserListComponent::selectItems (Select mode)
{
    for (auto* cell : list.cells)
        cell->setSelected (mode == Select::inverse ? ! cell->isSelected() : mode == Select::all);
}

void BrowserListComponent::markSelectedFavorites (BrowserEntries::Mark mark)
{
    // The ids are taken before the update, because the new cells come without a selection, which
    // the loop then restores by id. With just the favourites shown, an entry that loses its mark
    // also loses its row, and so drops out of the selection.
    const auto selected = getIds (true);
    getEntries().markFavorites (selected, mark);
    updateListInPlace();

    for (auto* cell : list.cells)
        cell->setSelected (selected.contains (cell->item.id));
}

void BrowserListComponent::clearFavorites()
{
    // The ids must be read while the rows still stand. The favourites filter is then switched off,
    // since the rows it let through have just lost their marks and it would leave the list empty.
    getEntries().markFavorites (getIds (false), BrowserEntries::Mark::off);
    showOnlyFavorites = false;
    updateListInPlace();
}

void BrowserListComponent::setShowOnlyFavorites (bool onlyFavorites)
{
    showOnlyFavorites = onlyFavorites;
    updateList();
}

void BrowserListComponent::clearItems (bool all)
{
    if (all)
        getEntries().clear();
    else
        getEntries().remove (getIds (true));

    updateListInPlace();
}

void BrowserListComponent::showSelectedInFolder()
{
    for (const auto* cell : list.getSelectedCells())
        launcher.openFile (juce::File (cell->item.tag).getParentDirectory());
}

void BrowserListComponent::setSearchActive (bool active)
{
    if (active)
        searchField.startEditing();
    else
        searchField.stopEditing();
}

//==============================================================================
void BrowserListComponent::scan (const juce::StringArray& paths, bool append)
{
    // A tab other than presets asks for cabs. The old entries stay in place until the callback
    // runs, and the search text is cleared there so that it cannot hide what was found.
    scanDialog.showScanDialog (listIndex == ManageTab::presets ? ScanKind::presets : ScanKind::cabs, paths,
                               [this, append] (std::vector<BrowserEntry> found)
                               {
                                   if (! append)
                                       getEntries().clear();

                                   getEntries().append (std::move (found));
                                   searchField.clear();
                                   updateList();
                                   juce::NullCheckedInvocation::invoke (onFilled);
                               });
}

void BrowserListComponent::openBankFile()
{
    auto& start = services.settings.mruDirImport;
    replaceMissingPathWithDocuments (start);

    services.prompts.chooseFileToOpen (
        services.texts.getText (TextId::promptFileImportTitle), juce::File (start), "*.syx",
        whileAlive (*this,
                    [this] (juce::File file)
                    {
                        if (auto* dialog = getParentComponent(); dialog != nullptr && dialog->isVisible())
                            scan ({ file.getFullPathName() }, false);
                    }));
}

void BrowserListComponent::saveListAsBank()
{
    constexpr size_t maxBankSize = 128;
    auto& prompts = services.prompts;

    // The size is that of the whole tab, not of the rows shown: 128 entries pass, 129 raise the
    // warning and end the attempt, unless Shift is held.
    if (getEntries().getAll().size() > maxBankSize && ! juce::ModifierKeys::currentModifiers.isShiftDown())
        return prompts.showAlert (Prompts::Icon::warning, applicationName,
                                  services.texts.getText (TextId::browserWarnBankSize));

    auto& start = services.settings.mruDirectory;
    replaceMissingPathWithDocuments (start);

    prompts.chooseFileToSave (
        services.texts.getText (TextId::browserTitleSaveBank), juce::File (start), ".syx",
        whileAlive (*this,
                    [this] (juce::File file)
                    {
                        // The bank is put together after a file has been chosen, from the entries
                        // as they are then. A failed write leaves the remembered folder as it was.
                        if (const auto result = saveDataToFile (file, getEntries().makeBank()); result.failed())
                            services.prompts.showAlert (Prompts::Icon::warning, applicationName,
                                                        result.getErrorMessage());
                        else
                            services.settings.mruDirectory =
                                juce::File::addTrailingSeparator (file.getParentDirectory().getFullPathName());
                    }));
}

//==============================================================================
void BrowserListComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    const auto* target = list.cells[list.dropTargetIndex];

    switch (list.getChangeCode())
    {
        case ListChange::droppedWithShift:
        case ListChange::droppedWithCommand:
        case ListChange::droppedPlain: rowsDropped(); break;
        case ListChange::filesDroppedOnCell:
            return filesDropped (target != nullptr ? target->droppedFiles : juce::StringArray());
        case ListChange::filesDroppedOnList: return filesDropped (list.droppedFiles);
        case ListChange::contextMenu: return showContextMenu();
        case ListChange::secondaryAction: markSelectedFavorites (BrowserEntries::Mark::toggle); break;
        default: break;
    }

    focusIfFree (list);
}

void BrowserListComponent::rowsDropped()
{
    if (! list.dragIsInternal)
        return services.prompts.showAlert (
            Prompts::Icon::warning, applicationName,
            "Dragging from the memory locations to the Browser is not currently supported.");

    const auto* target = list.cells[list.dropTargetIndex];

    if (target == nullptr || list.dropInsertPosition == ListInsertPosition::onCell)
        return;

    BrowserEntries::Ids dragged;

    // Row indices hold for the cells on screen alone. With a filter on, rows 0 and 1 may be
    // entries 3 and 7, so the move is expressed in ids.
    for (const auto index : list.draggedIndices)
        if (const auto* cell = list.cells[index])
            dragged.insert (cell->item.id);

    getEntries().move (dragged, target->item.id, list.dropInsertPosition == ListInsertPosition::after);
    updateListInPlace();
}

void BrowserListComponent::filesDropped (juce::StringArray paths)
{
    paths.sortNatural();

    // The modifiers are asked of the system directly, because a drag from another program need not
    // have sent this one the key events that keep the stored state current. Shift adds to the
    // entries instead of replacing them.
    if (isEnabled())
        scan (paths, juce::ModifierKeys::getCurrentModifiersRealtime().isShiftDown());
}

void BrowserListComponent::showContextMenu()
{
    using enum CommandId;

    const MenuTable rows { browserMarkFavorite,
                           browserUnmarkFavorite,
                           browserToggleFavorite,
                           MenuCommandRecord::separator(),
                           browserClearSelected,
                           MenuCommandRecord::separator(),
                           { browserShowInFolder, "Show in folder" } };

    focusIfFree (list);
    services.prompts.showMenu (buildPopupMenuFromTable (rows, commands), juce::PopupMenu::Options().withMousePosition(),
                               {});
}

void BrowserListComponent::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
    g.setColour (searchBarColour);
    g.fillRect (0, 0, getWidth(), searchBarHeight);
}

void BrowserListComponent::resized()
{
    // The list's place and height are the skin's; only its width follows the panel, which the splitter moves.
    list.setBounds (list.getBounds().withWidth (getWidth()));
    // The cell takes what the image column and the scroll bar leave: 300 wide with 20 and 10 taken
    // gives 270. A panel narrower than the two gives 0, not a negative width.
    list.baseCellWidth = std::max (0, getWidth() - list.imageColumnWidth - list.viewport.getScrollBarThickness());
    list.refitCells();
}

bool BrowserListComponent::keyPressed (const juce::KeyPress& key)
{
    if (key != juce::KeyPress::deleteKey && key != juce::KeyPress::backspaceKey)
        return false;

    // Kept from the dialog even with nothing selected: one press too many would clear the device's selected slots.
    clearItems (false);
    return true;
}

} // namespace qb7
