/*
 * Runs the Vorn-Change dialog: the browser keeps the search state and the results of both kinds,
 * and the widgets show them. User actions change the browser or start a download, and
 * resultsChanged brings the tables, tabs, page control, details and filter buttons in line with
 * it. A finished download goes to disk or, through the subclass, to the device. Menus, file
 * choosers and downloads answer later, when the dialog may be closed or show another tab.
 */
#include "sharing/view/VornChange.h"

#include "base/Files.h"
#include "base/Prompts.h"
#include "base/Text.h"
#include "model/GlobalConfiguration.h"

namespace qb7
{

namespace
{
    // The service knows these by their positions.
constexpr const char* fieldNames[] { "All Fields", "Preset/Cab Name",  "Description",
                                     "Author",     "Band/Song/Player", "Genre" };
constexpr const char* setupNames[] { "All Setups",       "Direct/FRFR",    "4-Cable Method",   "Power Amp + Cab",
                                     "FX Loop Parallel", "FX Loop Series", "Guitar Amp Input", "Other" };

// Each size doubles as its menu id, so none may be 0, which showMenu takes for a dismissed menu.
constexpr int pageSizes[] { 15, 30, 50, 100, 200, allItemsPerPage };

constexpr auto setupHelp =
    "The \"Setup\" filter helps you to focus on those presets best-suited for how you use your QB7.\n\n"
    "Direct/FRFR presets (like all of the Factory presets) are designed for \"full-range flat-response\" systems "
    "such as studio monitors, PAs, headphones, etc.\n\n"
    "Power Amp + Cab presets use real power amps and guitar speakers.\n\n"
    "4-Cable Method (aka, 4CM) presets require a special setup with connectors both in front of and in the effects "
    "loop of a real amp.\n\n"
    "FX Loop presets in the loop of a real amp. A loop may be SERIES or PARALLEL and the preset needs to be built "
    "accordingly.\n\n"
    "Guitar Amp Input presets should be used in front of a (real) head or combo. Guitar->QB7->Amp Input.\n\n"
    "Other setups also exist (e.g. combinations of the above).\n\n"
    "The QB7 manual includes more information about setups.\n\n"
    "\"Cab\" search results ignore the settings of this filter.";

juce::String getPageSizeText (int size) { return size == allItemsPerPage ? "All" : juce::String (size); }
juce::String getModelName (int model) { return lookupNameForId (kDeviceModelNames, (uint32_t) model); }

// A JUCE component does not take over its parent's cursor by default, so the whole tree is walked.
// Text editors keep their own cursor, and the walk does not go into them.
void setCursorOfAll (juce::Component& component, juce::MouseCursor::StandardCursorType cursor)
{
    if (dynamic_cast<juce::TextEditor*> (&component) != nullptr)
        return;

    component.setMouseCursor (cursor);

    for (auto* child : component.getChildren())
        setCursorOfAll (*child, cursor);
    }
} // namespace

VornChange::VornChange (const SharingServices& servicesToUse)
    : Component ("VornChangeDlg"), services (servicesToUse), section (services.skin, "VornChangeDlg"),
      client (services.http), browser (client, *this), pageFollower (
                                                           [this]
                                                           {
                                                               // A change message can arrive after the dialog has
                                                               // been closed, and must not start a request then.
                                                               if (isVisible())
                                                                   browser.goToPage (pagination.getRequest().page);
                                                           }),
      splitterFollower ([this] { fitTablesToSplitter(); }), searchBox (section["searchBox"]),
      filterBox (section["filterBox"]),
      pagination (&services.skin,
                  section.exists() ? section.getElement()->getChildByName ("PaginationWidget") : nullptr),
      details (services.skin, services.prompts)
{
    setBounds (section.getRectangle ("backgroudBounds"));
    setOpaque (true);
    setWantsKeyboardFocus (true);
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);

    logo = section.addDrawing (*this, "logoVornChange");

    for (const auto* name : { "labelTitle", "labelFilterResults", "labelResultsPerPage" })
        captions.push_back (section.addLabel (*this, name));

    createSearchControls();
    createTab (ResultKind::cab, "tableListBoxCabs", "tabCab", "labelTabNumCabs");
    createTab (ResultKind::preset, "tableListBoxPresets", "tabPreset", "labelTabNumPresets");

