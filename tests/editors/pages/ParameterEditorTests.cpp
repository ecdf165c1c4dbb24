/*
 * Drives effect pages by typing, dragging, wheel and keys, and compares what the controls show
 * with what the simulated unit holds and was sent. Typically a test opens a small layout, disturbs
 * the unit with an interceptor, line noise or latency, lets the clock run and checks both sides.
 * Much of it guards two rules: an edit begun on one sound must not reach another, and a control
 * whose value is in doubt must show that it waits. Looping tests share one unit between their
 * rounds, so what one round leaves behind matters to the next. The last tests call the parser and
 * value conversions without a page.
 */
#include "PageRig.h"
#include "device/ops/Interceptors.h"
#include "support/KnobWaits.h"

#include "controls/displays/ZnGraphCtrl.h"
#include "controls/displays/ZnMeterCtrl.h"
#include "controls/dropdowns/QB7DropDownCtrl.h"
#include "device/link/GestureWatcher.h"
#include "editors/pages/EffectExpertEditor.h"
#include "editors/pages/PageDisplay.h"
#include "editors/pages/ValueCoding.h"
#include "editors/remote/MidiRemotePanel.h"
#include "widgets/dials/KVSRotaryKnob.h"
#include "widgets/text/KVSValueReadout.h"

namespace qb7::test
{
namespace
{

using enum PARAM_CHANGE_CODE;

constexpr auto amp = EffectId::amp1, delay = EffectId::delay1;
constexpr auto gain = paramId ("DISTORT_DRIVE"), bass = paramId ("DISTORT_BASS");

const auto gainKnob = Xml::control ("knob", "DISTORT_DRIVE"), bassKnob = Xml::control ("knob", "DISTORT_BASS");

struct ParameterPage : testing::Test, PageRig
{
    // Goes the way of the keyboard: the text is only a draft until Return commits it, and the
    // drain then lets the resulting request be answered. On return the edit has left the queue, so
    // a test may look at the unit directly.
    void typeInto (uint16_t id, const juce::String& text)
    {
        auto& readout = *findDescendant<KVSValueReadout> (get (id));
        readout.showEditor();
        readout.getCurrentTextEditor()->setText (text);
        pressKey (*readout.getCurrentTextEditor(), juce::KeyPress::returnKey);
        drain();
    }

    /** The first preset, its first scene on channel A and its second on channel B, as the page shows it. */
    void startOnChannelAOfScene1()
    {
        unit.selectPreset (0);
        unit.selectScene (1);
        // The unit's channel is set for the scene that is current at that moment, so each scene
        // has to be selected before its channel. The first scene comes last because the test must
        // start there, on channel 0.
        unit.setChannel (amp, 1);
        unit.selectScene (0);
        unit.setChannel (amp, 0);
        // A failed ASSERT leaves only this helper, not the test that called it. Callers therefore
        // wrap the call in ASSERT_NO_FATAL_FAILURE, or they would go on from an unknown state.
        ASSERT_TRUE (sync());
        settle();
    }

