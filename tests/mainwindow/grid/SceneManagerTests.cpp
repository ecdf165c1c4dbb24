/*
 * Works the scene manager's buttons, menus and name fields, and checks the result both in its
 * widgets and in the simulated unit. Widgets are found by name and position, and a slot's channel
 * and bypass through the scenes are boiled down to a few letters, so one comparison such as "ABcD"
 * covers a whole column. Some tests have the unit refuse or withhold an answer to see what the
 * user is told.
 */
#include "GridRig.h"
#include "device/ops/Interceptors.h"

namespace qb7::test
{

struct SceneManager : GridRig
{
    /** The widgets of one name come in reading order. */
    template <typename Widget = RectTextButton>
    Widget& find (const juce::String& name, int index)
    {
        // The index counts down only on children with the right name. A child of another type
        // makes the cast throw, and a missing one reaches the throw below, so a failed lookup
        // never yields a reference to the wrong widget.
        for (auto* child : scenes.getChildren())
            if (child->getName() == name && index-- == 0)
                return dynamic_cast<Widget&> (*child);

        throw std::runtime_error ("No " + name.toStdString());
    }

    // Buttons are counted scene by scene: scene 2 and slot 2, both from 0, give 2 * 4 + 2 = 10.
    RectTextButton& bypassButton (int scene, int slot) { return find ("btnBypass", scene * numBlockSlots + slot); }

    /** A slot through the four scenes: its channel letters, in lower case where it is bypassed. */
    juce::String describeColumn (int slot)
    {
        juce::String text;

        // Only a lit channel button adds a letter, so the text stays shorter than four letters
        // while a scene has none lit.
        for (int scene = 0; scene < numPresetScenes; ++scene)
            for (auto* child : find<KVSControlField> ("fieldChannels", scene * numBlockSlots + slot).getChildren())
                if (auto* button = dynamic_cast<RectTextButton*> (child); button != nullptr && button->getToggleState())
                    text << (bypassButton (scene, slot).getToggleState() ? button->getShownText().toLowerCase()
                                                                         : button->getShownText());

        return text;
    }

    bool delayColumnBecomes (const juce::String& text)
    {
        return eventually ([&] { return describeColumn (2) == text; });
    }