    // Created after both tables so that it lies in front of them; setControlsEnabled shows it
    // while the controls are disabled.
    headerOverlay = section.addLabel (*this, "labelTableListBoxHeaderOverlay");
    headerOverlay->setVisible (false);

    addChildComponent (pagination);
    pagination.addChangeListener (&pageFollower);

    section.place (*this, "detailsComponent", details);
    details.onRequest = [this] (DetailsRequest request) { perform (request); };

    splitter = section.addSplitter (*this, "windowSplitter");
    splitter->setProportion (splitter->defaultPosition, false);
    splitter->addChangeListener (&splitterFollower);

    // Has to come last, since it touches the tables, the page control, the filter buttons and the
    // details, which must all exist by then.
    resultsChanged();
}

void VornChange::createSearchControls()
{
    section.place (*this, "searchBox", searchBox);
    searchBox.onReturn = [this] { if (isVisible()) browser.searchBothKinds(); };

    section.place (*this, "filterBox", filterBox);
    // The clear mark does not go through SearchBox::leave, so onLeft stays silent and clearing
    // needs its own handler. A changed filter starts at page 1, since the current page number
    // belongs to the old results.
    filterBox.onCleared = [this] { browser.goToPage (1); };
    // Compares with the text that the current list was requested with, so opening and leaving the
    // box without a change sends nothing.
    filterBox.onLeft = [this]
    {
        // Closing the window takes the focus too.
        if (isVisible() && filterBox.getText() != browser.getCurrentList().request.filterText)
            browser.goToPage (1);
    };

    ddSearchFields = section.addButton (
        *this, "ddSearchFields", [this] { showFilterMenu (*ddSearchFields, fieldNames, browser.filters.field); });
    ddSearchSetups = section.addButton (
        *this, "ddSearchSetups", [this] { showFilterMenu (*ddSearchSetups, setupNames, browser.filters.setup); });
    ddSearchProducts = section.addButton (*this, "ddSearchProducts", [this] { showProductMenu(); });
    ddResultsPerPage = section.addButton (*this, "ddResultsPerPage", [this] { showItemsPerPageMenu(); });
    btnSearch = section.addPaintedButton (*this, "btnSearch", [this] { browser.searchBothKinds(); });

    helpSearch = section.addImageButton (*this, "helpSearch", [this]
    {
        services.prompts.showAlert (Prompts::Icon::info, "Determining Your Setup", setupHelp);
    });
}

void VornChange::createTab (ResultKind kind, const char* tableName, const char* buttonName, const char* countName)
{
    // The kind is the index into the two tabs, so its values must stay 0 and 1.
    auto& tab = tabs[(size_t) kind];
    tab.table = std::make_unique<VornChangeTableListBox> (section[tableName], browser.getList (kind));
    section.place (*this, tableName, *tab.table);

    // An audition may disable the table in the middle of a click, whose remaining events still arrive.
    auto& rows = tab.table->rows;
    rows.onRowSelected = [this] (int row) { if (controlsEnabled) browser.selectRow (row); };
    rows.onRowDoubleClicked = [this] { if (controlsEnabled) perform (DetailsRequest::audition); };
    // The header reports a changed sort column later, and resetSearchState changes it too, so a
    // report may reach a dialog that is already closed.
    rows.onSortChanged = [this] (const juce::String& key, bool forwards)
    {
        if (isVisible())
            browser.sortBy (key, forwards);
    };

    // Button and count are created together or not at all. Code that finds a button may therefore
    // use the count without a check of its own.
    if (section.find (buttonName) != nullptr)
    {
        tab.button = section.addButton (*this, buttonName, [this, kind] { selectTab (kind); });
        tab.count = section.addLabel (*this, countName);
        tab.count->setInterceptsMouseClicks (false, false);
    }
}

//==============================================================================
void VornChange::setDeviceAndRefresh (DeviceInfo info)
{
    deviceInfo = std::move (info);
    details.scratchpadCount = deviceInfo.scratchpadCount;

    // A model of 0 means that none has been chosen yet. Once set, the user's choice survives the
    // next opening, even with another device.
    if (browser.filters.productModel == 0)
        browser.filters.productModel = deviceInfo.model;

    setVisible (true);

    if (! browser.hasSearched())
        browser.searchBothKinds();

    // Needed even when no search starts, because the product button and its visibility depend on
    // the new deviceInfo.
    resultsChanged();
}

