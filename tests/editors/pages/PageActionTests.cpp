/*
 * Builds small effect pages from XML snippets, works their controls as a user would, and checks
 * what reaches the simulated unit and what the page shows in return. A test opens a page, presses,
 * types or reports a change, and lets the request queue run dry before it reads the unit.
 * Interceptors refuse chosen writes or leave them unanswered, to show how a failed action is told
 * and undone. Prompts, bubbles, overlays and host requests are recorded by the rig, so a test can
 * also check that nothing was asked or opened.
 */
#include "PageRig.h"

#include "controls/displays/ZnMeterCtrl.h"
#include "controls/dropdowns/QB7DropDownCtrl.h"
#include "device/ops/Interceptors.h"
#include "editors/pages/PageDisplay.h"
#include "widgets/lists/KvsScrollableListCtrl.h"
#include "widgets/text/KVSLabelComponent.h"
#include "widgets/text/KVSValueReadout.h"

namespace qb7::test
{
namespace
{

using enum PARAM_CHANGE_CODE;

constexpr auto cab = EffectId::cab1, patch = EffectId::patchControl, controllers = EffectId::controllers;

struct PageActions : testing::Test, PageRig
{
    // Clicks the control of this id and drains what the click queued, so a check can read the unit
    // straight after it. Tests that need to see a write still on its way click by themselves
    // instead.
    void press (uint16_t id)
    {
        click (get (id));
        drain();
    }

