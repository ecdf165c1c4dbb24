/*
 * Runs the picker for one listener at a time, from showForControl() to closePicker(). The request
 * is the working state: search text, sort state and current id are changed in place as the user
 * works, while the bank lives in the selector and the colour filter in its own member. Whatever
 * changes one of the filters then calls fillList(), which filters the request's items afresh and
 * leaves them intact. Button clicks arrive through handlers, and list, search field and bank
 * selector through change messages. Outcomes go through setResult(), which stores them and
 * notifies the listener.
 */
#include "controls/picker/PickerWindow.h"

#include "base/Clock.h"
#include "base/Files.h"
#include "base/Prompts.h"
#include "base/Version.h"
#include "controls/picker/PickerFilter.h"
#include "controls/picker/PickerWidgets.h"
#include "model/GlobalConfiguration.h"
#include "widgets/ColoredMenuItem.h"
#include "widgets/KeyboardFocus.h"

namespace qb7
{

namespace
{
    // Menu ids count up from these bases, so subtracting the base gives the index of the swatch:
    // 1319 in the assign menu is swatch 2.
    constexpr int firstFilterItemId = 1, firstAssignItemId = 1317, maxAssignableColours = 10;
    constexpr float cornerSize = 6.0f;

    // Any widget may be missing from the skin, so these take null.
    void setShown (juce::Component* widget, bool shouldBeShown)
    {
        if (widget != nullptr)
            widget->setVisible (shouldBeShown);
    }

    // Sends no notification, so showing a state never runs the button's click handler.
    void setOn (juce::Button* button, bool shouldBeOn)
    {
        if (button != nullptr)
            button->setToggleState (shouldBeOn, juce::dontSendNotification);
    }

    void setAction (juce::Button* button, std::function<void()> action)
    {
        if (button != nullptr)
            button->onClick = std::move (action);
    }

    bool isShown (const juce::Component* widget) { return widget != nullptr && widget->isVisible(); }
    bool isOn (const juce::Button* button) { return button != nullptr && button->getToggleState(); }

    // A box at 0,0 is centred, and one at any other position stays there. In a window of 1000 by
    // 700, a box of 400 by 300 at the origin moves to 300,200.
    juce::Rectangle<int> placeDialog (juce::Rectangle<int> box, int width, int height)
    {
        if (box.isEmpty() || ! box.getPosition().isOrigin())
            return box;

        return box.withPosition (juce::roundToInt ((width - box.getWidth()) / 2.0),
                                 juce::roundToInt ((height - box.getHeight()) / 2.0));
    }
} // namespace

PickerWindow::PickerWindow (const Services& servicesToUse, int width, int height, const juce::String& sectionName)
    : Component (sectionName), services (servicesToUse)
{
    setSize (width, height);
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);

    const SkinSection section { services.skin, sectionName };
    // Must be known before the widgets are made, since its position is their origin.
    dialogBounds = placeDialog (section.getRectangle ("dlgBounds"), width, height);
    overlayColour = section.getColour ("overlayColor");
    dialogColour = section.getColour ("titleBarColor");

    widgets = std::make_unique<PickerWidgets> (section, *this, dialogBounds.getPosition());
    numbersColour = widgets->numbersColour;
    connectWidgets();
    showButtons();
}

// Defined here because the header only declares PickerWidgets, and unique_ptr needs the complete
// type to delete it.
PickerWindow::~PickerWindow() = default;