void VornChange::closeDialog()
{
    // Hiding comes first: the filter box may lose its focus here, and its onLeft starts no search
    // once the dialog is invisible. It also keeps setControlsEnabled from handing the focus back
    // to a control that is no longer showing.
    setVisible (false);
    browser.cancel();
    setControlsEnabled (true);
}

void VornChange::resetSearchState()
{
    browser.reset();

    // JUCE column ids start at 1, so 0 leaves no column marked as sorted.
    for (auto& tab : tabs)
        tab.table->getHeader().setSortColumnId (0, true);

    resultsChanged();
}

void VornChange::setControlsEnabled (bool shouldBeEnabled)
{
    // A repeated call stops here. Otherwise a second disabling would overwrite
    // focusBeforeDisabling after the focus has already gone.
    if (std::exchange (controlsEnabled, shouldBeEnabled) == shouldBeEnabled)
        return;

    // Has to be read before the controls are disabled, as a disabled component gives up the focus.
    // It stays null if the focus was outside the dialog, so that enabling does not pull it in.
    if (! shouldBeEnabled)
        focusBeforeDisabling = hasKeyboardFocus (true) ? getCurrentlyFocusedComponent() : nullptr;

    const auto enable = [shouldBeEnabled] (std::initializer_list<Component*> controls)
    {
        // A tab without a button in the skin passes null pointers for its button and count.
        for (auto* control : controls)
            if (control != nullptr)
                control->setEnabled (shouldBeEnabled);
    };

    enable ({ &searchBox, &filterBox, &pagination, ddSearchFields.get(), ddSearchSetups.get(), ddSearchProducts.get(),
              ddResultsPerPage.get(), helpSearch.get(), btnSearch.get() });

    for (auto& tab : tabs)
        enable ({ tab.table.get(), tab.button.get(), tab.count.get() });

    details.setControlsEnabled (shouldBeEnabled);
    headerOverlay->setVisible (! shouldBeEnabled);

    // So that the arrow keys go on through the results, unless the user has turned to another window.
    if (shouldBeEnabled && focusBeforeDisabling != nullptr && focusBeforeDisabling->isShowing())
        if (const auto* peer = getPeer();
            peer != nullptr && peer->isFocused() && ! isCurrentlyBlockedByAnotherModalComponent())
            focusBeforeDisabling->grabKeyboardFocus();
}

//==============================================================================
void VornChange::resultsChanged()
{
    // The browser calls this as its view, and the dialog calls it after its own changes. It reads
    // everything afresh from the browser, so calling it once too often does no harm to the
    // display.
    const auto currentTab = browser.getCurrentTab();

    for (const auto kind : { ResultKind::preset, ResultKind::cab })
    {
        auto& tab = tabs[(size_t) kind];
        tab.table->refresh();
        tab.table->setVisible (kind == currentTab);

        if (tab.button != nullptr)
        {
            tab.button->setToggleState (kind == currentTab, juce::dontSendNotification);
            tab.count->setText ("(" + juce::String (browser.getList (kind).totalResults) + ")",
                                juce::dontSendNotification);
        }
    }

    const auto& list = browser.getCurrentList();
    const auto pageSize = list.request.itemsPerPage;
    // With all items on one page, the total serves as the page size: 240 results give the counts
    // 240 and 240, hence a single page, while 50 per page gives 240 and 50.
    pagination.setItemCounts (list.totalResults, pageSize == allItemsPerPage ? list.totalResults : pageSize);
    pagination.setCurrentPage (list.request.pageNumber);
    ddResultsPerPage->setMasterLabelText (getPageSizeText (pageSize));

    if (const auto* record = list.getSelectedRecord())
        details.showDetails (*record, currentTab);
    else
        details.clearDetails();

    details.setPositionText (list.getPositionText());
    // Only cabs are auditioned in a chosen scratchpad; sendPresetToDevice takes none.
    details.setAuditionTargetVisible (currentTab == ResultKind::cab);
    showFilters();

    // Walks through all the components only when the busy state has changed since the last call.
    // The cursor is set nowhere else, so whatever starts or ends a request has to be followed by
    // resultsChanged.
    if (std::exchange (showsWaitCursor, client.isBusy()) != client.isBusy())
        setCursorOfAll (*this, showsWaitCursor ? juce::MouseCursor::WaitCursor : juce::MouseCursor::NormalCursor);
}