    /** Drags Gain to 0.2 and then to 0.8 while the unit leaves the first step unanswered, so that the end of the drag
        is held back. Says, for each channel, whether it held 0.8 already; nothing when the first step was not sent.
    */
    std::optional<std::array<bool, numBlockChannels>> dragWhileTheFirstStepIsUnanswered()
    {
        unit.clearMessages();
        unit.setInterceptor (intercept (amp, gain, ParamAction::setNormalised, sim::SimulatedUnit::noAnswer));

        // Taken before the drag, as the first step changes a channel. A channel that already stood
        // within 0.001 of 0.8 can't show whether the end of the drag landed on it, so the caller
        // must leave it out of that check.
        std::array<bool, numBlockChannels> heldTheEndBefore {};

        for (int channel = 0; channel < numBlockChannels; ++channel)
            heldTheEndBefore[(size_t) channel] = std::abs (unit.getParameter (amp, gain, channel) - 0.8f) < 0.001f;

        // Both steps are handed to the page just as a control would hand them over, with the undo
        // manager, but without a pointer. This way the values are exactly 0.2 and 0.8 and the
        // checks can look for the second one.
        const auto drag = [&] (float value) {
            page.setParameter ({ amp, gain, ParamAction::setNormalised, value }, true, &page.getUndoManager());
        };

        drag (0.2f);

        // The second step may follow only when the first is on its way. Were both given at once,
        // nothing would prove that it is the unanswered request that holds the second one back.
        if (! waitUntil ([&] { return countRequestsSent (amp, gain, ParamAction::setNormalised) == 1; }))
            return {};

        drag (0.8f);
        return heldTheEndBefore;
    }
};

TEST_F (ParameterPage, EditsCannotBeUndoneIntoAnotherPreset)
{
    open (amp, gainKnob);

    const std::function<void()> waysToLeave[] = {
        [&] { unit.selectPreset (1); },
        [&] { ASSERT_TRUE (device.revertPreset()); },
    };

    for (const auto& leave : waysToLeave)
    {
        // The second round starts on whatever the first one left, so the page has to catch up with
        // it before the next edit is typed.
        settle();
        typeInto (gain, "7.5");
        settle();
        // Without this the check at the end would also pass when no edit had been recorded in the
        // first place.
        ASSERT_TRUE (page.getUndoManager().canUndo());

        leave();
        ASSERT_TRUE (sync());
        settle();
        EXPECT_FALSE (page.getUndoManager().canUndo());
    }
}

TEST_F (ParameterPage, AValueBeingTypedNeverLandsOnAnotherPreset)
{
    open (amp, gainKnob);
    settle();

    const std::function<void()> waysToLeave[] = {
        [&] { device.changePreset (1, false); },
        [&] { ASSERT_TRUE (device.revertPreset()); },
        [&] { unit.selectPreset (2); },
    };

    // The ways differ in who starts the change: the editor chooses a preset or reloads the current
    // one, or the unit changes by itself and the page finds out only when it next looks. The draft
    // must be dropped in all three cases.
    for (const auto& leave : waysToLeave)
    {
        auto& readout = *findDescendant<KVSValueReadout> (get (gain));
        readout.showEditor();
        // Return is not pressed, so 7.5 exists only as a draft in the text field when the preset
        // goes.
        readout.getCurrentTextEditor()->setText ("7.5");
        unit.clearMessages();

        leave();
        ASSERT_TRUE (sync());
        settle();
        // The readout is looked up again, because the page may have built its controls anew for
        // the new preset and the earlier reference could then dangle.
        auto& shown = *findDescendant<KVSValueReadout> (get (gain));
        EXPECT_FALSE (shown.isEditorShown());
        // The two usual ways to commit a draft are tried on purpose: Return, here on the readout's
        // parent since the field should be gone, and then closing the editor. Neither may send
        // anything.
        pressKey (*shown.getParentComponent(), juce::KeyPress::returnKey);
        drain();
        shown.hideEditor();

        // A typed value could go out as a plain or as a normalised value, so both kinds of message
        // are counted. The log was cleared before the change, which makes zero the only right
        // number.
        for (const auto action : { ParamAction::setValue, ParamAction::setNormalised })
            EXPECT_EQ (unit.countParameterMessages (amp, gain, (int) action), 0);

        // Catches an edit that reached the new preset by some other message than the two counted
        // above.
        EXPECT_FALSE (unit.getStatus().edited);
    }
}

TEST_F (ParameterPage, AValueBeingTypedNeverLandsOnAnotherSceneOrChannel)
{
    open (amp, gainKnob);

    const std::pair<const char*, std::function<void()>> waysToMove[] = {
        { "scene", [&] { ASSERT_TRUE (device.changeScene (1)); } },
        { "channel", [&] { ASSERT_TRUE (device.setBlockChannel (amp, 2)); } },
        { "swap", [&] { ASSERT_TRUE (device.swapChannels (amp, 0, 1)); } },
        { "unit's scene", [&] { unit.selectScene (1); } },
    };

    for (const auto& [name, move] : waysToMove)
    {
        // Every move alters scenes or channels, and the swap even their contents, so each round
        // sets up the same scenes and channels again. The log is cleared only after this, as the
        // setting up itself sends messages.
        ASSERT_NO_FATAL_FAILURE (startOnChannelAOfScene1());

        auto& readout = *findDescendant<KVSValueReadout> (get (gain));
        readout.showEditor();
        readout.getCurrentTextEditor()->setText ("7.5");
        unit.clearMessages();

        move();
        ASSERT_TRUE (sync()) << name;
        settle();
        auto& shown = *findDescendant<KVSValueReadout> (get (gain));
        EXPECT_FALSE (shown.isEditorShown()) << name;

        // There should be no text editor left. If there is one, the expectation above has failed
        // already, and Return shows whether the draft would also have been sent.
        if (auto* editor = shown.getCurrentTextEditor())
            pressKey (*editor, juce::KeyPress::returnKey);

        drain();
        shown.hideEditor();
        // Closing the editor might queue an edit of its own, hence a second drain before the
        // messages are counted.
        drain();

        for (const auto action : { ParamAction::setValue, ParamAction::setNormalised })
            EXPECT_EQ (unit.countParameterMessages (amp, gain, (int) action), 0) << name;
    }
}

TEST_F (ParameterPage, AfterTheUnitsSceneChangesTheBypassSwitchNeverShowsTheSceneBeforesState)
{
    constexpr auto bypass = ParamId::bypass;
    open (amp, gainKnob + Xml::control ("btnBypass", "BLOCK_BYPASS"));

    // Bypassed in the second scene, engaged in the first; the channel is the same in both.
    unit.selectPreset (0);
    // The bypass state is written to the scene that is current, so the second scene is prepared
    // first and the unit ends on the first one, engaged, where the test begins.
    unit.selectScene (1);
    unit.setBypassed (amp, true);
    unit.selectScene (0);
    unit.setBypassed (amp, false);
    ASSERT_TRUE (sync());
    settle();

    auto& shown = dynamic_cast<KVSEffectParam&> (get (bypass));
    auto& button = dynamic_cast<juce::Button&> (get (bypass));
    // The starting point must be a known state, not a waiting one: only a switch that shows the
    // first scene's state can go on showing it by mistake.
    ASSERT_FALSE (shown.isWaiting());
    ASSERT_FALSE (button.getToggleState());

    // A footswitch changes the scene, on a unit slow enough that the page reads the switch again well after it has
    // heard of the change. From the first tick after that on, it waits, or shows the second scene's state.
    ASSERT_TRUE (changeSceneOnASlowUnit (1, 200));

    // Remembers a wrong state seen at any look, since the end state alone would hide a brief one.
    // A switch that is neither waiting nor on shows the first scene's state and sets the flag; a
    // waiting one is accepted; one that is on without waiting ends the run.
    bool showedTheSceneBefores = false;
    EXPECT_TRUE (runUntil (
        [&]
        {
            showedTheSceneBefores = showedTheSceneBefores || (! shown.isWaiting() && ! button.getToggleState());
            return ! shown.isWaiting() && button.getToggleState();
        }));
    EXPECT_FALSE (showedTheSceneBefores);
}

TEST_F (ParameterPage, AValueThatADragHeldBackNeverLandsOnTheNextSound)
{
    open (amp, gainKnob);
    // Dumped up front, while nothing has been changed yet, so that the paste below brings in a
    // preset other than the one being dragged on.
    const auto otherSound = unit.getPresetDump (2);

    const std::pair<const char*, std::function<bool()>> waysToLeave[] = {
        { "change",
          [&]
          {
              device.changePreset (1, false);
              return true;
          } },
        { "revert", [&] { return device.revertPreset(); } },
        { "clear", [&] { return device.clearPreset(); } },
        { "paste", [&] { return device.pastePreset (otherSound); } },
    };

    for (const auto& [name, leave] : waysToLeave)
    {
        // The ways to leave end on different presets or alter the current one, so each round goes
        // back to the first preset and lets the page read it before dragging.
        unit.selectPreset (0);
        ASSERT_TRUE (sync());
        settle();
        ASSERT_TRUE (dragWhileTheFirstStepIsUnanswered()) << name;

        ASSERT_TRUE (leave()) << name;
        // The disabled controls show that the page has noticed the operation. Only then may the
        // unit answer again: if the interceptor went earlier, the first step could be answered and
        // the second sent quite properly before the preset changed.
        ASSERT_TRUE (tickUntil ([&] { return ! page.areControlsEnabled(); })) << name;
        unit.setInterceptor (nullptr);
        ASSERT_TRUE (runUntil ([&] { return ! device.isBusy(); })) << name;
        settle();
        // The one request is the first step, 0.2. A count of 2 would mean that 0.8 was sent after
        // all, to a sound on which nobody had dragged.
        EXPECT_EQ (countRequestsSent (amp, gain, ParamAction::setNormalised), 1) << name;
    }
}

TEST_F (ParameterPage, AValueThatADragHeldBackLandsWhereItWasMadeOrNowhere)
{
    open (amp, gainKnob);

    // Asked at the moment of the move, not once at the start, because the move case itself shifts
    // the amp to another slot. The slot after the last is the first, hence the modulo below.
    const auto findAmpSlot = [&] { return (int) device.getPresetStatus()->findSlot (amp).value_or (0); };

    // Each of these leaves the amp's Gain standing for another value than the one being dragged.
    const std::pair<const char*, std::function<bool()>> waysToMove[] = {
        { "scene", [&] { return device.changeScene (1); } },
        { "channel", [&] { return device.setBlockChannel (amp, 1); } },
        { "page's channel",
          [&]
          {
              page.setParam2002 (amp, 1);
              return true;
          } },
        { "swap", [&] { return device.swapChannels (amp, 0, 1); } },
        { "paste", [&] { return device.copyChannel (amp, 1) && device.pasteChannel (amp, 0); } },
        { "reset", [&] { return device.resetBlockChannels (amp, false); } },
        { "move", [&] { return device.moveBlock (findAmpSlot(), (findAmpSlot() + 1) % numBlockSlots, false); } },
        { "batch", [&] { return device.batchSetParameter ({ 1 }, 0, { amp, bass, ParamAction::setNormalised, 0.5f }); } },
    };

    for (const auto& [name, move] : waysToMove)
    {
        // Scene 1 in the name is the scene at index 0. The cases below go to scene index 1 or
        // channel index 1, so they leave this starting point and would do nothing if the round
        // began where the last one ended.
        ASSERT_NO_FATAL_FAILURE (startOnChannelAOfScene1());
        const auto heldTheEndBefore = dragWhileTheFirstStepIsUnanswered();
        ASSERT_TRUE (heldTheEndBefore) << name;

        ASSERT_TRUE (move()) << name;
        // One tick with the unit still silent on Gain lets the page take note of the move before
        // the held step could be released by an answer.
        tick();
        unit.setInterceptor (nullptr);
        ASSERT_TRUE (runUntil ([&] { return ! device.isBusy() && page.getNumQueuedRequests() == 0; })) << name;
        settle();
        // Counts the drag's first step alone. The batch case changes Bass for this reason: a
        // change of Gain there could be mistaken for the held step.
        EXPECT_EQ (countRequestsSent (amp, gain, ParamAction::setNormalised), 1) << name;

        // The message count alone does not tell where a value landed, so the unit's channels are
        // looked at too. A channel that stood at 0.8 before the drag is skipped, as it would fail
        // here without having received anything.
        for (int channel = 0; channel < numBlockChannels; ++channel)
            if (! (*heldTheEndBefore)[(size_t) channel])
                EXPECT_GT (std::abs (unit.getParameter (amp, gain, channel) - 0.8f), 0.001f) << name << channel;

        // Whatever became of the drag, the knob must end on the value of the channel that is now
        // current, and not on the 0.8 where the hand left it.
        EXPECT_NEAR (get<KVSRotaryKnob> (gain).getProportion(), unit.getParameter (amp, gain), 0.01f) << name;
    }
}

TEST_F (ParameterPage, EveryFieldThatAPresetChangeClosesSendsNothingAndGivesTheFocusBack)
{
    // Each kind of control whose value can be typed, opened with Return as a guitarist does at the keyboard.
    const struct
    {
        const char* kind;
        uint16_t id;
        juce::String control;
    } kinds[] = {
        { "knob", gain, gainKnob },
        { "slider", bass, Xml::control ("slider", "DISTORT_BASS") },
        { "sliderExpert", paramId ("DISTORT_MID"), Xml::control ("sliderExpert", "DISTORT_MID") },
        { "typed drop-down", paramId ("DISTORT_PRESENCE"),
          Xml::control ("dropdownConfigurable", "DISTORT_PRESENCE", "dropdown_editable='true'") },
    };

    juce::String row;

    // All the controls share one row on one page, so the page is opened once and each kind is
    // tested in the presence of the others.
    for (const auto& kind : kinds)
        row << kind.control;

    open (amp, row);
    settle();

    const std::function<void()> waysToLeave[] = {
        [&] { device.changePreset (1, false); },
        [&] { unit.selectPreset (2); },
    };

    for (const auto& [kind, id, xml] : kinds)
    {
        for (const auto& leave : waysToLeave)
        {
            // The first element's address equals that of the array, which tells the change made by
            // the editor from the one made on the unit.
            SCOPED_TRACE (juce::String (kind) + (&leave == waysToLeave ? ", from the editor" : ", on the unit"));
            auto& control = get (id);
            control.grabKeyboardFocus();
            pressKey (control, juce::KeyPress::returnKey);
            ASSERT_TRUE (get<KVSEffectParam> (id).isEditorShown());
            // The field is found through the focus and not through the control, since the kinds
            // hold it in different places. It also proves that Return moved the focus into it,
            // which the check at the end relies on.
            auto* editor = dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent());
            ASSERT_NE (editor, nullptr);
            editor->setText ("7");
            unit.clearMessages();

            leave();
            ASSERT_TRUE (sync());
            settle();

            EXPECT_FALSE (get<KVSEffectParam> (id).isEditorShown());
            // The control is fetched afresh for the comparison, so it is the one now on the page
            // that must have the focus. Losing it would leave a keyboard user without a place on
            // the page.
            EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), &get (id));

