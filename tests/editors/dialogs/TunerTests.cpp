/*
 * Drives the tuner panel against a simulated unit and checks what its labels, needle and buttons
 * show, and which requests reach the unit. A test opens the panel by command or directly, gives
 * the unit a pitch, and lets ticks carry polls out and answers back into the labels. The panel,
 * the message log and the test clock are shared through the rig, so tests clear the log just
 * before the stretch they count. Others make the line noisy or the unit silent to see how stale
 * readings are marked.
 */
#include "DialogRig.h"
#include "device/ops/Interceptors.h"
#include "editors/tuner/TunerContent.h"

namespace qb7::test
{

struct Tuner : DialogRig
{
    Tuner()
    {
        show (tuner);
        // Shown first and then hidden, the panel is part of the window but starts closed, so a
        // test has to open it through its own path.
        tuner.setVisible (false);
        tuner.addCommands (commands);
        onTick = [this] { tuner.tick(); };
    }

    void play (float semitonesFromA)
    {
        // Equal temperament around A at 440 Hz: 2 semitones give 440 * 2^(2/12), about 493.9 Hz,
        // which the tuner names B.
        unit.playPitch (440.0f * std::exp2 (semitonesFromA / 12.0f));
        settle();
    }

    int countStatusPolls() const { return countSent (-1, -1, ParamAction::queryPresetStatus); }

