#pragma once

#include "controls/palette/AmpChannelColorPalette.h"
#include "controls/picker/PickerWindow.h"
#include "device/link/GestureWatcher.h"
#include "editors/block/EffectEditorContent.h"
#include "editors/leveling/PresetLevelingWindow.h"
#include "editors/library/BlockLibrarySaveDlg.h"
#include "editors/modifiers/ModifierDialog.h"
#include "editors/pages/EffectExpertEditor.h"
#include "editors/sequencer/SequencerDialog.h"
#include "editors/tuner/TunerContent.h"
#include "mainwindow/MainServices.h"
#include "mainwindow/chooser/DeviceEnumerator.h"
#include "mainwindow/grid/GridUnitContent.h"
#include "mainwindow/grid/QuickBuildPanel.h"
#include "mainwindow/scenes/SceneManagerPanel.h"
#include "mainwindow/strip/ControlUnitContent.h"
#include "mainwindow/view/PausedCommContent.h"
#include "mainwindow/view/PopupPanels.h"
#include "manager/dialog/VornManageDialog.h"
#include "sharing/VornChangeWindow.h"

namespace qb7
{

/** Every panel of the main view, and the calls that go to all of them. Owned by the main content. */
struct MainPanels
{
    /** Whom the panels call back. None of them is called while the panels are being built or deleted. */
    struct Hosts
    {
        PanelHost& panels;
        StripHost& strip;
        GridHost& grid;
        EditorHost& editor;
        DeviceEnumerator::Listener& chooser;
        juce::MenuBarModel& menuBar;
    };

    MainPanels (const MainServices&, const Hosts&);

    /** Adds the panels from back to front, and lists those that are pop-ups. */
    void addTo (juce::Component& parent, PopupPanels&);

    void addCommands (CommandTable&);
    void tick();
    void setPortsConnected (bool);
    void communicationPauseChanged();
    void inputPreferencesChanged();

    /** The parameter pages that live in dialogs. */
    std::array<ParameterEditor*, 4> getDialogPages();

    // In the order of their construction: a panel may refer to those above it.
    PickerWindow pickerWindow;
    const EditorContext editorContext;
    const GridContext gridContext;
    ControlUnitContent controlUnit;
    EffectExpertEditor expertEditor;
    AmpChannelColorPalette colorPalette;
    BlockLibrarySaveDlg blockLibrarySaveDlg;
    EffectEditorContent effectEditor;
    SequencerDialog sequencerDialog;
    ModifierDialog modifierDialog;
    TunerContent tuner;
    PresetLevelingWindow levelingWindow;
    QuickBuildPanel quickBuild;
    SceneManagerPanel sceneManager;
    GridUnitContent gridUnit;
    VornManageDialog manageDialog;
    VornChangeWindow sharingWindow;
    PausedCommContent pausedComm;
    DeviceEnumerator deviceEnumerator;

    /** From addTo() on: every press in the view holds the polls for the edit it may make. */
    std::optional<PressWatcher> presses;
};

} // namespace qb7