            for (const auto action : { ParamAction::setValue, ParamAction::setNormalised })
                EXPECT_EQ (unit.countParameterMessages (amp, id, (int) action), 0);

            EXPECT_FALSE (unit.getStatus().edited);
        }
    }
}

TEST_F (ParameterPage, NoControlShowsAValueOfThePresetBeforeNorTakesAnEditUntilItsOwnIsRead)
{
    using Waiting = KVSEffectParam::Waiting;
    open (amp, gainKnob + Xml::control ("dropdownConfigurable", "DISTORT_TONELOC")
                   + Xml::control ("meterGainVert", "DISTORT_GAINMON", "min_dB='-60' max_dB='20'")
                   + "<EditorControl name='Graph' type='graph4' graphIndex='0'/>");
    settle();

    auto& knob = get<KVSEffectParam> (gain);
    auto& list = get<QB7DropDownCtrl> (paramId ("DISTORT_TONELOC"));
    auto& meter = get<ZnMeterCtrl> (paramId ("DISTORT_GAINMON"));
    // The graph's markup names no parameter, so it can't be looked up by id; it is taken by its
    // class from the page's bound controls. The at call throws if there is none.
    auto& graph = *PageDisplay::ofKind<ZnGraphCtrl> (page.getBindings().getControls()).at (0);
    ASSERT_FALSE (meter.isWaiting());
    ASSERT_FALSE (graph.isWaiting());
    auto& readout = *findDescendant<KVSValueReadout> (get (gain));
    // All of them must hold known values first, or the waiting seen later could be left over from
    // the opening of the page.
    ASSERT_FALSE (knob.isWaiting());
    ASSERT_TRUE (readout.getText().isNotEmpty());

    // Each way to another sound, the unit then slow to tell its values: here it refuses to tell them at all.
    const std::function<void()> waysToLeave[] = {
        [&] { device.changePreset (1, false); },
        [&] { ASSERT_TRUE (device.revertPreset()); },
        [&] { unit.selectPreset (2); },
    };

    for (const auto& leave : waysToLeave)
    {
        unit.setInterceptor ([] (const sim::ReceivedMessage& message) -> std::optional<int>
                             {
                                 // Three actions count as reads of a value, and all three have to
                                 // be refused; a single one let through could fill a control and
                                 // end its wait.
                                 const auto reads = message.action == (int) ParamAction::query
                                                    || message.action == (int) ParamAction::queryFloat
                                                    || message.action == (int) ParamAction::altQueryFloat;

                                 // The channel is exempt, so the page still learns which channel
                                 // it is on and lacks nothing but the values themselves.
                                 if (message.effect == amp && message.parameter != ParamId::channel && reads)
                                     return refusal;

                                 return std::nullopt;
                             });
        leave();
        ASSERT_TRUE (sync());
        settle();

        // Waiting for a value differs from waiting for an answer: here no edit is under way, and
        // there is simply nothing known to show.
        EXPECT_EQ (knob.getWaiting(), Waiting::forValue);
        EXPECT_EQ (list.getWaiting(), Waiting::forValue);
        EXPECT_EQ (meter.getWaiting(), Waiting::forValue);
        EXPECT_EQ (graph.getWaiting(), Waiting::forValue);
        // The curve is emptied along with the texts, because a curve of the preset before would
        // mislead just as much as its numbers would.
        EXPECT_TRUE (graph.getDisplay().ensureCurve (0).values.empty());
        EXPECT_EQ (readout.getText(), "");
        EXPECT_EQ (list.getFieldText(), "");
        EXPECT_FALSE (knob.getLastRecord().has_value());
        EXPECT_TRUE (get (gain).getTitle().contains ("waiting"));

        // Nothing is sent from a value that nobody has seen.
        unit.clearMessages();
        // A step and a reset are reported straight to the control, past any disabling of the mouse
        // or keyboard. The count covers every action, so a read sent in their wake would fail the
        // test as well.
        report (gain, stepUp);
        report (gain, resetToDefault);
        EXPECT_EQ (unit.countParameterMessages (amp, gain, anything), 0);

        // Once the unit answers, a refused read is asked again when it is overdue.
        unit.setInterceptor (nullptr);
        clock.advance (3001);
        settle();
        EXPECT_FALSE (knob.isWaiting());
        EXPECT_FALSE (list.isWaiting());
        EXPECT_FALSE (meter.isWaiting());
        EXPECT_FALSE (graph.isWaiting());
        EXPECT_TRUE (readout.getText().isNotEmpty());
    }
}

