/*
 * Builds the control strip's widgets from a skin section and turns device and view state into what
 * they show. The constructor adds the widgets group by group and ends by putting them into the
 * state of having no device. After that the show methods set widgets from their arguments, while
 * setControlsEnabled() decides what can be used and setCollapsed() what is seen and where. All of
 * them work on the widget members directly, so they rely on the constructor having created every
 * one.
 */
#include "mainwindow/strip/StripWidgets.h"

#include "device/protocol/EffectIds.h"
#include "mainwindow/strip/ControlUnitContent.h"
#include "model/KVSEffectParam.h"

namespace qb7
{

namespace
{
using Components = std::initializer_list<juce::Component*>;

// The character set has digits up to 4, the number of presets in a bank; it limits which
// characters are accepted, not their order. The 116 is the x position btnSnapshot takes when the
// strip is collapsed.
constexpr int maxNameLength = 31, collapsedSnapshotX = 116;constexpr auto locationCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234";
const juce::Colour currentSceneNameColour { 0xffffffff }, otherSceneNameColour { 0xffd8d8d8 };

// Sends no notification, so lighting a button to show a state does not run its click action.
void light (juce::Button& button, bool isOn) { button.setToggleState (isOn, juce::dontSendNotification); }
} // namespace

StripWidgets::StripWidgets (juce::Component& strip, const SkinManager& skin, const Clock& clock,
                            juce::MenuBarModel& menuModel)
    : menuBar (menuModel), snapshotBubble (clock)
{
    const SkinSection section { skin, "ControlUnitSkin" };
    section.setUpPanel (strip);

    svgMenuBar = section.addDrawing (strip, "svgMenuBar");
    svgEffectsBg = section.addDrawing (strip, "svgEffectsBg");

    menuBar.setBounds (SkinSection { skin, "MenuBarSkin" }.getBounds());
    strip.addAndMakeVisible (menuBar);

    addTopRow (strip, section);
    addPresets (strip, section);
    addScenes (strip, section);
    addEditRow (strip, section);

    const auto bubble = section["snapshotBubble"];
    bubbleFont = bubble.getFont (skin);
    bubbleTextColour = bubble.getColour ("fontColor");
    bubbleBackground = bubble.getColour ("backgroundColor");
    bubblePopTimeMs = bubble.getInt ("bubblePopTime");
    strip.addChildComponent (snapshotBubble);

    fileDropColour = section["fileDropTarget"].getColour ("color", juce::Colours::yellow);
    // Needs btnSnapshot at its skin position, so it comes after addPresets(). A button laid out at
    // x = 20 would give 116 - 20 = 96.
    collapsedShift = collapsedSnapshotX - btnSnapshot->getX();

    // A click must leave the keyboard with the editor, where Space bypasses the block instead of pressing the button.
    for (auto* child : strip.getChildren())
        if (dynamic_cast<juce::Button*> (child) != nullptr)
            child->setMouseClickGrabsKeyboardFocus (false);

    // These calls reach into all the groups, so they come last. The strip then stays disabled
    // until setControlsEnabled() is called with true.
    showPresetInfo (nullptr);
    showCpuLevel (0.0f);
    showActiveView ({});
    setControlsEnabled (false, false);
}

void StripWidgets::addTopRow (juce::Component& strip, const SkinSection& section)
{
    labelLogo        = section.addLabel (strip, "labelLogo");
    btnTuner         = section.addButton (strip, "btnTuner");
    btnTap           = section.addButton (strip, "btnTap");
    editTempo        = section.addReadout (strip, "editTempo");
    ledTempo         = section.addLed (strip, "ledTempo");
    labelCpu         = section.addLabel (strip, "labelCpu");
    btnCpuInfo       = section.addPaintedButton (strip, "btnCpuInfo");
    meterCpu         = section.addMeter (strip, "meterCpu");
    labelCpuWarning  = section.addLabel (strip, "labelCpuWarning");
    labelCpuOverload = section.addLabel (strip, "labelCpuOverload");
    btnSetup         = section.addButton (strip, "btnSetup");

    labelMode      = section.addLabel (strip, "labelMode");
    btnModePresets = section.addButton (strip, "btnModePresets");
    btnModeScenes  = section.addButton (strip, "btnModeScenes");
    btnModeAmp     = section.addButton (strip, "btnModeAmp");
    btnModeEffects = section.addButton (strip, "btnModeEffects");
    btnModeTune    = section.addButton (strip, "btnModeTune");

    labelLogo->reportsToParameter = true;
    labelLogo->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // The tap counts when the button goes down; the release comes later by however long the button
    // is held, which would blur the timing.
    btnTap->setTriggeredOnMouseDown (true);
    editTempo->setInputRestrictions (3, "0123456789");
    editTempo->numberCheck = { .enabled = true, .allowDecimalPoint = false };
    editTempo->hasUnits = true;
    ledTempo->setEnabled (false);
}

void StripWidgets::addPresets (juce::Component& strip, const SkinSection& section)
{
    labelPresets        = section.addLabel (strip, "labelPresets");
    btnPresetsPicker    = section.addImageButton (strip, "btnPresetsPicker");
    btnPresetsRefresh   = section.addImageButton (strip, "btnPresetsRefresh");
    btnPresetsManage    = section.addButton (strip, "btnPresetsManage");
    fieldPresetScrollBg = section.addField (strip, "fieldPresetScrollBg");
    presetTable         = std::make_unique<PresetTable> (section["presetTable"]);
    section.place (strip, "presetTable", *presetTable);

    btnSnapshotArrow = section.addButton (strip, "btnSnapshotArrow");
    btnSnapshot      = section.addButton (strip, "btnSnapshot");
    btnSave          = section.addButton (strip, "btnSave");
    // A child of the button, not of the strip, so it moves along with btnSave when the strip
    // collapses and setCollapsed() need not list it.
    ledSave          = section.addLed (*btnSave, "ledSave");
    labelEdited      = section.addLabel (strip, "labelEdited");

    labelPresetName  = section.addLabel (strip, "labelPresetName");
    fieldPreset      = section.addField (strip, "fieldPreset");
    editPresetNumber = section.addReadout (strip, "editPresetNumber");
    editPresetName   = section.addReadout (strip, "editPresetName");
    btnPresetsPrev   = section.addButton (strip, "btnPresetsPrev");
    btnPresetsNext   = section.addButton (strip, "btnPresetsNext");

    ledSave->setInterceptsMouseClicks (false, false);
    editPresetNumber->setInputRestrictions (2, locationCharacters);
    editPresetNumber->wheelStepsNumber = true;
    editPresetName->setInputRestrictions (maxNameLength, ReadoutSkin::printableAscii());

    // The constructor's loop only stops a click from taking the focus; this takes these four out
    // of Tab's reach as well.
    for (auto* button : Components { btnPresetsPicker.get(), btnPresetsRefresh.get(), btnPresetsPrev.get(),
                                     btnPresetsNext.get() })
        button->setWantsKeyboardFocus (false);
}

void StripWidgets::addScenes (juce::Component& strip, const SkinSection& section)
{
    labelScenes     = section.addLabel (strip, "labelScenes");
    btnScenesArrow  = section.addButton (strip, "btnScenesArrow");
    btnScenesManage = section.addButton (strip, "btnScenesManage");

    // The skin counts scenes from 1 and the array from 0: scenes[0] gets btnScene1, fieldScene1
    // and editSceneName1.
    for (size_t scene = 0; scene < scenes.size(); ++scene)
    {
        const juce::String number (scene + 1);
        auto& row = scenes[scene];
        row.button = section.addButton (strip, "btnScene" + number);
        row.field = section.addField (strip, "fieldScene" + number);
        row.editName = section.addReadout (strip, "editSceneName" + number);
        row.editName->setInputRestrictions (maxNameLength, ReadoutSkin::printableAscii());
    }
}

void StripWidgets::addEditRow (juce::Component& strip, const SkinSection& section)
{
    labelEdit      = section.addLabel (strip, "labelEdit");
    btnFxEditor    = section.addButton (strip, "btnFxEditor");
    btnInGate      = section.addButton (strip, "btnInGate");
    btnOutEQ       = section.addButton (strip, "btnOutEQ");
    btnMixSettings = section.addButton (strip, "btnMixSettings");
    btnControllers = section.addButton (strip, "btnControllers");
    btnMIDI        = section.addButton (strip, "btnMIDI");
    btnQuickBuild  = section.addButton (strip, "btnQuickBuild");
}

// Collects the readouts that can be typed into, as plain pointers; this struct keeps owning them.
// A readout left out of the list would neither be disabled by setControlsEnabled() nor hold back
// the buttons while its editor is open.
std::vector<KVSValueReadout*> StripWidgets::getEditFields() const
{
    std::vector fields { editPresetNumber.get(), editPresetName.get(), editTempo.get() };

    for (const auto& row : scenes)
        fields.push_back (row.editName.get());

    return fields;
}

//==============================================================================
void StripWidgets::showPresetInfo (const PresetStatusBlock* status)
{
    // A default block stands in when there is no device, so the names and the edited flag need no
    // null check. Number and scene are still tested, because they need an empty text or -1 to mean
    // none.
    const PresetStatusBlock none;
    const auto& shown = status != nullptr ? *status : none;

    editPresetNumber->setText (status != nullptr ? formatPresetLocation (shown.presetNumber) + ": " : "");
    editPresetName->setText (shown.presetName);
    presetTable->showCurrentPreset (status != nullptr ? shown.presetNumber : -1);
    showEdited (shown.edited);

    for (size_t scene = 0; scene < scenes.size(); ++scene)
        scenes[scene].editName->setText (shown.sceneNames[scene]);

    showCurrentScene (status != nullptr ? shown.scene : -1);
}

void StripWidgets::showEdited (bool edited)
{
    labelEdited->setVisible (edited);
    ledSave->setEnabled (edited);
}

void StripWidgets::showCurrentScene (int currentScene)
{
    // Visits every row, so the scene left behind goes dark in the same pass that lights the new
    // one. No index equals -1, which therefore lights none.
    for (size_t scene = 0; scene < scenes.size(); ++scene)
    {
        const auto isCurrent = (int) scene == currentScene;
        light (*scenes[scene].button, isCurrent);
        scenes[scene].editName->setTextColour (isCurrent ? currentSceneNameColour : otherSceneNameColour);
        scenes[scene].field->setEnabled (isCurrent);
    }
}

void StripWidgets::showActiveView (const MainViewState& view)
{
    const auto editorInFront = ! view.quickBuildShown && ! view.sceneManagerShown;
    // With Mix/Routing open, effectId names that panel's block, so without the test of
    // mixRoutingShown one of these buttons could light beside btnMixSettings. With input1 and no
    // panel open, btnInGate is the one that passes.
    const auto shows = [&] (uint16_t id) { return editorInFront && ! view.mixRoutingShown && view.effectId == id; };

    light (*btnFxEditor, editorInFront && view.gridBlockSelected);
    light (*btnSetup, shows (EffectId::global));
    light (*btnControllers, shows (EffectId::controllers));
    light (*btnInGate, shows (EffectId::input1));
    light (*btnOutEQ, shows (EffectId::output1));
    light (*btnMIDI, shows (EffectId::patchControl));
    light (*btnMixSettings, view.mixRoutingShown);
    light (*btnQuickBuild, view.quickBuildShown);
    light (*btnScenesManage, view.sceneManagerShown);
    svgEffectsBg->setVisible (! view.expertShown && ! view.sceneManagerShown);
}

void StripWidgets::showCpuLevel (float percent)
{
    // The two checks take different units: overload gets the percentage, warning the fraction. For
    // a level of 42 these are 42 and 0.42, and swapping them would still compile.
    const auto fraction = percent / 100.0f;
    const auto overload = ControlUnitContent::isCpuOverload (percent);
    const auto warning = ControlUnitContent::isCpuWarning (fraction);

    // On overload the text stays at 100% whatever was reported. Otherwise the number is rounded to
    // whole percent and padded to five characters, so 7 and 42 give texts of equal length.
    labelCpu->setText (overload ? "CPU 100%" : juce::String::formatted ("CPU %5.0f%%", (double) percent),
                       juce::dontSendNotification);
    meterCpu->setProportion (fraction);
    // The bar and btnCpuInfo take turns: their conditions are opposites, so exactly one of them is
    // set visible.
    meterCpu->setVisible (! overload && ! warning);
    btnCpuInfo->setVisible (overload || warning);
    labelCpuWarning->setVisible (warning);
    labelCpuOverload->setVisible (overload);
}

void StripWidgets::showCpuLevelKnown (bool known)
{
    // The mark goes on the bar alone; the texts beside it are dimmed as a waiting control is, without a second mark.
    meterCpu->setComponentEffect (known ? nullptr : &getWaitingLook (false));

    for (auto* text : { labelCpu.get(), labelCpuWarning.get(), labelCpuOverload.get() })
        text->setAlpha (known ? 1.0f : waitingAlpha);
}

void StripWidgets::showBubbleAt (const juce::String& text, const juce::Component& target)
{
    juce::AttributedString message;
    message.append (text, bubbleFont, bubbleTextColour);
    message.setJustification (juce::Justification::centred);

    // Beside the buttons lies the grid, which would cover the bubble.
    snapshotBubble.setAllowedPlacement (juce::BubbleComponent::above);
    // getBounds() is relative to the target's parent, and the bubble is a child of the strip, so
    // the target has to be a direct child of the strip too. That rules out ledSave, which sits
    // inside btnSave.
    snapshotBubble.show (message, bubbleBackground, target.getBounds(), bubblePopTimeMs);
}

//==============================================================================
void StripWidgets::setControlsEnabled (bool enabled, bool fileDragged)
{
    auto editing = false;

    // Goes on after finding an open editor, because every field must get its enabled state. The
    // button groups below need the result, so this loop comes first.
    for (auto* field : getEditFields())
    {
        field->setEnabled (enabled && ! fileDragged);
        editing = editing || field->isEditorShown();
    }

    // These five follow enabled alone and stay usable while a field is being typed into.
    for (auto* button : Components { btnPresetsPicker.get(), btnPresetsRefresh.get(), btnPresetsManage.get(),
                                     btnPresetsPrev.get(), btnPresetsNext.get() })
        button->setEnabled (enabled);

    // A file drag does not affect these; only the fields react to it. btnSnapshotArrow and
    // btnScenesArrow are in neither list and keep the state they have.
    for (auto* button : Components { btnTuner.get(), btnTap.get(), btnSetup.get(), btnCpuInfo.get(), btnSnapshot.get(),
                                     btnSave.get(), btnModePresets.get(), btnModeScenes.get(), btnModeAmp.get(),
                                     btnModeEffects.get(), btnModeTune.get(), btnScenesManage.get(), btnFxEditor.get(),
                                     btnInGate.get(), btnOutEQ.get(), btnMixSettings.get(), btnControllers.get(),
                                     btnMIDI.get(), btnQuickBuild.get() })
        button->setEnabled (enabled && ! editing);

    for (const auto& row : scenes)
        row.button->setEnabled (enabled && ! editing);
}

void StripWidgets::setCollapsed (bool shouldCollapse)
{
    // The moves below are relative, so a repeated call must stop here: with a shift of 96, a
    // second collapse in a row would take btnSnapshot from 116 to 212.
    if (std::exchange (collapsed, shouldCollapse) == shouldCollapse)
        return;

    // Expanding shows everything in this list, so a widget whose visibility depends on something
    // else must stay out of it, as svgEffectsBg does, which showActiveView() switches.
    for (auto* widget : Components { fieldPresetScrollBg.get(), fieldPreset.get(),       labelPresetName.get(),
                                     editPresetNumber.get(),    editPresetName.get(),    btnPresetsPrev.get(),
                                     btnPresetsNext.get(),      labelPresets.get(),      presetTable.get(),
                                     btnPresetsPicker.get(),    btnPresetsRefresh.get(), btnPresetsManage.get(),
                                     labelScenes.get(),         btnScenesArrow.get(),    btnScenesManage.get(),
                                     labelMode.get(),           btnModePresets.get(),    btnModeScenes.get(),
                                     btnModeAmp.get(),          btnModeEffects.get(),    btnModeTune.get(),
                                     btnFxEditor.get(),         btnInGate.get(),         btnOutEQ.get(),
                                     btnMixSettings.get(),      btnControllers.get(),    btnMIDI.get() })
        widget->setVisible (! collapsed);

    for (const auto& row : scenes)
        for (auto* widget : Components { row.field.get(), row.editName.get(), row.button.get() })
            widget->setVisible (! collapsed);

    // labelEdited is moved but neither shown nor hidden here, as showEdited() decides that.
    // Expanding takes off the same shift, which restores the skin's position: 20 + 96 = 116, then
    // 116 - 96 = 20.
    for (auto* widget : Components { btnSnapshot.get(), btnSnapshotArrow.get(), btnSave.get(), labelEdited.get() })
        widget->setTopLeftPosition (widget->getX() + (collapsed ? collapsedShift : -collapsedShift), widget->getY());
}

} // namespace qb7
