/*
 * Builds the manager's panel from the skin and keeps it in step with its session. Clicks, keys and
 * list changes become calls on the session or commands, and the session answers through the
 * listener methods, which show, refill or hide the panel. A regular tick moves the scan dialog and
 * the session on and then updates the enabled state, the focus and the progress bar. The
 * splitter's position decides the width of the two lists and is written back to the settings for
 * each tab.
 */
#include "manager/dialog/VornManageDialog.h"

#include "device/ops/QB7DeviceManager.h"
#include "manager/dialog/ManageHelp.h"
#include "model/GlobalConfiguration.h"
#include "widgets/KeyboardFocus.h"

namespace qb7
{

namespace
{
// The origin comes out of the section itself, so it is first read as a whole for its panelBounds
// and then made again with that corner as origin.
SkinSection getSection (const SkinManager& skin)
{
    const SkinSection whole { skin, "Vorn-Manage-Dialog" };
    return whole.withOrigin (whole.getRectangle ("panelBounds").getPosition());
}

// Returns a reference because layoutPanels() writes through it and sessionOpened() reads it. Each
// tab has its own value, and 0 stands for a closed browser.
double& getSplitterSetting (QB7GlobalConfiguration& settings, ManageTab tab)
{
    return tab == ManageTab::presets ? settings.browserSplitterPreset : settings.browserSplitterCab;
}

// Only a count of exactly 1 takes the singular: 1 gives "1 item selected", while 0 gives "0
// matching items".
juce::String describeCount (int count, const char* singular, const char* plural)
{
    return juce::String (count) + " " + (count == 1 ? singular : plural);
}
} // namespace

// The members are built in the order in which the header declares them, and later ones use earlier
// ones: the section needs the skin, the device list needs the session and the section, and the
// browser list needs the scan dialog. Keep that order when adding a member.
VornManageDialog::VornManageDialog (const ManageServices& s, const SkinManager& skinToUse, CommandPerformer& performer,
                                    Launcher& launcher)
    : Component ("VornManageDialog"), services (s), skin (skinToUse), commands (performer), section (getSection (skin)),
      session (s, *this), scanDialog (s, skin), browserList (s, skin, commands, launcher, scanDialog),
      deviceList (session, section["ctrlList"], s.prompts),
      searchField (SkinSection (skin, section.find ("searchField")))
{
    // Wraps an action so that the status line is refreshed and the list is offered the focus
    // afterwards. The action is copied into the result, which outlives this constructor.
    const auto thenFocus = [this] (auto action)
    {
        return [this, action]
        {
            action();
            showStatus();
            focusIfFree (deviceList);
        };
    };

    setBounds (section.getRectangle ("bounds"));
    veilColour = section.getColour ("overlayColor");
    browserInset = { section.getInt ("browserXOffset"), section.getInt ("browserYOffset") };
    panel = section.getRectStyle ("background");
    listArea = section.getRectStyle ("listArea");
    listArea.fillColor = section["ctrlList"].getColour ("viewportColor");

    addAndMakeVisible (browserList);
    addAndMakeVisible (deviceList);
    section.place (*this, "searchField", searchField);
    addProgressBar (*this, section, progressBar);

    windowSplitter = section.addSplitter (*this, "windowSplitter");
    labelSearchStatus = section.addLabel (*this, "labelSearchStatus");
    labelStatusBar = section.addLabel (*this, "labelStatusBar");
    btnSearchPrevious =
        section.addImageButton (*this, "btnSearchPrevious", thenFocus ([this] { deviceList.findNextMatch (false); }));
    btnSearchNext =
        section.addImageButton (*this, "btnSearchNext", thenFocus ([this] { deviceList.findNextMatch (true); }));
    tabPresets = section.addButton (*this, "tabPresets", thenFocus ([this] { openTab (ManageTab::presets); }));
    tabCabs = section.addButton (*this, "tabCabs", thenFocus ([this] { openTab (ManageTab::cabs); }));
    btnBrowserPanel = section.addButton (*this, "btnBrowserPanel", thenFocus ([this] { toggleBrowserPanel(); }));
    btnBrowserMenu = section.addButton (*this, "btnBrowserMenu", [this] { showBrowserMenu(); });
    btnBrowserHelp =
        section.addButton (*this, "btnBrowserHelp", [this] { showManageHelp (services.host, skin, session.getTab()); });
    btnRefresh = section.addButton (*this, "btnRefresh", [this] { session.refreshNames(); });
    // This action isn't wrapped in thenFocus, so the button itself is kept from holding the
    // keyboard focus.
    btnRefresh->setWantsKeyboardFocus (false);
    btnCloseSmallX = section.addButton (*this, "btnCloseSmallX", [this] { closeDialog(); });
    btnSave = section.addButton (*this, "btnSave", thenFocus ([this] { session.saveChanges(); }));
    btnCancel = section.addButton (*this, "btnCancel", [this] { closeDialog(); });
    // Added after the other children so that it lies in front of them, and without being made
    // visible.
    addChildComponent (scanDialog);

    const auto area = listArea.bounds.toNearestInt();
    windowSplitter->windowBounds = area;
    // Only the width of the splitter is kept; it starts at the left edge of the list area until
    // sessionOpened() gives it the tab's proportion.
    windowSplitter->setBounds (area.withWidth (windowSplitter->getWidth()));
    windowSplitter->addChangeListener (this);
    deviceList.addChangeListener (this);

    searchField.onSearch = thenFocus ([this] { applySearch(); });
    // Entries that arrive while the browser is closed would go unseen, so the panel opens for
    // them.
    browserList.onFilled = [this]
    {
        if (! isBrowserOpen())
            toggleBrowserPanel();
    };

    progressBar.setVisible (false);
    // The dialog can hold the focus itself, which it needs while the list is disabled: Escape
    // still has to reach keyPressed().
    setWantsKeyboardFocus (true);
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
}

VornManageDialog::~VornManageDialog()
{
    deviceList.removeChangeListener (this);
    windowSplitter->removeChangeListener (this);
}

// The scan dialog and the session are ticked even while the manager is closed. The question
// whether it is open comes after them, so that it is answered with the state that this tick has
// left.
void VornManageDialog::tick()
{
    scanDialog.tick();
    session.tick();

    if (! session.isOpen())
        return;
    setControlsEnabled (canEdit());
    // Has to follow setControlsEnabled(), which enables Save along with the other controls. In the
    // reverse order, Save would be lit for one tick without any changes whenever the controls came
    // back.
    btnSave->setEnabled (controlsEnabled && session.canSave() && session.getSlots().hasChanges());
    reclaimFocus();
    progressBar.setVisible (session.isWorking());

    if (! session.isWorking())
        return;

    const auto progress = session.getProgress();
    progressBar.progress = progress.proportion;
    progressBar.setTextToDisplay (progress.text);
}

void VornManageDialog::setPortsConnected (bool connected)
{
    if (! connected)
        session.deviceLost();
}

// Nothing is hidden here: the panel stays until the session reports back through sessionClosed().
// A running scan is given up first, even if the session then remains open.
void VornManageDialog::closeDialog (std::function<void()> whenClosed)
{
    scanDialog.cancel();
    session.requestClose (std::move (whenClosed));
}

// The tabs are shown again from the session after the request, so a button that was clicked falls
// back if the session is still on the other tab.
void VornManageDialog::openTab (ManageTab tab)
{
    session.open (tab);
    showTabs();
}

//==============================================================================
void VornManageDialog::sessionOpened()
{
    // Comes first because the focus at the end is only given to a component that is showing.
    setVisible (true);
    showTabs();

    // Read before layoutPanels(), which writes the setting again. A stored 0 leaves the browser
    // closed.
    savedSplitterProportion = getSplitterSetting (services.settings, session.getTab());
    windowSplitter->setProportion (savedSplitterProportion, false);
    layoutPanels();
    browserList.showTab (session.getTab());

    searchField.clear();
    deviceList.fill();
    // Runs after the list has been filled, so that the matches are those of the new tab's rows.
    applySearch();

    // The current preset's number serves directly as the slot index; if the device manager has
    // none, slot 0 is selected.
    if (session.getTab() == ManageTab::presets)
        selectSlots ({ services.device.getCurrentPresetNumber().value_or (0) });

    setControlsEnabled (canEdit());

    // A disabled list can't take the focus, so the dialog does while editing isn't possible.
    if (isShowing())
        KeyboardFocus::take (controlsEnabled ? static_cast<Component&> (deviceList) : *this);
}

void VornManageDialog::sessionClosed()
{
    // Repeated from closeDialog(), since a session can also end without it, such as after the
    // device is lost.
    scanDialog.cancel();
    deviceList.setItems ({});
    setVisible (false);
}

void VornManageDialog::slotsChanged()
{
    deviceList.showSlots();
    showStatus();
}

void VornManageDialog::selectSlots (const SlotIndexes& indexes)
{
    deviceList.selectSlots (indexes);
    showStatus();
}

// The selection follows the sound only if that slot alone is selected. For a move from 4 to 9, a
// selection of {4} becomes {9}, while {4, 5} stays as it is.
void VornManageDialog::playingSoundMoved (int from, int to)
{
    if (deviceList.getSelectedSlots() == SlotIndexes { from })
        selectSlots ({ to });
}

//==============================================================================
void VornManageDialog::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Change messages can be delivered later than they were sent, so one may still arrive when the
    // session has closed and the rows are gone.
    if (! session.isOpen())
        return;

