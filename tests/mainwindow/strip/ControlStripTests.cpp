#include "StripRig.h"

#include "device/ops/Interceptors.h"

#include "skin/SkinDrawing.h"

namespace qb7::test
{

TEST_F (StripTest, ShowsTheUnitAndFollowsItsFrontPanel)
{
    EXPECT_EQ (table().getPresetNames().size(), 104);
    EXPECT_EQ (table().getCurrentPreset(), 0);
    EXPECT_EQ (textOf ("editPresetNumber"), "A1:");
    EXPECT_EQ (textOf ("editPresetName"), "Glass Porch");
    EXPECT_TRUE (isLit ("btnScene1"));

    viewState = { .effectId = EffectId::amp1, .gridBlockSelected = true };
    ASSERT_TRUE (runUntil ([&] { return textOf ("editTempo").startsWith ("120"); }));
    saveSnapshot (view, "strip");

    unit.selectPreset (9);
    unit.selectScene (2);
    settle();
    EXPECT_EQ (table().getCurrentPreset(), 9);
    EXPECT_TRUE (isLit ("btnScene3") && ! isLit ("btnScene1"));

    // Stored under a new name on the unit itself.
    unit.setPresetName ("From the floor");
    unit.storePreset (9);
    settle();
    EXPECT_EQ (device.getPresetNames()[9], "From the floor");
    EXPECT_EQ (table().getPresetNames()[9], "From the floor");

    unit.unplug();
    ASSERT_TRUE (runUntil ([&] { return textOf ("editPresetName").isEmpty(); }));
    EXPECT_EQ (table().getCurrentPreset(), -1);
    EXPECT_FALSE (find ("btnSave").isEnabled());
    saveSnapshot (view, "strip-offline", 0.6f);

    unit.replug();
    ASSERT_TRUE (
        runUntil ([&] { return textOf ("editPresetName") == "From the floor" && find ("btnSave").isEnabled(); }));
}

TEST_F (StripTest, TheChangeCountsThatAPageAlsoPollsGoOutOnTheTicksOfItsRounds)
{
    // A page that polls the controllers' change count on rounds of its own, as the Controllers page does, begun a tick
    // after the strip's, on a unit that answers at once: unshared, the count would be asked twice a round.
    struct Page : QB7ComponentComm
    {
        explicit Page (const CommContext& context) : QB7ComponentComm (context, nullptr)
        {
            objectSet.addObject (EffectId::controllers);
        }
    } page { makeContext (device) };

    const auto& intervals = settings.pollIntervals;
    const auto interval = (int64_t) intervals.get (PollInterval::values);
    std::optional<int64_t> lastRound;
    constexpr int tickMs = 33, rounds = 12;
    int pageRounds = 0;

    const auto isCount = [] (const sim::ReceivedMessage& message)
    { return message.effect == EffectId::controllers && message.parameter == ParamId::objectStamp; };

    ASSERT_TRUE (tickUntil ([this] { return hub.getPendingCount() == 0; }));
    clock.advance (tickMs);
    tick();
    unit.clearMessages();

    while (pageRounds < rounds)
    {
        clock.advance (tickMs);

        // The polls of a tick wait, held as by a press, until both panels have asked theirs. The unit answers so
        // quickly that the hub's thread could otherwise finish the strip's read before the page asks, whenever this
        // computer is busy, and the page would then rightly ask it again.
        hub.beginPress();
        tick();

        if (const auto now = clock.nowMs(); ! lastRound || now - *lastRound > interval)
        {
            lastRound = now;
            intervals.noteRoundBegun (PollInterval::values, now);
            const QB7ComponentComm::ScopedPollRound polling (page);
            page.pollObjectSet();
            ++pageRounds;
        }

        page.processRequestQueue();
        hub.endPress();

        // Nothing waits nor is in flight as the clock moves on.
        ASSERT_TRUE (waitUntil ([&] { return hub.getPendingCount() == 0; }, [&] { page.processRequestQueue(); }));
        drainTheLine();
    }

    EXPECT_LE (std::ranges::count_if (unit.getMessages(), isCount), rounds + 1);
}

TEST_F (StripTest, ALocationIsListedByTheSoundStoredThereNotByTheOneStillPlaying)
{
    // Something else stores B1's sound into A1, while the unit still plays the Glass Porch that it loaded from there.
    unit.setPresetImage (0, unit.getPresetImage (4));
    ASSERT_TRUE (device.refreshPresetNames());
    settle();

    for (const auto scene : { 1, 2 })
    {
        unit.selectScene (scene);
        settle();
        EXPECT_EQ (device.getPresetNames()[0], "Roadhouse Blues");
        EXPECT_EQ (table().getPresetNames()[0], "Roadhouse Blues");
        EXPECT_EQ (textOf ("editPresetName"), "Glass Porch");
    }

    // The names are read again once for the sound that disagrees with its location's name, not at every scene.
    EXPECT_EQ (unit.countParameterMessages (206, 11, 18), 2 * 104);
}

TEST_F (StripTest, ClickingAndTypingChangePresetButNeverDropEditsUnasked)
{
    click (table(), { 100, 9 * 30 + 15 });
    settle();
    EXPECT_EQ (unit.getStatus().preset, 9);

    for (const auto& [typed, preset] : { std::pair { "d", 13 }, { "4", 15 }, { "QQ", 15 }, { "b1", 4 } })
    {
        type ("editPresetNumber", typed);
        EXPECT_EQ (unit.getStatus().preset, preset) << typed;
        EXPECT_EQ (textOf ("editPresetNumber"), formatPresetLocation (preset) + ":");
    }

    editPreset();

    for (const auto id :
         { CommandId::nextPreset, CommandId::loadRecentPreset, CommandId::revertPreset, CommandId::clearPreset })
    {
        perform (id);
        answer ("Cancel");
        EXPECT_TRUE (unit.getStatus().edited && unit.getStatus().preset == 4);
    }

    perform (CommandId::loadRecentPreset);
    answer ("OK");
    press ("btnPresetsPrev");
    EXPECT_EQ (unit.getStatus().preset, 103);
}

TEST_F (StripTest, ThePresetListCanBeDrivenByKeys)
{
    using Key = juce::KeyPress;

    // Down twice, a pause in which the strip hears from the unit many times, then Return.
    const auto pause = [this] (int ms)
    { ASSERT_TRUE (runUntil ([&, end = clock.nowMs() + ms] { return clock.nowMs() >= end; })); };
    pressKey (table(), Key::downKey);
    pressKey (table(), Key::downKey);
    pause (400);
    EXPECT_EQ (table().getSelectedRow(), 2);
    EXPECT_EQ (unit.getStatus().preset, 0);
    pressKey (table(), Key::returnKey);
    settle();
    EXPECT_EQ (unit.getStatus().preset, 2);
    EXPECT_EQ (table().getSelectedRow(), 2);

    // Escape, or the focus going elsewhere, gives the row up.
    for (const auto& leave : { std::function<void()> ([&] { pressKey (table(), Key::escapeKey); }),
                               std::function<void()> ([&] { table().giveAwayKeyboardFocus(); }) })
    {
        pressKey (table(), Key::downKey);
        pause (400);
        EXPECT_EQ (table().getSelectedRow(), 3);
        leave();
        pause (100);
        EXPECT_EQ (table().getSelectedRow(), 2);
        EXPECT_EQ (unit.getStatus().preset, 2);
    }
}

TEST_F (StripTest, TheRowThatReturnWouldLoadIsRingedApartFromTheCurrentAndTheHoveredRow)
{
    using Key = juce::KeyPress;

    // A ring shows on the row's top and bottom edges, where no other state paints the accent.
    const auto isRinged = [this] (int row)
    {
        const auto area = table().getRowPosition (row, true);
        const auto shot = table().createComponentSnapshot (area, true, 1.0f);
        const auto accentIn = [&] (int fromY, int toY)
        {
            for (auto y = fromY; y < toY; ++y)
                if (shot.getPixelAt (shot.getWidth() / 2, y) == Palette::accent)
                    return true;

            return false;
        };
        return accentIn (0, 3) && accentIn (shot.getHeight() - 3, shot.getHeight());
    };

    pressKey (table(), Key::downKey);
    pressKey (table(), Key::downKey);
    hover (table(), table().getRowPosition (4, true).getCentre());
    tick();

    for (const auto& [row, ringed] : { std::pair { 2, true }, { 0, false }, { 4, false }, { 5, false } })
        EXPECT_EQ (isRinged (row), ringed) << "row " << row;

    // Once the keys give the row up, the ring goes with it.
    pressKey (table(), Key::escapeKey);
    EXPECT_FALSE (isRinged (2));
    EXPECT_FALSE (isRinged (0));
}

TEST_F (StripTest, RenamingLightsEditedAndSaveClearsIt)
{
    ASSERT_TRUE (commands.perform (CommandId::renamePreset));
    tick();
    EXPECT_FALSE (find ("btnSave").isEnabled());
    find<KVSValueReadout> ("editPresetName").hideEditor();

    type ("editPresetName", "Night Shift");
    type ("editSceneName2", "Chorus");
    press ("btnScene2");
    press ("btnModeAmp");
    EXPECT_EQ (unit.getStatus().sceneNames[1], "Chorus");
    EXPECT_EQ (unit.getStatus().scene, 1);
    EXPECT_EQ (unit.getStatus().mode, 0x58);
    EXPECT_TRUE (find ("labelEdited").isVisible());

    press ("btnSave");
    EXPECT_FALSE (find ("labelEdited").isVisible());
    EXPECT_EQ (unit.getPresetName (0), "Night Shift");
    EXPECT_EQ (table().getPresetNames()[0], "Night Shift");
    saveSnapshot (view, "strip-saved");
}

TEST_F (StripTest, ANameBeingTypedNeverLandsOnAnotherPreset)
{
    click (find ("editPresetName"));
    typeText (find ("editPresetName"), "Meant for A1");
    unit.selectPreset (1);
    settle();
    EXPECT_FALSE (find<KVSValueReadout> ("editPresetName").isEditorShown());
    EXPECT_FALSE (unit.getStatus().edited);
}

TEST_F (StripTest, AFieldThatAPresetChangeClosesSendsNothingAndGivesTheFocusBack)
{
    putOnStage (view);

    const std::function<void (int)> waysToLeave[] = {
        [&] (int next) { unit.selectPreset (next); },
        [&] (int next) { device.changePreset (next, false); },
    };

    for (const auto& leave : waysToLeave)
        for (const auto* field : { "editPresetNumber", "editPresetName", "editTempo", "editSceneName2" })
        {
            SCOPED_TRACE (juce::String (field) + (&leave == waysToLeave ? ", on the unit" : ", from the editor"));
            const auto preset = unit.getStatus().preset, next = (preset + 1) % 4;
            unit.clearMessages();

            // Opened untouched from where the list had the focus, then the unit goes to another preset. A field that
            // waits for the unit's value takes no edit, so it is opened once it shows one.
            ASSERT_TRUE (runUntil ([&] { return ! find<KVSValueReadout> (field).isWaiting(); }));
            table().grabKeyboardFocus();
            click (find (field));
            ASSERT_TRUE (find<KVSValueReadout> (field).isEditorShown());
            leave (next);
            settle();

            EXPECT_FALSE (find<KVSValueReadout> (field).isEditorShown());
            EXPECT_EQ (unit.getStatus().preset, next);
            EXPECT_FALSE (unit.getStatus().edited);
            EXPECT_EQ (unit.countParameterMessages (EffectId::controllers, ParamId::controllersTempo,
                                                    (int) ParamAction::setValue),
                       0);
            EXPECT_TRUE (table().hasKeyboardFocus (true));
        }

    // With no focus before, none after: a Return then presses no button.
    table().giveAwayKeyboardFocus();
    click (find ("editPresetName"));
    ASSERT_TRUE (find<KVSValueReadout> ("editPresetName").isEditorShown());
    unit.selectPreset (1);
    settle();
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), nullptr);
}