TEST_F (ParameterPage, AValueTheUnitNeverConfirmedGivesWayToWhatItHolds)
{
    const auto mid = paramId ("DISTORT_MID"), toneLocation = paramId ("DISTORT_TONELOC");
    // Finds the readout anew at each call, so the same function serves before and after the page
    // has changed its controls.
    const auto readoutText = [&] (uint16_t id) { return findDescendant<KVSValueReadout> (get (id))->getText(); };

    // Each kind of control whose value can be typed, with what it shows.
    const struct
    {
        const char* kind;
        uint16_t id;
        juce::String control;
        // What is shown sits in a readout, a slider's text or a list's field, depending on the
        // kind. A function for each lets the loop below treat them alike.
        std::function<juce::String()> shown;
    } kinds[] = {
        { "knob", gain, gainKnob, [&] { return readoutText (gain); } },
        { "slider", bass, Xml::control ("slider", "DISTORT_BASS"), [&] { return readoutText (bass); } },
        { "sliderExpert", mid, Xml::control ("sliderExpert", "DISTORT_MID"),
          [&]
          {
              auto& slider = *findDescendant<juce::Slider> (get (mid));
              return slider.getTextFromValue (slider.getValue());
          } },
        { "typed drop-down", toneLocation,
          Xml::control ("dropdownConfigurable", "DISTORT_TONELOC", "dropdown_editable='true'"),
          [&] { return get<QB7DropDownCtrl> (toneLocation).getFieldText(); } },
    };

    juce::String row;

    for (const auto& kind : kinds)
        row << kind.control;

    open (amp, row);
    settle();

    // Silence on the one parameter, its reading again included, as when the cable goes for a while; or a refusal.
    const auto trouble = [] (uint16_t id, int answer, bool readsToo) -> sim::SimulatedUnit::Interceptor
    {
        // Captures by value, because the interceptor is kept by the unit long after this call has
        // returned. With readsToo false only edits get the answer, and the value can still be
        // read; with true the parameter is cut off altogether. Returning nullopt leaves a message
        // to the unit's normal handling.
        return [=] (const sim::ReceivedMessage& message) -> std::optional<int>
        {
            const auto isEdit =
                message.action == (int) ParamAction::setValue || message.action == (int) ParamAction::setNormalised;

            if (message.effect == amp && message.parameter == id && (isEdit || readsToo))
                return answer;

            return std::nullopt;
        };
    };

    // Only the unit's own answer tells that it did not take the value: silence or a lost answer tells nothing of it,
    // and the unit may well hold the value typed. A read asked before the edit and answered first tells only of the
    // value before it, and must not end the wait.
    const struct
    {
        const char* name;
        std::function<void (uint16_t)> begin;
        // The flags say what to expect: whether a read is queued ahead of the edit, whether the
        // unit says no in so many words, and whether it stores the value although its answer is
        // lost. Only the last row has the unit hold 7 while the editor does not know it.
        bool readFirst, refused, unitTakesIt;
    } troubles[] = {
        { "silence", [&] (uint16_t id) { unit.setInterceptor (trouble (id, sim::SimulatedUnit::noAnswer, true)); },
          false, false, false },
        { "refusal", [&] (uint16_t id) { unit.setInterceptor (trouble (id, refusal, false)); }, false, true, false },
        { "refusal behind a read", [&] (uint16_t id) { unit.setInterceptor (trouble (id, refusal, false)); }, true,
          true, false },
        { "lost answers", [&] (uint16_t) { unit.setLineNoise ({ .dropped = 1 }); }, false, false, true },
    };

    for (const auto& [kind, id, xml, shown] : kinds)
    {
        // Within this loop trouble is the row's name and hides the function of the same name
        // above. The begin functions still call that function, as they were written outside the
        // loop.
        for (const auto& [trouble, begin, readFirst, refused, unitTakesIt] : troubles)
        {
            SCOPED_TRACE (juce::String (kind) + ", " + trouble);
            const auto before = shown();
            // Kept before the edit, since both the text and the stored value are needed later to
            // tell a refused edit from one that was taken.
            const auto held = unit.getParameter (amp, id);
            ASSERT_TRUE (before.isNotEmpty());

            auto& control = get (id);
            control.grabKeyboardFocus();
            pressKey (control, juce::KeyPress::returnKey);
            auto* editor = dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent());
            ASSERT_NE (editor, nullptr);
            editor->setText ("7");
            // The trouble starts once the field is open but before Return, so the opening goes
            // normally and the edit itself is hit.
            begin (id);

            // Queued directly ahead of the edit, so that its answer carries the old value while
            // the edit is still open.
            if (readFirst)
                page.requestParameterValue (amp, id);

            pressKey (*editor, juce::KeyPress::returnKey);
            pumpMessages();

            // Written as the unit writes its values, and waiting for it: never the raw text.
            auto& binding = dynamic_cast<KVSEffectParam&> (control);
            // Derives the expected text from the old one. If the control showed 5.00 with a unit
            // behind it, the part after the point is cut to its digits, 00, which gives two
            // decimals and so 7.00 for the typed 7. A text without digits, as a list may show,
            // gives plain 7.
            const auto decimals = before.fromFirstOccurrenceOf (".", false, false)
                                      .initialSectionContainingOnly ("0123456789")
                                      .length();
            const auto written = before.containsAnyOf ("0123456789") ? juce::String (7.0, decimals) : "7";
            EXPECT_EQ (binding.getWaiting(), KVSEffectParam::Waiting::forAnswer);
            EXPECT_TRUE (shown().startsWith (written)) << shown() << " after " << before;
            // Emptied here, so that the next bubble to appear belongs to this edit and its arrival
            // can mark the end of it.
            panels.bubbles.clear();

            // The edit has ended once the user is told of it; a lost read of it is asked again meanwhile.
            ASSERT_TRUE (runUntil ([&] { return ! panels.bubbles.isEmpty(); }));
            pumpMessages();

            // After a refusal the unit holds what it held. With no word of its own it may hold either value, and the
            // control shows neither as known: it waits for the read, and takes no edit.
            if (refused)
            {
                // The old text comes back at once and is known to be right: the unit has said that
                // it did not take the edit, so nothing is left in doubt.
                EXPECT_EQ (shown(), before);
                EXPECT_FALSE (binding.isWaiting());
            }
            else
            {
                EXPECT_EQ (binding.getWaiting(), KVSEffectParam::Waiting::forValue);
                EXPECT_FALSE (binding.getLastRecord().has_value());
                EXPECT_TRUE (get (id).getTitle().contains ("waiting"));
            }

            // And the user is told what is known: with a refusal, what the unit holds; else that it is read again.
            ASSERT_EQ (panels.bubbles.size(), 1);
            const auto& told = panels.bubbles[0];

            if (refused)
            {
                EXPECT_TRUE (told.startsWith ("The QB7 did not take " + written)) << told;
                // Only the part before the first space is looked for, the number without its unit,
                // as the message may word the rest differently.
                EXPECT_TRUE (told.contains (before.upToFirstOccurrenceOf (" ", false, false))) << told;
            }
            else
            {
                EXPECT_TRUE (told.startsWith ("The QB7 did not answer whether it took " + written)) << told;
                EXPECT_TRUE (told.endsWith ("is read again, and shows what the QB7 holds once it answers.")) << told;
            }

            // Silence and refusal keep the edit from being stored. With lost answers the edit does
            // arrive and only the reply is dropped, so there the value is meant to have changed.
            if (! unitTakesIt)
                EXPECT_NEAR (unit.getParameter (amp, id), held, 0.0001f);

            unit.setInterceptor (nullptr);
            unit.setLineNoise ({});

            // Once the unit answers again, the control shows what it holds, not what it held before.
            if (! refused)
                ASSERT_TRUE (runUntil ([&] { return ! binding.isWaiting(); }));

            if (unitTakesIt)
            {
                // A list shows the value that the unit made of the typed one in its own words.
                EXPECT_NE (shown(), before);
                // A numeric control starts with the number typed, but a list may translate it into
                // an entry's text. Either is right as long as it agrees with the unit, so the
                // unit's own text is accepted too, whatever its case.
                const auto unitText = juce::String (unit.getParameterText (amp, id));
                EXPECT_TRUE (shown().startsWith (written) || shown().equalsIgnoreCase (unitText)) << shown();
            }

            // Leaves the control with a known value, as the next round takes its text and the
            // unit's value for its starting point.
            settle();
        }
    }

    // A lone edit that goes unconfirmed is read again rather than alerted about.
    EXPECT_TRUE (prompts.asked.empty());
}

TEST_F (ParameterPage, ADraggedKnobFollowsTheHandAndShowsNoValueThatTheUnitMayNotHold)
{
    open (amp, gainKnob);
    auto& knob = get<KVSRotaryKnob> (gain);
    const auto readout = [&] { return findDescendant<KVSValueReadout> (get (gain))->getText(); };
    const auto sent = [&] { return countSent (amp, gain, ParamAction::setNormalised); };

    // Answers that never come, or come too damaged to tell anything: the unit may hold any step of the drag.
    const struct
    {
        const char* name;
        sim::SimulatedUnit::LineNoise noise;
    } troubles[] = { { "lost answers", { .dropped = 1 } }, { "damaged answers", { .damaged = 1 } } };

    for (const auto& [trouble, noise] : troubles)
    {
        SCOPED_TRACE (trouble);
        settle();
        const auto before = readout();
        ASSERT_TRUE (before.isNotEmpty());
        unit.setLineNoise (noise);

        {
            // The pointer lives only in this block and is not released explicitly: the hand lets
            // go of the knob when the block ends. Everything checked inside it is seen during the
            // drag.
            Pointer pointer (knob, centreOf (knob));
            pointer.press();
            auto last = knob.getProportion();

            for (int step = 1; step <= 4; ++step)
            {
                // Counted anew for each step. Without it, the wait below could end at once on an
                // empty queue, before the new step had even been sent.
                const auto sentBefore = sent();
                // Measured from the centre, not from the last position: the pointer stands 4, 8,
                // 12 and then 16 above it, so the proportion has to grow at every step.
                pointer.moveTo (knob, centreOf (knob).translated (0, -4 * step));
                pumpMessages();
                const auto moved = knob.getProportion();
                EXPECT_GT (moved, last) << step;
                last = moved;

                // Each step goes out and ends without the unit's word while the hand still holds the knob.
                ASSERT_TRUE (runUntil ([&] { return sent() > sentBefore && page.getNumQueuedRequests() == 0; }));
                // The step has ended unconfirmed, yet the knob must not jump back under the hand.
                // It keeps the position and still tells that it waits, while the readout no longer
                // gives the value from before the drag.
                EXPECT_FLOAT_EQ (knob.getProportion(), moved) << step;
                EXPECT_NE (readout(), before) << step;
                EXPECT_TRUE (knob.isWaiting()) << step;
            }
        }

        // Let go, the knob waits for its value and takes no edit from one that nobody has seen.
        ASSERT_TRUE (runUntil ([&] { return page.getNumQueuedRequests() == 0; }));
        EXPECT_EQ (knob.getWaiting(), KVSEffectParam::Waiting::forValue);
        EXPECT_EQ (readout(), "");
        EXPECT_FALSE (knob.getLastRecord().has_value());

        // Once the unit answers again, the knob shows what it holds: the end of the drag.
        unit.setLineNoise ({});
        ASSERT_TRUE (runUntil ([&] { return ! knob.isWaiting(); }));
        EXPECT_NEAR (knob.getProportion(), unit.getParameter (amp, gain), 0.001f);
        // The record behind the knob must agree with the unit too, not only the drawing, because
        // later edits start from the record.
        EXPECT_NEAR (unit.getParameter (amp, gain), knob.getLastRecord()->value, 0.001f);
        EXPECT_NE (readout(), before);
    }
}

TEST_F (ParameterPage, AKnobLetGoOfWhileItsEditIsLateToBeAnsweredShowsThatItWaits)
{
    open (amp, gainKnob);
    auto& knob = get<KVSRotaryKnob> (gain);
    // The scenario is shared with other tests, so it only gets what differs here: how to tell that
    // no request is pending, and how to ask the unit for the value it holds.
    test::expectAKnobLetGoOfWhileItsEditIsLateToWait (
        *this, knob, [&] { return page.getNumQueuedRequests() == 0; }, [&] { return unit.getParameter (amp, gain); });
}