void PickerWindow::connectWidgets()
{
    auto& w = *widgets;

    // These registrations last as long as the widgets. The removeAllChangeListeners() calls
    // elsewhere clear the picker's own listeners, not these.
    for (auto* source :
         std::initializer_list<ChangeBroadcaster*> { w.ctrlList.get(), w.editSearch.get(), w.dropdownBank.get() })
        if (source != nullptr)
            source->addChangeListener (this);

    setAction (w.btnClose.get(),          [this] { setResult (Result::cancelled); });
    setAction (w.btnCancel.get(),         [this] { setResult (Result::cancelled); });
    setAction (w.btnRefresh.get(),        [this] { setResult (Result::refreshRequested); });
    setAction (w.btnManage.get(),         [this] { setResult (Result::manageRequested); });
    setAction (w.btnSave.get(),           [this] { saveSelection(); });
    setAction (w.btnSearchClear.get(),    [this] { setSearchText ({}); fillList(); });
    setAction (w.btnPushpin.get(),        [this] { setPinned (! pinned); focusList(); });
    setAction (w.btnMultiSelection.get(), [this] { toggleMultiSelection(); });
    setAction (w.btnSortAlpha.get(),      [this] { toggleSorting(); });
    setAction (w.labelFilterColor.get(),  [this] { chooseFilterColour(); });

    setAction (w.btnCabLock.get(), [this]
    {
        // Latching on stops tick() from overwriting the button with the state of the Shift key;
        // clicking it off hands the button back to that key.
        cabLockLatched = ! isOn (widgets->btnCabLock.get());
        setOn (widgets->btnCabLock.get(), cabLockLatched);
    });
}

//==============================================================================
void PickerWindow::showForControl (juce::ChangeListener* newListener, PickerRequest newRequest)
{
    juce::MouseCursor::showWaitCursor();
    removeAllChangeListeners();
    listener = newListener;

    if (newListener != nullptr)
        addChangeListener (newListener);

    // A result that is still on its way belongs to the previous listener.
    result = Result::none;
    resultIds.clear();

    // Read before anything is reset: a picker refilled while open keeps its pin, but one that was
    // merely hidden does not.
    const bool staysPinned = pinned && isVisible();
    request = std::move (newRequest);
    filterColour = {};
    // Has to follow the new request and precede fillList(), because the list receives copies of
    // the items with their colours.
    readAssignedColours();

    showButtons();
    // Comes before fillList(), which reads the chosen bank from the selector.
    showBanks();
    setPinned (request.pinned || staysPinned || juce::ModifierKeys::currentModifiers.isCommandDown());
    setSearchText (request.searchText);
    setWantsKeyboardFocus (true);
    // Comes before focusList(), which does nothing while the list is not showing.
    setVisible (true);
    fillList();
    focusList();
    // Taken last, so that the time spent filling a long list does not use up the delay before a
    // choice counts.
    shownAtMs = services.clock.nowMs();
    juce::MouseCursor::hideWaitCursor();
}

void PickerWindow::closePicker()
{
    if (! isVisible())
        return;

    // The listener goes first, so a message still pending cannot reach it after the close.
    removeAllChangeListeners();
    listener = nullptr;
    // The empty request makes the calls below clear the search field, the list and the buttons.
    request = {};
    filterColour = {};
    setSearchText ({});
    fillList();
    setPinned (false);
    setWantsKeyboardFocus (false);
    setVisible (false);
    showButtons();
}

void PickerWindow::closeFor (const juce::ChangeListener* owner)
{
    // Leaves the picker alone when another control has taken it over in the meantime.
    if (listener != owner)
        return;

    // Its parent may have hidden the picker without closing it.
    removeAllChangeListeners();
    // closePicker() returns at once when the picker is hidden, so the pointer is cleared here,
    // before its owner is gone.
    listener = nullptr;
    closePicker();
}