TEST_F (StripTest, TheControlsWorkAgainAfterASaveTimesOut)
{
    unit.setSilent (true);
    click (find ("btnSave"));
    ASSERT_TRUE (tickUntil ([&] { return ! find ("btnSave").isEnabled(); }));
    ASSERT_TRUE (runUntil ([&] { return hasSeen (OperationStatus::failed); }));
    EXPECT_TRUE (prompts.wasShown ("Communication time-out"));
    EXPECT_TRUE (find ("btnSave").isEnabled());
}

TEST_F (StripTest, TempoIsTappedOrTyped)
{
    const auto unitTempo = [&] { return unit.getParameter (EffectId::controllers, ParamId::controllersTempo); };

    // Until the unit has told its tempo, the field waits for it and takes none.
    ASSERT_TRUE (runUntil ([&] { return textOf ("editTempo").startsWith ("120"); }));
    type ("editTempo", "90");
    EXPECT_NEAR (unitTempo(), 90.0f, 0.1f);

    // An emptied field is no tempo of 0.
    click (find ("editTempo"));
    pressKey (find ("editTempo"), juce::KeyPress::backspaceKey);
    pressKey (find ("editTempo"), juce::KeyPress::returnKey);
    settle();
    EXPECT_NEAR (unitTempo(), 90.0f, 0.1f);

    // The first tap is too old to count, and the last only arms again.
    for (const auto pause : { 2000, 500, 250, 0 })
    {
        press ("btnTap");
        clock.advance (pause);
    }

    EXPECT_NEAR (unitTempo(), 120.0f, 0.1f);
    EXPECT_TRUE (textOf ("editTempo").startsWith ("120"));

    auto litTicks = 0;

    for (int i = 0; i < 20; ++i)
    {
        clock.advance (50);
        tick();
        litTicks += find ("ledTempo").isEnabled() ? 1 : 0;
    }

    EXPECT_EQ (litTicks, 4);
}