void VornChange::resultVisited()
{
    if (details.isAutoAuditionOn())
        perform (DetailsRequest::audition);
}

// The field and the setup are used directly as indices, so they must stay within 0 to 5 and 0 to
// 7. The product button appears only for presets, and only if the device has product codes to
// offer.
void VornChange::showFilters()
{
    const auto& filters = browser.filters;
    ddSearchFields->setMasterLabelText (fieldNames[filters.field]);
    ddSearchSetups->setMasterLabelText (setupNames[filters.setup]);
    ddSearchProducts->setMasterLabelText (getModelName (filters.productModel));
    ddSearchProducts->setVisible (! deviceInfo.productCodes.empty() && browser.getCurrentTab() == ResultKind::preset);
}

// Each list remembers its own filter text, so the box takes over that of the new tab. Without
// this, onLeft would compare the old tab's text with the new tab's request.
void VornChange::selectTab (ResultKind kind)
{
    if (kind != browser.getCurrentTab())
    {
        browser.setCurrentTab (kind);
        filterBox.setText (browser.getCurrentList().request.filterText);
    }

    resultsChanged();
}

// Moves the bottom edge of both tables, also of the hidden one, so that a change of tab needs no
// layout. With a splitter from 400 to 406, the tables end at 400 and the details begin at 406,
// keeping their own bottom edge.
void VornChange::fitTablesToSplitter()
{
    for (auto& tab : tabs)
        tab.table->setBounds (tab.table->getBounds().withBottom (splitter->getY()));

    details.setBounds (details.getBounds().withTop (splitter->getBottom()));
}

void VornChange::paint (juce::Graphics& g)
{
    g.fillAll (section.getColour ("backgroundColor", juce::Colours::black));
    paintRectStyle (g, section.getRectStyle ("searchHeader"));
}

//==============================================================================
void VornChange::showMenu (juce::Component& target, const MenuItems& items, std::function<void (int)> onChoice)
{
    juce::PopupMenu menu;

    // Entries without a text are left out, and a menu that ends up empty is not opened.
    for (const auto& [id, text] : items)
        if (text.isNotEmpty())
            menu.addItem (id, text);

    if (menu.getNumItems() == 0)
        return;

    const auto options = juce::PopupMenu::Options().withTargetComponent (target).withMinimumWidth (target.getWidth());

    services.prompts.showMenu (menu, options, whileAlive (*this, [this, onChoice] (int id)
    {
        // JUCE answers 0 when the menu is dismissed. The dialog may also have been closed while
        // the menu was open, and then the choice is dropped.
        if (id != 0 && isVisible())
        {
            onChoice (id);
            showFilters();
        }
    }));
}

// Ids are positions plus one, because 0 stands for a dismissed menu: "Author" at position 3 gets
// the id 4, and 4 - 1 puts 3 into choice. The reference is written after this method has returned,
// so it must refer to something that lasts, such as the browser's filters. The choice itself
// starts no search.
void VornChange::showFilterMenu (juce::Component& target, std::span<const char* const> names, int& choice)
{
    MenuItems items;

    for (const auto* name : names)
        items.emplace_back ((int) items.size() + 1, name);

    showMenu (target, items, [&choice] (int id) { choice = id - 1; });
}

void VornChange::showProductMenu()
{
    MenuItems items;

    // The model number is the id, without a shift, so a model 0 could not be chosen. A model whose
    // name is empty gets no entry.
    for (const auto model : deviceInfo.productCodes)
        items.emplace_back (model, getModelName (model));

    showMenu (*ddSearchProducts, items, [this] (int model) { browser.filters.productModel = model; });
}

void VornChange::showItemsPerPageMenu()
{
    MenuItems items;

    for (const auto size : pageSizes)
        items.emplace_back (size, getPageSizeText (size));

    showMenu (*ddResultsPerPage, items, [this] (int size) { browser.setItemsPerPage (size); });
}