    if (source == windowSplitter.get())
        layoutPanels();
    else
        deviceListChanged();

    showStatus();
}

void VornManageDialog::deviceListChanged()
{
    switch (deviceList.getChangeCode())
    {
        // Goes by way of the command, whose entry in addListCommands() holds the conditions for
        // loading.
        case ListChange::activated: commands.perform (CommandId::manageLoad); break;
        case ListChange::droppedWithShift: cellsDropped (ManageSession::Drop::copy); break;
        case ListChange::droppedWithCommand: cellsDropped (ManageSession::Drop::move); break;
        case ListChange::droppedPlain: cellsDropped (ManageSession::Drop::swap); break;
        case ListChange::renameRequested: beginRename(); break;
        case ListChange::contextMenu: showListMenu(); break;

        case ListChange::filesDroppedOnCell:
            if (const auto* cell = deviceList.cells[deviceList.dropTargetIndex])
                session.importFiles (cell->droppedFiles, cell->getIndex());

            break;

        case ListChange::renamed:
            // The cell goes back to the slot's name until the slot has been read and the new one is really staged.
            session.rename (deviceList.renamedIndex, deviceList.cells[deviceList.renamedIndex]->item.secondText);
            // Has to come after the rename, which takes the typed text out of the cell that this
            // resets.
            deviceList.showSlots();
            focusIfFree (deviceList);
            break;

        default: break;
    }
}