TEST_F (ParameterPage, EveryKindOfEditReachesTheChannelAndCanBeUndone)
{
    open (amp, gainKnob + bassKnob);
    // Two channels get values far apart, 0.9 and 0.3. The edits are made on the second, and the
    // first serves at the end to show that none of them strayed.
    unit.setParameter (amp, gain, 0.9f);
    unit.setChannel (amp, 1);
    unit.setParameter (amp, gain, 0.3f);
    settle();
    ASSERT_TRUE (sync());
    settle();

    auto& knob = get<KVSRotaryKnob> (gain);
    EXPECT_NEAR (knob.getProportion(), 0.3f, 0.01f);

    // Each gesture has to move the value away from where the one before left it, so their order
    // matters: the drag starts from 0.3, the typing sets 0.75 and the key steps on from there.
    const std::function<void()> gestures[] = {
        [&] { drag (knob, centreOf (knob), centreOf (knob).translated (0, -30)); },
        [&] { typeInto (gain, "7.5"); },
        [&] { pressKey (knob, juce::KeyPress::upKey); },
        [&] { report (gain, resetToDefault); },
    };

    // Holds the value before the first gesture and after each one. Entry 0 is 0.3, entry 1 the
    // drag, entry 2 the typing, so with four gestures there are five entries.
    std::vector<float> history { unit.getParameter (amp, gain) };

    for (const auto& gesture : gestures)
    {
        gesture();
        settle();
        EXPECT_NE (unit.getParameter (amp, gain), history.back()) << history.size();
        history.push_back (unit.getParameter (amp, gain));
        EXPECT_NEAR (knob.getProportion(), history.back(), 0.01f);
    }

    // Entry 2 is the typed 7.5, which this knob's range turns into 0.75.
    EXPECT_NEAR (history[2], 0.75f, 0.001f);
    EXPECT_GE (host.editsNoted, 4);

    // The decrement in the condition makes the body see 3, 2, 1 and 0 for five entries: four
    // undos, each expected to land on the entry before. It also ends the loop at zero without the
    // unsigned counter being used after it wraps.
    for (auto step = history.size() - 1; step-- > 0;)
    {
        page.getUndoManager().undo();
        drain();
        EXPECT_NEAR (unit.getParameter (amp, gain), history[step], 0.001f) << step;
    }

    page.getUndoManager().redo();
    drain();
    // All edits were undone, so a single redo brings back the first of them, the drag.
    EXPECT_NEAR (unit.getParameter (amp, gain), history[1], 0.001f);
    EXPECT_NEAR (unit.getParameter (amp, gain, 0), 0.9f, 0.001f);

    // Before any reply, a page that is built again shows this channel's value.
    page.selectPage (0);
    // Nothing is drained after the page is chosen again, so the value can't come from a new read.
    // It has to come from what the editor already knows about the current channel.
    EXPECT_NEAR (get<KVSRotaryKnob> (gain).getProportion(), history[1], 0.01f);
}

TEST_F (ParameterPage, OneGestureIsOneUndoStepHoweverSlowlyItGoes)
{
    settings.mouseScrolling = MouseScrolling::normal;
    open (amp, gainKnob);
    auto& knob = get<KVSRotaryKnob> (gain);
    // The clock moves on between the parts of a gesture without the hand letting go, so a grouping
    // of edits by elapsed time alone would split it into several undo steps.
    const auto rest = [&] { clock.advance (200); };

    const std::pair<const char*, std::function<void()>> gestures[] = {
        { "a drag with rests",
          [&]
          {
              Pointer pointer (knob, centreOf (knob));
              pointer.press();

              for (int step = 1; step <= 3; ++step)
              {
                  // The pointer goes to 12, 24 and 36 above the centre. The drain after each move
                  // lets it be sent and answered by itself, so the drag is made of several real
                  // edits and not of one.
                  pointer.moveTo (knob, centreOf (knob).translated (0, -12 * step));
                  drain();
                  rest();
              }

              pointer.release();
          } },
        { "a burst of the wheel with rests",
          [&]
          {
              for (int notch = 0; notch < 3; ++notch)
              {
                  turnWheel (knob, 0.25f);
                  drain();
                  rest();
              }
          } },
    };

    for (const auto& [name, gesture] : gestures)
    {
        settle();
        const auto before = unit.getParameter (amp, gain);
        gesture();
        settle();
        ASSERT_NE (unit.getParameter (amp, gain), before) << name;

        // One undo must lead all the way back. If each move or notch were a step of its own, the
        // value would stop at the one before the last.
        page.getUndoManager().undo();
        settle();
        EXPECT_NEAR (unit.getParameter (amp, gain), before, 0.001f) << name;
    }

    // Two values typed one after the other are two steps, however fast.
    typeInto (gain, "7.5");
    typeInto (gain, "2.5");
    settle();
    // Undoes only the 2.5 and so returns to the 7.5 typed before it, which is 0.75. Had the two
    // been joined, the value would be that from before both.
    page.getUndoManager().undo();
    settle();
    EXPECT_NEAR (unit.getParameter (amp, gain), 0.75f, 0.001f);
}

TEST_F (ParameterPage, ReadsValuesOnlyWhenTheBlockChangedAndOnlyWhileShowing)
{
    open (amp, gainKnob);
    unit.clearMessages();
    settle();
    // The rounds go by with the block unchanged, so its values must not be asked for again.
    EXPECT_EQ (countSent (amp, gain, ParamAction::query), 0);

    window.setVisible (false);
    unit.setParameter (amp, gain, 0.12f);
    unit.clearMessages();
    settle();
    // While the window is hidden, even the block's change stamp is left alone, although a value
    // did change. The change has to be picked up once the window shows again.
    EXPECT_EQ (countSent (amp, ParamId::objectStamp, ParamAction::query), 0);

    window.setVisible (true);
    settle();
    EXPECT_NEAR (get<KVSRotaryKnob> (gain).getProportion(), 0.12f, 0.01f);

    // Behind a pop-up panel, as behind Manage or the modifier dialog, it is no more on the screen.
    panels.behindPopup = true;
    unit.setParameter (amp, gain, 0.34f);
    unit.clearMessages();
    settle();
    // Stricter than the check for the hidden window: here the log must be wholly empty, so nothing
    // else may poll the unit either.
    EXPECT_TRUE (unit.getMessages().empty());

    panels.behindPopup = false;
    settle();
    EXPECT_NEAR (get<KVSRotaryKnob> (gain).getProportion(), 0.34f, 0.01f);
}

TEST_F (ParameterPage, ChangingPageKeepsEditsThatAreStillQueued)
{
    openVariants (amp, Xml::variant (Xml::page (gainKnob + bassKnob) + Xml::page (bassKnob)));
    unit.clearMessages();
    unit.setLatency (20);

    // This read goes out first and is slow to be answered, so the two edits are still in the queue
    // when the page changes.
    page.requestParameterValue (amp, gain);
    get<KVSEffectParam> (gain).setChangeCode (stepUp, true);
    get<KVSEffectParam> (bass).setChangeCode (stepDown);
    // The second page has no Gain control. The edit of Gain must be sent all the same, so queued
    // edits can't depend on the control that made them.
    page.selectPage (1);
    drain();

    // Exactly one of each: none would be a lost edit, and two would move the value twice, as a
    // step is relative.
    EXPECT_EQ (countSent (amp, gain, ParamAction::stepUp), 1);
    EXPECT_EQ (countSent (amp, bass, ParamAction::stepDown), 1);
}

TEST_F (ParameterPage, StepsOverGapsAndStaysOnItsLastPage)
{
    // The third page asks for slot 3 and leaves slot 2 empty, and the fourth is meant for version
    // 9.0 or later and is left out here. So the slots in use are 0, 1 and 3.
    openVariants (amp, Xml::variant (Xml::page (gainKnob) + Xml::page (gainKnob) + Xml::page (bassKnob, "pageNum='3'")
                                     + Xml::page (bassKnob, "version_gtet='9.0' pageNum='4'")));
    // The buttons go by slot but their texts count only the pages there are: slot 3 belongs to the
    // fourth button and is shown as Page 3, while the third button stays hidden.
    EXPECT_EQ (findDescendant<RectTextButton> (page, "btnPage4")->getShownText(), "Page 3");
    EXPECT_FALSE (findDescendant (page, "btnPage3")->isVisible());

    std::vector<int> visited;

    for (const auto forward : { true, true, true, false })
    {
        page.stepPage (forward);
        settle();
        visited.push_back (page.getPages().getSelectedSlot());
    }

    // From slot 0 it goes forward to 1, over the gap to 3 and round to 0; the step back from 0
    // then goes round to 3.
    EXPECT_EQ (visited, (std::vector { 1, 3, 0, 3 }));

    // Going to another block and back must restore the page left last. It is also where the next
    // check starts: with a pop-up visible, stepping does nothing and slot 3 stays.
    page.setEffect (delay, false);
    page.setEffect (amp, false);
    panels.popupVisible = true;
    page.stepPage (true);
    EXPECT_EQ (page.getCurrentPage()->pageNum, 3);

    click (*findDescendant (page, "btnPage2"));
    pumpMessages();
    EXPECT_EQ (page.getCurrentPage()->pageNum, 1);
    saveSnapshot (page, "page-standard");
}