    /** Types into a readout's field and presses Return, as the user does. */
    void type (KVSValueReadout& readout, const juce::String& text)
    {
        // The field's text editor is there to be filled once showEditor() has been called, so this
        // comes first.
        readout.showEditor();
        readout.getCurrentTextEditor()->setText (text);
        pressKey (*readout.getCurrentTextEditor(), juce::KeyPress::returnKey);
        drain();
    }
};

TEST_F (PageActions, ACabinetChosenInThePickerIsPlayedAndNamed)
{
    device.refreshCabinetNames();
    ASSERT_TRUE (finish (Operation::refreshCabinetNames));
    open (cab, Xml::control ("readoutCabNumber", "CABINET_TYPE2") + Xml::control ("dropdownCabBank", "CABINET_BANK2")
                   + Xml::control ("labelCabName", "CABINET_NAME2")
                   + Xml::control ("btnSquare", "CABINET_PICKER3", "offsetX='200'"));

    // The picker button for cabinet 3 is on the page too, but pressing it must leave the picker
    // hidden; the cabinet name is what opens it.
    press (paramId ("CABINET_PICKER3"));
    EXPECT_FALSE (picker.isVisible());

    press (paramId ("CABINET_NAME2"));
    ASSERT_TRUE (picker.isVisible());
    saveSnapshot (window, "page-cab-picker");

    // With the pushpin pressed, the picker outlasts a choice, which the loop relies on to pick
    // twice from the same list.
    click (*findDescendant (picker, "btnPushpin"));
    pumpMessages();
    device.refreshCabinetNames();
    ASSERT_TRUE (finish (Operation::refreshCabinetNames));

    for (const auto slot : { 5, 9 })
    {
        // One millisecond past choiceDelayMs, so that the picker's delay is over before the next
        // cell is clicked.
        clock.advance (PickerWindow::choiceDelayMs + 1);
        click (*picker.getList()->findCellById (slot));
        settle();
        EXPECT_EQ (unit.getParameter (cab, ParamId::cabType2), (float) slot);
        EXPECT_TRUE (get<KVSLabelComponent> (paramId ("CABINET_NAME2"))
                         .getText()
                         .containsIgnoreCase (unit.getCabinetName (slot)));
        ASSERT_TRUE (picker.isVisible());
    }

    // The bank lands and the number is refused: the cabinet that plays is one that nobody chose.
    EXPECT_FALSE (prompts.wasShown ("did not finish"));
    // Just the write of the number is intercepted, so the bank still goes through and the choice
    // ends half done. The check before it makes sure that the two good choices raised no such
    // prompt.
    unit.setInterceptor (intercept (cab, ParamId::cabType2, ParamAction::setValue));
    clock.advance (PickerWindow::choiceDelayMs + 1);
    click (*picker.getList()->findCellById (12));
    settle();
    EXPECT_TRUE (prompts.wasShown ("Cabinet choice did not finish"));
    unit.setInterceptor (nullptr);

    // A page that turns to another effect closes the picker, pinned or not, since its choices
    // belong to the cabinet page.
    page.setEffect (EffectId::amp1, false);
    EXPECT_FALSE (picker.isVisible());
}

TEST_F (PageActions, OnlyAClickOnTheCabinetNameOpensThePicker)
{
    device.refreshCabinetNames();
    ASSERT_TRUE (finish (Operation::refreshCabinetNames));
    unit.setParameter (cab, ParamId::cabBank1, (float) CabBank::user);
    unit.setParameter (cab, ParamId::cabType1, 7);
    open (cab, Xml::control ("dropdownCabBank", "CABINET_BANK1") + Xml::control ("readoutCabNumber", "CABINET_TYPE1")
                   + Xml::control ("labelCabName", "CABINET_NAME1"));
    auto& name = get (paramId ("CABINET_NAME1"));

    // Three ways out of the right-click menu: closing it, or taking either item and then picking
    // no file. None may open the picker, and the cabinet set above has to be kept.
    for (const auto* step : { "dismissed", "Import Cab...", "Export Cab..." })
    {
        SCOPED_TRACE (step);
        rightClick (name);
        drain();
        ASSERT_TRUE (juce::String (step) == "dismissed" ? prompts.dismissMenu() : prompts.chooseMenuItem (step));
        settle();
        EXPECT_FALSE (picker.isVisible());
        // An empty choice answers the file dialog, so import and export end without a file.
        prompts.pickFiles ({});
    }

    EXPECT_EQ (unit.getParameter (cab, ParamId::cabType1), 7.0f);

    press (paramId ("CABINET_NAME1"));
    EXPECT_TRUE (picker.isVisible());
}

TEST_F (PageActions, ATypedCabinetNumberAndItsNameWaitTogetherAndGoBackTogether)
{
    using Waiting = KVSEffectParam::Waiting;
    device.refreshCabinetNames();
    ASSERT_TRUE (finish (Operation::refreshCabinetNames));
    unit.setParameter (cab, ParamId::cabBank1, (float) CabBank::user);
    // Slots count from 0 and the readout from 1: slot 18 shows as 19, and the 25 typed below means
    // slot 24.
    unit.setParameter (cab, ParamId::cabType1, 18);
    open (cab, Xml::control ("dropdownCabBank", "CABINET_BANK1") + Xml::control ("readoutCabNumber", "CABINET_TYPE1")
                   + Xml::control ("labelCabName", "CABINET_NAME1"));

    auto& number = get<KVSEffectParam> (ParamId::cabType1);
    auto& name = get<KVSLabelComponent> (paramId ("CABINET_NAME1"));
    const auto nameOf = [&] (int slot) { return device.getNameListEntry (CabBank::user, slot).name; };
    ASSERT_EQ (number.getValueText(), "19");
    ASSERT_EQ (name.getText(), nameOf (18));

    unit.setInterceptor (intercept (cab, ParamId::cabType1, ParamAction::setValue, sim::SimulatedUnit::noAnswer));
    // Typed by hand and not through type(), which would drain the queue: the waiting state has to
    // be seen before the unanswered write is given up.
    auto& readout = *findDescendant<KVSValueReadout> (get (ParamId::cabType1));
    readout.showEditor();
    readout.getCurrentTextEditor()->setText ("25");
    pressKey (*readout.getCurrentTextEditor(), juce::KeyPress::returnKey);
    pumpMessages();
    ASSERT_TRUE (waitUntil ([&] { return countSent (cab, ParamId::cabType1, ParamAction::setValue) == 1; }));

    // Never the number of one cabinet beside the name of another: both are the typed one's, and both wait.
    EXPECT_EQ (number.getValueText(), "25");
    EXPECT_EQ (number.getWaiting(), Waiting::forAnswer);
    EXPECT_EQ (name.getText(), nameOf (24));
    EXPECT_EQ (name.getWaiting(), Waiting::forAnswer);

    // Once the write has timed out, the old number and the old name must both be back, and one
    // bubble tells the user which value is in doubt.
    ASSERT_TRUE (runUntil ([&] { return page.getNumQueuedRequests() == 0 && ! number.isWaiting(); }));
    EXPECT_EQ (number.getValueText(), "19");
    EXPECT_EQ (name.getText(), nameOf (18));
    EXPECT_FALSE (name.isWaiting());
    // One bubble for the pair: the name that went back along with the number raises none of its
    // own.
    ASSERT_EQ (panels.bubbles.size(), 1);
    EXPECT_TRUE (panels.bubbles[0].startsWith ("The QB7 did not answer whether it took 25")) << panels.bubbles[0];
}

TEST_F (PageActions, CopyToCab2ChangesCabinet2AndMutingDimsOnlyOne)
{
    constexpr auto lowCut1 = paramId ("CABINET_LOCUT1"), lowCut2 = paramId ("CABINET_LOCUT2");
    unit.setParameter (cab, lowCut1, 120.0f);
    unit.setParameter (cab, ParamId::cabType1, 7);
    open (cab, Xml::control ("labelMenuArrow", "CABINET_COPY_MENU1") + Xml::control ("btnMute", "CABINET_MUTE1")
                   + Xml::control ("knob", "CABINET_PAN1") + Xml::control ("knob", "CABINET_PAN2"));

    press (paramId ("CABINET_COPY_MENU1"));
    ASSERT_TRUE (prompts.chooseMenuItem ("Copy to Cab 2"));
    drain();
    // The cuts travel as normalised values, so they are compared within half a unit; the cabinet
    // number is compared exactly. Cabinet 1 is checked as well, since a copy must leave its source
    // as it was.
    EXPECT_NEAR (unit.getParameter (cab, lowCut1), 120.0f, 0.5f);
    EXPECT_NEAR (unit.getParameter (cab, lowCut2), 120.0f, 0.5f);
    EXPECT_EQ (unit.getParameter (cab, ParamId::cabType2), 7.0f);
    // The copy is counted over all parameters of the block: 11 normalised writes, no more, so a
    // parameter added to the copy changes this number.
    EXPECT_EQ (countSent (cab, -1, ParamAction::setNormalised), 11);

    press (paramId ("CABINET_MUTE1"));
    settle();
    EXPECT_LT (get (paramId ("CABINET_PAN1")).getAlpha(), 0.6f);
    EXPECT_EQ (get (paramId ("CABINET_PAN2")).getAlpha(), 1.0f);
}

TEST_F (PageActions, TheMicrophoneMovesBothItsParametersAndAlignStaysInTheEditor)
{
    constexpr auto across = paramId ("CABINET_TAVIK_R1"), distance = paramId ("CABINET_TAVIK_Z1"),
                   align = paramId ("CABINET_ALIGN_BTN");
    open (cab, Xml::control ("btnCabAlign", "CABINET_ALIGN_BTN", "btnToggle='true'")
                   + Xml::control ("knob", "CABINET_PAN1",
                                   "controllingParamName='CABINET_ALIGN_BTN' controllingParamValue='1'")
                   + Xml::control ("tavikControl", "CABINET_TAVIK_R1", "secondaryParameterName='CABINET_TAVIK_Z1'"));

    const std::pair before { unit.getParameter (cab, across), unit.getParameter (cab, distance) };
    auto& microphone = get<KVSEffectParam> (across);
    // Both positions are put into the one control first; a single report under the first
    // parameter's id must then write the two of them to the unit.
    microphone.showRecord ({ cab, across, {}, 0.83f });
    microphone.showRecord ({ cab, distance, {}, 0.71f });
    report (across, valueChanged);
    EXPECT_NE (unit.getParameter (cab, across), before.first);
    EXPECT_NE (unit.getParameter (cab, distance), before.second);

    report (across, resetToDefault);
    // A reset reported for the first parameter has to move the second one too, away from the 0.71
    // given above.
    EXPECT_NE (microphone.getSecondaryProportion(), 0.71f);

    // The button is pressed twice, on and then off. The pan knob is tied to it by
    // controllingParamName, so it appears and disappears with a value that the unit is never told.
    for (const auto on : { true, false })
    {
        press (align);
        EXPECT_EQ (get<juce::Button> (align).getToggleState(), on);
        EXPECT_EQ (get (paramId ("CABINET_PAN1")).isVisible(), on);
    }

    EXPECT_EQ (unit.countParameterMessages (cab, align, -1), 0);
}

TEST_F (PageActions, TheAmpsEqualiserDimsWhileOffAndTheInputMeterMoves)
{
    constexpr uint16_t equaliserOn = 133, band = paramId ("DISTORT_EQ8");
    const auto names = getParameterNames (BlockType::amp);
    // Page XML names parameters by text, so the name for id 133 is looked up in the amp's list.
    // The result is dereferenced unchecked: the id has to be in that list.
    open (EffectId::amp1, Xml::control ("toggle", std::ranges::find (names, equaliserOn, &ParameterName::id)->name)
                              + Xml::control ("slider", "DISTORT_EQ8"));

    for (const auto on : { false, true })
    {
        unit.setParameter (EffectId::amp1, equaliserOn, on ? 1.0f : 0.0f);
        settle();
        EXPECT_EQ (get (band).getAlpha() > 0.9f, on);
    }

    open (EffectId::input1, Xml::control ("meterGainInput", "INPUT_METERS", "min_dB='-90' max_dB='0'"));
    // The meter fills from polls, so the test waits for a reading above the bottom of its range
    // instead of checking at once.
    EXPECT_TRUE (runUntil ([&] { return get<ZnMeterCtrl> (paramId ("INPUT_METERS")).getProportion() > 0.0f; }));
}

TEST_F (PageActions, TheAmpsSwitchesLockAndSwapItsControls)
{
    constexpr auto amp = EffectId::amp1;
    constexpr auto presence = paramId ("DISTORT_PRESENCE"), feedback = paramId ("DISTORT_BETA"),
                   highCut = paramId ("DISTORT_PAHICUT"), curve = paramId ("DISTORT_SPKRMODEL"),
                   autoCurve = paramId ("DISTORT_AUTO_SPKR_Z");

    const auto row = Xml::control ("knob", "DISTORT_PRESENCE") + Xml::control ("knob", "DISTORT_PAHICUT")
                     + Xml::control ("knob", "DISTORT_BETA") + Xml::control ("dropdown1", "DISTORT_SPKRMODEL")
                     + Xml::control ("toggle", "DISTORT_AUTO_SPKR_Z");
    openVariants (amp, Xml::variant (Xml::page (row, "pageNum='1'")));

    // On, off and on again, so that each switch is seen working both ways. Feedback above 0 shows
    // presence and hides the high cut, and at 0 they change places; the automatic curve disables
    // the curve list without hiding it.
    for (const auto on : { true, false, true })
    {
        unit.setParameter (amp, feedback, on ? 0.5f : 0.0f);
        unit.setParameter (amp, autoCurve, on ? 1.0f : 0.0f);
        settle();
        EXPECT_EQ (get (presence).isVisible(), on);
        EXPECT_EQ (get (highCut).isVisible(), ! on);
        EXPECT_EQ (get (curve).isEnabled(), ! on);
    }
}

TEST_F (PageActions, TheSceneSyncControllerIsBlankWithoutAChannel)
{
    constexpr auto channel = paramId ("GLOBAL_SCENESYNC_CH"), controller = paramId ("GLOBAL_SCENESYNC_CC");
    open (EffectId::global,
          Xml::control ("dropdown1", "GLOBAL_SCENESYNC_CC") + Xml::control ("dropdown1", "GLOBAL_SCENESYNC_CH"));

    for (const auto on : { false, true, false })
    {
        // 0 stands for no channel here: the controller list is then disabled and its field empty,
        // although its value on the unit is not touched. With channel 3 the field shows 34 again.
        unit.setParameter (EffectId::global, channel, on ? 3.0f : 0.0f);
        settle();
        EXPECT_EQ (get (controller).isEnabled(), on);
        EXPECT_EQ (get<QB7DropDownCtrl> (controller).getFieldText(), on ? "34" : "");
    }
}

TEST_F (PageActions, SceneMidiButtonsActOnceAndNotOnFocus)
{
    unit.setParameter (patch, 64, 12);
    unit.setParameter (patch, 69, 30);
    open (patch, Xml::control ("btnRectangle", "PATCH_SCENE_MIDI_CLEAR")
                     + Xml::control ("btnMidiTest", "PATCH_SCENE_3_MIDI_EXEC_2")
                     + Xml::control ("labelMenuArrow", "PATCH_SCENE_1_MIDI_MENU")
                     + Xml::control ("labelMenuArrow", "PATCH_SCENE_2_MIDI_MENU")
                     + Xml::control ("dropdown1", "PATCH_SCENE_1_MIDI_MSG_1"));
    unit.clearMessages();

    // A report of the clicked code alone must not clear anything. The real press at the end of the
    // test is what sends the 48 resets.
    report (paramId ("PATCH_SCENE_MIDI_CLEAR"), clicked);
    EXPECT_EQ (countSent (patch, -1, ParamAction::setDefault), 0);

    // One press has to give exactly one write; a second would make the unit send its message
    // twice.
    press (131);
    ASSERT_EQ (countSent (patch, 112, ParamAction::setValue), 1);
    const auto messages = unit.getMessages();
    EXPECT_EQ (std::ranges::find (messages, 112, &sim::ReceivedMessage::parameter)->dataAsFloat(), 258.0f);

    // Copy from the first scene's menu, then Paste in the second's. The 12 at parameter 64 has to
    // arrive at 68, while the 30 already at 69 stays.
    for (const auto& [menu, item] : { std::pair { 138, "Copy" }, { 139, "Paste" } })
    {
        press ((uint16_t) menu);
        ASSERT_TRUE (prompts.chooseMenuItem (item));
        drain();
    }

    EXPECT_EQ (unit.getParameter (patch, 68), 12.0f);
    EXPECT_EQ (unit.getParameter (patch, 69), 30.0f);

    press (paramId ("PATCH_SCENE_MIDI_CLEAR"));
    EXPECT_EQ (countSent (patch, -1, ParamAction::setDefault), 48);
}

TEST_F (PageActions, TheSequencerTabOpensItsDialogAndLeavesThePageOnTheTabItCameFrom)
{
    openVariants (
        controllers,
        Xml::variant (Xml::page (Xml::control ("knob", "CONTROLLERS_LFO1FREQ"), "pageNum='0' name='LFO'")
                          + Xml::page (Xml::control ("knob", "CONTROLLERS_SEQSTAGES"), "pageNum='1' name='Sequencer'")
                          + Xml::page (Xml::control ("knob", "CONTROLLERS_LFO1DEPTH"), "pageNum='2' name='ADSR'"),
                      "name='Controllers'"));
    ASSERT_EQ (page.getPages().getSelectedSlot(), 0);

    // However the dialog is closed after this, the page behind it has its own controls and tab to show.
    page.selectPage (1);
    EXPECT_EQ (host.sequencerOpenings, 1);
    EXPECT_EQ (page.getPages().getSelectedSlot(), 0);
    EXPECT_NE (page.findControl (controllers, paramId ("CONTROLLERS_LFO1FREQ")), nullptr);
    EXPECT_EQ (page.findControl (controllers, paramId ("CONTROLLERS_SEQSTAGES")), nullptr);

    // Asking for the tab again opens the dialog again: the first opening left the selection at 0,
    // so the page does not take the tab for one already shown.
    page.selectPage (1);
    EXPECT_EQ (host.sequencerOpenings, 2);

    // Stepping through the pages by keys passes the tab once it has opened the dialog, either way round.
    for (const auto forward : { true, false })
    {
        SCOPED_TRACE (forward);
        // Starts at one end and steps twice. The first step lands on the sequencer tab and opens
        // the dialog, the second goes on past it: 0 to 2 forwards, 2 to 0 backwards. With the two
        // openings above that makes 4.
        page.selectPage (forward ? 0 : 2);
        page.stepPage (forward);
        page.stepPage (forward);
        EXPECT_EQ (page.getPages().getSelectedSlot(), forward ? 2 : 0);
    }

    EXPECT_EQ (host.sequencerOpenings, 4);
}

TEST_F (PageActions, TheSequencerDimsUnusedStepsAndSetsThemAll)
{
    const auto row = Xml::control ("readoutValueFloat", "CONTROLLERS_SEQ_VAL_ALL")
                     + Xml::control ("btnRectangle", "CONTROLLERS_SEQ_SET_ALL")
                     + Xml::control ("knob", "CONTROLLERS_SEQSTAGES") + Xml::control ("sliderMiniA", "CONTROLLERS_SEQ8")
                     + Xml::control ("sliderMiniA", "CONTROLLERS_SEQ9");
    openVariants (controllers, Xml::variant (Xml::page (row, "name='Sequencer'"), "name='Controllers'"));
    // Even as the sole page of its variant, the sequencer goes to the dialog and leaves the page
    // without controls. showFixedPage() is the way to have the controls built here.
    EXPECT_EQ (host.sequencerOpenings, 1);
    EXPECT_TRUE (page.getBindings().getControls().empty());

    page.showFixedPage (controllers, "Controllers", "Sequencer");
    settle();
    // Step 8 is the last one in use and step 9 the first beyond it, so the pair marks the edge
    // where dimming begins.
    EXPECT_EQ (get (paramId ("CONTROLLERS_SEQ8")).getAlpha(), 1.0f);
    EXPECT_LT (get (paramId ("CONTROLLERS_SEQ9")).getAlpha(), 0.7f);

    auto& readout = get<KVSValueReadout> (paramId ("CONTROLLERS_SEQ_VAL_ALL"));
    EXPECT_EQ (readout.getText(), "0");

    // What is not a number leaves the field and the steps as they were; a percentage beyond the ends is held to them.
    const struct
    {
        const char* typed;
        const char* shown;
        float set;
    } cases[] = { { "50", "50", 0.5f },  { "-", "50", 0.5f },    { ".", "50", 0.5f },       { "abc", "50", 0.5f },
                  { "-20", "50", 0.5f }, { "150", "100", 1.0f }, { "12.5", "12.5", 0.125f } };

    // The rows build on each other and must keep their order: after 50, the entries that are
    // turned down show 50 and set 0.5 again. The field holds a percentage and the unit a fraction,
    // so 12.5 is written as 0.125, and 150 is held to 100 and written as 1.
    for (const auto& [typed, shown, set] : cases)
    {
        SCOPED_TRACE (typed);
        type (readout, typed);
        EXPECT_EQ (readout.getText(), shown);

        press (paramId ("CONTROLLERS_SEQ_SET_ALL"));

        for (auto step = ParamId::firstSequencerStep; step <= ParamId::lastSequencerStep; ++step)
            EXPECT_NEAR (unit.getParameter (controllers, step), set, 0.001f);
    }
}

TEST_F (PageActions, ThePitchScaleSetsAllItsShiftsOnlyFromANumber)
{
    constexpr auto pitch = EffectId::pitch1;
    const auto first = paramId ("PITCH_CUSTOMSHIFT1_1"), last = paramId ("PITCH_CUSTOMSHIFT1_12");
    open (pitch, Xml::control ("readoutValueFloat", "PITCH_SCALE_VAL_ALL1")
                     + Xml::control ("btnRectangle", "PITCH_SCALE_SET_ALL1")
                     + Xml::control ("knob", "PITCH_CUSTOMSHIFT1_1") + Xml::control ("knob", "PITCH_CUSTOMSHIFT1_12"));

    auto& readout = get<KVSValueReadout> (paramId ("PITCH_SCALE_VAL_ALL1"));

    // Takes the latest write of a shift, because the log is not cleared between rows and earlier
    // ones are still in it. If none was sent the result is empty, which equals no number and fails
    // the check.
    const auto lastSetTo = [&] (int shift)
    {
        std::optional<float> value;

        for (const auto& message : unit.getMessages())
            if (message.effect == pitch && message.parameter == shift && message.action == (int) ParamAction::setValue)
                value = message.dataAsFloat();

        return value;
    };

    // A sign or a point alone is no shift of 0, and leaves the field and the shifts as they were.
    const struct
    {
        const char* typed;
        const char* shown;
        float set;
    } cases[] = { { "3", "3", 3.0f }, { "-", "3", 3.0f }, { ".", "3", 3.0f }, { "-2", "-2", -2.0f } };

    // As with the sequencer, a row that is turned down leaves the value of the row before: after
    // 3, a lone minus sign keeps 3 in the field, and the button sends 3 again.
    for (const auto& [typed, shown, set] : cases)
    {
        SCOPED_TRACE (typed);
        type (readout, typed);
        EXPECT_EQ (readout.getText(), shown);

        press (paramId ("PITCH_SCALE_SET_ALL1"));

        for (const auto shift : { first, last })
            EXPECT_EQ (lastSetTo (shift), set);
    }
}

TEST_F (PageActions, AnActionOfManyWritesThatDidNotAllLandSaysWhichDidNot)
{
    const auto row = Xml::control ("readoutValueFloat", "CONTROLLERS_SEQ_VAL_ALL")
                     + Xml::control ("btnRectangle", "CONTROLLERS_SEQ_SET_ALL");
    openVariants (controllers, Xml::variant (Xml::page (row, "name='Sequencer'"), "name='Controllers'"));
    page.showFixedPage (controllers, "Controllers", "Sequencer");
    settle();

    const auto pressAndWait = [this] (uint16_t id)
    {
        click (get (id));
        pumpMessages();
        // Waits until the queue is empty, however many writes have to time out first. The tick
        // after it gives the page a turn once the last result is in, before the prompts are
        // checked.
        ASSERT_TRUE (runUntil ([this] { return page.getNumQueuedRequests() == 0; }));
        tick();
    };

    pressAndWait (paramId ("CONTROLLERS_SEQ_SET_ALL"));
    EXPECT_FALSE (prompts.wasShown ("did not finish")) << "all of them landed";

    // The first three steps are met with silence, as when the cable is pulled for a moment, and one is refused.
    unit.setInterceptor (
        [] (const sim::ReceivedMessage& message) -> std::optional<int>
        {
            const auto step = message.parameter - ParamId::firstSequencerStep;

            // The step is worked out from the parameter number alone, so it means something just
            // for value writes to the controllers; other messages are let through before it is
            // used.
            if (message.effect != controllers || message.action != (int) ParamAction::setValue)
                return std::nullopt;

            // Steps count from 0 here and from 1 in the prompt: 0 to 2 get no answer and 9 is
            // refused, which makes 4 failures, named Sequencer 1, 2, 3 and 10.
            return step < 3 ? std::optional (sim::SimulatedUnit::noAnswer)
                            : step == 9 ? std::optional (refusal) : std::nullopt;
        });
    pressAndWait (paramId ("CONTROLLERS_SEQ_SET_ALL"));
    EXPECT_TRUE (prompts.wasShown ("did not finish"));
    EXPECT_TRUE (prompts.wasShown ("4 of the 32"));
    EXPECT_TRUE (prompts.wasShown ("Sequencer 1, Sequencer 2, Sequencer 3, Sequencer 10."));
    unit.setInterceptor (nullptr);

    // A lone edit that times out stays as quiet as ever.
    unit.setInterceptor (intercept (controllers, ParamId::firstSequencerStep, ParamAction::setValue,
                                    sim::SimulatedUnit::noAnswer));
    // The prompts asked so far are counted first, since the failed action above has already added
    // its own.
    const auto alertsBefore = prompts.asked.size();
    page.setParameter ({ controllers, ParamId::firstSequencerStep, ParamAction::setValue, 0.2f }, false, nullptr);
    ASSERT_TRUE (runUntil ([this] { return page.getNumQueuedRequests() == 0; }));
    tick();
    EXPECT_EQ (prompts.asked.size(), alertsBefore);
}

TEST_F (PageActions, AListedModifierIsDescribedAndOpensItsParameter)
{
    constexpr auto gain = paramId ("DISTORT_DRIVE");
    const auto modifier = (uint16_t) unit.attachModifier (EffectId::amp1, gain, 7);
    // A modifier's name carries its effect id less 2, so ID_MODIFIER16 is effect 18, the one
    // clicked below beside the attached modifier.
    open (controllers,
          Xml::control ("labelModifier", "MOD_CTRLID", "effectName='ID_MODIFIER" + juce::String (modifier - 2) + "'")
              + Xml::control ("labelModifier", "MOD_CTRLID", "effectName='ID_MODIFIER16' offsetY='100'"));
    EXPECT_TRUE (get<KVSLabelComponent> (ParamId::modifierSource, modifier).getText().contains ("Amp"));

    // Both labels are clicked, but one request is expected: the modifier that is attached to
    // nothing has no parameter to open.
    for (const auto id : { (uint16_t) 18, modifier })
        click (get (ParamId::modifierSource, id));

    pumpMessages();
    ASSERT_EQ (host.modifierRequests.size(), 1u);
    EXPECT_EQ (host.modifierRequests[0].effectId, EffectId::amp1);
    EXPECT_EQ (host.modifierRequests[0].paramId, gain);
}

TEST_F (PageActions, TheOutputsButtonsZeroItsEqualiserAndShowHelp)
{
    open (EffectId::output1,
          Xml::control ("btnRectangle", "OUTPUT_ZEROEQ") + Xml::control ("btnIconQuestion", "OUTPUT_HELP_LEVEL"));
    // Set after the page is open and away from 0, so that the button has something to undo.
    unit.setParameter (EffectId::output1, paramId ("OUTPUT_OUTEQ10"), 6.0f);

    press (paramId ("OUTPUT_ZEROEQ"));
    EXPECT_NEAR (unit.getParameter (EffectId::output1, paramId ("OUTPUT_OUTEQ10")), 0.0f, 0.01f);

    press (paramId ("OUTPUT_HELP_LEVEL"));
    ASSERT_EQ (panels.overlay.size(), 2);

    juce::TextLayout layout;
    // Laid out at the width of its own area, the first help text has to end above the second one,
    // or the two would overlap.
    layout.createLayout (panels.overlay[0].text, panels.overlay[0].area.getWidth());
    EXPECT_LT (panels.overlay[0].area.getY() + layout.getHeight(), panels.overlay[1].area.getY());
    EXPECT_EQ (unit.countParameterMessages (-1, paramId ("OUTPUT_HELP_LEVEL"), -1), 0);
}

TEST_F (PageActions, TapsBecomeDelayTimesUntilTenSecondsHavePassed)
{
    open (EffectId::tenTapDelay1, Xml::control ("btnRectangle", "TENTAP_LEARN"));

    // Moves the clock, taps once and returns the first three values written. The log is cleared
    // for each tap, so the times are those of this tap and not of earlier ones.
    const auto tapAfter = [&] (int milliseconds)
    {
        clock.advance (milliseconds);
        unit.clearMessages();
        report (paramId ("TENTAP_LEARN"), toggled);

        std::vector<float> times;

        for (const auto& message : unit.getMessages())
            if (message.action == (int) ParamAction::setValue && times.size() < 3)
                times.push_back (message.dataAsFloat());

        return times;
    };

    // The first tap has nothing to be measured from and writes zeros. The next ones add the gap in
    // seconds: 500 ms gives 0.5, and 700 ms more fills the second place with 0.7. After 12 seconds
    // the series starts over with zeros.
    EXPECT_EQ (tapAfter (0), (std::vector { 0.0f, 0.0f, 0.0f }));
    EXPECT_EQ (tapAfter (500), (std::vector { 0.5f, 0.0f, 0.0f }));
    EXPECT_EQ (tapAfter (700), (std::vector { 0.5f, 0.7f, 0.0f }));
    EXPECT_EQ (tapAfter (12000), (std::vector { 0.0f, 0.0f, 0.0f }));
}

// A note list names the notes below the tonic and above it alike, so a name can stand for two values.
TEST_F (PageActions, ANoteListShowsTheEntryOfTheValueWhenItsNameComesTwice)
{
    constexpr auto pitch = EffectId::pitch1, note = paramId ("PITCH_NOTE2");
    open (pitch, Xml::control ("dropdown1", "PITCH_NOTE2"));
    auto& dropDown = get<QB7DropDownCtrl> (note);
    // Labels and values pair up by position. Negative notes are kept as unsigned 16-bit numbers,
    // so -12 is held as 65524, and the checks below cast in the same way.
    dropDown.setValueLabels ({ "C", "C#", "C" }, { (uint16_t) -12, (uint16_t) -11, 0 });

    // From 0 to -12 the name stays C while the value changes, so a search by name would stop at
    // the first C both times. Ending on 0 tests the way back as well.
    for (const auto& [value, name] : { std::pair { 0, "C" }, { -12, "C" }, { -11, "C#" }, { 0, "C" } })
    {
        SCOPED_TRACE (value);
        PageDisplay::applyRecordToControls (page, { pitch, note, name, (float) value, value });
        EXPECT_EQ (dropDown.getControlValue(), (uint16_t) value);
        EXPECT_EQ (dropDown.getFieldText(), name);
        EXPECT_TRUE (dropDown.isEnabled());
    }

    // A record without a name disables the list, although its value 0 is one of the entries.
    PageDisplay::applyRecordToControls (page, { pitch, note, {}, 0.0f, 0 });
    EXPECT_FALSE (dropDown.isEnabled());
}

} // namespace
} // namespace qb7::test