    TunerContent tuner { editorContext };
    // Bound to a child of the tuner, so it has to be declared after it: members are initialised in
    // the order of their declaration.
    TunerMeter& meter = get<TunerMeter> (tuner);
};

TEST_F (Tuner, ShowsWhatIsPlayedAndGivesTheDeviceBackOnEscape)
{
    ASSERT_TRUE (commands.perform (CommandId::tuner));
    // 24 semitones down are two whole octaves, so the note is still A; the remaining 0.125
    // semitone is 12.5 cents flat. The label keeps the half cent, the needle drops it and stands
    // at -12.
    play (-24.125f);
    EXPECT_TRUE (unit.getStatus().tunerOn);
    EXPECT_EQ (textOf (tuner, "labelNote"), "A");
    EXPECT_EQ (textOf (tuner, "labelString"), "5 String");
    EXPECT_EQ (textOf (tuner, "labelCentValue"), "-12.5 C");
    EXPECT_EQ (meter.getNeedleCents(), -12);

    // Cleared once the tuner is on, so the count below holds just the status polls sent while it
    // is open. The same count, still 0 here, shows after Escape that polling has resumed.
    unit.clearMessages();
    play (0.0f);
    EXPECT_EQ (textOf (tuner, "labelFNot"), "440.0 Hz");
    EXPECT_TRUE (meter.isInTune());
    EXPECT_EQ (countStatusPolls(), 0);

    unit.setParameter (EffectId::global, paramId ("GLOBAL_TUNERACCIDENTALS"), 2);
    unit.setParameter (EffectId::global, paramId ("GLOBAL_USETUNEOFFSETS"), 1);
    play (11.0f);
    EXPECT_EQ (textOf (tuner, "labelNote"), "G#");
    EXPECT_TRUE (get (tuner, "labelUseOffsets").isVisible());
    saveSnapshot (tuner, "tuner");

    auto& mute = get<juce::Button> (tuner, "btnMute");
    EXPECT_TRUE (mute.getToggleState());
    click (mute);
    EXPECT_TRUE (runUntil ([&] { return ! mute.getToggleState(); }));

    pressKey (tuner, juce::KeyPress::escapeKey);
    EXPECT_TRUE (runUntil ([this] { return unit.getStatus().mode == 0x08 && countStatusPolls() > 0; }));
}

TEST_F (Tuner, AsksNothingWhileAnotherPopUpPanelIsInFrontOfIt)
{
    ASSERT_TRUE (commands.perform (CommandId::tuner));
    play (0.0f);
    EXPECT_EQ (textOf (tuner, "labelNote"), "A");

    panels.behindPopup = true;
    // Requests already under way are let out first; otherwise one of them could reach the log
    // after it is cleared and look like a new poll.
    ASSERT_TRUE (tickUntil ([&] { return hub.getPendingCount() == 0; }));
    unit.clearMessages();

    for (int round = 0; round < 5; ++round)
    {
        clock.advance (101);
        tick();
    }

    EXPECT_TRUE (unit.getMessages().empty());

    panels.behindPopup = false;
    play (2.0f);
    EXPECT_EQ (textOf (tuner, "labelNote"), "B");
}

TEST_F (Tuner, ItsReadingsLookAsWaitingWhileNothingOfTheUnitComesThrough)
{
    ASSERT_TRUE (commands.perform (CommandId::tuner));
    play (0.0f);
    const auto needleWaits = [&] { return meter.getAlpha() < 1.0f; };
    const auto noteDimmed = [&] { return get (tuner, "labelNote").getAlpha() < 1.0f; };
    // These two are not opposites: with one reading dimmed and the other not, neither holds.
    // Waiting for either one therefore waits until needle and note agree.
    const auto looksWaiting = [&] { return needleWaits() && noteDimmed(); };
    const auto looksKnown = [&] { return ! needleWaits() && ! noteDimmed(); };
    ASSERT_TRUE (looksKnown());

    for (const sim::SimulatedUnit::LineNoise trouble : { sim::SimulatedUnit::LineNoise { .dropped = 1 },
                                                         sim::SimulatedUnit::LineNoise { .damaged = 1 } })
    {
        unit.setLineNoise (trouble);
        EXPECT_TRUE (runUntil (looksWaiting));
        unit.setLineNoise ({});
        EXPECT_TRUE (runUntil (looksKnown));

        // The levels wait long before the read that the loss caught on the line has waited out its time-out.
        unit.playPitch (440.0f * std::exp2 (2.0f / 12.0f));
        // The text has to change to B and back to A, which a label that merely lost its dimming
        // over an old reading could not do.
        EXPECT_TRUE (runUntil ([&] { return textOf (tuner, "labelNote") == "B"; }));
        unit.playPitch (440.0f);
        EXPECT_TRUE (runUntil ([&] { return textOf (tuner, "labelNote") == "A"; }));
    }
}

TEST_F (Tuner, AReadingOfBeforeASilenceLooksAsWaitingBesideTheFreshOnesUntilItIsToldAgain)
{
    ASSERT_TRUE (commands.perform (CommandId::tuner));
    play (2.0f);
    const auto dimmed = [&] (const char* name) { return get (tuner, name).getAlpha() < 1.0f; };
    const auto stringBefore = textOf (tuner, "labelString");

    unit.setLineNoise ({ .dropped = 1 });
    ASSERT_TRUE (runUntil ([&] { return dimmed ("labelNote") && dimmed ("labelString"); }));

    // The line comes back with another note played, and every reading but the string's is told anew, in whatever
    // order the loss left their polls. None that is still of the note before shows as live, at any moment.
    std::atomic<bool> holdString { true };
    // Keeps the string reading stale by itself: its poll stays unanswered until holdString turns
    // false, while the other readings are answered as soon as the noise ends.
    unit.setInterceptor (leaveUnansweredWhile (holdString, EffectId::tuner, 4, 1));
    unit.playPitch (440.0f);
    unit.setLineNoise ({});

    const auto showsOldAsLive = [&]
    {
        return (textOf (tuner, "labelNote") == "B" && ! dimmed ("labelNote"))
               || (textOf (tuner, "labelFNot") == "493.9 Hz" && ! dimmed ("labelFNot"));
    };
    const auto freshShowLive = [&]
    {
        return textOf (tuner, "labelNote") == "A" && ! dimmed ("labelNote") && textOf (tuner, "labelFNot") == "440.0 Hz"
               && ! dimmed ("labelFNot");
    };
    auto sawOldAsLive = false;
    // The comma expression looks for a stale live reading on every pass before it asks whether the
    // fresh ones are there. Once set, sawOldAsLive stays set, so a slip that lasts for a single
    // pass still fails the test.
    ASSERT_TRUE (runUntil ([&] { return (sawOldAsLive = sawOldAsLive || showsOldAsLive()), freshShowLive(); }));
    EXPECT_FALSE (sawOldAsLive);

    EXPECT_EQ (textOf (tuner, "labelString"), stringBefore);
    EXPECT_TRUE (dimmed ("labelString"));

    holdString = false;
    EXPECT_TRUE (runUntil ([&] { return ! dimmed ("labelString"); }));
}

TEST_F (Tuner, SaysHowManyRequestsWaitForTheUnit)
{
    ASSERT_TRUE (commands.perform (CommandId::tuner));
    play (0.0f);
    unit.setSilent (true);

    tuner.tick();
    EXPECT_TRUE (waitUntil (
        [&]
        {
            tuner.tick();
            return hub.getPendingCount() > 0
                   && textOf (tuner, "labelStatus") == "Pending: " + juce::String (hub.getPendingCount());
        }));

    // Closed, the tuner leaves its status line as it was while the count moves on; opened, it says the count again.
    const auto shown = textOf (tuner, "labelStatus");
    const auto pendingWhenClosed = hub.getPendingCount();
    tuner.setVisible (false);
    // Moving the clock on is what lets the pending count change although the unit stays silent.
    // The hidden tuner is still ticked meanwhile, so an unchanged label means that tick() left it
    // alone.
    clock.advance (3001);
    EXPECT_TRUE (waitUntil (
        [&]
        {
            tuner.tick();
            return hub.getPendingCount() != pendingWhenClosed;
        }));
    EXPECT_EQ (textOf (tuner, "labelStatus"), shown);

    tuner.setVisible (true);
    tuner.tick();
    EXPECT_EQ (textOf (tuner, "labelStatus"), "Pending: " + juce::String (hub.getPendingCount()));
}

TEST_F (Tuner, TheNeedleMovesInWholeCentsAndBothArrowsMeanInTune)
{
    struct Case { float cents; std::optional<int> needle; bool flat, sharp; };

    // Cents are cut towards zero, so 2.9 gives 2 and lights both arrows, while exactly 3 lights
    // just the sharp one. The needle stops at 50 either way: -120 gives -50. Without a number
    // there is no needle position and no arrow.
    for (const auto& c : { Case { 2.9f, 2, true, true },
                           { -2.9f, -2, true, true },
                           { 3.0f, 3, false, true },
                           { -3.0f, -3, true, false },
                           { 75.0f, 50, false, true },
                           { -120.0f, -50, true, false },
                           { NAN, {}, false, false } })
    {
        meter.setCents (c.cents);
        EXPECT_EQ (std::tuple (meter.getNeedleCents(), meter.isFlatLit(), meter.isSharpLit()),
                   std::tuple (c.needle, c.flat, c.sharp));
    }
}

TEST_F (Tuner, TheSettingsReplaceTheDisplayUntilAClickOutsideClosesAll)
{
    tuner.openTuner();
    click (get (tuner, "btnSettings"));
    settle();
    unit.clearMessages();
    choose (tuner.getSettingsPage().findControl (EffectId::global, paramId ("GLOBAL_TUNERACCIDENTALS")), "Flats");
    settle();
    EXPECT_EQ (unit.getParameter (EffectId::global, paramId ("GLOBAL_TUNERACCIDENTALS")), 1);
    // With the settings in front, the tuner's readings are not asked for, though the choice made
    // there still reaches the unit.
    EXPECT_EQ (countSent (EffectId::tuner, -1, ParamAction::queryFloat), 0);
    saveSnapshot (tuner, "tuner-settings");

    // Two clicks tell the panel's own area from what lies outside it: the first must leave it
    // open, the second closes panel and settings and releases the settings button.
    click (tuner, { 900, 180 });
    EXPECT_TRUE (tuner.isVisible());
    click (tuner, { 396, 300 });
    EXPECT_FALSE (tuner.isVisible() || tuner.getSettingsPage().isVisible()
                  || get<juce::Button> (tuner, "btnSettings").getToggleState());
    EXPECT_TRUE (runUntil ([this] { return ! unit.getStatus().tunerOn; }));
}

TEST_F (Tuner, StaysClosedWhenAnotherPopupRefusesToClose)
{
    // The popup stays visible, so openTuner() has to give up before it shows the panel or switches
    // the unit's tuner on.
    panels.popupVisible = true;
    tuner.openTuner();
    settle();
    EXPECT_FALSE (tuner.isVisible() || unit.getStatus().tunerOn);
}

} // namespace qb7::test
