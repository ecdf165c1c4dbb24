/*
 * Plays mouse, key and wheel input to controls and checks the change code and edit they report.
 * Traffic runs both ways: showRecord() stands in for the device and sets what a control shows,
 * while a gesture makes the control report a code, read with getChangeCode() or collected by a
 * CodeRecorder, and getEdit() then holds the new value. Some codes come late, so the tests wait or
 * pump messages where that matters. A table covers the gestures of many kinds; the tests after it
 * take typed numbers, the microphone and the value bubble.
 */
#include "controls/dials/ParamValueBubble.h"
#include "controls/dials/TavikControl.h"
#include "support/ControlRig.h"
#include "support/Gestures.h"
#include "widgets/text/KVSValueReadout.h"

#include <gtest/gtest.h>

namespace qb7::test
{
namespace
{

using Kind = ControlKind;
using Code = PARAM_CHANGE_CODE;
using EditKind = KVSEffectParam::Edit::Kind;
using Gesture = std::function<void (juce::Component&)>;
using juce::KeyPress;

struct ControlGestures : testing::Test,
                         ControlRig
{
    // The wheel rows of the table rely on this direction; with another setting the expected steps
    // could turn round or vanish.
    ControlGestures() : ControlRig (Start::fresh) { settings.mouseScrolling = MouseScrolling::normal; }
};

// clang-format off
Gesture clickAt (int x, int y)       { return [=] (auto& c) { click (c, { x, y }); }; }
Gesture doubleClickAt (int x, int y) { return [=] (auto& c) { doubleClick (c, { x, y }); }; }
Gesture rightClickAt (int x, int y)  { return [=] (auto& c) { rightClick (c, { x, y }); }; }
Gesture key (int code, int keys = 0) { return [=] (auto& c) { pressKey (c, code, keys); }; }
// The flag says that the system has already turned the delta round: -1 with the flag set has to
// come out as a step up, as +1 does without it.
Gesture wheel (float delta, bool reversedBySystem = false)
{
    return [=] (auto& c) { turnWheel (c, delta, Keys::none, reversedBySystem); };
}
Gesture dragged (juce::Point<int> from, juce::Point<int> to) { return [=] (auto& c) { drag (c, from, to); }; }
// clang-format on

TEST_F (ControlGestures, EachGestureGivesItsCodeAndEdit)
{
    struct Case
    {
        Kind kind;
        const char* what;
        Gesture gesture;
        Code code;
        std::optional<KVSEffectParam::Edit> edit {};
    };

    // The switches differ in what they report: from off, a toggle gives the normalised value 1,
    // the bypass button a toggle edit of 0 and the rectangular button an integer 0. A right click
    // or a double click on a toggle must not flip it, so its edit stays at none.
    const KVSEffectParam::Edit full { EditKind::normalised, 1.0f }, none { EditKind::normalised, 0.0f };

    // Every control starts at half way, a switch off.
    // clang-format off
    const Case cases[] {
        { Kind::knob,         "drag up",      dragged ({ 51, 75 }, { 900, -10 }), Code::valueChanged, full },
        { Kind::knob,         "caption",      clickAt (51, 20),                   Code::clicked },
        { Kind::knob,         "double click", doubleClickAt (51, 75),             Code::resetToDefault },
        { Kind::knob,         "right click",  rightClickAt (51, 75),              Code::contextMenu },
        { Kind::knob,         "up",           key (KeyPress::upKey),              Code::stepUp },
        { Kind::knob,         "fine down",    key (KeyPress::downKey, Keys::command), Code::stepDownFine },
        { Kind::knob,         "wheel up",     wheel (1.0f),                       Code::stepUp },
        { Kind::knob,         "wheel down",   wheel (-1.0f),                      Code::stepDown },
        { Kind::knob,         "natural up",   wheel (-1.0f, true),                Code::stepUp },
        { Kind::knob,         "M",            key ('m'),                          Code::editModifier },
        { Kind::slider,       "drag to top",  dragged ({ 36, 153 }, { 36, 40 }),  Code::valueChanged, full },
        { Kind::slider,       "wheel up",     wheel (1.0f),                       Code::stepUp },
        { Kind::readoutCabNumber, "wheel up", wheel (1.0f),                       Code::stepUp },
        { Kind::sliderMiniA,  "track click",  clickAt (18, 220),                  Code::valueChanged, none },
        { Kind::hslider,      "drag right",   dragged ({ 91, 37 }, { 181, 37 }),  Code::valueChanged, full },
        { Kind::sliderExpert, "drag right",   dragged ({ 258, 11 }, { 700, 11 }), Code::valueChanged, full },
        { Kind::toggle,       "click",        clickAt (41, 75),                   Code::toggled, full },
        { Kind::toggle,       "Return",       key (KeyPress::returnKey),          Code::toggled, full },
        { Kind::toggle,       "right click",  rightClickAt (41, 75),              Code::contextMenu, none },
        { Kind::toggle,       "caption",      doubleClickAt (41, 20),             Code::resetToDefault, none },
        { Kind::toggleHorz,   "M",            key ('m'),                          Code::editModifier },
        { Kind::btnBypass,    "click",        clickAt (60, 20),                   Code::toggled, { { EditKind::toggle, 0.0f } } },
        { Kind::btnBypass,    "right click",  rightClickAt (60, 20),              Code::contextMenu },
        { Kind::btnBypass,    "M",            key ('m'),                          Code::editModifier },
        { Kind::btnRectangle, "Return",       key (KeyPress::returnKey),          Code::toggled, { { EditKind::integer, 0.0f } } },
        { Kind::btnMidiTest,    "click",      clickAt (14, 14),                   Code::toggled },
        { Kind::labelMenuArrow, "click",      clickAt (12, 10),                   Code::clicked },
        { Kind::labelModifier,  "click",      clickAt (12, 10),                   Code::clicked },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (getControlKindInfo (c.kind).name) + ": " + c.what);

        const auto control = create (makeItem (c.kind));
        CodeRecorder codes (*control);
        control->setModifierAttached (true);
        control->showRecord ({ EffectId::amp1, 0, "5.00", 0.5f, 0 });
        EXPECT_TRUE (codes.take().empty()) << "the device's value is no edit";

        // The gesture is made twice on the same control, first disabled and silent, then enabled.
        // Pumping in between lets a late code from the first pass show up before the second pass
        // could hide it.
        control->asComponent()->setEnabled (false);
        c.gesture (*control->asComponent());
        pumpMessages();
        EXPECT_TRUE (codes.take().empty()) << "while disabled";

        control->asComponent()->setEnabled (true);
        c.gesture (*control->asComponent());
        EXPECT_TRUE (waitUntil ([&] { return control->getChangeCode() == c.code; }, {}, 1000))
            << (int) control->getChangeCode();

        if (c.edit)
        {
            EXPECT_EQ (control->getEdit().kind, c.edit->kind);
            EXPECT_NEAR (control->getEdit().value, c.edit->value, 0.001f);
        }
    }
}

TEST_F (ControlGestures, AValueTypedIntoAMiniKnobCanBeSeenAndIsReported)
{
    const auto control = create (makeItem (Kind::knobMini));
    auto& knob = *control->asComponent();

    pressKey (knob, KeyPress::returnKey);
    const auto* editor = findDescendant<juce::TextEditor> (knob);
    ASSERT_NE (editor, nullptr);
    EXPECT_TRUE (editor->isShowing());
    EXPECT_TRUE (knob.getScreenBounds().contains (editor->getScreenBounds()));

    // The x is dropped, which leaves -3.5.
    typeText (knob, "-3.x5");
    pressKey (knob, KeyPress::returnKey);
    EXPECT_TRUE (waitUntil ([&] { return control->getChangeCode() == Code::valueTyped; }));
    EXPECT_EQ (control->getRequestedValue(), -3.5f);
}

TEST_F (ControlGestures, ASignOrAPointWithNoDigitIsNeverSentAsZero)
{
    const auto knob = create (makeItem (Kind::knobMini));
    const auto bar = create (makeItem (Kind::sliderExpert));
    const auto wasTyped = [] (const std::vector<int>& codes)
    { return std::ranges::find (codes, (int) Code::valueTyped) != codes.end(); };

    for (const auto* typed : { "-", "+", ".", "-." })
    {
        SCOPED_TRACE (typed);
        CodeRecorder knobCodes (*knob), barCodes (*bar);

        pressKey (*knob->asComponent(), KeyPress::returnKey);
        auto* editor = findDescendant<juce::TextEditor> (*knob->asComponent());
        ASSERT_NE (editor, nullptr);
        // Without this the sign could be added to the number already there and make a valid value.
        editor->selectAll();
        typeText (*knob->asComponent(), typed);
        auto* readout = findDescendant<KVSValueReadout> (*knob->asComponent());
        ASSERT_NE (readout, nullptr);
        // Lets the wheel change the number being edited. With no digits there is none to step
        // from, so the text has to stay as it is.
        readout->wheelStepsNumber = true;
        const auto before = editor->getText();
        turnWheel (*readout, 1.0f);
        EXPECT_EQ (editor->getText(), before) << "a step from no number";
        pressKey (*knob->asComponent(), KeyPress::returnKey);
        pumpMessages();
        EXPECT_FALSE (wasTyped (knobCodes.take()));

        auto* slider = findDescendant<juce::Slider> (*bar->asComponent());
        ASSERT_NE (slider, nullptr);
        // The bar's text box belongs to the juce::Slider inside it, so this is a second path by
        // which a bare sign could be read as 0.
        slider->showTextBox();
        auto* box = findDescendant<juce::TextEditor> (*slider);
        ASSERT_NE (box, nullptr);
        box->setText (typed);
        pressKey (*box, KeyPress::returnKey);
        pumpMessages();
        EXPECT_FALSE (wasTyped (barCodes.take()));
    }
}

TEST_F (ControlGestures, TheMicrophoneStaysInFrontOfTheSpeakerAndIgnoresTheDeviceWhileHeld)
{
    auto item = makeItem (Kind::tavikControl, "Mic", 69);
    item.secondaryParamId = 71;
    const auto control = create (item, EffectId::cab1);
    auto& cab = dynamic_cast<TavikControl&> (*control);
    const auto mic = [&] { return cab.getHandle().getBounds().getCentre(); };

    {
        Pointer pointer (cab, mic());
        pointer.press();
        // The handle's centre runs from x 8 to 192 and from y 59 to 115, so (100, 87) is half way
        // in both directions. The record that follows says 0 for the horizontal value and is
        // ignored, as the button is down.
        pointer.moveTo (cab, { 100, 87 });
        cab.showRecord ({ EffectId::cab1, 69, "", 0.0f });
        EXPECT_EQ (cab.getChangeCode(), Code::valueChanged);
        EXPECT_EQ (cab.getEdit().value, 0.5f);
        EXPECT_EQ (cab.getSecondaryProportion(), 0.5f);

        pointer.moveTo (cab, { 0, 400 });
        EXPECT_EQ (mic(), juce::Point (8, 115));
    }

    // The pointer is gone with its scope, so records move the handle again. 1.7 is limited to 1,
    // the right end at x 192, and the second parameter's 0 is the top at y 59.
    cab.showRecord ({ EffectId::cab1, 69, "", 1.7f });
    cab.showRecord ({ EffectId::cab1, 71, "", 0.0f });
    EXPECT_EQ (mic(), juce::Point (192, 59));

    doubleClick (cab, mic());
    EXPECT_EQ (cab.getChangeCode(), Code::resetToDefault);

    {
        Pointer pointer (cab, mic());
        pointer.press();
        pointer.release();
        pointer.press();
        // The button is down, but this is the second press in a row, as in a double click, and
        // does not count as holding the handle. The device's 0 is therefore shown and the handle
        // goes to x 8.
        cab.showRecord ({ EffectId::cab1, 69, "", 0.0f });
        EXPECT_EQ (mic(), juce::Point (8, 59));
    }

    // With just the bounds set the handle has no room to move. A position divided by that zero
    // distance could give NaN, which would fail the comparison with 0.
    TavikSkin noTravel;
    noTravel.bounds = { 100, 100 };
    TavikControl stuck (noTravel);
    drag (stuck, { 2, 2 }, { 50, 50 });
    EXPECT_EQ (stuck.getEdit().value, 0.0f);
}

TEST_F (ControlGestures, TheBubbleShowsTheValueOfAKnobWithoutAReadout)
{
    // Declared first so that it is destroyed last, after the children that it holds but does not
    // own.
    juce::Component page;
    const auto bubble = ParamValueBubble::createFromSkin (skin);
    const auto mini = create (makeItem (Kind::knobMini)), large = create (makeItem (Kind::knob));
    page.addChildComponent (*bubble);
    page.addChildComponent (mini->asComponent());
    mini->asComponent()->setTopLeftPosition (100, 100);

    for (auto* knob : { mini.get(), large.get() })
        knob->showRecord ({ EffectId::amp1, 0, "5.00", 0.5f });

    bubble->mouseEntered (mini->asComponent());
    EXPECT_FALSE (bubble->isVisible());
    ASSERT_TRUE (waitUntil ([&] { return bubble->isVisible(); }));
    // The bottom edge is at 52 + 48 = 100, which is the top of the knob.
    EXPECT_EQ (bubble->getBounds(), juce::Rectangle (101, 52, 81, 48));

    bubble->showRecord ({ EffectId::amp1, 0, "6.00" });
    // Same parameter number but another effect, so it must not replace the text.
    bubble->showRecord ({ EffectId::delay1, 0, "another block's" });
    EXPECT_EQ (bubble->getValueText(), "6.00");

    // Entering a knob that has its own readout closes the bubble opened for the other.
    bubble->mouseEntered (large->asComponent());
    EXPECT_TRUE (waitUntil ([&] { return ! bubble->isVisible(); }));
}

} // namespace
} // namespace qb7::test