TEST_F (StripTest, TheTempoIsAskedForAgainOnlyOnceAChangeOfPresetHasEnded)
{
    ASSERT_TRUE (runUntil ([&] { return textOf ("editTempo").startsWith ("120"); }));
    const auto isRestart = [] (const sim::ReceivedMessage& message)
    {
        return message.effect == EffectId::controllers && message.parameter == ParamId::controllersTempo
               && message.action == (int) ParamAction::none;
    };

    // The picture shows the new preset a moment before the tick that ends the change, on which the page on screen asks
    // its reads. Here the change waits behind a request on the line, and the picture has moved on meanwhile.
    unit.clearMessages();
    const auto held = holdTheLine();
    device.changePreset (2, false);
    tick();
    ASSERT_TRUE (device.areAddressesMoving());
    auto picture = *device.getPresetState();
    picture.status.presetNumber = 2;
    device.setPresetState (picture);
    tick();

    // Asked then, the tempo would take the line between the steps of the change, ahead of the page's reads.
    ASSERT_TRUE (
        runUntil ([&] { return ! device.isBusy() && std::ranges::count_if (unit.getMessages(), isRestart) > 0; }));
    const auto messages = unit.getMessages();
    const auto lastBlockRead =
        std::ranges::find_if (messages.rbegin(), messages.rend(),
                              [] (const auto& message) { return message.parameter == ParamId::blockState; });
    ASSERT_NE (lastBlockRead, messages.rend());
    EXPECT_EQ (std::count_if (messages.begin(), lastBlockRead.base(), isRestart), 0);
}