// Derives the state of the buttons, title and list options from the request alone. The constructor
// and closePicker() run it with a default request.
void PickerWindow::showButtons()
{
    auto& w = *widgets;
    const bool colourMode = request.colourCategory.has_value();

    setShown (w.btnManage.get(), request.showManage && ! request.saveMode);
    setShown (w.btnSave.get(), request.saveMode);
    setShown (w.btnCancel.get(), request.saveMode);
    setShown (w.btnRefresh.get(), request.showRefresh);
    setShown (w.btnCabLock.get(), request.showCabLock);
    setShown (w.btnSortAlpha.get(), request.sorted.has_value());
    setShown (w.btnMultiSelection.get(), colourMode);
    setShown (w.labelFilterColor.get(), colourMode);
    setShown (w.btnSearchClear.get(), true);

    cabLockLatched = false;
    setOn (w.btnCabLock.get(), false);
    setOn (w.btnMultiSelection.get(), false);
    setOn (w.btnSortAlpha.get(), request.sorted.value_or (false));
    showFilterColour();

    // listChanged() enables it once something is selected.
    if (w.btnSave != nullptr)
        w.btnSave->setEnabled (false);

    if (w.labelTitle != nullptr)
    {
        w.labelTitle->setText (request.title, juce::dontSendNotification);
        w.labelTitle->fitWidthToText();
        w.labelTitle->setVisible (request.title.isNotEmpty());
    }

    if (w.ctrlList != nullptr)
    {
        // Return has to send the code that listChanged() takes as a choice: activated while Save
        // is shown, clicked otherwise.
        w.ctrlList->returnKeyCode = request.saveMode ? ListChange::activated : ListChange::clicked;
        w.ctrlList->multiSelection = request.multiSelection;
        w.ctrlList->gridMode = request.rowsPerColumn > 0 ? ListGridMode::fixedRows : ListGridMode::fitHeight;
        w.ctrlList->gridFixedCount = request.rowsPerColumn;
    }
}

void PickerWindow::showBanks()
{
    auto* selector = widgets->dropdownBank.get();

    if (selector == nullptr)
        return;

    juce::StringArray prefixes, names;
    juce::Array<int> values;
    juce::Array<bool> flags;

    const auto addBank = [&] (const juce::String& name, int value)
    {
        prefixes.add ({});
        names.add (name);
        values.add (value);
        flags.add (false);
    };

    // With one bank or none the selector gets no entries and is hidden below.
    if (request.banks.size() > 1)
    {
        // The size before the entry is added serves as its value, so three banks get 0, 1 and 2,
        // their indexes in the request.
        for (const auto& bank : request.banks)
            addBank (bank.name, values.size());

        addBank ("<All Banks>", PickerFilter::allBanks);
    }

    // Opens on the bank that holds the current item, or on the first when no bank does.
    selector->setItems (prefixes, names, values, flags,
                        findPickerBank (request.items, request.banks, request.currentId));
    selector->setVisible (! names.isEmpty());
}

void PickerWindow::fillList()
{
    auto* list = getList();

    if (list == nullptr)
        return;

    const auto* bank = widgets->dropdownBank != nullptr ? widgets->dropdownBank->getSelectedItem() : nullptr;
    // Without a selected entry the filter gets bank 0, not allBanks.
    const PickerFilter filter { bank != nullptr ? bank->value : 0, request.searchText,
                                services.settings.searchNumberAndName, filterColour, request.sorted.value_or (false) };

    list->setItems (filter.apply (request.items, request.banks));
    // Selects by id, because an item's position shifts with filtering and sorting.
    list->selectItemById (request.currentId);
}

void PickerWindow::focusList()
{
    if (auto* list = getList(); list != nullptr && list->isShowing())
        KeyboardFocus::take (*list);
}

KvsScrollableListCtrl* PickerWindow::getList() const { return widgets->ctrlList.get(); }
juce::String PickerWindow::getSearchText() const { return request.searchText; }

void PickerWindow::setSearchText (const juce::String& text)
{
    // Without a search field the text is dropped, as the user could neither see nor clear the
    // filter. The argument may be this very member; the conditional yields a copy before the
    // assignment.
    request.searchText = widgets->editSearch != nullptr ? text : juce::String();

    if (widgets->editSearch != nullptr)
    {
        widgets->editSearch->hideEditor();
        widgets->editSearch->setText (request.searchText);
    }
}

void PickerWindow::setPinned (bool shouldBePinned)
{
    pinned = shouldBePinned;
    setOn (widgets->btnPushpin.get(), pinned);

    // In a pinned picker the arrow keys choose while they move, so the user can step through items
    // without closing it.
    if (auto* list = getList())
        list->activateOnArrowKeys = pinned;
}

void PickerWindow::toggleMultiSelection()
{
    auto* list = getList();

    if (list == nullptr || widgets->btnPushpin == nullptr || ! request.colourCategory)
        return;

    list->multiSelection = ! isOn (widgets->btnMultiSelection.get());
    setOn (widgets->btnMultiSelection.get(), list->multiSelection);
    // Clicks still report choices in this mode, and a listener closes an unpinned picker after a
    // choice. The pin keeps it open while several items are gathered; leaving the mode takes the
    // pin away.
    setPinned (list->multiSelection);
}

