#pragma once

#include "manager/browser/BrowserListComponent.h"
#include "manager/dialog/DeviceMemoryList.h"
#include "model/CommandTable.h"

namespace qb7
{

/** Vorn-Manage: the panel in which the user organises the device's presets or user cabinets, beside the file browser.

    It only shows a ManageSession and passes the user's gestures on. It covers the whole main view, whose panels own
    it, hidden until one of its commands opens it.
*/
class VornManageDialog : public juce::Component,
                         public juce::DragAndDropContainer,
                         private juce::ChangeListener,
                         private ManageSession::Listener
{
public:
    VornManageDialog (const ManageServices&, const SkinManager&, CommandPerformer&, Launcher&);
    ~VornManageDialog() override;

    void addCommands (CommandTable&);
    void tick();

    /** True while a job of its own is under way, which the device manager knows nothing of. */
    bool isWorking() const { return session.isWorking(); }

    /** Without a device the manager closes, unless it holds a save that has yet to be completed. */
    void setPortsConnected (bool);

    /** May ask the user first; calls back, if there is a callback, only once it has closed. */
    void closeDialog (std::function<void()> whenClosed = {});

    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    void sessionOpened() override;
    void sessionClosed() override;
    void slotsChanged() override;
    void selectSlots (const SlotIndexes&) override;
    void playingSoundMoved (int from, int to) override;

    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void deviceListChanged();
    void cellsDropped (ManageSession::Drop);

    void openTab (ManageTab);
    void beginRename();
    void applySearch();
    void toggleBrowserPanel();
    bool isBrowserOpen() const { return browserList.getWidth() > 0; }
    void layoutPanels();
    void showStatus();
    void showTabs();
    bool canEdit() const { return session.canEdit() && ! scanDialog.isVisible(); }
    void setControlsEnabled (bool);
    void reclaimFocus();
    bool isFocusOnSlots() const;
    static bool takesSlotsAway (CommandId);

    void addListCommands (CommandTable&);
    void addBrowserCommands (CommandTable&);
    void addImportOptionCommands (CommandTable&);
    void showListMenu();
    void showBrowserMenu();

    const ManageServices services;
    const SkinManager& skin;
    CommandPerformer& commands;
    const SkinSection section;

    ManageSession session;
    BrowserChooserDlg scanDialog;
    BrowserListComponent browserList;
    DeviceMemoryList deviceList;
    SearchField searchField;
    KVSProgressBar progressBar;

    RectStyle panel, listArea;
    std::unique_ptr<KVSWindowSplitter> windowSplitter;
    std::unique_ptr<KVSLabelComponent> labelSearchStatus, labelStatusBar;
    std::unique_ptr<KVSDrawableButton> btnSearchPrevious, btnSearchNext;
    std::unique_ptr<RectTextButton> tabPresets, tabCabs, btnBrowserPanel, btnBrowserMenu, btnBrowserHelp, btnRefresh,
        btnCloseSmallX, btnSave, btnCancel;

    juce::Colour veilColour;
    juce::Point<int> browserInset;
    double savedSplitterProportion = 0.0;
    bool controlsEnabled = true;
};

} // namespace qb7