// The kind counts only for a drag within the list. Entries dragged from the browser are imported
// from the target slot on, whichever key was held, and a drag from anywhere else does nothing.
void VornManageDialog::cellsDropped (ManageSession::Drop kind)
{
    const auto& dragged = deviceList.draggedIndices;

    if (deviceList.dragIsInternal)
        session.drop (kind, { dragged.begin(), dragged.end() }, deviceList.dropTargetIndex);
    else if (browserList.isParentOf (deviceList.externalDragSource))
        session.importEntries (browserList.getSelectedEntries(), deviceList.dropTargetIndex);

    focusIfFree (deviceList);
}

// Checks for itself whether editing is possible, because a request from the list arrives by way of
// changeListenerCallback(), which only asks whether the session is open.
void VornManageDialog::beginRename()
{
    if (deviceList.getNumSelected() != 1 || ! canEdit())
        return;

    // An empty cab slot has no name to edit, so the user gets a warning. The Rename command
    // already asks for a filled slot; the key and the list come here directly.
    if (auto& cell = *deviceList.getFirstSelectedCell(); session.getSlots().isCabSlotEmpty (cell.getIndex()))
        session.warn (TextId::promptManagerWarnCabRename);
    else
        cell.startRenaming();
}

// Also true when the focus is on a button or on the dialog itself, not just on the slots.
bool VornManageDialog::isFocusOnSlots() const
{
    // The browser's list and the search field pass on the keys that they don't use, which were meant for them.
    return ! browserList.hasKeyboardFocus (true) && ! searchField.hasKeyboardFocus (true);
}