void PickerWindow::toggleSorting()
{
    request.sorted = ! request.sorted.value_or (false);
    setOn (widgets->btnSortAlpha.get(), *request.sorted);
    fillList();
    focusList();
    // Called last, when the button and the list already show the new order. The callback may be
    // empty.
    juce::NullCheckedInvocation::invoke (request.onSortChanged, *request.sorted);
}

void PickerWindow::setControlsEnabled (bool shouldBeEnabled)
{
    const auto& w = *widgets;

    for (auto* widget : std::initializer_list<Component*> {
             w.ctrlList.get(), w.btnManage.get(), w.btnSave.get(), w.btnCancel.get(), w.dropdownBank.get(),
             w.editSearch.get(), w.btnSearchClear.get(), w.btnRefresh.get(), w.btnPushpin.get(), w.btnClose.get(),
             w.btnMultiSelection.get(), w.labelFilterColor.get() })
        if (widget != nullptr)
            widget->setEnabled (shouldBeEnabled);

    // Disabling gave the focus to the picker itself, and a pinned list must go on taking the arrow keys.
    if (shouldBeEnabled && hasKeyboardFocus (false))
        focusList();
}

void PickerWindow::tick()
{
    // The key is polled, so the button follows Shift only as often as the owner calls this.
    if (isShown (widgets->btnCabLock.get()) && ! cabLockLatched)
        setOn (widgets->btnCabLock.get(), juce::ModifierKeys::currentModifiers.isShiftDown());
}

//==============================================================================
void PickerWindow::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Change messages are delivered later, so one may arrive after the picker has closed.
    if (! isVisible())
        return;

    if (source == getList())
    {
        listChanged();
    }
    else if (source == widgets->editSearch.get())
    {
        searchFieldChanged();
    }
    else if (auto& selector = *widgets->dropdownBank; selector.getChangeCode() == PARAM_CHANGE_CODE::valueChanged)
    {
        // The selector reports a requested value without taking it on. It must be selected first,
        // because fillList() reads the selected entry.
        selector.selectItemByValue ((int) selector.getRequestedValue());
        fillList();
        focusList();
    }
}

void PickerWindow::listChanged()
{
    const auto code = getList()->getChangeCode();

    // Stays enabled from then on, until showButtons() resets it.
    if (widgets->btnSave != nullptr && getList()->getNumSelected() > 0)
        widgets->btnSave->setEnabled (true);

    focusList();

    if (code == (isShown (widgets->btnSave.get()) ? ListChange::activated : ListChange::clicked))
        chooseSelected();
    else if (code == ListChange::contextMenu && request.colourCategory)
        chooseAssignedColour();
    else if (code == ListChange::filesDroppedOnCell)
        services.prompts.showAlert (
            Prompts::Icon::info, applicationName,
            "Drag and Drop is supported through Manage Presets found in the Tools menu of this program.\n"
            "You can also switch to Manage Presets using the \"Manage\" button (below).");
}

void PickerWindow::searchFieldChanged()
{
    const auto& field = *widgets->editSearch;
    // The clicked code means that the field has opened for editing; the list is not filtered until
    // a later message brings the final text.
    const bool editing = field.getChangeCode() == PARAM_CHANGE_CODE::clicked;
    setShown (widgets->btnSearchClear.get(), ! editing);

    if (editing)
        return;

    // exchange() stores the new text and returns the old. Leaving the field with the same text
    // therefore skips the refill, which would reset the selection to the current id.
    if (std::exchange (request.searchText, field.getText()) != field.getText())
        fillList();

    focusList();
}

// A choice at exactly 200 ms is still dropped; one at 201 ms counts.
bool PickerWindow::isTooSoonToChoose() const { return services.clock.nowMs() - shownAtMs <= choiceDelayMs; }