    bool choose (const juce::String& button, int index, const juce::String& item)
    {
        click (find (button, index));
        return prompts.chooseMenuItem (item);
    }
};

TEST_F (SceneManager, ScenesAreSetRenamedCopiedAndSwapped)
{
    scenes.showPanel();
    ASSERT_TRUE (choose ("btnBlockMenu", 2, "A-B-C-D"));
    ASSERT_TRUE (choose ("btnBlockMenu", 2, "Engage in All Scenes"));
    // Bypasses the delay in the third scene, which turns the C of "ABCD" into a small letter.
    click (bypassButton (2, 2));
    ASSERT_TRUE (delayColumnBecomes ("ABcD")) << describeColumn (2);
    EXPECT_EQ (unit.countParameterMessages (delay, ParamId::channel, 1), 1);

    auto& name = find<KVSValueReadout> ("Scene 3 name editbox", 0);
    click (name);
    typeText (name, "Dry Verse");
    pressKey (name, juce::KeyPress::returnKey);
    ASSERT_TRUE (eventually ([&] { return unit.getStatus().sceneNames[2] == "Dry Verse"; }));

    // The copy carries channel and bypass together: the fourth letter goes from D to c.
    ASSERT_TRUE (choose ("btnSceneMenu", 2, "Copy to Scene 4"));
    ASSERT_TRUE (delayColumnBecomes ("ABcc")) << describeColumn (2);

    // The swap of these two scenes can be chosen in the first scene's menu but not in the
    // second's.
    EXPECT_FALSE (choose ("btnSceneMenu", 1, "Swap with Scene 1"));
    ASSERT_TRUE (choose ("btnSceneMenu", 0, "Swap with Scene 2"));
    ASSERT_TRUE (delayColumnBecomes ("BAcc")) << describeColumn (2);

    // Emptied so that its bypass button can be seen disabled further down.
    unit.setSlot (0, 0);
    click (find ("btnScene", 3));
    ASSERT_TRUE (eventually ([&] { return find ("btnScene", 3).getToggleState(); }));
    // The fourth scene plays channel C since the copy, which is 2 when A is 0.
    EXPECT_EQ (unit.getChannel (delay), 2);

    // The tiles follow once the scene's states have been read, which may be after its button lights.
    EXPECT_TRUE (eventually ([&] { return ! grid.getTile (2).isEngaged(); }));
    EXPECT_FALSE (bypassButton (0, 0).isEnabled());
    EXPECT_EQ (name.getText(), "Dry Verse");
    saveSnapshot (view, "scene-manager");

    ASSERT_TRUE (choose ("btnSceneNameMenu", 0, "Clear All Names"));
    EXPECT_TRUE (eventually ([&] { return name.getText().isEmpty(); }));
}

TEST_F (SceneManager, AMenuItemForAllScenesThatDidNotAllLandSaysWhichDidNot)
{
    constexpr int firstSceneChannelParam = 23, scene3 = 2, slot = 2;
    scenes.showPanel();
    // The current scene's goes to the block itself, the others' into the preset's scene settings.
    unit.setInterceptor (
        [] (const sim::ReceivedMessage& message) -> std::optional<int>
        {
            // For scene3 and slot, both 2, this is 23 + 4 * 2 + 2 = 33.
            const auto isScene3 = message.effect == EffectId::patchControl
                                  && message.parameter == firstSceneChannelParam + numBlockSlots * scene3 + slot;
            const auto isScene1 = message.effect == delay && message.parameter == ParamId::channel;
            // Only attempts to set a value are refused, so reading the same parameters still
            // works.
            return (isScene1 || isScene3) && message.action == (int) ParamAction::setValue ? std::optional (refusal)
                                                                                            : std::nullopt;
        });

    ASSERT_TRUE (choose ("btnBlockMenu", slot, "A-B-C-D"));
    EXPECT_TRUE (eventually ([&] { return prompts.wasShown ("A-B-C-D did not finish"); }));
    EXPECT_TRUE (prompts.wasShown ("2 of the 4 changes"));
    EXPECT_TRUE (prompts.wasShown (":\nFX3 channel in Scene 1, FX3 channel in Scene 3."));

    // The names are no parameters of a block, but the same holds for them.
    constexpr int firstSceneNameParam = 55, scene2 = 1;
    // This time the unit stays quiet instead of refusing, and the change has to be listed as not
    // done all the same.
    unit.setInterceptor (intercept (anything, firstSceneNameParam + scene2, ParamAction::setName,
                                    sim::SimulatedUnit::noAnswer));
    ASSERT_TRUE (choose ("btnSceneNameMenu", 0, "Clear All Names"));
    EXPECT_TRUE (eventually ([&] { return prompts.wasShown ("Clear All Names did not finish"); }));
    EXPECT_TRUE (prompts.wasShown (":\nScene 2 name."));
}

TEST_F (SceneManager, ANameBeingTypedNeverLandsOnAnotherPreset)
{
    scenes.showPanel();

    // The preset can change on the unit itself or through the device object, and a name left in
    // its editor must be dropped in both cases.
    const std::function<void (int)> waysToLeave[] = {
        [&] (int next) { unit.selectPreset (next); },
        [&] (int next) { device.changePreset (next, false); },
    };

    for (const auto& leave : waysToLeave)
    {
        // The first way leaves for preset 1 and the second for preset 2, so each of them really
        // changes the preset.
        const int next = &leave == waysToLeave ? 1 : 2;
        SCOPED_TRACE (next);
        auto& name = find<KVSValueReadout> ("Scene 2 name editbox", 0);
        const auto before = unit.getPresetImage (next);
        click (name);
        typeText (name, "ZZZ");

        leave (next);
        EXPECT_TRUE (eventually ([&] { return device.getPresetStatus()->presetNumber == next; }));
        // Return comes only after the switch, when a name still being edited would go to the new
        // preset.
        pressKey (scenes, juce::KeyPress::returnKey);
        device.resetPollClock();
        // A name sent by mistake would need time to arrive, so the unit is looked at only once the
        // device is idle and its state fresh.
        EXPECT_TRUE (eventually ([&] { return ! device.isBusy() && device.isStateFresh(); }));
        EXPECT_FALSE (name.isEditorShown());
        EXPECT_NE (unit.getStatus().sceneNames[1], "ZZZ");
        EXPECT_FALSE (unit.getStatus().edited);
        EXPECT_EQ (unit.getPresetImage (next), before);
    }
}

TEST_F (SceneManager, ATypedNameWaitsForTheUnitAndIsToldWhenNotTaken)
{
    constexpr int firstSceneNameParam = 55, scene2 = 1;
    scenes.showPanel();
    auto& name = find<KVSValueReadout> ("Scene 2 name editbox", 0);
    const auto typeName = [&] (const juce::String& text)
    {
        click (name);
        typeText (name, text);
        pressKey (name, juce::KeyPress::returnKey);
        pumpMessages();
    };

    // Taken: the typed name shows, waiting, over the polls' redraw of the name the unit still shows. A prompt unit may
    // answer before the name is shown, so its answer is held back until the test has looked.
    const auto held = holdTheLine();
    typeName ("Dry Verse");

    for (int round = 0; round < 3; ++round)
        tick();

    EXPECT_EQ (name.getText(), "Dry Verse");
    EXPECT_EQ (name.getWaiting(), KVSEffectParam::Waiting::forAnswer);
    // Were the held request over by now, the checks above would not have been made on a name still
    // waiting.
    ASSERT_FALSE (held->isFinished());
    unit.setSilent (false);
    // Waits for both sides: the field must stop waiting, and the status read from the unit must
    // hold the new name.
    ASSERT_TRUE (
        eventually ([&] { return ! name.isWaiting() && device.getPresetStatus()->sceneNames[scene2] == "Dry Verse"; }));
    EXPECT_EQ (name.getText(), "Dry Verse");
    EXPECT_TRUE (panelHost.bubbles.isEmpty());

    // Unanswered or refused: shown as typed and waiting, then the unit's name again, and a word on it. Only a refusal
    // says that the unit did not take it; unanswered, it may have.
    const std::pair<int, juce::String> cases[] = {
        { sim::SimulatedUnit::noAnswer,
          "The QB7 did not answer whether it took \"Quiet Verse\" for Scene 2 Name. Scene 2 "
          "Name is read again, and shows what the QB7 holds once it answers." },
        { refusal, "The QB7 did not take \"Quiet Verse\" for Scene 2 Name, and holds \"Dry Verse\"." },
    };

    for (const auto& [code, told] : cases)
    {
        SCOPED_TRACE (code);
        panelHost.bubbles.clear();
        unit.setInterceptor (intercept (anything, firstSceneNameParam + scene2, ParamAction::setName, code));
        typeName ("Quiet Verse");

        for (int round = 0; round < 3; ++round)
            tick();

        // A refusal may come back within the three ticks and restore the old name, so the waiting
        // state is checked only where no answer comes.
        if (code == sim::SimulatedUnit::noAnswer)
        {
            EXPECT_EQ (name.getText(), "Quiet Verse");
            EXPECT_EQ (name.getWaiting(), KVSEffectParam::Waiting::forAnswer);
        }

        ASSERT_TRUE (eventually ([&] { return ! panelHost.bubbles.isEmpty() && ! name.isWaiting(); }));
        EXPECT_EQ (name.getText(), "Dry Verse");
        EXPECT_EQ (panelHost.bubbles[0], told);
        EXPECT_EQ (unit.getStatus().sceneNames[scene2], "Dry Verse");
        unit.setInterceptor (nullptr);
    }
}

TEST_F (SceneManager, ABypassedBlockIsLitInTheAmberOfTheBlockEditorsBypass)
{
    scenes.showPanel();
    // Engaged everywhere first, so that the click can only turn the bypass on.
    ASSERT_TRUE (choose ("btnBlockMenu", 2, "Engage in All Scenes"));
    auto& button = bypassButton (0, 2);
    click (button);
    ASSERT_TRUE (eventually ([&] { return button.getToggleState(); }));

    // The pixel halfway along the top edge belongs to the button's outline, away from its text.
    // Its colour is compared without alpha.
    const auto edge = button.createComponentSnapshot (button.getLocalBounds()).getPixelAt (button.getWidth() / 2, 0);
    EXPECT_EQ (edge.toDisplayString (false), Palette::warning.toDisplayString (false));
}

TEST_F (SceneManager, CommandsActOnTheCurrentScene)
{
    scenes.showPanel();
    ASSERT_TRUE (choose ("btnBlockMenu", 2, "A-B-C-D"));
    click (grid.getTile (2));
    ASSERT_TRUE (commands.perform (CommandId::engageBlock));
    ASSERT_TRUE (delayColumnBecomes ("ABCD")) << describeColumn (2);

    device.changeScene (1);
    sync();
    // The commands for copying count up from scene 1, so + 1 means scene 2, the current one, which
    // cannot be copied to itself.
    EXPECT_FALSE (commands.isEnabled (CommandId::copyToScene1 + 1));

    // Each step starts from the letters the one before left, with scene 2 current: its B is
    // bypassed, copied to scenes 3 and 4, and swapped with the A of scene 1. That A then goes to
    // scene 4 and at last to every scene.
    const std::pair<CommandId, const char*> steps[] { { CommandId::bypassAllBlocks, "AbCD" },
                                                      { CommandId::copySceneToEnd, "Abbb" },
                                                      { CommandId::swapWithScene1, "bAbb" },
                                                      { CommandId::copyToScene1 + 3, "bAbA" },
                                                      { CommandId::copySceneToAll, "AAAA" } };

    for (const auto& [command, expected] : steps)
    {
        ASSERT_TRUE (commands.perform (command));
        ASSERT_TRUE (sync() && delayColumnBecomes (expected)) << describeColumn (2) << " is not " << expected;
    }
}

TEST_F (SceneManager, ClosingStopsThePollsAndReopensABlock)
{
    scenes.showPanel();
    // A letter in each scene shows that the open panel has read its states, so there are polls to
    // stop.
    ASSERT_TRUE (eventually ([&] { return describeColumn (3).length() == numPresetScenes; }));
    scenes.closePanel();
    // No tile was clicked in this test, and the block of the first slot comes up.
    EXPECT_EQ (edited, comp);

    ASSERT_TRUE (settle());
    unit.clearMessages();
    // More than three polls of the stamp show that enough time has passed for the closed panel to
    // have asked too; without them a count of zero would prove nothing.
    ASSERT_TRUE (eventually (
        [&] { return unit.countParameterMessages (EffectId::patchControl, ParamId::objectStamp, -1) > 3; }));
    EXPECT_EQ (unit.countParameterMessages (EffectId::patchControl, 39, -1), 0);
}

} // namespace qb7::test