TEST_F (StripTest, ATypedTempoWaitsForTheUnitAndIsToldWhenNotTaken)
{
    auto& field = find<KVSValueReadout> ("editTempo");
    ASSERT_TRUE (runUntil ([&] { return textOf ("editTempo").startsWith ("120"); }));

    // Taken: the typed tempo waits until the unit's answer shows it.
    type ("editTempo", "90");
    ASSERT_TRUE (runUntil ([&] { return ! field.isWaiting(); }));
    EXPECT_TRUE (textOf ("editTempo").startsWith ("90"));
    EXPECT_TRUE (panelHost.bubbles.isEmpty());

    // Unanswered or refused: shown as typed and waiting, then the unit's tempo again, and a word on it. Only a refusal
    // says that the unit did not take it; unanswered, it may have, and no tempo shows until it is read again.
    const auto countSent = [&] {
        return unit.countParameterMessages (EffectId::controllers, ParamId::controllersTempo,
                                            (int) ParamAction::setValue);
    };

    const struct
    {
        int code;
        const char* typed;
        juce::String told;
    } cases[] = {
        { sim::SimulatedUnit::noAnswer, "100",
          "The QB7 did not answer whether it took 100 BPM for Tempo. Tempo is read again, and shows what the QB7 holds "
          "once it answers." },
        { refusal, "110", "The QB7 did not take 110 BPM for Tempo, and holds 90 BPM." },
    };

    for (const auto& [code, typed, told] : cases)
    {
        SCOPED_TRACE (typed);
        panelHost.bubbles.clear();
        unit.setInterceptor (intercept (EffectId::controllers, ParamId::controllersTempo, ParamAction::setValue, code));
        const auto sentBefore = countSent();
        click (field);
        typeText (field, typed);
        pressKey (field, juce::KeyPress::returnKey);
        pumpMessages();
        ASSERT_TRUE (tickUntil ([&] { return countSent() == sentBefore + 1; }));

        // A refusal may be in by now.
        if (code == sim::SimulatedUnit::noAnswer)
        {
            tick();
            EXPECT_EQ (textOf ("editTempo"), juce::String (typed) + " BPM");
            EXPECT_EQ (field.getWaiting(), KVSEffectParam::Waiting::forAnswer);
        }

        // Unanswered, the unit may hold another tempo than the one it last told, as it does here.
        const auto held = code == sim::SimulatedUnit::noAnswer ? 95.0f : 90.0f;
        unit.setParameter (EffectId::controllers, ParamId::controllersTempo, held);

        ASSERT_TRUE (runUntil ([&] { return ! panelHost.bubbles.isEmpty(); }));
        EXPECT_EQ (panelHost.bubbles[0], told);
        EXPECT_FALSE (textOf ("editTempo").startsWith ("90") && held != 90.0f);

        ASSERT_TRUE (runUntil ([&] { return ! field.isWaiting() && textOf ("editTempo").isNotEmpty(); }));
        EXPECT_TRUE (textOf ("editTempo").startsWith (juce::String ((int) held)));
        unit.setParameter (EffectId::controllers, ParamId::controllersTempo, 90.0f);
        ASSERT_TRUE (runUntil ([&] { return textOf ("editTempo").startsWith ("90"); }));
    }
}