void PickerWindow::chooseSelected()
{
    // When several cells are selected, the first of them is the choice.
    const auto* cell = getList()->getFirstSelectedCell();

    if (cell == nullptr || ! cell->hasText() || isTooSoonToChoose())
        return;

    // Kept in the request so that a later fillList() selects this item again, for instance when a
    // pinned picker is filtered.
    request.currentId = cell->item.id;
    setResult (Result::chosen, { request.currentId });

    // Selecting it would undo a selection of several that the user is making in order to colour them.
    if (getList()->getNumSelected() == 1)
        getList()->selectItemById (request.currentId);
}

void PickerWindow::saveSelection()
{
    // Collects the whole selection, unlike chooseSelected(), and leaves the current id as it was.
    std::vector<int> ids;

    if (auto* list = getList())
        for (const auto* cell : list->getSelectedCells())
            if (cell->hasText())
                ids.push_back (cell->item.id);

    // The alert also appears when the selected cells have no text, since those were skipped above.
    if (ids.empty())
        services.prompts.showAlert (Prompts::Icon::none, applicationName, "You must select an item from the list.");
    else if (! isTooSoonToChoose())
        setResult (Result::chosen, std::move (ids));
}

void PickerWindow::setResult (Result newResult, std::vector<int> ids)
{
    // Stored before the message goes out, so the listener finds the setting up to date when it
    // acts on the choice. Other results leave it unchanged.
    if (newResult == Result::chosen && isShown (widgets->btnCabLock.get()))
        services.settings.cabLock = isOn (widgets->btnCabLock.get());

    result = newResult;
    resultIds = std::move (ids);
    // juce delivers this later and merges pending messages, so the listener sees the latest result
    // if two come in quick succession.
    sendChangeMessage();
}

//==============================================================================
void PickerWindow::readAssignedColours()
{
    // The table is keyed by the item's name and holds the ARGB value as its id, so items of the
    // same name share one colour.
    if (request.colourCategory)
        for (auto& item : request.items)
            setAssignedColour (item, juce::Colour (services.settings.colorAssignments.findIdForName (
                                         *request.colourCategory, item.secondText)));
}

void PickerWindow::showFilterColour()
{
    auto* button = widgets->labelFilterColor.get();

    if (button == nullptr)
        return;

    // All three looks change together, or the old colour would come back while the mouse is over
    // the button.
    for (const auto state : { juce::Button::buttonNormal, juce::Button::buttonOver, juce::Button::buttonDown })
        if (auto& shapes = button->getLook (state).shapes; ! shapes.empty())
            shapes.front().colour = filterColour;

    button->repaint();
}

void PickerWindow::chooseFilterColour()
{
    juce::PopupMenu menu;
    ColoredMenuItem::addAllTo (menu, services.images, firstFilterItemId);

    const auto options = juce::PopupMenu::Options().withTargetComponent (*widgets->labelFilterColor);

    // The answer comes after this method has returned, and the picker may have been deleted by
    // then; whileAlive() guards the callback.
    services.prompts.showMenu (menu, options, whileAlive (*this, [this] (int itemId)
    {
        const auto& swatches = services.images.colorFilterEntries;

        // The request is tested again because the picker may have been closed or refilled while
        // the menu was open. An id of 0 gives -1, which the range check rejects.
        if (request.colourCategory && juce::isPositiveAndBelow (itemId - firstFilterItemId, swatches.size()))
        {
            filterColour = swatches[(size_t) (itemId - firstFilterItemId)].colour;
            showFilterColour();
            fillList();
        }
    }));
}

void PickerWindow::chooseAssignedColour()
{
    juce::PopupMenu menu, colours;
    ColoredMenuItem::addAllTo (colours, services.images, firstAssignItemId);
    menu.addSubMenu ("Assign Color", colours);

    const auto options = juce::PopupMenu::Options().withTargetComponent (*this).withMousePosition();

    services.prompts.showMenu (menu, options, whileAlive (*this, [this] (int itemId)
    {
        const auto& swatches = services.images.colorFilterEntries;
        const auto index = itemId - firstAssignItemId;

        // At most the first ten swatches can be assigned: ids 1317 to 1326 pass, and 1327 gives
        // index 10 and does nothing.
        if (request.colourCategory
            && juce::isPositiveAndBelow (index, std::min ((int) swatches.size(), maxAssignableColours)))
            assignColour (swatches[(size_t) index].colour);
    }));
}