//==============================================================================
void VornChange::perform (DetailsRequest request)
{
    using Purpose = SharingClient::Purpose;

    // The buttons of the details, a double click and the automatic audition all come through here.
    switch (request)
    {
        case DetailsRequest::previous:     return browser.selectPrevious();
        case DetailsRequest::next:         return browser.selectNext();
        case DetailsRequest::audition:     return download (Purpose::audition);
        case DetailsRequest::saveToDisk:   return download (Purpose::saveToDisk);
        case DetailsRequest::saveToDevice: return download (Purpose::saveToDevice);
    }
}

void VornChange::download (SharingClient::Purpose purpose)
{
    const auto* record = browser.getCurrentList().getSelectedRecord();

    if (record == nullptr)
        return;

    const auto kind = browser.getCurrentTab();

    // The kind, file name and name are captured now, because the user may change the tab or the
    // results before the file arrives, and the record could then be a different one or gone.
    client.download (purpose, kind, *record,
                     [this, purpose, kind, fileName = record->getFileName(), name = record->getText ("name")] (
                         SharingClient::Download downloaded)
                     {
                         if (! downloaded.file.empty())
                             browser.refresh (kind);

                         // Updates the display before a prompt or a transfer to the device begins.
                         resultsChanged();

                         // An empty file is the sign of failure, and the fault then says why.
                         if (downloaded.file.empty())
                             return tellDownloadFailed (purpose, kind, name, downloaded.fault);

                         auto& file = downloaded.file;
                         const auto audition = purpose == SharingClient::Purpose::audition;

                         // Saving to disk is the same for both kinds, so it is decided first. The
                         // scratchpad is read when the cab arrives, so a target changed during the
                         // download still counts; a cab to be stored passes 0.
                         if (purpose == SharingClient::Purpose::saveToDisk)
                             saveToDisk (kind, fileName, std::move (file));
                         else if (kind == ResultKind::preset)
                             sendPresetToDevice (file, audition);
                         else
                             sendCabToDevice (file, audition, audition ? details.getSelectedScratchpad() : 0);
                     });

    // Shows the wait cursor as soon as the request is under way.
    resultsChanged();
}

// For a preset named Lead that was to be saved, with the fault "Timed out.", the text ends in:
// "Lead" was not saved. Timed out.
void VornChange::tellDownloadFailed (SharingClient::Purpose purpose, ResultKind kind, const juce::String& name,
                                     const juce::String& fault)
{
    const auto what = name.isNotEmpty() ? name.quoted() : kind == ResultKind::preset ? "The preset" : "The cab";
    const auto undone = purpose == SharingClient::Purpose::saveToDisk
                            ? " was not saved."
                            : " was not sent to the " + getModelName (deviceInfo.model) + ".";

    services.prompts.showAlert (Prompts::Icon::warning, "Vorn-Change",
                                "Download error.\n\n" + what + undone + " " + fault);
}

void VornChange::saveToDisk (ResultKind kind, const juce::String& fileName, Bytes file)
{
    auto& folder = services.settings.mruDirectory;
    replaceMissingPathWithDocuments (folder);

    // Keeps what follows the last slash or backslash, so a path from the service does not turn
    // into folders: "bank/lead.syx" becomes "lead.syx". Without a separator the index is -1, and
    // the substring from 0 is the whole name.
    const auto name = makeLegalFileName (fileName.substring (fileName.lastIndexOfAnyOf ("/\\") + 1));

    services.prompts.chooseFileToSave (kind == ResultKind::preset ? "Save Preset to Disk" : "Save Cab to Disk",
                                       juce::File (folder).getChildFile (name), ".syx",
                                       whileAlive (*this, [this, file = std::move (file)] (const juce::File& target)
    {
        // The folder is remembered only after a successful save, so a failed one leaves the
        // setting as it was.
        if (const auto saved = saveDataToFile (target, file); saved.failed())
            services.prompts.showAlert (Prompts::Icon::warning, "Vorn-Change", saved.getErrorMessage());
        else
            services.settings.mruDirectory =
                juce::File::addTrailingSeparator (target.getParentDirectory().getFullPathName());
    }));
}

} // namespace qb7