TEST_F (StripTest, AfterATypedTempoInDoubtAReadThatIsLostTooIsAskedAgainUntilTheUnitAnswers)
{
    auto& field = find<KVSValueReadout> ("editTempo");
    ASSERT_TRUE (runUntil ([&] { return textOf ("editTempo").startsWith ("120"); }));

    // For a while the unit answers nothing of the tempo: neither the edit nor the read that follows it.
    std::atomic<bool> silent { true };
    unit.setInterceptor (
        [&silent] (const sim::ReceivedMessage& message) -> std::optional<int>
        {
            const auto isTempo =
                message.effect == EffectId::controllers && message.parameter == ParamId::controllersTempo;
            return silent && isTempo ? std::optional (sim::SimulatedUnit::noAnswer) : std::nullopt;
        });

    click (field);
    typeText (field, "100");
    pressKey (field, juce::KeyPress::returnKey);
    ASSERT_TRUE (runUntil ([&] { return ! panelHost.bubbles.isEmpty(); }));
    const auto lostAt = clock.nowMs() + SysExTransaction::defaultTimeoutMs + 1;
    ASSERT_TRUE (runUntil ([&] { return clock.nowMs() > lostAt; }));
    EXPECT_EQ (field.getWaiting(), KVSEffectParam::Waiting::forValue);

    // Nothing else changes on the unit: the field asks again all the same, and shows what the unit holds.
    silent = false;
    ASSERT_TRUE (runUntil ([&] { return ! field.isWaiting(); }));
    EXPECT_TRUE (textOf ("editTempo").startsWith ("120")) << textOf ("editTempo");
}

