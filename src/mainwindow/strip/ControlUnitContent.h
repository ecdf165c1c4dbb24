#pragma once

#include "device/link/QB7ComponentComm.h"
#include "device/ops/DeviceManagerListener.h"
#include "device/protocol/DeviceRecords.h"
#include "mainwindow/OperationWatch.h"
#include "mainwindow/strip/StripServices.h"
#include "mainwindow/strip/Tempo.h"
#include "mainwindow/strip/TypedName.h"
#include "widgets/KVSResizableComponent.h"

#include <deque>

namespace qb7
{

class CommandTable;
class KVSEffectParam;
class PresetCommands;
class PresetFiles;
struct StripWidgets;

/** The control strip: the base layer of the main view, with the menu bar, the preset list, the preset's and scenes'
    names, tempo, CPU load and the buttons that open the other panels. It brings the preset commands with it.

    Owned by the main content, which lays every other panel over it. Message thread only.
*/
class ControlUnitContent final : public juce::Component,
                                 public juce::FileDragAndDropTarget,
                                 public KVSResizableComponent,
                                 private juce::ChangeListener,
                                 private DeviceManagerListener,
                                 private QB7ComponentComm
{
public:
    /** The menu model must outlive the strip. */
    ControlUnitContent (const StripServices&, juce::MenuBarModel&);
    ~ControlUnitContent() override;

    /** Adds every preset, snapshot and scene-selection command. */
    void addCommands (CommandTable&);

    /** Follows the device and the main view, polls the tempo, and serves the replies. */
    void tick();

    /** Shows EDITED as the device's state has it now: the panels that tick after the strip may have heard the unit
        confirm an edit since tick(), and EDITED then shows in the same tick rather than the next. All else that the
        state says is taken on the next tick, as before.
    */
    void showLatestEditedMark();

    void setPortsConnected (bool);
    void communicationPauseChanged();

    /** Makes room for the expert view by hiding everything about presets and scenes but Snapshot and Save. */
    void setCollapsed (bool);

    /** Loads a preset file, or offers a firmware file to KorvaneBot; anything else is refused with a message. */
    void importFile (const juce::File&);

    /** The recent presets and the snapshots, for the menu bar. */
    juce::PopupMenu createRecentPresetsMenu() const;
    juce::PopupMenu createSnapshotListMenu() const;

    static bool isCpuWarning (float load) { return load >= 0.84f; }
    static bool isCpuOverload (float load) { return load < 0.0f; }

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void deviceStatusChanged (OperationStatus) override;
    void deviceOperationFailed (Operation) override;
    void sceneRenameEnded (TypedName::State outcome);
    void onParameterUpdate (const ParamValue&) override;
    void onEditUnconfirmed (const ParameterChange&, EditAnswer) override;
    void levelsKnownChanged (bool known) override;

    void connectButtons();
    void connectFields();
    void showTooltips();
    void showSceneMenu();
    void showSnapshotMenu();
    void showEffectEditor();
    void toggleQuickBuild();
    void showCpuWarning();
    void presetSelected (int presetNumber);
    void textEntered (const KVSEffectParam& field, const juce::String& text);
    void sendTempo (int beatsPerMinute);

    void updateFromDevice();
    void takeStatus (std::optional<PresetStatusBlock>);
    void listCurrentName();
    void reloadPresetNames();
    void restartTempoPoll();
    void showTypedNames();
    void tellUntakenPresetName();
    void updateEnablement();
    void pollValues (PollTime now);
    void setDropHighlight (bool);

    const StripServices services;
    std::unique_ptr<StripWidgets> widgets;
    std::unique_ptr<PresetCommands> presetCommands;
    std::unique_ptr<PresetFiles> presetFiles;

    std::optional<PresetStatusBlock> status;

    struct NameCheck
    {
        int preset = -1;
        juce::String name;
        bool operator== (const NameCheck&) const = default;
    };

    NameCheck lastNameCheck;
    std::optional<MainViewState> shownView;
    juce::String tempoText;

    /** The preset or scene has changed, and the tempo's reporting is restarted once the change has ended. */
    bool tempoRestartDue = false;

    /** A typed tempo that waits for the unit to take it, shown meanwhile in place of the unit's. */
    juce::String typedTempoText;

    /** Typed names the unit has not shown yet; the preset's with its request, the scenes' in the order of their
        renames, which end one by one.
    */
    TypedName typedPresetName;
    SysExTransaction::Ptr presetNameRequest;
    std::array<TypedName, numPresetScenes> typedSceneNames;
    std::deque<size_t> sceneRenames;

    TapTempo tapTempo;
    BeatLight beatLight;
    PollState tempoPoll, globalPoll;
    int64_t lastPollMs = 0;
    bool portsConnected = false, dropHighlight = false, tooltipsShown = false;
    OperationWatch operations;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlUnitContent)
};

} // namespace qb7