// Needs a list and a colour category; the menu that leads here is opened by the list, and its
// callback checks the category.
void PickerWindow::assignColour (juce::Colour colour)
{
    auto& list = *getList();

    for (auto* cell : list.getSelectedCells())
    {
        services.settings.colorAssignments.assign (*request.colourCategory, cell->item.secondText, colour.getARGB());
        cell->setSelected (false);
    }

    // Colours go by name, so items that were not selected may have changed too.
    readAssignedColours();

    // With a filter for red, assigning blue makes items drop out, so the list is filled again.
    // With no filter, or with the filter's own colour, the same items stay listed and their cells
    // can be updated in place.
    if (filterColour != juce::Colour() && filterColour != colour)
        return fillList();

    // The cells hold copies of the items, so each one shown needs the new colour as well. Items
    // that the bank or search hides have no cell.
    for (const auto& item : request.items)
        if (auto* cell = list.findCellById (item.id))
            setAssignedColour (cell->item, item.mainBoxColour);

    list.repaint();
}

//==============================================================================
void PickerWindow::exportItems()
{
    juce::String text;

    // Takes the items from the request, so those hidden by the bank, search or colour filter are
    // exported too.
    for (const auto& item : request.items)
        text << item.mainText << "," << item.secondText << "\n";

    // Done before the dialog opens, since that starts in this directory.
    replaceMissingPathWithDocuments (services.settings.mruDirectory);

    // Captures the text by value and refers to the prompts object itself, not to the picker, so
    // the file can still be saved after the picker has closed.
    services.prompts.chooseFileToSave ("Export List Items", juce::File (services.settings.mruDirectory), ".txt",
                                       [&prompts = services.prompts, text] (const juce::File& file)
    {
        if (const auto saved = saveTextToFile (file, text); saved.failed())
            prompts.showAlert (Prompts::Icon::warning, applicationName, saved.getErrorMessage());
    });
}

void PickerWindow::mouseDown (const juce::MouseEvent& e)
{
    constexpr KeyCombination exportKeys { .shift = true, .command = true, .alt = true };

    // A click on the veil around the dialog cancels. Inside it, the export keys work on the title
    // strip alone, which ends 57 pixels below the top.
    if (! dialogBounds.contains (e.getPosition()))
        setResult (Result::cancelled);
    else if (e.y < dialogBounds.getY() + PickerWidgets::titleHeight && exportKeys.matches (e.mods))
        exportItems();
}

bool PickerWindow::keyPressed (const juce::KeyPress& key)
{
    // Keys that the focused child does not use come up to here. Returning true ends their journey;
    // false passes them on to the parent.
    if (key.isKeyCode (juce::KeyPress::escapeKey))
    {
        setResult (Result::cancelled);
        return true;
    }

    if (key.isKeyCode (juce::KeyPress::F3Key) && widgets->editSearch != nullptr)
    {
        widgets->editSearch->showEditor();
        // Hides the clear button just as searchFieldChanged() does when editing starts with a
        // click.
        setShown (widgets->btnSearchClear.get(), false);
        return true;
    }

    return false;
}

void PickerWindow::paint (juce::Graphics& g)
{
    g.fillAll (overlayColour);

    // An empty box leaves just the veil, with no dialog, list background or search field drawn.
    if (dialogBounds.isEmpty())
        return;

    g.setColour (dialogColour);
    g.fillRoundedRectangle (dialogBounds.toFloat(), cornerSize);
    g.setColour (juce::Colours::black);
    g.drawRoundedRectangle (dialogBounds.toFloat(), cornerSize, 0.5f);

    // A component paints before its children, so this colour lies behind the list's cells.
    if (const auto* list = getList())
    {
        g.setColour (widgets->viewportColour);
        g.fillRect (list->getBounds());
    }

    paintRectStyle (g, widgets->fieldSearch);
}

} // namespace qb7