TEST_F (StripTest, ATypedNameWaitsForTheUnitAndIsToldWhenNotTaken)
{
    auto& presetName = find<KVSValueReadout> ("editPresetName");
    auto& sceneName = find<KVSValueReadout> ("editSceneName1");

    // Taken: the typed name waits until the unit shows it.
    type ("editPresetName", "Night Shift");
    ASSERT_TRUE (runUntil ([&] { return ! presetName.isWaiting() && unit.getStatus().presetName == "Night Shift"; }));
    tick();
    EXPECT_EQ (textOf ("editPresetName"), "Night Shift");
    const auto heldScene = textOf ("editSceneName1");

    // Unanswered: each shows as typed and waiting over the tick's redraw, then the unit's name again, with one word.
    unit.setInterceptor (intercept (anything, anything, ParamAction::setName, sim::SimulatedUnit::noAnswer));
    for (const auto& [field, name] : { std::pair { &presetName, "Late Shift" }, { &sceneName, "Quiet Verse" } })
    {
        click (*field);
        typeText (*field, name);
        pressKey (*field, juce::KeyPress::returnKey);
        pumpMessages();
    }

    tick();
    tick();
    EXPECT_EQ (textOf ("editPresetName"), "Late Shift");
    EXPECT_EQ (presetName.getWaiting(), KVSEffectParam::Waiting::forAnswer);
    EXPECT_EQ (textOf ("editSceneName1"), "Quiet Verse");
    EXPECT_EQ (sceneName.getWaiting(), KVSEffectParam::Waiting::forAnswer);

    ASSERT_TRUE (runUntil ([&] { return ! panelHost.bubbles.isEmpty() && ! presetName.isWaiting(); }));
    EXPECT_EQ (textOf ("editPresetName"), "Night Shift");
    EXPECT_EQ (panelHost.bubbles[0],
               "The QB7 did not answer whether it took \"Late Shift\" for Preset Name. Preset Name "
               "is read again, and shows what the QB7 holds once it answers.");

    // The rename's own alert says so: no bubble stacked on it.
    ASSERT_TRUE (runUntil ([&] { return prompts.wasShown ("Set Scene Name") && ! sceneName.isWaiting(); }));
    tick();
    EXPECT_EQ (textOf ("editSceneName1"), heldScene);
    EXPECT_EQ (panelHost.bubbles.size(), 1);
}

