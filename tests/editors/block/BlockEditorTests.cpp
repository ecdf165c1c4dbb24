/*
 * Runs the block editor against the simulated unit and checks both ends: what the controls show
 * and which messages the unit received. Many tests wait for the first type to appear, clear the
 * recorded messages, cause a change and then count. tickUntil ticks without moving the test's
 * clock, so that no poll falls due during it. Silence or an interceptor holds answers back, to fix
 * an order of events that a prompt unit would leave to chance.
 */
#include "BlockEditorRig.h"
#include "controls/tile/QB7BlockComponent.h"
#include "device/ops/Interceptors.h"
#include "editors/block/ChannelMenus.h"
#include "editors/pages/EffectStandardEditor.h"
#include "editors/pages/PagePoller.h"

#include <gtest/gtest.h>

namespace qb7::test
{

struct BlockEditorTest : testing::Test, BlockEditorRig
{
    juce::String getTitle() { return get<KVSControlField> ("fieldBlockName").label.getText(); }
    // Read from the unit, not from the editor, so it tells what really arrived there.
    float gainOf (int effect, int channel) const { return unit.getParameter (effect, gainParam, channel); }
    float cabinetOf (int channel) const { return unit.getParameter (cab, ParamId::cabType1, channel); }
};

TEST_F (BlockEditorTest, ShowsWhatEachKindOfBlockHas)
{
    struct Case
    {
        uint16_t id;
        const char* title;
        bool icon, channels, type, library, expert, swatches;
    };

    // The number in a title is the block's slot counted from 1: the amp is in slot 1 of the rig,
    // so FX2. One channel button and one swatch are looked at for their whole row.
    for (const auto& c : { Case { amp, "FX2: Amp", true, true, true, true, true, true },
                           Case { drive2, "FX4: Drive 2", true, true, true, true, true, false },
                           Case { EffectId::global, "Global", true, false, false, false, false, false },
                           Case { EffectId::input1, "Input", true, false, false, true, true, false },
                           Case { EffectId::patchControl, "", false, false, false, false, false, false },
                           Case { EffectId::none, "", false, false, false, false, false, false } })
    {
        SCOPED_TRACE (c.id);
        editor.setEffect (c.id);

        EXPECT_EQ (getTitle(), c.title);
        EXPECT_EQ (findDescendant<QB7BlockComponent> (editor)->isVisible(), c.icon);
        EXPECT_EQ (get ("Channel D").isVisible(), c.channels);
        EXPECT_EQ (typeList().isVisible(), c.type);
        EXPECT_EQ (libraryList().isVisible(), c.library);
        EXPECT_EQ (get ("Expert Edit").isVisible(), c.expert);
        EXPECT_EQ (get ("Channel A Color").isVisible(), c.swatches);
    }
}

TEST_F (BlockEditorTest, TypeAndChannelReachTheDeviceAndFollowIt)
{
    editor.setEffect (drive1);
    ASSERT_TRUE (runUntil ([&] { return typeList().getFieldText() == "Meadow OD"; }));

    ASSERT_TRUE (choose (typeList(), "Honeycomb"));
    ASSERT_TRUE (runUntil ([&] { return typeList().getFieldText() == "Honeycomb"; }));
    EXPECT_EQ (unit.getParameterText (drive1, typeParam), "Honeycomb");

    editor.getUndoManager().undo();
    ASSERT_TRUE (runUntil ([&] { return unit.getParameterText (drive1, typeParam) == "Meadow OD"; }));

    // Type 7 is put on channel B without the editor taking part; its name appears only if the page
    // reads the values of the channel it moves to.
    setOnChannel (drive1, 1, typeParam, 7.0f);
    click (get ("Channel B"));
    ASSERT_TRUE (runUntil ([&] { return typeList().getFieldText() == "Tin Roof"; }));
    EXPECT_EQ (unit.getChannel (drive1), 1);

    unit.setChannel (drive1, 3);
    EXPECT_TRUE (runUntil ([&] { return get<juce::Button> ("Channel D").getToggleState(); }));
    EXPECT_TRUE (runUntil ([&] { return typeList().getFieldText() == "Meadow OD"; }));

    // From D the next channel is A again: 3 wraps to 0.
    ASSERT_TRUE (run (CommandId::nextChannel));
    EXPECT_EQ (unit.getChannel (drive1), 0);
}

TEST_F (BlockEditorTest, ATypeChosenWhileTheLastIsUnansweredNeverLandsOnAPastedSound)
{
    editor.setEffect (drive1);
    ASSERT_TRUE (runUntil ([&] { return typeList().getFieldText() == "Meadow OD"; }));
    const auto countChoices = [&]
    { return unit.countParameterRequests (drive1, typeParam, (int) ParamAction::setValue); };
    // Taken before any choice, this dump still holds the first type.
    const auto otherSound = unit.getPresetDump (0);

    unit.clearMessages();
    // With the first choice unanswered, the second has to wait behind it, and is still waiting
    // when the paste begins.
    unit.setInterceptor (intercept (drive1, typeParam, ParamAction::setValue, sim::SimulatedUnit::noAnswer));
    ASSERT_TRUE (choose (typeList(), "Honeycomb"));
    ASSERT_TRUE (waitUntil ([&] { return countChoices() == 1; }));
    ASSERT_TRUE (choose (typeList(), "Tin Roof"));

    ASSERT_TRUE (device.pastePreset (otherSound));
    // The unit may answer again only once the paste has begun; earlier, the second choice could go
    // out in front of it.
    ASSERT_TRUE (tickUntil ([&] { return hasSeen (OperationStatus::pastePresetStarted); }));
    unit.setInterceptor (nullptr);
    ASSERT_TRUE (runUntil ([&] { return ! device.isBusy(); }));
    ASSERT_TRUE (sync());
    // The one counted is the first choice. The second was made for the sound before the paste and
    // has to be dropped, not sent late.
    EXPECT_EQ (countChoices(), 1);
}

TEST_F (BlockEditorTest, TheTypeOfThePresetBeforeNeverShowsAndNoneIsChosenUntilTheNewOneIsRead)
{
    editor.setEffect (drive1);
    ASSERT_TRUE (runUntil ([&] { return typeList().getFieldText() == "Meadow OD"; }));

    // Placed before the change, so that the read of the new type is held up and the list is caught
    // in its wait.
    unit.setInterceptor (intercept (drive1, typeParam, ParamAction::query));
    device.changePreset (1, false);
    ASSERT_TRUE (runUntil ([&] { return ! device.isBusy(); }));
    pumpMessages();

    EXPECT_EQ (typeList().getWaiting(), KVSEffectParam::Waiting::forValue);
    EXPECT_EQ (typeList().getFieldText(), "");

    unit.clearMessages();
    // Makes a choice without the menu: the value is set and then announced as changed.
    typeList().pendingValue = 3;
    typeList().setChangeCode (PARAM_CHANGE_CODE::valueChanged, true);

    unit.setInterceptor (nullptr);
    clock.advance (3001);
    EXPECT_TRUE (runUntil ([&] { return ! typeList().isWaiting(); }));
    EXPECT_EQ (typeList().getFieldText(), juce::String (unit.getParameterText (drive1, typeParam)));

    // The choice made while the list waited was never sent: the read that ended the wait went out after it.
    EXPECT_EQ (unit.countParameterMessages (drive1, typeParam, (int) ParamAction::setValue), 0);
}

TEST_F (BlockEditorTest, AfterAChangeOfPresetThePageAsksEachOfItsValuesOnce)
{
    editor.setEffect (drive1);
    // The line has to be empty before the messages are cleared, or a read from the first showing
    // could be counted below.
    ASSERT_TRUE (runUntil ([&] { return typeList().getFieldText() == "Meadow OD" && hub.getPendingCount() == 0; }));

    unit.clearMessages();
    device.changePreset (1, false);
    ASSERT_TRUE (runUntil ([&] { return ! device.isBusy(); }));
    ASSERT_TRUE (tickUntil ([&] { return ! typeList().isWaiting() && hub.getPendingCount() == 0; }));

    // The type is the page's selector, which it polls on every round of its own.
    for (const auto parameter : { gainParam, 12, 13 })
        EXPECT_EQ (unit.countParameterMessages (drive1, parameter, (int) ParamAction::query), 1) << parameter;
}

TEST_F (BlockEditorTest, TheBlocksChangeCountGoesOutOnTheTicksOfThePagesRounds)
{
    // The page and the controls above it both poll the block's change count. Once the controls' rounds begin on other
    // ticks than the page's, each would ask it on rounds of its own: twice a round.
    editor.setEffect (drive1);
    ASSERT_TRUE (runUntil ([&] { return typeList().getFieldText() == "Meadow OD" && hub.getPendingCount() == 0; }));

    constexpr int tickMs = 33, ticks = 60;
    // One tick of 33 ms whose requests are sent and finished before it returns, so a count belongs
    // to the tick that caused it.
    const auto tickHeld = [&]
    {
        clock.advance (tickMs);

        // Held as by a press until every panel of the tick has asked: a prompt unit could otherwise answer the page's
        // read before the controls ask, and asking again would then be right.
        hub.beginPress();
        tick();
        hub.endPress();
        ASSERT_TRUE (waitUntil ([&] { return hub.getPendingCount() == 0; }));
        drainTheLine();
    };

    const auto countsAsked = [&]
    { return unit.countParameterMessages (drive1, ParamId::objectStamp, (int) ParamAction::query); };

    tickHeld();
    unit.clearMessages();
    bool shownAnew = false;

    for (int i = 0; i < ticks; ++i)
    {
        // A count that grows over the tick shows that a round began in it. The first such tick
        // from 20 on is followed by the new showing, which so falls between two rounds.
        const auto before = countsAsked();
        tickHeld();

        // Shown anew on the tick after one of the page's rounds, as when the line is paused and let go again.
        if (! shownAnew && i >= ticks / 3 && countsAsked() > before)
        {
            editor.communicationPauseChanged();
            shownAnew = true;
        }
    }

    // Without this the test could pass with the rounds never disturbed.
    ASSERT_TRUE (shownAnew);

    // A round of 100 ms begins every fourth tick.
    EXPECT_LE (countsAsked(), ticks / 4 + 1);
}

TEST_F (BlockEditorTest, APresetWithoutTheBlockShownIsAskedNothingOfItAndShowsNoneOfItsValues)
{
    // Preset 1 holds the amp alone.
    unit.storePreset (0);
    // The rig's preset was stored first, as the slots set next are those of the preset selected
    // here.
    unit.selectPreset (1);

    for (int slot = 0; const auto id : { amp, EffectId::none, EffectId::none, EffectId::none })
        unit.setSlot (slot++, id);

    unit.storePreset (1);
    unit.selectPreset (0);
    ASSERT_TRUE (sync());

    editor.setEffect (drive1);
    ASSERT_TRUE (runUntil ([&] { return typeList().getFieldText() == "Meadow OD"; }));
    // Both the line and the page's own queue must be empty: a request left in either could go out
    // after the clearing.
    ASSERT_TRUE (tickUntil (
        [&] { return hub.getPendingCount() == 0 && editor.getStandardEditor().getNumQueuedRequests() == 0; }));

    unit.clearMessages();
    device.changePreset (1, false);
    ASSERT_TRUE (runUntil ([&] { return ! device.isBusy(); }));

    // Twenty steps of 100 ms give the polls two seconds in which to ask wrongly.
    for (int turn = 0; turn < 20; ++turn)
    {
        clock.advance (100);
        tick();
    }

    // Neither asked for a value, nor shown on the unit's display: it has no such block. Only the change count, which
    // every block answers, is polled still.
    EXPECT_EQ (unit.countParameterMessages (drive1, -1, -1),
               unit.countParameterMessages (drive1, ParamId::objectStamp, (int) ParamAction::query));
    EXPECT_EQ (typeList().getFieldText(), "");

    // Controls that read from the unit must go on waiting: one that stopped would show a value
    // that this preset does not have.
    for (auto* control : editor.getStandardEditor().getAllControls())
        if (control->effectId == drive1 && PagePoller::readsFromTheUnit (*control))
            EXPECT_NE (control->getWaiting(), KVSEffectParam::Waiting::no) << control->getName();

    // The next block shown is shown on the unit's display too, once, by the page on the screen: the expert page
    // behind it is hidden.
    editor.setEffect (amp);
    const auto countShown = [&] { return unit.countParameterMessages (amp, 1, (int) ParamAction::showOnDevice); };
    ASSERT_TRUE (runUntil ([&] { return typeList().getFieldText().isNotEmpty() && countShown() >= 1; }));
    // The wait before this ends at the first message; emptying the line lets a second one, if
    // there is any, arrive before the exact count.
    ASSERT_TRUE (tickUntil ([&] { return hub.getPendingCount() == 0; }));
    EXPECT_EQ (countShown(), 1);
}

TEST_F (BlockEditorTest, TheTypeOfABlockLeftBeforeItWasReadIsNotAsked)
{
    editor.setEffect (drive1);
    ASSERT_TRUE (runUntil ([&] { return typeList().getFieldText() == "Meadow OD"; }));
    ASSERT_TRUE (tickUntil ([&] { return hub.getPendingCount() == 0; }));

    // A read that the unit leaves unanswered holds the line, whatever the computer's pace, until it times out on the
    // test's clock: Drive 2 is shown and left while its own reads wait behind it.
    unit.setSilent (true);
    unit.clearMessages();
    // This read of the amp is the one that holds the line. It has to reach the unit first, so that
    // whatever Drive 2 asks comes behind it.
    const auto inFlight = hub.send (SysExCodec { ModelByte::qb7 }.buildRequest (amp, gainParam, ParamAction::query));
    ASSERT_TRUE (
        waitUntil ([&] { return unit.countParameterMessages (amp, gainParam, (int) ParamAction::query) > 0; }));

    editor.setEffect (drive2);
    clock.advance (100);
    tick();
    // Makes sure of the starting point: the line is still held, and requests are waiting behind
    // it. Otherwise a count of 0 at the end would prove nothing.
    ASSERT_FALSE (inFlight->isFinished());
    ASSERT_GT (hub.getPendingCount(), 0);
    // Leaving Drive 2 has to take its type read out of the queue before the unit answers and the
    // line moves again.
    editor.setEffect (drive1);
    unit.setSilent (false);
    ASSERT_TRUE (runUntil ([&] { return inFlight->isFinished() && typeList().getFieldText() == "Meadow OD"; }));

    // With the clock standing still no poll falls due, so the line empties however slowly this computer sends.
    ASSERT_TRUE (tickUntil ([&] { return hub.getPendingCount() == 0; }));

    EXPECT_EQ (unit.countParameterMessages (drive2, typeParam, (int) ParamAction::query), 0);
}

TEST_F (BlockEditorTest, TheUnitIsNotTurnedToABlockThatThePageLeftBeforeItsAnnouncementWent)
{
    editor.setEffect (drive1);
    ASSERT_TRUE (runUntil ([&] { return typeList().getFieldText() == "Meadow OD" && hub.getPendingCount() == 0; }));

    // As when a change of preset ends: the page hears of it while it still shows the block that it is about to leave,
    // and the announcements wait behind the reads that the change is followed by.
    unit.clearMessages();
    // The hold keeps the announcements back, so the one for Drive 2 is already out of date when
    // the line is let go.
    hub.holdForChangeReads();
    editor.setEffect (drive2);
    editor.setEffect (amp);
    hub.releaseChangeReads();

    const auto countShown = [&] (uint16_t effectId)
    { return unit.countParameterMessages (effectId, 1, (int) ParamAction::showOnDevice); };
    ASSERT_TRUE (runUntil ([&] { return countShown (amp) >= 1 && hub.getPendingCount() == 0; }));
    EXPECT_EQ (countShown (drive2), 0);
    EXPECT_EQ (countShown (amp), 1);
}

TEST_F (BlockEditorTest, TheTypeListTakesTheTypeThatThePageAsksForRatherThanAskingToo)
{
    editor.setEffect (drive1);
    ASSERT_TRUE (runUntil ([&] { return typeList().getFieldText() == "Meadow OD" && hub.getPendingCount() == 0; }));

    // As after a change of preset, when nothing of the block is known yet.
    unit.clearMessages();
    effects.forgetDeviceValues();
    editor.setEffect (amp);
    ASSERT_TRUE (typeList().isWaiting());
    ASSERT_TRUE (tickUntil ([&] { return typeList().getFieldText().isNotEmpty() && hub.getPendingCount() == 0; }));
    EXPECT_EQ (typeList().getFieldText(), juce::String (unit.getParameterText (amp, ParamId::ampType)));
    // Page and list both need this value; a single query means that one answer served both.
    EXPECT_EQ (unit.countParameterMessages (amp, ParamId::ampType, (int) ParamAction::query), 1);
}

TEST_F (BlockEditorTest, CabLockPrecedesOneChangeOfAmpType)
{
    editor.setEffect (amp);
    settings.cabLock = true;

    // Until the type is read, the list takes no choice.
    ASSERT_TRUE (runUntil ([&] { return ! typeList().isWaiting(); }));

    for (const uint16_t type : { 3, 4 })
    {
        typeList().pendingValue = type;
        typeList().setChangeCode (PARAM_CHANGE_CODE::valueChanged, true);
        ASSERT_TRUE (runUntil ([&] { return typeList().getControlValue() == type; }));
        // Nothing is cleared between the two types, so this count runs over both: after the second
        // change it still has to be 1.
        EXPECT_EQ (unit.countParameterMessages (amp, 151, 1), 1);
    }
}

TEST_F (BlockEditorTest, SwatchSetsTheAmpChannelsColourWithoutUndo)
{
    editor.setEffect (amp);
    ASSERT_TRUE (runUntil ([&] { return typeList().getFieldText().isNotEmpty(); }));

    click (get ("Channel C Color"));
    ASSERT_TRUE (palette.isVisible());
    saveSnapshot (window, "block-editor-amp");
    // The palette's children stand in the order of its colours, so child 5 is colour 5.
    click (*palette.getChildComponent (5));

    auto& swatch = get<RectTextButton> ("Channel C Color").getLook (juce::Button::buttonNormal).shapes.back();
    EXPECT_TRUE (runUntil ([&] { return swatch.colour == AmpChannelColorPalette::getSwatchColour (5); }));
    EXPECT_FALSE (palette.isVisible());
    EXPECT_FALSE (editor.getUndoManager().canUndo());
}

TEST_F (BlockEditorTest, AfterAPresetChangeTheSwatchesWaitForTheNewColoursAndOpenNoPalette)
{
    editor.setEffect (amp);
    ASSERT_TRUE (runUntil ([&] { return typeList().getFieldText().isNotEmpty(); }));
    // Parameter 113 is the colour of channel A, so + 2 is channel C, the swatch watched here.
    unit.setParameter (EffectId::patchControl, 113 + 2, 5.0f);
    auto& swatch = get<RectTextButton> ("Channel C Color");
    const auto colourOf = [&] { return swatch.getLook (juce::Button::buttonNormal).shapes.back().colour; };
    ASSERT_TRUE (runUntil ([&] { return colourOf() == AmpChannelColorPalette::getSwatchColour (5); }));

    // The next preset's colours (its parameters 113 to 116) go unanswered until the unit answers again.
    std::atomic<bool> silent { true };
    unit.setInterceptor (test::leaveUnansweredWhile (silent, EffectId::patchControl, 113, 4));

    device.changePreset (1, false);
    ASSERT_TRUE (tickUntil ([&] { return ! device.isBusy() && device.getCurrentPresetNumber() == 1; }));
    // The new preset has the amp too, so the swatches stay on the screen and must neither keep the
    // old colour nor react to a click.
    ASSERT_TRUE (device.getPresetStatus()->findSlot (amp).has_value());
    ASSERT_TRUE (swatch.isVisible());
    EXPECT_NE (colourOf(), AmpChannelColorPalette::getSwatchColour (5));
    // A component effect on the swatch is the mark that its colour is still awaited; it goes when
    // the answer comes.
    EXPECT_NE (swatch.getComponentEffect(), nullptr);
    click (swatch);
    EXPECT_FALSE (palette.isVisible());

    silent = false;
    const auto colourIndex = (int) unit.getParameter (EffectId::patchControl, 113 + 2);
    EXPECT_TRUE (runUntil (
        [&]
        {
            return swatch.getComponentEffect() == nullptr
                   && colourOf() == AmpChannelColorPalette::getSwatchColour (colourIndex);
        }));
    unit.setInterceptor (nullptr);
}

TEST_F (BlockEditorTest, ExpertToggleSwapsThePages)
{
    editor.setEffect (drive1);

    // The first click opens the expert page and the second brings the standard one back; the block
    // shown stays the same through both.
    for (const auto expected : { true, false })
    {
        click (get ("Expert Edit"));
        EXPECT_EQ (get<juce::Button> ("Expert Edit").getToggleState(), expected);
        EXPECT_EQ (expertPage.isVisible(), expected);
        EXPECT_EQ (get ("fieldSeparator").isVisible(), ! expected);
        EXPECT_EQ (expertPage.getEffectId(), drive1);
    }
}

TEST_F (BlockEditorTest, TheDefinitionsBubbleSaysWhyTheyAreRead)
{
    using enum DefinitionsRead;

    for (const auto& [why, words] :
         { std::pair { asked, "as you asked" }, std::pair { noneSaved, "None are saved yet for this QB7" },
           std::pair { savedDiffer, "saved definitions do not match" } })
    {
        // Emptied for each reason, so the words of the one before cannot satisfy the check.
        panels.bubbles.clear();
        ASSERT_TRUE (device.queryAllParamDefinitions (why));
        ASSERT_TRUE (sync());
        const auto said = panels.bubbles.joinIntoString ("\n");
        EXPECT_TRUE (said.contains (words) && said.contains ("how far it has got")) << said;
    }
}

TEST_F (BlockEditorTest, SelectorsAndPageComeBackAfterAFailedOperationOnlyOnceAPresetIsKnown)
{
    editor.setEffect (amp);
    ASSERT_TRUE (runUntil ([&] { return typeList().getFieldText().isNotEmpty(); }));
    auto& page = editor.getStandardEditor();
    std::vector<juce::Component*> selectors { &typeList() };

    // The channel buttons, the amp's colour swatches and the page tabs, those that the block shows.
    for (const juce::String channel : { "A", "B", "C", "D" })
        selectors.insert (selectors.end(), { &get ("Channel " + channel), &get ("Channel " + channel + " Color") });

    // A tab may exist and yet be hidden for this block; a hidden one would never meet isLocked,
    // which asks for visible selectors.
    for (const auto& tab : { "btnPage1", "btnPage2", "btnPage3" })
        if (auto& button = get (tab); button.isVisible())
            selectors.push_back (&button);

    const auto colourOfC = [&]
    { return get<RectTextButton> ("Channel C Color").getLook (juce::Button::buttonNormal).shapes.back().colour; };
    const auto colourBefore = colourOfC();
    const auto isEditable = [&]
    {
        const auto controls = page.getAllControls();
        // all_of holds for an empty list too, so a page that had lost its controls would pass
        // without the check for empty.
        return page.areControlsEnabled() && ! controls.empty()
               && std::ranges::all_of (selectors, [] (auto* selector) { return selector->isEnabled(); })
               && std::ranges::all_of (controls, [] (auto* control) { return control->asComponent()->isEnabled(); });
    };

    // Disabled, but still drawn as they were, not as empty boxes.
    const auto isLocked = [&]
    {
        return ! page.areControlsEnabled()
               && std::ranges::all_of (selectors, [] (auto* selector)
                                       { return ! selector->isEnabled() && selector->isVisible(); });
    };

    ASSERT_TRUE (isEditable());
    // The type list, four channel buttons and four swatches make 9, so at least two page tabs are
    // among them.
    ASSERT_GE (selectors.size(), 11u);
    // From here the unit answers nothing, so the change to channel B fails, and so does the read
    // of the preset after it.
    unit.setSilent (true);
    ASSERT_TRUE (commands.perform (CommandId::selectChannelA + 1));
    ASSERT_TRUE (tickUntil (isLocked));

    // The read that follows the failure gave up, so an edit would land on a preset that the editor does not know.
    ASSERT_TRUE (runUntil ([&] { return hasSeen (OperationStatus::failed); }));
    ASSERT_FALSE (device.getCurrentPresetNumber().has_value());
    EXPECT_TRUE (isLocked());
    EXPECT_EQ (colourOfC(), colourBefore);

    unit.setSilent (false);
    ASSERT_TRUE (runUntil ([&] { return device.getCurrentPresetNumber().has_value(); }));
    // One more tick lets the page act on the number that has just become known.
    tick();
    EXPECT_TRUE (isEditable());
}

TEST_F (BlockEditorTest, EveryItemOfTheAmpsChannelMenuHasItsOwnCommand)
{
    editor.setEffect (amp);

    // Without these the lookup below would fail for the two items whose commands the editor does
    // not add itself.
    for (const auto addedByTheGrid : { CommandId::bypassBlock, CommandId::engageBlock })
        commands.add (addedByTheGrid, {}, {}, [] {});

    // insert reports false for an id already there, which is how two items with one id are found.
    std::set<int> ids;
    const auto menu = editor.createChannelMenu();

    // The second argument makes the iterator go down into the sub-menus, where the copy and swap
    // items are.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (const auto& item = it.getItem(); item.action != nullptr)
            EXPECT_TRUE (ids.insert (item.itemID).second && commands.find ((CommandId) item.itemID)) << item.itemID;

    EXPECT_EQ (ids.size(), 108u);

    const auto& general = ChannelCommandIds::of (ChannelScope::wholeBlock);
    const auto& cabOnly = ChannelCommandIds::of (ChannelScope::cabOnly);
    EXPECT_EQ ((int) general.getCopyId (2, 3), 2428);
    EXPECT_EQ ((int) general.getCopyId (3, ChannelCommandIds::allChannels), 2437);
    EXPECT_EQ ((int) general.getSwapId (1, 0), 2455);
    EXPECT_EQ ((int) cabOnly.getCopyId (3, ChannelCommandIds::allChannels), 2666);
    EXPECT_EQ ((int) cabOnly.getSwapId (3, 2), 2684);
}

TEST_F (BlockEditorTest, AmpCommandsKeepToTheirScope)
{
    editor.setEffect (amp);
    const auto pick = [&] (const juce::StringArray& path)
    {
        click (get ("Channel Context Menu"));
        return chooseFromMenu (path);
    };

    // Every channel gets values of its own: gain 0.2, 0.4, 0.6, 0.8 and cabinet 1, 2, 3, 4 for A
    // to D. Whatever lands in a channel then tells where it came from.
    for (int channel = 0; channel < 4; ++channel)
    {
        setOnChannel (amp, channel, gainParam, 0.2f * float (channel + 1));
        setOnChannel (cab, channel, ParamId::cabType1, float (channel + 1));
    }

    ASSERT_TRUE (pick ({ "Amp Only", "Copy Channel to Channel", "A to", "B" }));
    EXPECT_NEAR (gainOf (amp, 1), 0.2f, 0.001f);
    EXPECT_EQ (cabinetOf (1), 2.0f);

    // Only the cabinets change places: C gets cabinet 4 from D and keeps its gain of 0.6.
    ASSERT_TRUE (pick ({ "Cab Only", "Swap Channels", "C with", "D" }));
    EXPECT_NEAR (gainOf (amp, 2), 0.6f, 0.001f);
    EXPECT_EQ (cabinetOf (2), 4.0f);

    // Half of a clipboard that holds both.
    EXPECT_FALSE (commands.isEnabled (CommandId::pasteChannel));
    // The clipboard takes channel A, gain 0.2 and cabinet 1. Pasting the cab half on D then gives
    // cabinet 1 beside D's own gain of 0.8.
    ASSERT_TRUE (pick ({ "Amp and Cab", "Copy Current Channel to Clipboard" }));
    ASSERT_TRUE (run (CommandId::selectChannelA + 3));
    ASSERT_TRUE (pick ({ "Cab Only", "Paste Clipboard to Current Channel" }));
    EXPECT_NEAR (gainOf (amp, 3), 0.8f, 0.001f);
    EXPECT_EQ (cabinetOf (3), 1.0f);

    ASSERT_TRUE (run (CommandId::selectChannelA + 2));
    // The amp half on C brings gain 0.2 and leaves the cabinet 4 that the swap put there.
    ASSERT_TRUE (pick ({ "Amp Only", "Paste Clipboard to Current Channel" }));
    EXPECT_NEAR (gainOf (amp, 2), 0.2f, 0.001f);
    EXPECT_EQ (cabinetOf (2), 4.0f);

    editor.setEffect (drive1);
    // The clipboard still holds an amp's channel, which a drive cannot take.
    EXPECT_FALSE (commands.isEnabled (CommandId::pasteChannel));
    EXPECT_FALSE (commands.isEnabled (CommandId::ampFullResetAll));
}

TEST_F (BlockEditorTest, ResetsAndSceneWideChannelsReachTheDevice)
{
    editor.setEffect (drive1);
    // 0.9 differs from the 0.5 that a reset brings back. It is set on two channels so that the
    // first reset can be seen to leave B alone.
    setOnChannel (drive1, 0, gainParam, 0.9f);
    setOnChannel (drive1, 1, gainParam, 0.9f);

    ASSERT_TRUE (run (CommandId::resetCurrentChannel));
    EXPECT_NEAR (gainOf (drive1, 0), 0.5f, 0.001f);
    EXPECT_NEAR (gainOf (drive1, 1), 0.9f, 0.001f);

    ASSERT_TRUE (run (CommandId::resetAllChannels));
    EXPECT_NEAR (gainOf (drive1, 1), 0.5f, 0.001f);

    // The commands for A to D follow each other, so + 2 is channel C. Scene 3 is selected on the
    // unit afterwards and has to be on C as well.
    ASSERT_TRUE (run (CommandId::setAllScenesToA + 2));
    unit.selectScene (3);
    EXPECT_EQ (unit.getChannel (drive1), 2);
}

} // namespace qb7::test
