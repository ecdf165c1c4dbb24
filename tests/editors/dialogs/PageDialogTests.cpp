/*
 * Checks the leveling window, the sequencer dialog and the MIDI remote panel, each built inside
 * its test on the rig's shared context. Edits start at a control or a key press and are verified
 * at the simulated unit, while values set on the unit are awaited in the controls. Each test
 * points onTick at its own local object, so the rig may tick only while that object lives.
 */
#include "DialogRig.h"
#include "editors/leveling/PresetLevelingWindow.h"
#include "editors/pages/EffectStandardEditor.h"
#include "editors/remote/MidiRemotePanel.h"
#include "editors/sequencer/SequencerDialog.h"

namespace qb7::test
{

using PageDialogs = DialogRig;

TEST_F (PageDialogs, TheLevellingWindowEditsSavesSwitchesScenesAndRemembersItsPlace)
{
    commands.add (CommandId::savePreset, "Save Preset", {}, [this] { device.savePreset (0); });
    // Scenes count from 0 in the device and from 1 in the title: the command for Scene 2 asks for
    // scene 1, which is the number the status reports below.
    commands.add (CommandId::selectScene1 + 1, "Select Scene 2", {}, [this] { device.changeScene (1); });

    PresetLevelingWindow leveling (editorContext);
    leveling.addCommands (commands);
    onTick = [&] { leveling.tick(); };
    commands.perform (CommandId::presetLeveling);
    settle();

    auto& led = get (leveling, "ledSave");
    EXPECT_FALSE (led.isEnabled());
    leveling.getPage()
        .findControl (EffectId::output1, ParamId::level)
        ->setChangeCode (PARAM_CHANGE_CODE::stepDown, true);
    // The step down makes the preset differ from its saved state, and the save LED becomes enabled
    // in response.
    EXPECT_TRUE (runUntil ([&] { return led.isEnabled(); }));
    saveSnapshot (leveling, "leveling");

    pressKey (leveling, '2', Keys::command);
    EXPECT_TRUE (finish (Operation::changeScene));
    EXPECT_EQ (unit.getStatus().scene, 1);

    rightClick (get (leveling, "btnSave"));
    // S without the command key must not save. settle() leaves time for a wrong save to show
    // before the edited flag is checked.
    pressKey (leveling, 'S');
    settle();
    EXPECT_TRUE (unit.getStatus().edited);
    pressKey (leveling, 'S', Keys::command);
    EXPECT_TRUE (finish (Operation::savePreset));
    EXPECT_TRUE (runUntil ([&] { return ! led.isEnabled(); }));

    // Taken while the window is still open, as the bounds to compare with the state that closing
    // writes.
    const auto place = leveling.getBounds();
    pressKey (leveling, 'L', Keys::command);
    EXPECT_FALSE (leveling.isVisible());
    EXPECT_TRUE (
        settings.levelingWindowState.startsWith (juce::String (place.getX()) + " " + juce::String (place.getY())));

    // The stored state has a position and a size, but only the position is honoured: the window
    // opens at 120, 140 with its usual size, not at 300 by 200.
    settings.levelingWindowState = "120 140 300 200";
    PresetLevelingWindow afterRestart (editorContext);
    afterRestart.open();
    EXPECT_EQ (afterRestart.getBounds(), place.withPosition (120, 140));
}

TEST_F (PageDialogs, TheSequencerShowsTheDevicesStepsUntilEscape)
{
    SequencerDialog sequencer (editorContext);
    show (sequencer);
    onTick = [&] { sequencer.tick(); };
    unit.setParameter (EffectId::controllers, paramId ("CONTROLLERS_SEQSTAGES"), 8);
    sequencer.open();

    const auto alphaOf = [&] (uint16_t step)
    { return sequencer.getPage().findControl (EffectId::controllers, step)->asComponent()->getAlpha(); };
    // With 8 stages set, step 8 is the last one in use, so step 9 must be drawn fainter. Comparing
    // the two avoids fixing the exact alpha values.
    EXPECT_TRUE (
        runUntil ([&] { return alphaOf (paramId ("CONTROLLERS_SEQ9")) < alphaOf (paramId ("CONTROLLERS_SEQ8")); }));
    EXPECT_EQ (sequencer.getPage().getBounds(), juce::Rectangle (169, 252, 1200, 445));
    settle();
    saveSnapshot (sequencer, "sequencer");

    pressKey (sequencer, juce::KeyPress::escapeKey);
    EXPECT_FALSE (sequencer.isVisible());
}

TEST_F (PageDialogs, TheRemotePanelHasAModesTabAfterFirmware200AndItsChoicesReachTheDevice)
{
    EffectStandardEditor page (editorContext);
    onTick = [&] { page.tick(); };

    struct Case { uint32_t major, minor; int tabs; };

    // The fifth tab comes with 2.1, not 2.0. A major of 0x42 has to behave like 2: read as plain
    // 66 it would count as later than 3.0 and give 5 tabs at minor 0, where 4 are expected.
    for (const auto& c : { Case { 1, 4, 4 }, { 2, 0, 4 }, { 0x42, 0, 4 }, { 2, 1, 5 }, { 0x42, 1, 5 }, { 3, 0, 5 } })
    {
        auto identity = device.getIdentity();
        identity.firmware->major = c.major;
        identity.firmware->minor = c.minor;
        device.setIdentity (identity);

        // Built anew in each pass, after the identity is set, so that its tabs reflect the
        // firmware of that case.
        MidiRemotePanel panel (editorContext, page);
        EXPECT_EQ (panel.getNumTabs(), c.tabs);
        // The extra tab sits at index 1, not at the end, so with 4 tabs this index shows another
        // page, without the mode selector.
        panel.setCurrentTabIndex (1);
        EXPECT_EQ (panel.findControlOnCurrentTab (EffectId::global, paramId ("GLOBAL_MODE_SEL")) != nullptr,
                   c.tabs == 5);
    }

    // The device still has the identity of the last case, 3.0, so this panel is the one with five
    // tabs.
    MidiRemotePanel panel (editorContext, page);
    saveSnapshot (panel, "remote");
    auto& sceneSelect =
        dynamic_cast<QB7DropDownCtrl&> (*panel.findControlOnCurrentTab (EffectId::global, paramId ("GLOBAL_SCENE_CC")));
    // The value is placed first and the change code then sends it, as the code itself carries no
    // number.
    sceneSelect.pendingValue = 42;
    sceneSelect.setChangeCode (PARAM_CHANGE_CODE::valueChanged, true);
    EXPECT_TRUE (runUntil ([&] { return (int) unit.getParameter (EffectId::global, sceneSelect.parameterId) == 42; }));
}

} // namespace qb7::test