TEST_F (StripTest, TheTempoShownIsNeverAnotherPresetsUnderTheNewName)
{
    ASSERT_TRUE (runUntil ([&] { return textOf ("editTempo").startsWith ("120"); }));
    unit.selectPreset (1);
    unit.setParameter (EffectId::controllers, ParamId::controllersTempo, 97.0f);
    unit.storePreset (1);
    unit.selectPreset (0);
    settle();

    // Both ways, chosen here and on the unit, at every tick until the new tempo is shown. While it shows none, the field
    // is marked as waiting for it, and a tempo shown is not.
    const auto& field = find<KVSValueReadout> ("editTempo");

    for (const auto& [preset, name, tempo, chooseHere] :
         { std::tuple { 1, "Brimstone Stack", "97", true }, { 0, "Glass Porch", "120", false },
           { 1, "Brimstone Stack", "97", false }, { 0, "Glass Porch", "120", true } })
    {
        juce::StringArray shownUnderName;
        int ticksMarkedWrongly = 0;

        if (chooseHere)
            device.changePreset (preset, false);
        else
            unit.selectPreset (preset);

        ASSERT_TRUE (runUntil ([&]
        {
            if (textOf ("editPresetName") == name)
                shownUnderName.addIfNotAlreadyThere (textOf ("editTempo"));

            if (textOf ("editTempo").isEmpty() != field.isWaiting())
                ++ticksMarkedWrongly;

            return textOf ("editPresetName") == name && textOf ("editTempo").startsWith (tempo);
        })) << preset << " " << textOf ("editPresetName") << " " << textOf ("editTempo");

        shownUnderName.removeEmptyStrings();
        ASSERT_EQ (shownUnderName.size(), 1) << shownUnderName.joinIntoString (", ");
        EXPECT_TRUE (shownUnderName[0].startsWith (tempo)) << shownUnderName[0];
        EXPECT_EQ (ticksMarkedWrongly, 0);
        settle();
    }
}

TEST_F (StripTest, EachChangeOfPresetOrSceneReadsTheTempoOnceAndATempoTurnedOnTheUnitAfterItOnceMore)
{
    const auto countReads = [&]
    {
        return unit.countParameterMessages (EffectId::controllers, ParamId::controllersTempo,
                                            (int) ParamAction::query);
    };
    const auto letRoundsPass = [&]
    {
        for (int round = 0; round < 5; ++round)
        {
            clock.advance (settings.pollIntervals.get (PollInterval::values) + 1);
            tick();
            ASSERT_TRUE (tickUntil ([&] { return hub.getPendingCount() == 0; }));
            settle();
        }
    };
    const auto& field = find<KVSValueReadout> ("editTempo");
    ASSERT_TRUE (runUntil ([&] { return textOf ("editTempo").startsWith ("120"); }));
    settle();

    const std::pair<const char*, std::function<void()>> changes[] = {
        { "a preset chosen here", [&] { device.changePreset (1, false); } },
        { "a preset chosen on the unit", [&] { unit.selectPreset (2); } },
        { "a scene chosen on the unit", [&] { unit.selectScene (1); } },
    };

    auto turned = 90.0f;

    for (const auto& [story, change] : changes)
    {
        SCOPED_TRACE (story);
        unit.clearMessages();
        change();
        settle();
        ASSERT_TRUE (runUntil ([&] { return ! device.isBusy() && ! field.isWaiting(); }));
        letRoundsPass();
        EXPECT_EQ (countReads(), 1);

        turned += 3.0f;
        unit.setParameter (EffectId::controllers, ParamId::controllersTempo, turned);
        EXPECT_TRUE (runUntil ([&] { return textOf ("editTempo").startsWith (juce::String ((int) turned)); }));
        EXPECT_EQ (countReads(), 2);
    }
}

TEST_F (StripTest, TheCpuWarningStartsAt84)
{
    for (const auto& [load, warning, overload] :
         { std::tuple { 83.9f, false, false }, { -1.0f, false, true }, { 84.0f, true, false } })
    {
        unit.setCpuLoad (load);
        settle();
        EXPECT_EQ (find ("labelCpuWarning").isVisible(), warning) << load;
        EXPECT_EQ (find ("labelCpuOverload").isVisible(), overload) << load;
        EXPECT_EQ (find ("meterCpu").isVisible(), ! warning && ! overload) << load;
    }

    unit.selectPreset (91);
    editPreset();
    strip.fileDragEnter ({ "a.syx" }, 0, 0);
    saveSnapshot (view, "strip-warning");
    press ("btnCpuInfo");
    EXPECT_TRUE (prompts.wasShown ("High CPU Level"));
}