TEST_F (ParameterPage, VariantsTablesAndControlsFollowTheirParameters)
{
    // The table's controls exist only while the bypass parameter is 1, whereas the Bass knob with
    // its reversed condition exists throughout but is hidden at 1. One parameter thus tests both
    // creation and visibility, in opposite directions.
    const auto table = "<Table position='600,20' parameterName='BLOCK_BYPASS' value='1'>"
                       + Xml::control ("knob", "BLOCK_LEVEL") + "</Table>";
    const auto hiddenWhileBypassed = Xml::control ("knob", "DISTORT_BASS",
                                                   "controllingParamName='BLOCK_BYPASS' "
                                                   "controllingParamValue='1' controllingParamNot='true'");
    // Type 0 matches no variant with a value of its own, so the one without a value applies. Type
    // 2 further down selects the one named Third, whose page has no Gain knob.
    unit.setParameter (amp, ParamId::ampType, 0);
    openVariants (amp, Xml::variant (Xml::page (gainKnob))
                           + Xml::variant (Xml::page (hiddenWhileBypassed, {}, table), "name='Third' value='2'"));
    EXPECT_NE (page.findControl (amp, gain), nullptr);

    unit.setParameter (amp, ParamId::ampType, 2);
    settle();
    EXPECT_EQ (page.findControl (amp, gain), nullptr);
    // The variant is right but the block is not bypassed yet, so the table has not been built.
    EXPECT_EQ (page.findControl (amp, ParamId::level), nullptr);
    EXPECT_TRUE (get (bass).isVisible());

    unit.setBypassed (amp, true);
    settle();
    EXPECT_NE (page.findControl (amp, ParamId::level), nullptr);
    EXPECT_FALSE (get (bass).isVisible());
}

TEST_F (ParameterPage, OperationsDisableTheControlsButDoNotUnlockALockedOne)
{
    constexpr auto time = paramId ("DELAY_TIME");
    // A tempo other than none makes the lock on the time knob take hold, so it is disabled before
    // any operation begins. The mix knob has no lock and serves for comparison.
    unit.setParameter (delay, paramId ("DELAY_TEMPO"), 3);
    open (delay, Xml::control ("knob", "DELAY_TIME", "lock='DELAY_TEMPO'") + Xml::control ("knob", "BLOCK_MIX"));
    EXPECT_FALSE (get (time).isEnabled());
    EXPECT_TRUE (get<KVSRotaryKnob> (time).getValueReadout()->getText().endsWith (" ms)"));

    for (const auto refused : { false, true })
    {
        if (refused)
            unit.setInterceptor (
                [] (auto& message)
                { return message.action == (int) ParamAction::storePreset ? std::optional (1) : std::nullopt; });

        device.savePreset (0);
        // Seeing the controls disabled first matters: if finish were called straight away, the
        // enabled state afterwards could simply be that from before the operation.
        ASSERT_TRUE (tickUntil ([&] { return ! get (ParamId::mix).isEnabled(); }));
        EXPECT_EQ (finish (Operation::savePreset), ! refused);
        EXPECT_TRUE (get (ParamId::mix).isEnabled());
        // The end of an operation, successful or refused, may enable only what it disabled. A knob
        // locked by its tempo must stay as it is.
        EXPECT_FALSE (get (time).isEnabled());
    }
}

TEST_F (ParameterPage, APresetThatThePageIsTheFirstToSeeIsReadOnce)
{
    // Nothing has been read of the preset when the page opens; later the unit's own buttons choose another, which the
    // page's round is the first to notice. Each time a value is asked once, and so is the graph's data: the block's
    // change count goes ahead of its reads, so that its first answer is no change. A knob turned on the unit after
    // that is one, and is read.
    for (const auto& [story, leave] : { std::pair<const char*, std::function<void()>> { "opened", [] {} },
                                        { "chosen on the unit", [&] { unit.selectPreset (1); } } })
    {
        SCOPED_TRACE (story);
        unit.clearMessages();
        leave();

        // In the first round the page has no effect yet, so opening it brings about the first
        // read. In the second it is open already and only the unit's preset has changed.
        if (page.getEffectId() == EffectId::none)
            open (amp, bassKnob + "<EditorControl name='Graph' type='graph4' graphIndex='0'/>");
        else
            ASSERT_TRUE (sync());

        settle();
        EXPECT_EQ (countSent (amp, bass, ParamAction::query), 1);
        EXPECT_EQ (countSent (amp, ParamId::graphData1, ParamAction::query), 1);

        // Picks the value further away, so the change can't be lost in rounding: from 0.6 it goes
        // to 0.2, from 0.4 to 0.8.
        const auto turned = unit.getParameter (amp, bass) > 0.5f ? 0.2f : 0.8f;
        unit.setParameter (amp, bass, turned);
        settle();
        // The log was cleared before the preset arrived, so the number includes that first read:
        // one for the preset and one for the turned knob.
        EXPECT_EQ (countSent (amp, bass, ParamAction::query), 2);
        EXPECT_FLOAT_EQ (effects.getParamValue (amp, bass, 0).value_or (ParamValue {}).value, turned);
    }
}

TEST_F (ParameterPage, MetersGraphsAndModifierMarksAreLive)
{
    open (amp, gainKnob + Xml::control ("meterGainVert", "DISTORT_GAINMON", "min_dB='-60' max_dB='20'")
                   + "<EditorControl name='Graph' type='graph4' graphIndex='0'/>");
    EXPECT_GT (get<ZnMeterCtrl> (paramId ("DISTORT_GAINMON")).getProportion(), 0.0f);
    EXPECT_EQ (countSent (amp, ParamId::graphData1, ParamAction::query), 1);

    ASSERT_NE (unit.attachModifier (amp, gain, 7), 0);
    // The mark comes from the unit and not from an edit on the page, so it takes some time until
    // the page has noticed it.
    EXPECT_TRUE (runUntil ([&] { return get<KVSEffectParam> (gain).modifierEnabled; }));

    rightClick (get (gain));
    pumpMessages();
    ASSERT_EQ (host.modifierRequests.size(), 1u);
    EXPECT_EQ (host.modifierRequests[0].paramId, gain);
    // The label is the control's name in the layout, which the helper cuts from DISTORT_DRIVE.
    EXPECT_EQ (host.modifierRequests[0].label, "DRIVE");
}

TEST_F (ParameterPage, ItsLevelsWaitRatherThanFreezeOnTheLastReadingWhileNothingOfTheUnitComesThrough)
{
    // A graph's marker shows a live level as a meter does; here, the very same one.
    open (amp, Xml::control ("meterGainVert", "DISTORT_GAINMON", "min_dB='-60' max_dB='20'")
                   + "<EditorControl name='Graph' type='graph4' graphIndex='0' graphMarkerX='DISTORT_GAINMON'/>");
    auto& meter = get<ZnMeterCtrl> (paramId ("DISTORT_GAINMON"));
    auto& graph = *PageDisplay::ofKind<ZnGraphCtrl> (page.getBindings().getControls()).at (0);
    // The marker belongs to the curve's data and is separate from the graph's own waiting, which
    // concerns the curve.
    const auto markerShown = [&] { return graph.getDisplay().ensureCurve (0).showMarker; };
    const auto showLevels = [&]
    {
        // A live graph has no component effect set; one is expected below while the markers wait.
        // All the conditions must hold in the same look, so the run ends only when meter and
        // marker are live together.
        return ! meter.isWaiting() && meter.getProportion() > 0.0f && markerShown() && ! graph.areMarkersWaiting()
               && graph.getDisplay().getComponentEffect() == nullptr;
    };
    ASSERT_TRUE (runUntil (showLevels));

    for (const auto& [story, trouble] : { std::pair<const char*, sim::SimulatedUnit::LineNoise> { "every answer lost",
                                                                                                 { .dropped = 1 } },
                                          { "every answer damaged", { .damaged = 1 } } })
    {
        SCOPED_TRACE (story);
        unit.setLineNoise (trouble);
        // Waits for either display and then demands both, so a meter that gives up before the
        // marker, or after it, fails the checks that follow.
        EXPECT_TRUE (runUntil ([&] { return meter.isWaiting() || graph.areMarkersWaiting(); }));

        // As soon as they can't be believed, which is well before the unit is said not to answer.
        EXPECT_FALSE (hub.isUnanswered());
        EXPECT_TRUE (meter.isWaiting() && graph.areMarkersWaiting());
        // A waiting meter falls to zero and the marker vanishes. A bar left at its last height
        // would look like a live signal.
        EXPECT_EQ (meter.getProportion(), 0.0f);
        EXPECT_FALSE (markerShown());
        EXPECT_NE (graph.getDisplay().getComponentEffect(), nullptr);
        EXPECT_FALSE (graph.isWaiting()) << "the curve is still the unit's";

        unit.setLineNoise ({});
        EXPECT_TRUE (runUntil (showLevels));
    }
}

