/*
 * Drives the modifier dialog against a simulated unit and checks both what the dialog shows and
 * what the unit receives or holds. The fixture puts an effect in slot 0 and leaves the dialog
 * closed; a test then opens it, either directly or through openAttached(), which attaches a
 * modifier first. Edits travel to the unit as messages and its values come back through polling,
 * so the tests wait on conditions instead of reading results at once. Several tests disturb this
 * path with an interceptor, latency, line noise or silence to see what the controls show
 * meanwhile.
 */
#include "DialogRig.h"
#include "controls/displays/ZnGraphCtrl.h"
#include "device/ops/Interceptors.h"
#include "device/link/GestureWatcher.h"
#include "editors/modifiers/ModifierDialog.h"
#include "widgets/dials/KVSRotaryKnob.h"
#include "widgets/text/KVSValueReadout.h"
#include "support/KnobWaits.h"

namespace qb7::test
{

struct Modifiers : DialogRig
{
    static constexpr uint16_t wah = 94, control = 15, resonance = 13, source = ParamId::modifierSource;
    // Values of the modifierSource parameter. Choosing "LFO A" in the list, for example, leaves 7
    // in it on the unit.
    static constexpr int pedal = 1, lfo = 7, sequencer = 10;

    Modifiers()
    {
        unit.setSlot (0, wah);
        sync();
        show (dialog);
        // Shown once and closed again, so that each test makes its own open() call and sees the
        // dialog's state from its first moment.
        dialog.closeDialog();
        onTick = [this] { dialog.tick(); };
    }

    void openAttached (int initialSource)
    {
        // Attached before the dialog opens, so the dialog has to learn of the modifier by asking
        // the unit.
        modifier = unit.attachModifier (wah, control, initialSource);
        dialog.open (wah, control, "Control");
        // MOD_MAX is disabled while no modifier is bound, so its being enabled marks the end of
        // the binding. A failed ASSERT leaves only this helper: the calling test carries on.
        ASSERT_TRUE (runUntil ([this] { return isEnabled (paramId ("MOD_MAX")); }));
        settle();
    }

    // findControl() returns null for a parameter that the current layout lacks, such as MOD_MIDPT
    // in the basic one, so this and knob() are only for parameters on show.
    bool isEnabled (uint16_t parameter) { return dialog.findControl (parameter)->asComponent()->isEnabled(); }
    KVSRotaryKnob& knob (uint16_t parameter) { return dynamic_cast<KVSRotaryKnob&> (*dialog.findControl (parameter)); }
    GraphCurve& curve() { return get<ZnGraphCtrl> (dialog).getDisplay().ensureCurve (0); }