TEST_F (StripTest, TheCpuLevelLooksAsWaitingWhileNothingOfTheUnitComesThrough)
{
    const auto barWaits = [&] { return find ("meterCpu").getComponentEffect() != nullptr; };
    const auto textDimmed = [&] { return find ("labelCpu").getAlpha() < 1.0f; };
    const auto looksKnown = [&] { return ! barWaits() && ! textDimmed(); };
    settle();
    ASSERT_TRUE (looksKnown());

    for (const sim::SimulatedUnit::LineNoise trouble : { sim::SimulatedUnit::LineNoise { .dropped = 1 },
                                                         sim::SimulatedUnit::LineNoise { .damaged = 1 } })
    {
        unit.setLineNoise (trouble);
        EXPECT_TRUE (runUntil ([&] { return barWaits() && textDimmed(); }));
        unit.setLineNoise ({});
        EXPECT_TRUE (runUntil (looksKnown));
    }
}

TEST_F (StripTest, TheEditRowFollowsTheViewAndCollapses)
{
    viewState = { .effectId = EffectId::controllers, .gridBlockSelected = true };
    tick();
    EXPECT_TRUE (isLit ("btnControllers") && isLit ("btnFxEditor"));

    viewState.quickBuildShown = true;
    tick();
    EXPECT_TRUE (isLit ("btnQuickBuild") && ! isLit ("btnControllers") && ! isLit ("btnFxEditor"));
    press ("btnQuickBuild");
    EXPECT_FALSE (isLit ("btnQuickBuild"));

    strip.setCollapsed (true);
    EXPECT_EQ (find ("btnSave").getX(), 158);
    EXPECT_FALSE (table().isVisible() || commands.isEnabled (CommandId::renamePreset));
    strip.setCollapsed (false);
    EXPECT_EQ (find ("btnSave").getX(), 888);
}

TEST_F (StripTest, ThePickerLoadsAPresetOrSavesACopyAfterAsking)
{
    const auto pickNext = [&]
    {
        clock.advance (PickerWindow::choiceDelayMs + 1);
        pressKey (picker, juce::KeyPress::downKey);
        pressKey (picker, juce::KeyPress::returnKey);
        settle();
    };

    putOnStage (view);
    press ("btnPresetsPicker");
    pickNext();
    EXPECT_EQ (unit.getStatus().preset, 1);
    EXPECT_FALSE (picker.isVisible());

    const auto before = unit.getMemory();
    perform (CommandId::savePresetCopy);
    pickNext();
    answer ("No");
    EXPECT_TRUE (unit.getMemory() == before);

    perform (CommandId::savePresetCopy);
    pickNext();
    answer ("Yes");
    EXPECT_EQ (unit.getPresetName (2), unit.getPresetName (1));
    EXPECT_EQ (table().getPresetNames()[2], table().getPresetNames()[1]);

    // An empty slot has no preset to replace, and the question says so rather than naming "<EMPTY>".
    const auto empty = table().getPresetNames().indexOf (DeviceState::emptyName);
    ASSERT_GT (empty, 2);
    perform (CommandId::savePresetCopy);
    clock.advance (PickerWindow::choiceDelayMs + 1);

    for (auto row = device.getCurrentPresetNumber().value_or (0); row < empty; ++row)
        pressKey (picker, juce::KeyPress::downKey);

    pressKey (picker, juce::KeyPress::returnKey);
    settle();
    ASSERT_TRUE (prompts.isShowing());
    EXPECT_FALSE (prompts.wasShown ("<EMPTY>"));
    EXPECT_TRUE (prompts.wasShown ("is empty"));
    answer ("Yes");
    EXPECT_EQ (unit.getPresetName (empty), unit.getPresetName (1));

    const auto copied = unit.getMemory();
    perform (CommandId::savePresetCopy);
    pickNext();
    unit.selectPreset (7);
    ASSERT_TRUE (runUntil ([&] { return device.getCurrentPresetNumber() == 7; }));
    answer ("Yes");
    EXPECT_TRUE (prompts.wasShown ("The copy was not saved."));
    EXPECT_TRUE (unit.getMemory().presets == copied.presets);
}

} // namespace qb7::test