TEST_F (ParameterPage, ItsLevelDisplaysWaitAndShowAgainTogetherWhicheverReadingComesFirst)
{
    // Each display reads a level of its own, so their answers come one after another.
    open (amp, Xml::control ("meterGainVert", "DISTORT_GAINMON", "min_dB='-60' max_dB='20'")
                   + "<EditorControl name='Graph' type='graph4' graphIndex='0' graphMarkerX='BLOCK_LEVEL'/>");
    auto& meter = get<ZnMeterCtrl> (paramId ("DISTORT_GAINMON"));
    auto& graph = *PageDisplay::ofKind<ZnGraphCtrl> (page.getBindings().getControls()).at (0);
    const auto meterShows = [&] { return ! meter.isWaiting() && meter.getProportion() > 0.0f; };
    const auto graphShows = [&]
    { return graph.getDisplay().ensureCurve (0).showMarker && ! graph.areMarkersWaiting(); };
    ASSERT_TRUE (runUntil ([&] { return meterShows() && graphShows(); }));

    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE (round);
        auto ticksApart = 0;
        const auto together = [&]
        {
            ticksApart += meterShows() != graphShows() ? 1 : 0;
            return true;
        };

        unit.setLineNoise ({ .dropped = 1 });
        EXPECT_TRUE (runUntil ([&] { return together() && ! meterShows() && ! graphShows(); }));
        unit.setLineNoise ({});
        EXPECT_TRUE (runUntil ([&] { return together() && meterShows() && graphShows(); }));
        // Covers both directions, going to waiting and coming back. Even a single tick with one
        // display live and the other waiting makes the count greater than zero.
        EXPECT_EQ (ticksApart, 0);
    }
}

TEST_F (ParameterPage, SetsABarsValueInSeveralPresets)
{
    open (amp, Xml::control ("sliderExpert", "BLOCK_LEVEL"));
    // Moves the level by one step first, so the value to be copied is one made on this page.
    report (ParamId::level, stepDown);
    ASSERT_TRUE (sync());
    const auto level = unit.getParameter (amp, ParamId::level);

    {
        // The context menu looks at the modifier keys that are current when it opens. The setter
        // holds Shift down for this block only and puts the former keys back at its end.
        const juce::ScopedValueSetter shift (juce::ModifierKeys::currentModifiers,
                                             juce::ModifierKeys (juce::ModifierKeys::shiftModifier));
        get<KVSEffectParam> (ParamId::level).setChangeCode (contextMenu, true);
    }

    ASSERT_TRUE (prompts.chooseMenuItem ("Channel C..."));
    // Choosing the menu item must lead to a question first; the picker of presets may appear only
    // after it is answered with OK.
    EXPECT_FALSE (picker.isVisible());
    ASSERT_TRUE (prompts.press ("OK"));
    EXPECT_TRUE (tickUntil ([&] { return picker.isVisible(); }));

    // The change is built from the control and its current value, then applied directly to preset
    // 5 and channel 2, which is Channel C counted from 0. Reading channel 2 after selecting that
    // preset proves that it was stored there.
    const auto change = ValueCoding::makeBatchChange (get<KVSEffectParam> (ParamId::level),
                                                      *page.getCurrentValue (amp, ParamId::level));
    ASSERT_TRUE (device.batchSetParameter ({ 5 }, 2, change));
    ASSERT_TRUE (finish (Operation::batchSetParameter));
    unit.selectPreset (5);
    EXPECT_NEAR (unit.getParameter (amp, ParamId::level, 2), level, 0.01f);
}

TEST_F (ParameterPage, SetInMultiplePresetsWarnsOfAnEditTheUnitConfirmedOrMayHaveTakenBeforeAnyStatusSaysSo)
{
    open (amp, Xml::control ("sliderExpert", "BLOCK_LEVEL"));
    unit.setLatency (30);

    for (const auto answerIsLost : { false, true })
    {
        SCOPED_TRACE (answerIsLost ? "lost" : "confirmed");
        unit.selectPreset (0);
        ASSERT_TRUE (sync());
        settle();
        // The warning is only of interest if the editor has not already known of an edit before
        // this one.
        ASSERT_FALSE (device.isPresetEdited());

        // On a slow line the next status may be seconds away.
        device.setPollingSuspended (true);
        unit.setLineNoise ({ .dropped = answerIsLost ? 1.0 : 0.0 });
        get<KVSEffectParam> (ParamId::level).setChangeCode (stepDown);
        pumpMessages();
        // A lost answer ends with the time-out; a confirmation comes with the clock standing still.
        const auto ended = [&] { return page.getNumQueuedRequests() == 0 && ! device.isBusy(); };
        ASSERT_TRUE (answerIsLost ? runUntil (ended) : tickUntil (ended));
        unit.setLineNoise ({});
        ASSERT_TRUE (unit.getStatus().edited);
        // The unit's preset is edited in both cases, but the editor's status says so only after a
        // confirmation. In the lost case the warning must come although the status still calls the
        // preset unedited.
        ASSERT_EQ (device.getPresetStatus()->edited, ! answerIsLost);

        // A value in doubt is not set anywhere until it is read again. The read goes by the test clock, which runs far
        // ahead of the unit's own: at 30 ms the unit would answer every read after its time-out.
        if (answerIsLost)
            unit.setLatency (0);

        ASSERT_TRUE (runUntil ([&] { return ! get<KVSEffectParam> (ParamId::level).isWaiting(); }));

        {
            const juce::ScopedValueSetter shift (juce::ModifierKeys::currentModifiers,
                                                 juce::ModifierKeys (juce::ModifierKeys::shiftModifier));
            get<KVSEffectParam> (ParamId::level).setChangeCode (contextMenu, true);
        }

        // Earlier prompts are forgotten, so the warning that is looked for can only be the one
        // raised by this menu item.
        prompts.asked.clear();
        ASSERT_TRUE (prompts.chooseMenuItem ("Channel C..."));
        EXPECT_TRUE (prompts.wasShown ("your unsaved changes will be discarded"));
        EXPECT_TRUE (prompts.press ("Cancel"));
        // Cancel must end the matter there, without the picker that OK leads to.
        EXPECT_FALSE (picker.isVisible());
        device.setPollingSuspended (false);
    }
}

TEST_F (ParameterPage, OperationsThatLoadOtherPresetsAndComeBackShowWhatTheUnitHoldsOnceTheyHaveEnded)
{
    open (amp, gainKnob);

    // Both load each preset that they visit, and then the one they started from, as it is stored: what was edited in
    // it has gone.
    const std::pair<const char*, std::function<bool()>> visits[] = {
        { "batch",
          [&] {
              return device.batchSetParameter ({ 1 }, 0, { amp, bass, ParamAction::setNormalised, 0.3f });
          } },
        { "scene names", [&] { return device.listPresetAndSceneNames(); } },
    };

    for (const auto& [name, visit] : visits)
    {
        unit.selectPreset (0);
        // Read straight after the preset is loaded and before the edit, so it is the stored value,
        // the one the knob must show in the end.
        const auto stored = unit.getParameter (amp, gain);
        // Goes well away from the stored value, to 0.1 from 0.6 or to 0.9 from 0.4, so that the
        // two can't be confused within the tolerance of 0.01.
        unit.setParameter (amp, gain, stored > 0.5f ? 0.1f : 0.9f);
        ASSERT_TRUE (sync()) << name;
        settle();
        auto& knob = get<KVSRotaryKnob> (gain);
        ASSERT_NEAR (knob.getProportion(), unit.getParameter (amp, gain), 0.01f) << name;

        // While they visit the other presets, an edit would land on one of those and be lost with it.
        bool rested = false;
        ASSERT_TRUE (visit()) << name;
        ASSERT_TRUE (tickUntil (
            [&]
            {
                rested = rested || ! page.areControlsEnabled();
                return ! device.isBusy();
            }))
            << name;
        EXPECT_TRUE (rested) << name;
        ASSERT_NEAR (unit.getParameter (amp, gain), stored, 0.001f) << name;

        // From the first tick after the end on, the knob waits or shows the stored value.
        bool showedTheEdit = false;
        // The same kind of watch as for the bypass switch: waiting is accepted, the stored value
        // ends the run, and any other value shown as known counts as the lost edit.
        EXPECT_TRUE (runUntil (
            [&]
            {
                showedTheEdit =
                    showedTheEdit || (! knob.isWaiting() && std::abs (knob.getProportion() - stored) > 0.01f);
                return ! knob.isWaiting() && std::abs (knob.getProportion() - stored) < 0.01f;
            }))
            << name;
        EXPECT_FALSE (showedTheEdit) << name;
    }
}