// Names the commands that empty or overwrite slots. keyPressed() runs them only if
// isFocusOnSlots(), so that a key passed on by the search field can't change slots by accident;
// copying needs no such guard.
bool VornManageDialog::takesSlotsAway (CommandId id)
{
    return id == CommandId::manageClear || id == CommandId::manageCut || id == CommandId::managePaste;
}

// Returning false lets the key travel on to the parent. The order matters: a visible scan dialog
// gets every key, and Escape is tried before canEdit() so that closing can be requested during a
// job. Of the manager's commands, only those numbered from manageSelectAll to manageRevert are
// looked up by their default key, so a new one has to lie in that range.
bool VornManageDialog::keyPressed (const juce::KeyPress& key)
{
    using Key = juce::KeyPress;
    // The command modifier is Cmd on macOS and Ctrl elsewhere.
    constexpr int shift = juce::ModifierKeys::shiftModifier, command = juce::ModifierKeys::commandModifier;

    // Its keys are its own wherever the focus was left, such as in a folder chooser that has gone.
    if (scanDialog.isVisible())
        return scanDialog.keyPressed (key);

    if (key == Key::escapeKey)
        closeDialog();
    else if (! canEdit())
        return false;
    else if (key == Key ('S', command, 0))
        session.saveChanges();
    else if (key == Key ('Z', command | shift, 0))
        session.revertAll();
    else if (key == getDefaultKey (CommandId::manageRename))
        beginRename();
    else if (key == Key::deleteKey)
        return isFocusOnSlots() && commands.perform (CommandId::manageClear);
    else if (key == Key::F3Key)
        searchField.startEditing();
    else if (key == Key (Key::F3Key, shift, 0) && isBrowserOpen())
        browserList.setSearchActive (true);
    else
    {
        // Before the window sees them: the editor behind has commands on the same keys.
        for (auto id = CommandId::manageSelectAll; id <= CommandId::manageRevert; id = id + 1)
            if (key == getDefaultKey (id))
                return (! takesSlotsAway (id) || isFocusOnSlots()) && commands.perform (id);

        return key == getDefaultKey (CommandId::browserShowHide) && commands.perform (CommandId::browserShowHide);
    }

    return true;
}

//==============================================================================
void VornManageDialog::applySearch()
{
    deviceList.applySearch (searchField.getText(), services.settings.searchNumberAndName);
    showStatus();
}

// Reads everything afresh from the search field and the list, so it has to be called after
// whatever changes the selection or the search. A search without a hit still shows "0 matching
// items", whereas an empty selection shows nothing.
void VornManageDialog::showStatus()
{
    const bool searching = searchField.getText().isNotEmpty();
    const auto numSelected = deviceList.getNumSelected();

    labelSearchStatus->setText (
        searching ? describeCount (deviceList.getNumMatches(), "matching item", "matching items") : "",
        juce::dontSendNotification);
    labelStatusBar->setText (numSelected > 0 ? describeCount (numSelected, "item selected", "items selected") : "",
                             juce::dontSendNotification);
    btnSearchPrevious->setVisible (searching);
    btnSearchNext->setVisible (searching);
}

