/*
 * Switches the main view's panels so that a block's pages, the mix pages, quick build and the
 * scene manager take turns in one area. Commands and the panels' requests come in here; the
 * methods behind them put away what was showing, move the grid's selection where needed and then
 * fill the effect editor or open a panel. The panels pointer is null until attach has run, so
 * attach must come before the first tick or command.
 */
#include "mainwindow/view/EditorArea.h"

#include "editors/pages/EffectStandardEditor.h"
#include "mainwindow/view/MainPanels.h"
#include "model/CommandTable.h"
#include "updates/tool/KorvaneBotHost.h"

namespace qb7
{

EditorArea::EditorArea (const QB7DeviceManager& deviceManager, PanelHost& panelHost, KorvaneBotHost& toolHost)
    : device (deviceManager), host (panelHost), tool (toolHost)
{
}

void EditorArea::attach (MainPanels& mainPanels, CommandTable& commands)
{
    panels = &mainPanels;
    addCommands (commands);
}

// Pausing the link makes this false even while a preset status is known, so the commands that rely
// on it are off during a pause.
bool EditorArea::hasPreset() const { return host.isDeviceReady() && device.getPresetStatus().has_value(); }

void EditorArea::addCommands (CommandTable& commands)
{
    using enum CommandId;

    const auto always = std::function<bool()>();
    const auto present = [this] { return hasPreset(); };
    // Commands under this condition wait until no pop-up is open; those under present work with
    // one open too.
    const auto atHome = [this] { return hasPreset() && ! host.isPopupPanelVisible(); };

    // The using enum brings in enumerators called selectEffect and showQuickBuild, which hide the
    // methods of the same names, so those calls need this->.
    commands.add (
        { CommandId::selectEffect, "Select Effect", present, [this] (int id) { this->selectEffect ((uint16_t) id); } });
    commands.add (setup, "Setup", atHome, [this] { this->selectEffect (EffectId::global); });
    commands.add (controllers, "Controllers", atHome, [this] { this->selectEffect (EffectId::controllers); });
    commands.add (sceneMidi, "Scene MIDI", atHome, [this] { this->selectEffect (EffectId::patchControl); });
    commands.add (mixRouting, "Mix/Routing", atHome, [this] { showMixRouting (false); });
    commands.add (routingOptions, "Routing Options", present, [this] { showMixRouting (true); });
    commands.add (quickBuild, "Quick Build", atHome, [this] { this->showQuickBuild (true); });
    commands.add (CommandId::showQuickBuild, "Show Quick Build", present, [this] { this->showQuickBuild (false); });
    commands.add (manageScenes, "Manage Scenes", atHome, [this] { toggleSceneManager(); });
    commands.add (leaveExpertEdit, "Expert Edit", always, [this] { setExpertView (false); });

    commands.add ({ showExpertEdit, "View Expert Edit",
                    [this, atHome] { return atHome() && panels->effectEditor.canShowExpertView(); },
                    [this] (int) { setExpertView (! panels->effectEditor.isExpertView()); },
                    [this] { return panels->effectEditor.isExpertView(); } });
}

void EditorArea::tick()
{
    const auto presetKnown = device.getPresetStatus().has_value();

    // The exchange stores the new state on every tick, so the selection is restored just once per
    // arrival: absent, present, present restores on the second tick. A preset that goes away and
    // comes back restores it again.
    if (! std::exchange (hadPreset, presetKnown) && presetKnown)
        panels->gridUnit.restoreSelection();
}

void EditorArea::setExpertView (bool shouldShow)
{
    auto& expert = panels->expertEditor;

    // Callers such as clearArea ask for the view to close without checking whether it is open.
    if (shouldShow == expert.isVisible())
        return;

    // Asked before the view is hidden, since a hidden component loses the focus. The true counts
    // its child components as well.
    const auto focusWasInExpertView = expert.hasKeyboardFocus (true);

    panels->controlUnit.setCollapsed (shouldShow);
    panels->gridUnit.setCollapsed (shouldShow);
    panels->effectEditor.setExpertView (shouldShow);
    expert.setVisible (shouldShow);

    // Closed with its own button, the view would take the keyboard, and Undo with it, wherever JUCE hands it on. The
    // block's editor keeps the same history, so the focus goes there.
    if (! shouldShow && focusWasInExpertView && panels->effectEditor.isShowing())
        panels->effectEditor.grabKeyboardFocus();
}

void EditorArea::closeLowerPanels()
{
    panels->quickBuild.closePanel();

    if (panels->sceneManager.isVisible())
        panels->sceneManager.closePanel();
}

void EditorArea::clearArea()
{
    setExpertView (false);
    panels->sceneManager.hidePanel();
    panels->quickBuild.closePanel();
    // An ID of 0 means no block, as in closeQuickBuild.
    panels->effectEditor.setEffect (0);
}

void EditorArea::showBlockInEditor (uint16_t effectId)
{
    panels->effectEditor.setEffect (effectId);

    // The expert view stays open from block to block as long as the new one has such a view.
    if (! panels->effectEditor.canShowExpertView())
        setExpertView (false);
}

void EditorArea::selectEffect (uint16_t effectId)
{
    // clearArea isn't used here, because it would close the expert view even when the chosen block
    // can show it.
    panels->sceneManager.hidePanel();
    panels->quickBuild.closePanel();
    panels->gridUnit.showSelection (effectId);
    showBlockInEditor (effectId);
}

void EditorArea::showMixRouting (bool routing)
{
    using MixPage = EffectEditorContent::MixPage;

    // This has to come first: it empties the same editor that is given the page below.
    clearArea();
    panels->gridUnit.showSelection (routing ? EffectId::fourCableMethod : uint16_t());
    panels->effectEditor.showMixRouting (routing ? MixPage::routing : MixPage::mix);
}

void EditorArea::showQuickBuild (bool byCommand)
{
    clearArea();
    panels->quickBuild.showPanel (byCommand);
}

void EditorArea::toggleSceneManager()
{
    // Must be asked before clearArea, which hides the scene manager; afterwards the command could
    // never close it.
    if (panels->sceneManager.isVisible())
        return panels->sceneManager.closePanel();

    clearArea();
    panels->sceneManager.showPanel();
}

MainViewState EditorArea::getViewState() const
{
    const auto& editor = panels->effectEditor;
    const auto mixPage = editor.getMixPage();
    const auto selected = panels->gridUnit.getSelectedBlockIndex();

    return { .effectId = mixPage ? editor.getTargetEffectId() : editor.getEffectId(),
             .gridBlockSelected =
                 selected && selected != GridUnitContent::inputIndex && selected != GridUnitContent::outputIndex,
             .mixRoutingShown = mixPage.has_value(),
             .quickBuildShown = panels->quickBuild.isVisible(),
             .sceneManagerShown = panels->sceneManager.isVisible(),
             .expertShown = editor.isExpertView() };
}

void EditorArea::closeQuickBuild()
{
    panels->quickBuild.closePanel();

    // Opening quick build emptied the editor but left the grid's selection alone, so the selected
    // block can be shown again. With none selected the editor stays as it is.
    if (const auto effectId = panels->gridUnit.getSelectedEffectId(); effectId != 0)
        showBlockInEditor (effectId);
}

void EditorArea::showEffectEditor()
{
    // With no slot selected, slot 0 is taken.
    panels->gridUnit.selectBlock (panels->gridUnit.getSelectedSlot().value_or (0), true);
}

void EditorArea::launchKorvaneBotWithFile (const juce::File& file) { tool.launch (file); }

uint16_t EditorArea::getEditedEffectId() const { return panels->effectEditor.getTargetEffectId(); }

void EditorArea::openModifierDialog (uint16_t effectId, uint16_t paramId, const juce::String& label)
{
    auto& dialog = panels->modifierDialog;

    // With the sequencer open, the dialog opens at once and the pop-ups aren't closed, so the
    // sequencer stays.
    if (panels->sequencerDialog.isVisible())
        return dialog.open (effectId, paramId, label);

    // The request may come from the levelling window, whatever the main window shows behind it.
    host.closePopupPanels (whileAlive (dialog, [=, &dialog]
    {
        // The dialog's window comes forward first, or the dialog could open behind the window that
        // asked for it.
        if (auto* peer = dialog.getPeer(); peer != nullptr && ! peer->isFocused())
            peer->toFront (true);

        dialog.open (effectId, paramId, label);
    }));
}

void EditorArea::openSequencer() { panels->sequencerDialog.open(); }

void EditorArea::noteParameterEdited() { panels->effectEditor.markLoadedEntryChanged(); }

} // namespace qb7
