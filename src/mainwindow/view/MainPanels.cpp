/*
 * Builds the panels of the main view, puts them into a parent component and passes each call from
 * outside on to the panels it concerns. The constructor wires the panels together through two
 * shared contexts, so that most of them get their services and hosts from there. addTo() then
 * fixes the drawing order, lists the pop-ups in PopupPanels and starts the press watcher; until it
 * has run, tick() works without that watcher. Pauses and input preferences also go to the
 * parameter pages inside dialogs, which getDialogPages() collects.
 */
#include "mainwindow/view/MainPanels.h"

#include "device/link/MidiProcessing.h"
#include "mainwindow/view/MainContentComponent.h"
#include "model/CommandTable.h"
#include "model/GlobalConfiguration.h"

namespace qb7
{

// Members are built in the order of their declaration in the class, whatever the order of this
// list. The editor context takes the picker window, and the grid context and control unit ask the
// editor context for its comm context, so moving a declaration can hand out a reference to
// something not built yet.
MainPanels::MainPanels (const MainServices& s, const Hosts& hosts)
    : pickerWindow ({ s.skin, s.images, s.settings, s.prompts, s.clock }, MainContentComponent::designWidth,
                    MainContentComponent::designHeight),
      editorContext { s.hub, s.effects, s.settings, s.device, s.blockLibrary, s.prompts, s.texts, s.skin, s.images,
                      s.layouts, s.expertLayouts, s.controls, pickerWindow, s.commands, hosts.panels, hosts.editor },
      gridContext { editorContext.getCommContext(), s.device, s.blockLibrary, s.skin, s.images, s.commands,
                    hosts.panels, hosts.grid },
      controlUnit ({ editorContext.getCommContext(), s.device, s.skin, s.texts, s.commands, s.launcher, pickerWindow,
                     hosts.panels, hosts.strip }, hosts.menuBar),
      expertEditor (editorContext),
      colorPalette (s.skin),
      blockLibrarySaveDlg (s.skin, s.blockLibrary),
      effectEditor ({ editorContext, s.launcher, expertEditor, colorPalette, blockLibrarySaveDlg }),
      sequencerDialog (editorContext),
      modifierDialog (editorContext),
      tuner (editorContext),
      levelingWindow (editorContext),
      quickBuild (gridContext),
      sceneManager (gridContext),
      gridUnit (gridContext, quickBuild, sceneManager),
      manageDialog ({ { s }, s.device, s.layouts, s.texts, hosts.panels }, s.skin, s.commands, s.launcher),
      sharingWindow ({ { s.skin, s.images, s.settings, s.prompts, s.clock }, s.http, s.device }, hosts.panels),
      pausedComm (s.skin, s.texts, s.commands),
      deviceEnumerator (s.skin, s.hub, s.prompts, hosts.chooser)
{
}

// Child order is drawing order: what is added later lies in front. The pop-ups must enter the list
// in the same order, because PopupPanels closes from the end of its list and means to close the
// front one first.
void MainPanels::addTo (juce::Component& parent, PopupPanels& popups)
{
    // Adding a panel to the view and to the list in one step keeps the two orders alike. The panel
    // starts hidden, and unless told otherwise it is closed when the device is lost.
    const auto addPopup = [&] (juce::Component& panel, std::function<void()> close,
                               PopupPanels::Kind kind = PopupPanels::Kind::needsDevice)
    {
        parent.addChildComponent (panel);
        popups.add (panel, std::move (close), kind);
    };

    parent.addAndMakeVisible (controlUnit);
    parent.addAndMakeVisible (effectEditor);
    parent.addChildComponent (expertEditor);
    parent.addChildComponent (quickBuild);
    parent.addChildComponent (sceneManager);
    parent.addAndMakeVisible (gridUnit);
    parent.addChildComponent (pausedComm);

    // It decides for itself whether to close when the device goes.
    parent.addChildComponent (manageDialog);
    // This dialog gets the callback itself and so decides when, or whether, the closing of the
    // remaining pop-ups goes on.
    popups.addAsking (manageDialog, [this] (auto whenClosed) { manageDialog.closeDialog (whenClosed); },
                      PopupPanels::Kind::worksOffline);

    addPopup (sequencerDialog, [this] { sequencerDialog.requestClose(); });
    addPopup (tuner, [this] { tuner.closeTuner(); });
    addPopup (modifierDialog, [this] { modifierDialog.closeDialog(); });
    addPopup (blockLibrarySaveDlg, [this] { blockLibrarySaveDlg.closeDialog(); });
    addPopup (deviceEnumerator, [this] { deviceEnumerator.close(); }, PopupPanels::Kind::worksOffline);
    addPopup (pickerWindow, [this] { pickerWindow.closePicker(); });

    // Added last, the palette lies in front of the pop-ups, but it isn't in their list, so
    // closeAll() and covers() take no notice of it.
    parent.addChildComponent (colorPalette);
    presses.emplace (parent, editorContext.hub);
}

void MainPanels::addCommands (CommandTable& commands)
{
    controlUnit.addCommands (commands);
    gridUnit.addCommands (commands);
    sharingWindow.addCommands (commands);
    sceneManager.addCommands (commands);
    effectEditor.addCommands (commands);
    tuner.addCommands (commands);
    manageDialog.addCommands (commands);
    levelingWindow.addCommands (commands);
}

void MainPanels::tick()
{
    if (presses)
        presses->tick();

    controlUnit.tick();

    // The grid moves the block editor on to the new preset's block before its page asks what it shows.
    gridUnit.tick();
    effectEditor.tick();
    expertEditor.tick();
    tuner.tick();
    modifierDialog.tick();
    sequencerDialog.tick();
    levelingWindow.tick();
    quickBuild.tick();
    pickerWindow.tick();
    sceneManager.tick();
    manageDialog.tick();
}

void MainPanels::setPortsConnected (bool connected)
{
    controlUnit.setPortsConnected (connected);
    effectEditor.setPortsConnected (connected);
    gridUnit.setPortsConnected (connected);
    manageDialog.setPortsConnected (connected);
    sharingWindow.setPortsConnected (connected);
    levelingWindow.setPortsConnected (connected);
    pausedComm.setPortsConnected (connected);
}

void MainPanels::communicationPauseChanged()
{
    controlUnit.communicationPauseChanged();
    effectEditor.communicationPauseChanged();
    expertEditor.communicationPauseChanged();
    gridUnit.communicationPauseChanged();

    for (auto* page : getDialogPages())
        page->communicationPauseChanged();

    // The state comes from the hub, not from the caller. This goes last, so that the veil takes
    // the keyboard focus after the panels have reacted.
    pausedComm.setPaused (editorContext.hub.arePortsSuspended());
}

void MainPanels::inputPreferencesChanged()
{
    effectEditor.applyInputPreferences();

    for (auto* page : getDialogPages())
        page->inputPreferencesChanged();
}

// The pointers own nothing and lead into the members. Keep the array size equal to the number of
// entries: a missing entry would be a null pointer, which the loops over the pages dereference.
std::array<ParameterEditor*, 4> MainPanels::getDialogPages()
{
    return { &sequencerDialog.getPage(), &modifierDialog.getSourceEditor().getPage(), &tuner.getSettingsPage(),
             &levelingWindow.getPage() };
}

} // namespace qb7