TEST_F (ParameterPage, TheOutputPageSelectsTheAmpsChannelWhileThereIsAnAmp)
{
    // The page belongs to the output block, but its level control is tied to the amp by its effect
    // name. That is why the control is looked up with the amp's id below.
    open (EffectId::output1, Xml::control ("knob", "BLOCK_LEVEL", "effectName='ID_DISTORT1'"));
    auto& field = *findDescendant (page, "fieldChannels");
    // The last but one of the field's children is the button for channel index 2, as the unit's
    // channel confirms after the click.
    auto& third = *dynamic_cast<juce::Button*> (field.getChildren()[field.getNumChildComponents() - 2]);
    ASSERT_TRUE (field.isVisible());

    click (third);
    drain();
    ASSERT_TRUE (sync());
    EXPECT_EQ (unit.getChannel (amp), 2);
    EXPECT_TRUE (third.getToggleState());
    saveSnapshot (page, "page-output");

    // Emptying the slot takes the amp off the grid. The channel field and the control tied to the
    // amp must then be disabled, since they have no block left to act on.
    unit.setSlot (1, 0);
    ASSERT_TRUE (sync());
    EXPECT_FALSE (field.isEnabled());
    EXPECT_FALSE (get (ParamId::level, amp).isEnabled());
}

TEST_F (ParameterPage, TheRemotePanelsCurrentTabIsPolledLikeThePageItself)
{
    constexpr auto tempoController = paramId ("GLOBAL_TEMPO_CC");
    unit.setParameter (EffectId::global, tempoController, 21);
    openVariants (EffectId::global,
                  Xml::variant (Xml::page ({}, "name='MIDI/Remote'") + Xml::page ({}, "name='Other'")));
    // The page named MIDI/Remote is empty in the layout and shows a panel with tabs instead. A
    // controller on a tab that is not current is not found.
    EXPECT_EQ (page.findControl (EffectId::global, tempoController), nullptr);

    findDescendant<MidiRemotePanel> (page)->setCurrentTabIndex (1);
    settle();
    // The value was set on the unit before the page opened, so the text shows that a tab chosen
    // later has its parameters read like any others.
    EXPECT_EQ (get<QB7DropDownCtrl> (tempoController).getFieldText(), "21");
    EXPECT_EQ (get<QB7DropDownCtrl> (tempoController).getValueLabels()[2].text, "2");
    saveSnapshot (page, "page-remote");

    page.stepPage (true);
    // Leaving the page takes the whole panel away rather than hiding it.
    EXPECT_EQ (findDescendant<MidiRemotePanel> (page), nullptr);
}

TEST_F (ParameterPage, TheExpertPageBuildsWhenShownScrollsAndClosesByCommand)
{
    define (expertLayouts, amp,
            Xml::variant (Xml::page (Xml::control ("sliderExpert", "DISTORT_BASS")
                                         + Xml::control ("sliderExpert", "DISTORT_DRIVE", "positionExact='20,900'"),
                                     "name='Preamp'")
                          + Xml::page (gainKnob, "name='Power Amp'")));
    EffectExpertEditor expert (editorContext);
    // From here on the rig's ticks go to the expert page, and the standard page is no longer
    // ticked.
    onTick = [&] { expert.tick(); };
    commands.add (CommandId::leaveExpertEdit, "Leave", {}, [&] { expert.setVisible (false); });

    expert.setEffect (amp, true);
    // Choosing the effect while the page is not on the screen builds nothing; the controls come
    // with the showing.
    EXPECT_EQ (expert.findControl (amp, gain), nullptr);

    show (expert);
    // A received value is the sign that the page not only exists but has also been read from the
    // unit.
    ASSERT_TRUE (runUntil ([&] { return expert.findControl (amp, gain)->receiveCount > 0; }));
    // One control is placed at 900 from the top, so the scrolled view has to be taller than that
    // to hold it.
    EXPECT_GT (findDescendant (expert, "paramView")->getHeight(), 900);
    saveSnapshot (expert, "page-expert");

    // The button reaches the page through the registered command, which hides it. That goes by a
    // message, hence the pumping before the check.
    click (*findDescendant (expert, "btnClose"));
    pumpMessages();
    EXPECT_FALSE (expert.isVisible());
}

TEST (LayoutDocuments, OneThatIsMeantForSomethingElseIsRefused)
{
    const std::pair<const char*, const char*> cases[] = {
        { "<R name='Other' version='1'/>", "Invalid application name." },
        { "<R name='QB7-Edit' version='2'/>", "Invalid application version." },
        { "<R name='QB7-Edit' version='1'><Device model='20'/></R>", "Invalid firmware model." },
        { "<R name='QB7-Edit' version='1'><Device model='21' majorVersion='1'/></R>", "Invalid firmware version." },
        { "<R name='QB7-Edit' version='1'><Device model='21' majorVersion='0' minorVersion='7'/></R>", "" },
    };

    QB7EffectLayoutManager manager;

    // An empty message stands for success, as in the last case with model 21, major version 0 and
    // minor version 7. Each of the others differs from an accepted document in one attribute, so
    // it reaches the check that it is named for.
    for (const auto& [document, error] : cases)
        EXPECT_EQ (loadLayoutDocument (manager, document).getErrorMessage(), error);

    EXPECT_TRUE (loadLayoutDocument (manager, "<R").failed());
    // No text at all is a failure too, and not an empty layout.
    EXPECT_TRUE (loadLayoutDocument (manager, {}).failed());

    // The parser would never return from this one, and would overflow on the version.
    EXPECT_TRUE (loadLayoutDocument (manager, "<R name='QB7-Edit' version='1'><?x?> text</R>")
                     .getErrorMessage()
                     .contains ("processing instruction"));
    // This is the smallest 32-bit integer, which has no positive counterpart. It must be refused
    // like any other wrong version.
    EXPECT_EQ (loadLayoutDocument (manager, "<R name='QB7-Edit' version='-2147483648'/>").getErrorMessage(),
               "Invalid application version.");
}

TEST (LayoutDocuments, TheSkinThatWaitsForTheirParsingHearsOnceAlsoWhenATextIsRefused)
{
    constexpr auto good = "<R name='QB7-Edit' version='1'/>";
    const std::pair<LayoutTexts, std::array<bool, 2>> cases[] = {
        { { good, good }, { true, true } },
        { { "<R", good }, { false, true } },
        { { good, {} }, { true, false } },
        { { "<R name='Other' version='1'/>", "<R" }, { false, false } },
    };

    for (const auto& [texts, accepted] : cases)
    {
        QB7EffectLayoutManager standard, expert;
        int heard = 0;
        // The first text goes to the standard manager and the second to the expert one, and the
        // results come in the same order. A refusal of one must not keep the other from being
        // read, nor the callback from being called.
        const auto results = readBuiltInLayoutDocuments (standard, expert, texts, [&] { ++heard; });

        EXPECT_EQ (heard, 1) << texts[0] << " / " << texts[1];
        EXPECT_EQ (results[0].wasOk(), accepted[0]) << texts[0];
        EXPECT_EQ (results[1].wasOk(), accepted[1]) << texts[1];
    }
}

TEST (ValueCoding, TypedNumbersAndTheAnalysersBands)
{
    ParamStringList intervals;
    // Entries are matched by the number their text begins with: 5.7 finds 5TH at index 2 and 0
    // finds the entry at index 1.
    intervals.texts = { "-3", "0", "5TH" };

    // A number typed far beyond any int still finds the nearest end of the list.
    for (const auto& [typed, index] : { std::pair { 5.7f, 2.0f }, { 0.0f, 1.0f }, { 9.0f, 2.0f }, { 2.0f, 0.0f },
                                        { 1.0e30f, 2.0f }, { -1.0e30f, 0.0f } })
        EXPECT_EQ (ValueCoding::makeTypedChange (EffectId::pitch1, paramId ("PITCH_HARM2"), typed, &intervals).value,
                   index);

    // No list is given here, and the typed 3 becomes the value 2: this parameter is counted from 1
    // on the screen and from 0 in the unit.
    EXPECT_EQ (ValueCoding::makeTypedChange (EffectId::cab1, ParamId::cabType2, 3.0f, nullptr).value, 2.0f);
    // The text alone is given and the number is filled in from it: F sharp lies six semitones
    // above C, which counts as 0.
    EXPECT_EQ (ValueCoding::completeRecord ({ EffectId::pitch1, paramId ("PITCH_TONIC"), "F#" }).intValue, 6);

    // The first two bands are set to zero and to a negative power, neither of which has a
    // logarithm. Both must come out as height 0, while the large power in the rest reaches the
    // full height of 1.
    std::vector<float> powers (128, 1.0e6f);
    powers[0] = 0.0f;
    powers[1] = -1.0f;

    const auto heights = ValueCoding::toAnalyserHeights (powers, 40);
    ASSERT_EQ (heights.size(), 128u);
    EXPECT_EQ (std::vector (heights.begin(), heights.begin() + 3), (std::vector { 0.0f, 0.0f, 1.0f }));
    // The same 128 powers give 128 heights with 40 as the second argument but only 64 with 1, so
    // the number of bands shown depends on that argument too.
    EXPECT_EQ (ValueCoding::toAnalyserHeights (powers, 1).size(), 64u);
}

} // namespace
} // namespace qb7::test