    ModifierDialog dialog { editorContext };
    // Id of the modifier under test as the unit numbers it. 0 means none, as it does in
    // getModifier() and getModifierId().
    int modifier = 0;
};

TEST_F (Modifiers, ChoosingASourceAttachesAModifierAndChoosingNoneRemovesIt)
{
    dialog.open (wah, control, "Control");
    settle();
    EXPECT_EQ (textOf (dialog, "labelTitle"), "Edit Modifier: " + effectIdToName (wah) + " - Control");
    EXPECT_FALSE (isEnabled (paramId ("MOD_MAX")));
    EXPECT_FALSE (get (dialog, "btnSourceEdit").isVisible());
    saveSnapshot (dialog, "modifier-none");

    choose (dialog.findControl (source), "LFO A");
    // The knob, the 128 points of the curve and the marker are awaited together, because the
    // snapshot and the checks below need the dialog fully loaded.
    ASSERT_TRUE (runUntil (
        [this] { return isEnabled (paramId ("MOD_MAX")) && curve().getPointCount() == 128 && curve().showMarker; }));
    // Gives a wrongly repeated attach time to go out before the messages are counted, as the count
    // must be exactly 1.
    settle();
    modifier = unit.getModifier (wah, control);
    EXPECT_EQ (dialog.getModifierId(), modifier);
    EXPECT_EQ (unit.getParameter (modifier, source), lfo);
    EXPECT_EQ (countSent (wah, control, ParamAction::attachModifier), 1);
    EXPECT_EQ (countSent (modifier, 16001, ParamAction::showOnDevice), 1);
    EXPECT_EQ (get<RectTextButton> (dialog, "btnSourceEdit").getShownText(), "Edit LFO");
    saveSnapshot (dialog, "modifier-basic");

    choose (dialog.findControl (source), "None");
    // Removal counts as done only when the dialog itself has gone back to id 0. The unit's own
    // record is then checked separately.
    ASSERT_TRUE (runUntil ([this] { return dialog.getModifierId() == 0; }));
    EXPECT_EQ (unit.getModifier (wah, control), 0);
    EXPECT_FALSE (isEnabled (paramId ("MOD_MAX")));
    EXPECT_FALSE (curve().showMarker);
}

TEST_F (Modifiers, ItsPositionMarkerWaitsRatherThanFreezeWhileNothingOfTheUnitComesThrough)
{
    openAttached (lfo);
    auto& graph = get<ZnGraphCtrl> (dialog);
    // Both halves matter: a marker that is drawn but waiting does not follow the unit, and one
    // that is hidden has nothing to move.
    const auto markerMoves = [&] { return curve().showMarker && ! graph.areMarkersWaiting(); };
    ASSERT_TRUE (runUntil (markerMoves));

    unit.setLineNoise ({ .dropped = 1 });
    // Losing the unit's messages hides the marker but leaves the curve's 128 points in place: the
    // position goes stale at once, while the shape last read still holds.
    EXPECT_TRUE (runUntil ([&] { return graph.areMarkersWaiting(); }));
    EXPECT_FALSE (curve().showMarker);
    EXPECT_EQ (curve().getPointCount(), 128) << "the curve is still the unit's";

    unit.setLineNoise ({});
    EXPECT_TRUE (runUntil (markerMoves));
}

TEST_F (Modifiers, TheExpertLayoutEditsTheSameModifierAndTheCurveIsReadOnlyWhenItChanges)
{
    // A second modifier on another parameter of the same effect, with the same source. An edit
    // that went to the wrong one would leave the values checked below unchanged.
    unit.attachModifier (wah, resonance, pedal);
    openAttached (pedal);
    // Only the expert layout has this control, so finding it later also shows that the switch took
    // place.
    EXPECT_EQ (dialog.findControl (paramId ("MOD_MIDPT")), nullptr);

    click (get (dialog, "btnExpertMode"));
    ASSERT_TRUE (runUntil ([this] { return curve().getPointCount() == 128; }));
    settle();
    EXPECT_EQ (dialog.getFrame(), juce::Rectangle (391, 71, 756, 780));

    // Cleared after the layout has loaded, so that only the idle polling of the next settle() is
    // counted.
    unit.clearMessages();
    settle();
    // While nothing changes, the two stamps are the only queries allowed. With 6 queries of each,
    // for example, the total is 12 and 12 - 6 = 6 matches; a query of the curve or of a value
    // would raise the left side alone and break the equality.
    EXPECT_EQ (countSent (modifier, -1, ParamAction::query)
                   - countSent (modifier, ParamId::graphStamp1, ParamAction::query),
               countSent (modifier, ParamId::objectStamp, ParamAction::query));

    const auto before = curve().values;
    knob (paramId ("MOD_MIDPT")).setProportion (0.8f);
    // setProportion() only places the knob; the change code reports the new position as an edit.
    // The curve must then differ, since the unit's shape depends on the midpoint.
    knob (paramId ("MOD_MIDPT")).setChangeCode (PARAM_CHANGE_CODE::valueChanged, true);
    EXPECT_TRUE (runUntil ([&] { return curve().values != before; }));
    EXPECT_NEAR (unit.getParameter (modifier, paramId ("MOD_MIDPT")), 0.8f, 0.001f);

    auto& readout = *knob (paramId ("MOD_ATTACK")).getValueReadout();
    readout.showEditor();
    readout.getCurrentTextEditor()->setText ("250");
    // A request to close while a value is being typed must leave the dialog open and the text
    // editor alive, since Return is pressed in that same editor next.
    dialog.requestClose();
    ASSERT_TRUE (dialog.isVisible());
    // The typed text is converted on its way: "250" in the readout arrives at the unit as 0.25.
    pressKey (*readout.getCurrentTextEditor(), juce::KeyPress::returnKey);
    EXPECT_TRUE (
        runUntil ([&] { return std::abs (unit.getParameter (modifier, paramId ("MOD_ATTACK")) - 0.25f) < 0.001f; }));

    // The opposite direction: the value changes on the unit, with no edit in the dialog, and
    // polling has to bring it to the knob.
    unit.setParameter (modifier, paramId ("MOD_MAX"), 0.25f);
    EXPECT_TRUE (runUntil ([&] { return std::abs (knob (paramId ("MOD_MAX")).getProportion() - 0.25f) < 0.001f; }));
    settle();
    saveSnapshot (dialog, "modifier-expert");
}

TEST_F (Modifiers, TheSourceIsEditedOnTopAndEscapeClosesOneLayerAtATime)
{
    openAttached (lfo);
    auto& editor = dialog.getSourceEditor();

    // The LFO comes last because the checks after the loop use its page. Only the first entry
    // spells out std::pair: the element type is deduced from it and the braced entries convert to
    // it.
    for (const auto& [value, name] :
         { std::pair (sequencer, "Sequencer"), { 9, "ADSR" }, { 11, "Envelope" }, { lfo, "LFO" } })
    {
        editor.requestClose();
        unit.setParameter (modifier, source, (float) value);
        // The button opens the editor for the source that the dialog holds, so the click has to
        // wait until polling has brought the new source over.
        ASSERT_TRUE (runUntil ([&, id = value] { return dialog.findControl (source)->getControlValue() == id; }));
        click (get (dialog, "btnSourceEdit"));
        settle();
        EXPECT_EQ (textOf (editor, "labelTitle"), juce::String ("Controllers: ") + name);
        EXPECT_FALSE (editor.getPage().getBindings().getControls().empty());
        saveSnapshot (dialog, juce::String ("modifier-source-") + name);
    }

    auto* rate = editor.getPage().findControl (EffectId::controllers, paramId ("CONTROLLERS_LFO1FREQ"));
    const auto before = unit.getParameter (EffectId::controllers, rate->parameterId);
    rate->setChangeCode (PARAM_CHANGE_CODE::stepUp, true);
    EXPECT_TRUE (runUntil ([&] { return unit.getParameter (EffectId::controllers, rate->parameterId) > before; }));

    // Asking for a modifier from inside the source editor is refused with a message, and no
    // request may reach the host.
    rate->setChangeCode (PARAM_CHANGE_CODE::editModifier, true);
    EXPECT_TRUE (prompts.wasShown ("You are currently editing the controller Source of a Modifier."));
    EXPECT_TRUE (host.modifierRequests.empty());

    // Escape is pressed in the upper layer first. It must close the source editor alone; a second
    // press, in the dialog, closes that.
    pressKey (editor, juce::KeyPress::escapeKey);
    EXPECT_TRUE (dialog.isVisible() && ! editor.isVisible());
    pressKey (dialog, juce::KeyPress::escapeKey);
    EXPECT_FALSE (dialog.isVisible());
}

TEST_F (Modifiers, UntilTheUnitHasToldItsValuesEveryControlShowsThatItWaitsAndTakesNoEdit)
{
    using Waiting = KVSEffectParam::Waiting;
    constexpr auto maximum = paramId ("MOD_MAX");
    const std::array shown { paramId ("MOD_MIN"), maximum, paramId ("MOD_OFFVAL"), paramId ("MOD_RATE"),
                             paramId ("MOD_AUTOENGAGE") };

    // The unit says that the parameter has a modifier, and what drives it, but not yet what else it holds.
    modifier = unit.attachModifier (wah, control, lfo);
    // Holds back the answers to queries for the listed parameters and for the curve's stamp.
    // Returning nullopt leaves other messages to the unit's normal handling, so the modifier and
    // its source still become known. The captures are copies because the unit keeps the function
    // after this statement.
    unit.setInterceptor (
        [id = modifier, shown] (const sim::ReceivedMessage& message) -> std::optional<int>
        {
            if (message.effect == id && message.action == (int) ParamAction::query
                && (std::ranges::find (shown, message.parameter) != shown.end()
                    || message.parameter == ParamId::graphStamp1))
                return sim::SimulatedUnit::noAnswer;

            return std::nullopt;
        });
    dialog.open (wah, control, "Control");

    for (const auto parameter : shown)
        EXPECT_EQ (dialog.findControl (parameter)->getWaiting(), Waiting::forValue) << parameter;

    // Being enabled and having a value are separate states: the knob becomes enabled once the
    // modifier is bound, yet goes on waiting for its value.
    ASSERT_TRUE (tickUntil ([&] { return dialog.getModifierId() == modifier && isEnabled (maximum); }));

    for (const auto parameter : shown)
        EXPECT_EQ (dialog.findControl (parameter)->getWaiting(), Waiting::forValue) << parameter;

    EXPECT_EQ (get<ZnGraphCtrl> (dialog).getWaiting(), Waiting::forValue);

    auto& dial = knob (maximum);
    const auto centre = centreOf (dial);
    // Tries both ways of editing, by mouse and by step, while the value is unknown. Neither may
    // lead to a message.
    drag (dial, centre, centre.translated (0, 30));
    dial.setChangeCode (PARAM_CHANGE_CODE::stepUp, true);
    pumpMessages();

    unit.setInterceptor (nullptr);
    ASSERT_TRUE (runUntil (
        [&]
        {
            return std::ranges::none_of (shown, [&] (uint16_t parameter)
                                         { return dialog.findControl (parameter)->isWaiting(); });
        }));
    EXPECT_TRUE (runUntil ([&] { return ! get<ZnGraphCtrl> (dialog).isWaiting(); }));
    // Counted only after the unit has answered again, so an edit that was stored during the wait
    // and sent late would be caught as well.
    EXPECT_EQ (countSent (modifier, maximum, ParamAction::setNormalised), 0);
    EXPECT_EQ (countSent (modifier, maximum, ParamAction::stepUp), 0);
    EXPECT_NEAR (dial.getProportion(), unit.getParameter (modifier, maximum), 0.001f);
}

TEST_F (Modifiers, WithNoModifierTheControlsShowNothingAndDoNotWaitForIt)
{
    dialog.open (wah, control, "Control");
    // Straight after opening, the dialog cannot know whether there is a modifier, so the knob
    // waits. Once the source is known to be none, there is no value to wait for and the readout
    // stays empty.
    EXPECT_EQ (dialog.findControl (paramId ("MOD_MAX"))->getWaiting(), KVSEffectParam::Waiting::forValue);

    ASSERT_TRUE (runUntil ([this] { return ! dialog.findControl (source)->isWaiting(); }));
    EXPECT_FALSE (isEnabled (paramId ("MOD_MAX")));
    EXPECT_FALSE (dialog.findControl (paramId ("MOD_MAX"))->isWaiting());
    EXPECT_EQ (findDescendant<KVSValueReadout> (knob (paramId ("MOD_MAX")))->getText(), juce::String());
}

TEST_F (Modifiers, ALateAnswerAboutThePreviousParameterBindsNothing)
{
    // Only the first parameter has a modifier. Any id other than 0 at the end can therefore only
    // come from the late answer being taken for the second parameter.
    unit.attachModifier (wah, control, pedal);
    unit.setLatency (40);
    dialog.open (wah, control, {});
    dialog.tick();
    // The first query must have reached the unit before the dialog moves on, or there would be no
    // late answer to test.
    ASSERT_TRUE (waitUntil ([this] { return countSent (wah, control, ParamAction::queryModifier) == 1; }));

    dialog.closeDialog();
    dialog.open (wah, resonance, {});
    ASSERT_TRUE (tickUntil ([this] { return countSent (wah, resonance, ParamAction::queryModifier) == 1; }));
    unit.setLatency (0);
    settle();
    EXPECT_EQ (countSent (-1, 16001, ParamAction::showOnDevice), 0);
    EXPECT_EQ (dialog.getModifierId(), 0);
}

TEST_F (Modifiers, AValueThatADragHeldBackNeverLandsOnTheNextPreset)
{
    openAttached (lfo);
    constexpr auto maximum = paramId ("MOD_MAX");
    // Counts requests without their repeats. The unanswered edit may be asked again, and a plain
    // message count would take that for a second edit.
    const auto countEdits = [&] { return countRequestsSent (modifier, maximum, ParamAction::setNormalised); };
    auto& dial = knob (maximum);
    const auto centre = centreOf (dial);

    unit.clearMessages();
    unit.setInterceptor (intercept (modifier, maximum, ParamAction::setNormalised, sim::SimulatedUnit::noAnswer));
    drag (dial, centre, centre.translated (0, 20));
    pumpMessages();
    // The first edit is now at the unit, unanswered. The value of the second drag is held back
    // behind it, and this is the value that must not reach preset 1.
    ASSERT_TRUE (waitUntil ([&] { return countEdits() == 1; }));
    drag (dial, centre, centre.translated (0, 40));
    pumpMessages();

    // The list of presets stays open to clicks beside the dialog.
    device.changePreset (1, false);
    ASSERT_TRUE (tickUntil ([&] { return hasSeen (OperationStatus::changePresetStarted); }));
    // Answers come back only after the preset change has started. From here a held value would be
    // free to go out, so a count still at 1 shows that it was dropped.
    unit.setInterceptor (nullptr);
    ASSERT_TRUE (runUntil ([&] { return ! device.isBusy(); }));
    settle();
    EXPECT_EQ (countEdits(), 1);
}

TEST_F (Modifiers, AKnobLetGoOfWhileItsEditIsLateToBeAnsweredShowsThatItWaits)
{
    openAttached (lfo);
    constexpr auto maximum = paramId ("MOD_MAX");
    // The shared check is given the knob and two functions, which are evaluated when called:
    // whether the hub has nothing pending, and what the unit holds at that moment.
    test::expectAKnobLetGoOfWhileItsEditIsLateToWait (
        *this, knob (maximum), [&] { return hub.getPendingCount() == 0; },
        [&] { return unit.getParameter (modifier, maximum); });
}

TEST_F (Modifiers, ATypedValueTheUnitNeverConfirmsGivesWayToWhatItHolds)
{
    openAttached (lfo);
    constexpr auto maximum = paramId ("MOD_MAX");
    auto& readout = *findDescendant<KVSValueReadout> (knob (maximum));
    const auto before = readout.getText();
    const auto held = unit.getParameter (modifier, maximum);

    // Silent on this parameter, its reading again included.
    unit.setInterceptor (
        [id = modifier] (const sim::ReceivedMessage& message) -> std::optional<int>
        {
            if (message.effect == id && message.parameter == maximum)
                return sim::SimulatedUnit::noAnswer;

            return std::nullopt;
        });
    readout.showEditor();
    readout.getCurrentTextEditor()->setText ("7");
    pressKey (*readout.getCurrentTextEditor(), juce::KeyPress::returnKey);
    pumpMessages();
    ASSERT_TRUE (waitUntil ([&] { return countSent (modifier, maximum, ParamAction::setValue) == 1; }));

    // Written as the unit writes its values, and waiting for it.
    EXPECT_EQ (before, "10.00");
    // The typed "7" is shown in the unit's format as "7.00" before any answer, and the waiting
    // state marks it as unconfirmed.
    EXPECT_EQ (readout.getText(), "7.00");
    EXPECT_EQ (dynamic_cast<KVSEffectParam&> (knob (maximum)).getWaiting(), KVSEffectParam::Waiting::forAnswer);

    // With no word of the unit's own, it may hold either value: the knob waits for the read, showing neither.
    auto& binding = dynamic_cast<KVSEffectParam&> (knob (maximum));
    // The wait changes its kind from forAnswer to forValue when the edit is given up. The readout
    // is emptied because neither 7.00 nor 10.00 is known to be right, and the bubble must not
    // claim that the old value still holds.
    ASSERT_TRUE (runUntil ([&] { return binding.getWaiting() == KVSEffectParam::Waiting::forValue; }));
    EXPECT_EQ (readout.getText(), "");
    ASSERT_EQ (panels.bubbles.size(), 1);
    EXPECT_TRUE (panels.bubbles[0].startsWith ("The QB7 did not answer whether it took 7.00")) << panels.bubbles[0];
    EXPECT_FALSE (panels.bubbles[0].contains ("holds 10.00")) << panels.bubbles[0];
    EXPECT_EQ (unit.getParameter (modifier, maximum), held);

    // Once that read is lost too, the knob asks again until the unit answers.
    const auto lostAt = clock.nowMs() + SysExTransaction::defaultTimeoutMs + 1;
    ASSERT_TRUE (runUntil ([&] { return clock.nowMs() > lostAt; }));
    unit.setInterceptor (nullptr);
    EXPECT_TRUE (runUntil ([&] { return readout.getText() == before && ! binding.isWaiting(); }));
}

TEST_F (Modifiers, ASilentDeviceIsNotFlooded)
{
    openAttached (lfo);
    unit.setSilent (true);

    // 60 ticks of 34 ms make 2040 ms of silence. If each tick queued even one new request and none
    // expired, 60 would be pending; the limit is below 16.
    for (int i = 0; i < 60; ++i)
    {
        clock.advance (34);
        dialog.tick();
    }

    EXPECT_LT (hub.getPendingCount(), 16);
}

TEST_F (Modifiers, ASourceChosenWhileTheUnitIsSilentWaitsInSightAndIsThenForgottenWithAWord)
{
    // Until the unit has said whether the parameter has a modifier, "None" would be a guess.
    dialog.open (wah, control, "Control");
    EXPECT_EQ (dialog.findControl (source)->getWaiting(), KVSEffectParam::Waiting::forValue);
    ASSERT_TRUE (runUntil ([this] { return ! dialog.findControl (source)->isWaiting(); }));
    unit.setSilent (true);

    choose (dialog.findControl (source), "LFO A");
    // The source list is disabled while the attach is unanswered, so no second choice can be made
    // on top of the first.
    ASSERT_TRUE (runUntil ([this] { return ! isEnabled (source); }));

    // What the dialog holds is what it shows: the chosen source, waiting for the unit.
    EXPECT_EQ (dialog.findControl (source)->getControlValue(), lfo);
    EXPECT_EQ (dialog.findControl (source)->getWaiting(), KVSEffectParam::Waiting::forAnswer);

    ASSERT_TRUE (runUntil ([this] { return prompts.isShowing(); }));
    EXPECT_TRUE (prompts.wasShown ("did not answer"));
    EXPECT_TRUE (prompts.press ("OK"));
    // After the message is dismissed, the list can be used again and falls back to 0, "None", with
    // nothing left to wait for.
    EXPECT_TRUE (isEnabled (source));
    EXPECT_EQ (dialog.findControl (source)->getControlValue(), 0.0f);
    EXPECT_FALSE (dialog.findControl (source)->isWaiting());

    // A modifier that turns up later, attached on the unit itself, is not handed the forgotten choice.
    unit.setSilent (false);
    // Attached with source 1. If the dialog had kept the earlier choice, it would write 7 over it
    // once the modifier was bound.
    modifier = unit.attachModifier (wah, control, pedal);
    ASSERT_TRUE (runUntil ([this] { return dialog.getModifierId() == modifier; }));
    settle();
    EXPECT_EQ (unit.getParameter (modifier, source), pedal);
    EXPECT_EQ (dialog.findControl (source)->getControlValue(), (float) pedal);
}

TEST_F (Modifiers, AModifierAttachedWhileItsAnswerWasLostShowsOnceTheUnitAnswersAgain)
{
    dialog.open (wah, control, "Control");
    ASSERT_TRUE (runUntil ([this] { return ! dialog.findControl (source)->isWaiting(); }));
    unit.setLineNoise ({ .dropped = 1 });

    choose (dialog.findControl (source), "LFO A");
    ASSERT_TRUE (runUntil ([this] { return prompts.isShowing(); }));
    EXPECT_TRUE (prompts.wasShown ("did not answer whether it attached a modifier"));
    EXPECT_TRUE (prompts.press ("OK"));
    // The request got through and only the answer was lost: the unit has a modifier that the
    // dialog does not know of yet.
    ASSERT_NE (unit.getModifier (wah, control), 0);

    unit.setLineNoise ({});
    // No further choice is made here, so the dialog has to find the modifier by its own polling.
    ASSERT_TRUE (runUntil ([this] { return dialog.getModifierId() == unit.getModifier (wah, control); }));
}

} // namespace qb7::test