// The states are set without a notification, so that they don't act like a click and open the tab
// again.
void VornManageDialog::showTabs()
{
    tabPresets->setToggleState (session.getTab() == ManageTab::presets, juce::dontSendNotification);
    tabCabs->setToggleState (session.getTab() == ManageTab::cabs, juce::dontSendNotification);
}

// Called on every tick, so it returns at once unless the state has changed. Cancel isn't among the
// controls and can still be pressed during a job. Disabling a control can cost it the focus, hence
// the last step.
void VornManageDialog::setControlsEnabled (bool enabled)
{
    if (std::exchange (controlsEnabled, enabled) == enabled)
        return;

    for (auto* control :
         std::initializer_list<Component*> { &deviceList, &searchField, &browserList, btnCloseSmallX.get(),
                                             btnRefresh.get(), btnSave.get(), tabPresets.get(), tabCabs.get() })
        control->setEnabled (enabled);

    focusIfFree (deviceList);
}

// Runs on each tick while the session is open. It does nothing if the focus is already inside, if
// the window isn't the active one or if something modal is up.
void VornManageDialog::reclaimFocus()
{
    // An alert or the help overlay leaves the focus with the editor behind, where Escape would do nothing.
    const auto* peer = getPeer();

    if (hasKeyboardFocus (true) || peer == nullptr || ! peer->isFocused() || getCurrentlyModalComponent() != nullptr)
        return;

    // Looks up what lies frontmost at the dialog's top left corner: if that is neither the dialog
    // nor a part of it, something such as the help covers it and the focus is left alone.
    if (const auto* inFront = getParentComponent()->getComponentAt (getPosition());
        inFront == this || isParentOf (inFront))
        focusIfFree (scanDialog.isVisible() ? static_cast<Component&> (scanDialog)
                     : controlsEnabled      ? static_cast<Component&> (deviceList)
                                            : *this);
}

// Closing remembers the proportion and opening restores it: 0.4 becomes 0 and then 0.4 again. If
// the tab was stored as closed there is nothing to restore, so the splitter's default applies, or
// a third of the width if that is 0 too.
void VornManageDialog::toggleBrowserPanel()
{
    const bool wasOpen = isBrowserOpen();

    if (wasOpen)
        savedSplitterProportion = windowSplitter->getProportion();

    const auto usual = windowSplitter->defaultPosition > 0.0 ? windowSplitter->defaultPosition : 1.0 / 3.0;
    windowSplitter->setProportion (wasOpen                         ? 0.0
                                   : savedSplitterProportion > 0.0 ? savedSplitterProportion
                                                                   : usual,
                                   false);
    layoutPanels();
}

// The browser gets what is left of the splitter and the slots what is right of it. Its bounds must
// be set before isBrowserOpen() is asked, since that goes by its width. The inset is taken off
// both sides, so a strip no wider than twice the inset counts as closed and is stored as 0.
void VornManageDialog::layoutPanels()
{
    const auto area = listArea.bounds.toNearestInt();
    deviceList.setBounds (area.withLeft (windowSplitter->getRight()));
    browserList.setBounds (area.withRight (windowSplitter->getX()).reduced (browserInset.x, browserInset.y));
    btnBrowserPanel->setToggleState (isBrowserOpen(), juce::dontSendNotification);
    getSplitterSetting (services.settings, session.getTab()) = isBrowserOpen() ? windowSplitter->getProportion() : 0.0;
}

// The order is from back to front: the veil over the whole component, then the panel, then the
// list area on top of it.
void VornManageDialog::paint (juce::Graphics& g)
{
    g.fillAll (veilColour);
    paintRectStyle (g, panel);
    paintRectStyle (g, listArea);
}

} // namespace qb7
