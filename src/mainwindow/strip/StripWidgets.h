#pragma once

#include "device/protocol/DeviceRecords.h"
#include "mainwindow/strip/PresetTable.h"
#include "mainwindow/strip/StripServices.h"
#include "widgets/MenuBar.h"
#include "widgets/SkinSection.h"
#include "widgets/ZnBubbleMessage.h"
#include "widgets/displays/KVSLedComponent.h"

namespace qb7
{

/** The control strip's widgets, and how they show the device and the main view. It knows nothing of what they do.
    Showing what is shown already repaints nothing. Owned by the strip; message thread only.
*/
struct StripWidgets
{
    /** Adds the widgets of the section "ControlUnitSkin" to the strip. */
    StripWidgets (juce::Component& strip, const SkinManager&, const Clock&, juce::MenuBarModel&);

    /** Null stands for no device. */
    void showPresetInfo (const PresetStatusBlock*);

    /** EDITED and the dot of SAVE. */
    void showEdited (bool edited);
    void showCurrentScene (int scene);
    void showActiveView (const MainViewState&);
    void showCpuLevel (float percent);

    /** While nothing of the unit's comes through, the level shown is only the last one it told, and looks it. */
    void showCpuLevelKnown (bool known);
    void showBubbleAt (const juce::String& text, const juce::Component& target);

    /** The buttons also rest while a field is being typed into, and the fields while a file is dragged over them. */
    void setControlsEnabled (bool enabled, bool fileDragged);
    void setCollapsed (bool);
    bool isCollapsed() const { return collapsed; }

    std::vector<KVSValueReadout*> getEditFields() const;

    using Button = std::unique_ptr<RectTextButton>;
    using Label = std::unique_ptr<KVSLabelComponent>;
    using Readout = std::unique_ptr<KVSValueReadout>;
    using Field = std::unique_ptr<KVSControlField>;

    struct SceneRow
    {
        Field field;
        Readout editName;
        Button button;
    };

    MenuBar menuBar;
    std::unique_ptr<juce::Drawable> svgMenuBar, svgEffectsBg;
    Label labelLogo, labelCpu, labelCpuWarning, labelCpuOverload, labelMode, labelPresets, labelPresetName, labelEdited,
        labelScenes, labelEdit;
    Field fieldPresetScrollBg, fieldPreset;
    Readout editTempo, editPresetNumber, editPresetName;
    Button btnTuner, btnTap, btnSetup, btnModePresets, btnModeScenes, btnModeAmp, btnModeEffects, btnModeTune,
        btnPresetsManage, btnPresetsPrev, btnPresetsNext, btnSnapshot, btnSnapshotArrow, btnSave, btnScenesArrow,
        btnScenesManage, btnFxEditor, btnInGate, btnOutEQ, btnMixSettings, btnControllers, btnMIDI, btnQuickBuild;
    std::unique_ptr<KVSDrawableButton> btnPresetsPicker, btnPresetsRefresh;
    std::unique_ptr<KVSPaintedButton> btnCpuInfo;
    std::unique_ptr<KVSLedComponent> ledTempo, ledSave;
    std::unique_ptr<KVSMeter> meterCpu;
    std::unique_ptr<PresetTable> presetTable;
    std::array<SceneRow, numPresetScenes> scenes;
    juce::Colour fileDropColour;

private:
    void addTopRow (juce::Component&, const SkinSection&);
    void addPresets (juce::Component&, const SkinSection&);
    void addScenes (juce::Component&, const SkinSection&);
    void addEditRow (juce::Component&, const SkinSection&);

    ZnBubbleMessage snapshotBubble;
    juce::Font bubbleFont { juce::FontOptions() };
    juce::Colour bubbleTextColour, bubbleBackground;
    int bubblePopTimeMs = 0;

    int collapsedShift = 0;
    bool collapsed = false;
};

} // namespace qb7
