/*
 * Checks the dials, splitter, meter, graph and list widgets through simulated gestures, reported
 * codes and the pixels they paint. A dial under test is built by the fixture, given a device
 * value, then prodded; a recorder collects the numeric codes it sends, and take hands them over
 * and empties the recorder. Key and wheel steps only ask for a change: the control moves when
 * showDeviceValue brings the device's answer, whereas a drag moves it at once. The meter and graph
 * tests compare computed numbers and snapshots. The last test lays the widgets out on one sheet
 * and saves its picture.
 */
#include "skin/SkinDrawing.h"
#include "support/Gestures.h"
#include "support/LookRig.h"
#include "support/TestSupport.h"
#include "widgets/dials/KVSRotaryKnob.h"
#include "widgets/dials/KVSSliderBar.h"
#include "widgets/dials/KVSSliderComponent.h"
#include "widgets/dials/KVSWindowSplitter.h"
#include "widgets/displays/KVSGraphDisplay.h"
#include "widgets/displays/KVSLedComponent.h"
#include "widgets/displays/KVSMeter.h"
#include "widgets/displays/KVSProgressBar.h"
#include "widgets/lists/KvsScrollableListCtrl.h"

namespace qb7::test
{
namespace
{
using Ints = std::vector<int>;
using Key = juce::KeyPress;
using Codes = CodeRecorder<KVSEffectParam>;

// The markup in shapes must be well formed, as the parsed result is used directly. The unfilled
// rectangle covers the full size, so the drawing reaches its edges even where the shapes are
// small, like the 4 by 18 pointer of the 60 by 60 knob.
std::unique_ptr<juce::Drawable> drawSvg (int width, int height, const juce::String& shapes)
{
    // The replacement is case-sensitive, so it swaps the capital W and H and leaves the attribute
    // names alone.
    const auto size =
        juce::String ("width='W' height='H'").replace ("W", juce::String (width)).replace ("H", juce::String (height));
    return juce::Drawable::createFromSVG (
        *juce::parseXML ("<svg " + size + "><rect " + size + " fill='none'/>" + shapes + "</svg>"));
}

struct Dials : testing::Test
{
    KnobFieldSkin makeField (juce::Rectangle<int> area) const
    {
        return { .fieldRect = area, .fieldColor = Palette::sunken, .fieldFont = font, .fieldFontSize = 16.0f,
                 .fieldFontColor = Palette::text, .fieldTextJustify = juce::Justification::centred };
    }

    /** Its pointer's centre is the knob's: (50, 60). */
    std::unique_ptr<KVSRotaryKnob> makeKnob() const
    {
        auto knob = std::make_unique<KVSRotaryKnob>();
        knob->setSize (100, 120);
        // The knob is handed plain pointers to drawings that the fixture owns, so a knob must not
        // outlive its test.
        knob->backgroundDrawable = knobBase.get();
        knob->pointerDrawable = knobPointer.get();
        knob->pointerArea = knob->backgroundDrawableArea = { 20.0f, 30.0f, 60.0f, 60.0f };
        knob->createValueReadoutFromSkin (makeField ({ 5, 96, 90, 24 }));
        knob->setCaptionLabel (std::make_unique<KVSLabelComponent> (0, 0, 100, 24, "", "", font, Palette::secondary,
                                                                    juce::Justification::centred, 16.0f));
        // The qualified call names the parameter side of the widget, not the juce::Component side,
        // which has a setName too.
        knob->KVSEffectParam::setName ("Gain");
        return knob;
    }

    /** The centre of its thumb travels from y = 140 up to y = 40. */
    std::unique_ptr<KVSSliderComponent> makeFader() const
    {
        auto fader = std::make_unique<KVSSliderComponent>();
        fader->setSize (60, 180);
        fader->backgroundRect = { 0, 30, 60, 120 };
        fader->slotImage = slot.get();
        fader->slotRect = { 27, 40, 6, 100 };
        // The indicator fills the same strip as the slot, y = 40 to 140, which is also the path of
        // the thumb's centre.
        fader->indicatorRect = fader->slotRect.toFloat();
        fader->indicatorType = KVSSliderComponent::IndicatorType::verticalCentreOut;
        fader->indicatorColour = Palette::accent;
        fader->thumbImage = thumb.get();
        fader->thumbRect = { 10, 130, 40, 20 };
        // These are positions of the thumb's top edge. The thumb is 20 high, so its centre lies 10
        // lower: 130 puts it at 140 and 30 puts it at 40.
        fader->travelMin = 30;
        fader->travelMax = 130;
        fader->labelRect = { 0, 0, 60, 24 };
        fader->labelFont = font;
        fader->labelFontHeight = 16.0f;
        fader->createThumbButton();
        fader->createValueReadoutFromSkin (makeField ({ 0, 156, 60, 24 }));
        fader->KVSEffectParam::setName ("250");
        return fader;
    }

    /** Its text lies over the whole bar, which runs from x = 100 to 300. */
    std::unique_ptr<KVSSliderBar> makeBar() const
    {
        const auto element = juce::parseXML (R"(
            <Widget name="sliderExpert" bounds="0,0,300,22">
              <Widget name="label" bounds="0,0,86,22" font="Fonts/Roboto-Regular.ttf" fontSize="16" fontColor="ffa4abb6"
                      textJustify="centredRight"/>
              <Widget name="modifier" bounds="89,8,6,6" onFill="true" onColor="kvsYellow" offColor="kvsYellowDim"
                      offLineThickness="1.5"/>
              <Widget name="slider" bounds="100,1,200,20" backgroundColour="ff0e1012" trackColour="ff12414e"
                      borderColour="ff3a3f48" textColour="white" textJustify="centred" font="Fonts/Roboto-Regular.ttf"
                      fontSize="16" textEditBackgroundColour="white" textEditColour="black"
                      textEditHighlightColour="ff00cfff" textEditHighlightedTextColour="black"/>
            </Widget>)");
        SliderSkin skin;
        // The bar goes through the same two steps as a skin file would: the element fills a
        // SliderSkin, and the bar is made from that.
        loadSliderSkin (&rig.skin, element.get(), skin);
        auto bar = createSliderBar (skin);
        bar->KVSEffectParam::setName ("Low Cut");
        return bar;
    }

    /** Runs a check on a knob, a fader and a bar, each showing half its range. */
    template <typename Check>
    void forEachDial (Check check) const
    {
        const auto run = [&] (auto dial, const char* name)
        {
            SCOPED_TRACE (name);
            // The value is set before the recorder is attached, so a check starts at 0.5 with
            // nothing recorded.
            dial->showDeviceValue (0.5f, "5.0");
            Codes codes (*dial);
            check (*dial, codes);
        };

        run (makeKnob(), "knob");
        run (makeFader(), "fader");
        run (makeBar(), "bar");
    }

    // The rig comes before the font, which is taken from its skin while the fixture is being
    // built.
    LookRig rig;
    juce::Font font = rig.skin.getFont (SkinFonts::regular);
    std::unique_ptr<juce::Drawable> knobBase = drawSvg (60, 60, "<circle cx='30' cy='30' r='29' fill='#343942'/>");
    std::unique_ptr<juce::Drawable> knobPointer =
        drawSvg (60, 60, "<rect x='28' y='4' width='4' height='18' fill='#00cfff'/>");
    std::unique_ptr<juce::Drawable> slot = drawSvg (6, 100, "<rect width='6' height='100' rx='3' fill='#0e1012'/>");
    std::unique_ptr<juce::Drawable> thumb =
        drawSvg (40, 20, "<rect y='3' width='40' height='14' rx='4' fill='#a4abb6'/>");
};

TEST_F (Dials, KeysAndWheelAskForStepsWithoutMovingTheControl)
{
    forEachDial (
        [] (auto& dial, Codes& codes)
        {
            // The plain arrows give 5 for up and 7 for down; with the command key they give 6 and
            // 8.
            for (const auto& [key, keys, code] : { std::tuple { Key::upKey, Keys::none, 5 },
                                                   { Key::upKey, Keys::command, 6 },
                                                   { Key::downKey, Keys::none, 7 },
                                                   { Key::downKey, Keys::command, 8 } })
            {
                EXPECT_TRUE (pressKey (dial, key, keys));
                EXPECT_EQ (codes.take(), Ints { code });
            }

            // The wheel rolled up raises the value, as the Up arrow does, whichever way the system scrolls.
            turnWheel (dial, 0.1f);
            EXPECT_EQ (codes.take(), Ints { 5 });
            turnWheel (dial, -0.1f);
            EXPECT_EQ (codes.take(), Ints { 7 });
            // The last argument marks the wheel movement as reversed by the system. That undoes
            // the sign, so -0.1 counts as rolled up and gives 5, not 7.
            turnWheel (dial, -0.1f, Keys::none, true);
            EXPECT_EQ (codes.take(), Ints { 5 });

            // Together these two settings turn the 5 of an upward roll into 8: the direction
            // flips, and the code comes from the pair that the command key gave. A roll that the
            // system reverses flips once more and gives 6.
            dial.setWheelSettings (true, true);
            dial.stepMode = 2;
            turnWheel (dial, 0.1f);
            EXPECT_EQ (codes.take(), Ints { 8 });
            turnWheel (dial, 0.1f, Keys::none, true);
            EXPECT_EQ (codes.take(), Ints { 6 });

            // With the wheel switched off even a large turn reports nothing. Messages are pumped
            // first so that a late report would still be caught.
            dial.setWheelSettings (false, false);
            turnWheel (dial, 0.5f);
            pumpMessages();
            EXPECT_EQ (codes.take(), Ints {});
            // None of the steps above was answered by showDeviceValue, so the dial still stands
            // where it began.
            EXPECT_FLOAT_EQ (dial.getProportion(), 0.5f);
        });
}

TEST_F (Dials, ContextClicksAndDoubleClicksReportWithoutMovingTheControl)
{
    forEachDial ([] (auto& dial, Codes& codes)
    {
        rightClick (dial);
        EXPECT_EQ (codes.take(), Ints { 13 });
        // With no modifier attached the key is not consumed and a context click gives 13. Once one
        // is attached, the context click gives 3 instead.
        EXPECT_FALSE (pressKey (dial, 'm'));

        dial.setModifierAttached (true);
        rightClick (dial);
        EXPECT_EQ (codes.take(), Ints { 3 });

        // With this off the context click goes back to 13, and the M key is still there to give
        // the modifier's code, 3.
        dial.contextEditsModifier = false;
        rightClick (dial);
        EXPECT_EQ (codes.take(), Ints { 13 });
        EXPECT_TRUE (pressKey (dial, 'm'));
        EXPECT_EQ (codes.take(), Ints { 3 });

        doubleClick (dial);
        pumpMessages();
        EXPECT_EQ (codes.take(), Ints { 9 });
        // A plain double click sends its code and opens no text box; the knob's own test below
        // shows that Shift does.
        EXPECT_FALSE (dial.isEditorShown());
        EXPECT_FLOAT_EQ (dial.getProportion(), 0.5f);
    });
}

TEST_F (Dials, ATypedValueIsRequestedEvenIfTheDeviceReportsMeanwhile)
{
    forEachDial ([] (auto& dial, Codes& codes)
    {
        pressKey (dial, Key::returnKey);
        ASSERT_TRUE (dial.isEditorShown());
        // The x is dropped as it is typed, so the two pieces of text add up to -3.5.
        typeText (dial, "-x3");
        // The device's answer arrives in the middle of typing. It moves the dial to 0.25 but must
        // not replace the text entered so far.
        dial.showDeviceValue (0.25f, "2.5");
        typeText (dial, ".5");
        pressKey (dial, Key::returnKey);
        pumpMessages();

        EXPECT_EQ (codes.take(), Ints { 10 });
        // The typed number is only a request: it is kept apart from the proportion, which stays at
        // the device's 0.25.
        EXPECT_FLOAT_EQ (dial.getRequestedValue(), -3.5f);
        EXPECT_FLOAT_EQ (dial.getProportion(), 0.25f);
    });
}

TEST_F (Dials, ADragIsNotDisturbedByTheDevicesAnswersAndADisabledControlIsDeaf)
{
    forEachDial ([] (auto& dial, Codes& codes)
    {
        const auto start = centreOf (dial);
        {
            Pointer pointer (dial, start);
            pointer.press();
            // One slanted move serves every dial. The fader, for example, goes 30 of its 100
            // pixels up, from 0.5 to 0.8, while the bar follows the 120 pixels to the right.
            pointer.moveTo (dial, start + juce::Point (120, -30));
            const auto dragged = dial.getProportion();
            EXPECT_GT (dragged, 0.75f);
            EXPECT_EQ (codes.take(), Ints { 4 });

            // An answer that arrives while the button is held must not pull the control from under
            // the pointer.
            dial.showDeviceValue (0.1f, "1.0");
            // The pointer goes out of scope after this check, which ends the drag before the next
            // value is set.
            EXPECT_FLOAT_EQ (dial.getProportion(), dragged);
        }

        dial.setControlValue (0, 300, "10.0");
        EXPECT_EQ (dial.getControlValue(), 65534);

        dial.setEnabled (false);
        drag (dial, start, { 0, 170 });
        rightClick (dial);
        turnWheel (dial, 0.1f);
        EXPECT_FALSE (pressKey (dial, Key::upKey));
        // One look at the recorder covers the drag, the context click, the wheel and the key
        // together, as it was last emptied before the dial was disabled.
        EXPECT_EQ (codes.take(), Ints {});
    });
}

TEST_F (Dials, AKnobDragsLinearlyFinelyOrInACircle)
{
    const auto knob = makeKnob();

    drag (*knob, { 50, 60 }, { 140, 90 });
    EXPECT_NEAR (knob->getAngle(), 0.5f, 1e-4f);
    // This drag carries on from 0.5. With the command key, 180 pixels down take off just 0.1, far
    // less than the same distance would without it.
    drag (*knob, { 50, 60 }, { 50, 240 }, Keys::command);
    EXPECT_NEAR (knob->getAngle(), 0.4f, 1e-4f);

    // With Alt held the angle follows the pointer's direction from the knob's centre at (50, 60),
    // in degrees clockwise from the top.
    Pointer pointer (*knob, { 70, 60 }, Keys::alt);
    pointer.press();

    // (90, 60) lies due right of the centre, hence 90. (55, 100) points to about 173 degrees and
    // is held at the end stop, 135. (45, 100) is about 173 the other way round; the knob must stay
    // at 135 and not leap to the opposite stop. (50, 20) is straight up, so the knob comes back to
    // 0.
    const std::pair<juce::Point<int>, float> moves[] = { { { 90, 60 }, 90.0f },
                                                         { { 51, 62 }, 90.0f }, // too near the centre to tell
                                                         { { 55, 100 }, 135.0f },
                                                         { { 45, 100 }, 135.0f }, // past six o'clock
                                                         { { 50, 20 }, 0.0f } };
    for (const auto& [position, degrees] : moves)
    {
        pointer.moveTo (*knob, position);
        EXPECT_NEAR (juce::radiansToDegrees (knob->getAngle()), degrees, 0.01f);
    }
}

TEST_F (Dials, AKnobsCaptionSwitchAndReadoutReportThroughIt)
{
    const auto knob = makeKnob();
    Codes codes (*knob);
    knob->setSwitchButton (std::make_unique<KVSDrawableButton> ("Switch", juce::DrawableButton::ImageStretched));

    // The caption has no recorder of its own: its clicks reach the one attached to the knob.
    click (*knob->getCaptionLabel());
    EXPECT_EQ (codes.take(), Ints { 1 });
    // On the caption Shift makes no difference: a double click gives 9, as a plain one on the dial
    // does.
    doubleClick (*knob->getCaptionLabel(), Keys::shift);
    EXPECT_EQ (codes.take(), Ints { 9 });

    pressKey (*knob, 'g');
    pumpMessages();
    // The G key works the switch attached above, and its code is read after the messages have been
    // pumped.
    EXPECT_EQ (codes.take(), Ints { 11 });

    // While entry is off, neither a click on the readout nor a double click with Shift may open
    // the text box. The same double click must open it once entry is on again.
    knob->setValueEntryEnabled (false);
    click (*knob->getValueReadout());
    doubleClick (*knob, Keys::shift);
    EXPECT_FALSE (knob->isEditorShown());

    knob->setValueEntryEnabled (true);
    doubleClick (*knob, Keys::shift);
    EXPECT_TRUE (knob->isEditorShown());
}

TEST_F (Dials, WholeNumberValuesStayInTheirRange)
{
    const auto check = [] (auto dial)
    {
        dial->valueKind = KVSEffectParam::integerValueKind;

        // A range that starts at 0 or above gives the value itself: 3 to 10 at the bottom gives 3.
        // A range that starts below zero is counted from 0, so -12 to 12 spans 0 to 24: the top
        // gives 24, not 12, and half scale gives 13.
        for (const auto& [low, high, proportion, value] : { std::tuple { 0.0f, 10.0f, 1.0f, 10 },
                                                            { 3.0f, 10.0f, 0.0f, 3 },
                                                            { -12.0f, 12.0f, 0.5f, 13 },
                                                            { -12.0f, 12.0f, 1.0f, 24 } })
        {
            dial->rangeLow = low;
            dial->rangeHigh = high;
            dial->setProportion (proportion);
            EXPECT_EQ (dial->getControlValue(), value);
        }
    };

    check (makeKnob());
    check (makeFader());
}

TEST_F (Dials, ABracketedValueDisablesTheControlAndSaysWhy)
{
    const auto check = [] (auto dial)
    {
        dial->setTooltip ("Time");
        dial->disableOnPrefix = true;
        dial->disablePrefixChar = '(';
        dial->disabledTooltip = "Follows the tempo";

        dial->showDeviceValue (0.1f, "(250 ms)");
        // A second bracketed value arrives while the dial is already disabled. The tooltip kept
        // for later must still be Time, not the text that explains the disabling.
        dial->showDeviceValue (0.2f, "(500 ms)");
        EXPECT_FALSE (dial->isEnabled());
        EXPECT_EQ (dial->getTooltip(), "Follows the tempo");

        // Only the first character counts, so a bracket further on enables the dial again and
        // brings its own tooltip back.
        dial->showDeviceValue (0.2f, "500 (ms)");
        EXPECT_TRUE (dial->isEnabled());
        EXPECT_EQ (dial->getTooltip(), "Time");
    };

    check (makeKnob());
    check (makeBar());
}

TEST_F (Dials, AClickOnAFadersTrackLandsAtHalfScale)
{
    juce::Component page;
    const auto fader = makeFader();
    page.setSize (100, 100);
    page.addAndMakeVisible (*fader);
    fader->setScale (0.5);
    Codes codes (*fader);

    // At half scale, (15, 30) on the page is (30, 60) in the fader. The thumb's centre runs from
    // 140 up to 40, so 60 is (140 - 60) / 100 = 0.8 of the way, and the thumb's top lies 10 above
    // its centre, at 50.
    click (page, { 15, 30 });
    EXPECT_EQ (codes.take(), Ints { 4 });
    EXPECT_FLOAT_EQ (fader->getProportion(), 0.8f);
    EXPECT_EQ (fader->getThumb()->getY(), 50);
}

TEST_F (Dials, ABarLeavingAPageBuildsNothingOnItsWayOut)
{
    // An expert page drops dozens of bars each time it is rebuilt; a text box built for a bar as it goes was most of
    // that time.
    struct ChildWatch : juce::ComponentListener
    {
        void componentChildrenChanged (juce::Component&) override { ++changes; }
        int changes = 0;
    } watch;

    // The watch is declared before the bar, so it is still alive to be told of changes while the
    // bar is being destroyed.
    auto bar = makeBar();
    bar->getSlider().addComponentListener (&watch);
    bar.reset();
    EXPECT_EQ (watch.changes, 0);
}

TEST (Splitter, StaysInsideItsWindowAndReturnsToItsDefault)
{
    juce::Component dialog;
    KVSWindowSplitter splitter;
    CodeRecorder codes (splitter);
    dialog.setSize (400, 200);
    dialog.addAndMakeVisible (splitter);
    splitter.setBounds (50, 20, 10, 100);
    // Without window bounds there is no distance to travel, and the proportion must come out as 0.
    EXPECT_EQ (splitter.getProportion(), 0.0);

    // The window runs from x = 50 to 260 and the splitter is 10 wide, so its left edge can travel
    // 200 pixels, from 50 to 250.
    splitter.windowBounds = { 50, 20, 210, 100 };
    splitter.defaultPosition = 0.25;
    {
        // The grip is 5 pixels in, at x = 55 of the dialog. Moving to 155 shifts the splitter by
        // 100 of its 200 pixels, hence 0.5.
        Pointer pointer (splitter, { 5, 50 });
        pointer.press();
        pointer.moveTo (dialog, { 155, 0 });
        EXPECT_EQ (splitter.getProportion(), 0.5);
        pointer.moveTo (dialog, { 390, 190 });
        // Far past the window the left edge stops at 250, and y stays at 20 however far down the
        // pointer goes.
        EXPECT_EQ (splitter.getPosition(), juce::Point (250, 20));
        EXPECT_EQ (codes.take(), Ints { 1 });
    }
    // Code 1 came while the button was down; code 2 comes when the pointer leaves its scope and
    // lets go.
    EXPECT_EQ (codes.take(), Ints { 2 });

    doubleClick (splitter);
    EXPECT_EQ (splitter.getProportion(), 0.25);
    // A proportion above 1 is ignored, not cut down to 1, so the default of 0.25 stands.
    splitter.setProportion (1.5, false);
    EXPECT_EQ (splitter.getProportion(), 0.25);
}

// The attributes are pasted into the element as they are, so they need quoted values and must not
// repeat a colour already given.
std::unique_ptr<KVSMeter> makeMeter (const juce::String& attributes)
{
    MeterSkin skin;
    loadMeterSkin (
        juce::parseXML ("<Widget fillColorOn='ff46c878' fillColorOff='ff0e1012' fillColorOnPreClip='ffffb020' "
                        "fillColorOnClip='ffff5a52' fillColorOffClip='ff402020' "
                        + attributes + "/>")
            .get(),
        skin);
    return createMeterFromSkin (skin);
}

TEST (Meter, MapsLevelsToDecibelsAndZones)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();

    // A gain of 0.1 is 20 log10 (0.1) = -20 dB, while the VU type, in either case, uses 10 log10
    // and gives -10. Silence stops at a floor of its own, -60 or -50. The level 1e6 would be 60 dB
    // and is held at the top of the range, 20; a NaN falls to the bottom, -80.
    for (const auto& [type, level, decibels] : { std::tuple { "gain", 0.1f, -20.0f },
                                                 { "gain", 0.0f, -60.0f },
                                                 { "VU", 0.1f, -10.0f },
                                                 { "vu", 0.0f, -50.0f },
                                                 { "vu", 1e6f, 20.0f },
                                                 { "vu", nan, -80.0f } })
    {
        const auto meter = makeMeter ("type='" + juce::String (type) + "'");
        EXPECT_NEAR (meter->valueToProportion (level, -80.0f, 20.0f), decibels, 1e-3f);
        // The range spans 100 dB from -80, so -20 dB fills (-20 + 80) / 100 = 0.6 of the meter.
        EXPECT_NEAR (meter->getProportion(), (decibels + 80.0f) / 100.0f, 1e-4f);
    }

    const auto meter = makeMeter ("type='vu_internal' mode='horizontal' bounds='0,0,100,8'");
    // 10 log10 (40) is about 16 dB, which fills 96 of the 100 pixels. Pixel 80 stands for 0 dB,
    // where the warning colour begins; 92 is lit in the clip colour, and 97 lies beyond the level
    // and shows the unlit clip colour.
    meter->valueToProportion (40.0f, -80.0f, 20.0f);
    const auto picture = meter->createComponentSnapshot (meter->getLocalBounds());
    EXPECT_EQ (picture.getPixelAt (79, 4), Palette::good);
    EXPECT_EQ (picture.getPixelAt (80, 4), Palette::warning);
    EXPECT_EQ (picture.getPixelAt (92, 4), Palette::fault);
    EXPECT_EQ (picture.getPixelAt (97, 4), juce::Colour (0xff402020));

    // A range of no width must give 0 and not a division by zero.
    EXPECT_EQ (meter->valueToProportion (1.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_EQ (meter->getProportion(), 0.0f);
}

TEST (Graph, ReadsOutALogarithmicScaleAndSurvivesDegenerateCurves)
{
    KVSGraphDisplay graph;
    graph.setSize (400, 100);
    graph.showReadout = true;
    // A single NaN, with a draw count larger than the number of values, must neither be read past
    // its end nor upset the drawing.
    graph.ensureCurve (1) = {
        .values = { std::numeric_limits<float>::quiet_NaN() }, .drawCount = 5, .showMarker = true, .cursorIndex = 0
    };
    hover (graph);
    EXPECT_EQ (graph.getReadoutText(), "");
    // The marker's position is read after a snapshot, because painting works it out. The NaN is
    // drawn at the bottom, y = 100.
    graph.createComponentSnapshot (graph.getLocalBounds());
    EXPECT_EQ (graph.curves[1]->markerPosition, juce::Point (0.0f, 100.0f));

    graph.concatenate = true;
    // Joined end to end, the curves hold three points. The two of curve 0 come first, so the one
    // of curve 1 is last and lands at the right edge, x = 400.
    graph.ensureCurve (0).values = { 0.0f, 1.0f };
    graph.createComponentSnapshot (graph.getLocalBounds());
    EXPECT_EQ (graph.curves[1]->markerPosition, juce::Point (400.0f, 100.0f));

    graph.readoutMin = 20.0f;
    graph.readoutMax = 20000.0f;
    graph.readoutSuffix = "Hz";
    // The pointer rests in the middle of the graph, and halfway along a logarithmic scale is the
    // square root of 20 x 20000, about 632.
    EXPECT_EQ (graph.getReadoutText(), "632 Hz");
}

//==============================================================================
/** Lays widgets out in rows. */
class ContactSheet : public juce::Component
{
public:
    ContactSheet() { setSize (1000, 800); }
    void paint (juce::Graphics& g) override { g.fillAll (Palette::panel); }

    // Places the widget to the right of the last one, or on a new row if it would cross the right
    // edge. The widget must have its size already, and setting it later moves nothing else. The
    // sheet owns the widget; the returned reference stays good as more are added, since only the
    // pointers in the vector move.
    template <typename Widget>
    Widget& add (std::unique_ptr<Widget> widget)
    {
        if (last.getRight() + gap + widget->getWidth() > getWidth())
            newRow();

        widget->setTopLeftPosition (last.getRight() + gap, last.getY());
        last = widget->getBounds();
        // The lowest edge so far is kept, so a new row clears the tallest widget of the row above
        // and not just the last one.
        bottom = std::max (bottom, last.getBottom());
        addAndMakeVisible (*widget);
        return static_cast<Widget&> (*widgets.emplace_back (std::move (widget)));
    }

    // The empty rectangle at x = 0 makes the next widget start one gap from the left.
    void newRow() { last = { 0, bottom + gap, 0, 0 }; }

private:
    static constexpr int gap = 16;
    std::vector<std::unique_ptr<juce::Component>> widgets;
    juce::Rectangle<int> last { 0, gap, 0, 0 };
    int bottom = 0;
};

std::unique_ptr<KVSGraphDisplay> makeGraph (int numCurves, int numPoints)
{
    auto graph = std::make_unique<KVSGraphDisplay>();
    graph->setSize (228, 100);
    graph->markerColour = graph->readoutColour = Palette::warning;

    for (int i = 0; i < numCurves; ++i)
    {
        auto& curve = graph->ensureCurve (i);
        // Assigning the whole curve also empties its values, so the points are added afterwards. A
        // draw count of -1 draws them all.
        curve = { .drawCount = -1,
                  .colour = Palette::accent,
                  .thickness = 2.0f,
                  .showMarker = true,
                  .cursorIndex = numPoints / 3 };

        for (int point = 0; point < numPoints; ++point)
            curve.values.push_back (0.45f + 0.45f * std::sin (6.3f * (float) ((i + 1) * point) / (float) numPoints));
    }

    return graph;
}

TEST (Graph, AMovingMarkerChangesThePictureOnlyWhereItIsRepainted)
{
    using Mode = KVSGraphDisplay::DrawMode;

    struct Case
    {
        Mode mode;
        bool filled, bipolar, concatenated;
        int from, to, drawCount;
        bool wholeDisplay;
    };

    // In the third case only 30 points are drawn and the marker is sent to point 59, outside them.
    // Joined curves and bars are expected to ask for the whole display.
    for (const auto& test : { Case { Mode::lines, true, false, false, 20, 21, -1, false },
                              Case { Mode::lines, false, true, false, 5, 50, -1, false },
                              Case { Mode::lines, true, false, false, 0, 59, 30, false },
                              Case { Mode::lines, false, false, true, 10, 40, -1, true },
                              Case { Mode::bars, false, false, false, 3, 7, -1, true } })
    {
        const auto graph = makeGraph (2, 60);
        graph->drawMode = test.mode;
        graph->markerFilled = test.filled;
        graph->bipolar = test.bipolar;
        graph->concatenate = test.concatenated;
        auto& curve = *graph->curves[0];
        curve.cursorIndex = test.from;
        curve.drawCount = test.drawCount;

        const auto before = graph->createComponentSnapshot (graph->getLocalBounds());
        // The area has to be asked for before the move, while the curve still knows where the
        // marker was.
        const auto area = graph->getAreaChangedByCursor (curve, test.to);
        graph->moveCursor (curve, test.to);
        const auto after = graph->createComponentSnapshot (graph->getLocalBounds());

        EXPECT_EQ (curve.cursorIndex, test.to);
        EXPECT_EQ (area.getBounds() == graph->getLocalBounds(), test.wholeDisplay) << test.from << " to " << test.to;
        int changed = 0;

        for (int y = 0; y < graph->getHeight(); ++y)
            for (int x = 0; x < graph->getWidth(); ++x)
            {
                if (before.getPixelAt (x, y) == after.getPixelAt (x, y))
                    continue;

                ++changed;
                // Checks that no pixel outside the reported area changed; one that did would stay
                // stale on screen.
                ASSERT_TRUE (area.containsPoint ({ x, y })) << x << ", " << y << " from " << test.from;
            }

        // The picture must change unless the marker's new point lies beyond the drawn ones, as
        // point 59 does with a draw count of 30.
        EXPECT_EQ (changed > 0, test.drawCount < 0 || test.to < test.drawCount) << test.from << " to " << test.to;

        // The display paints only what the clip holds, so a repaint of the area alone must give the whole picture,
        // but for the rounding of smoothed edges where the clip is made of several rectangles.
        const auto nearly = [] (juce::Colour a, juce::Colour b)
        {
            return std::abs (a.getAlpha() - b.getAlpha()) <= 4 && std::abs (a.getRed() - b.getRed()) <= 4
                   && std::abs (a.getGreen() - b.getGreen()) <= 4 && std::abs (a.getBlue() - b.getBlue()) <= 4;
        };
        // A juce::Image shares its pixels when copied plainly, so a true copy is needed to leave
        // the first snapshot untouched.
        auto repainted = before.createCopy();

        // The area is wiped first, so anything the clipped repaint leaves out shows up as a hole
        // in the comparison.
        for (const auto& rectangle : area)
            repainted.clear (rectangle);

        {
            // The block ends the drawing before the pixels are read back.
            juce::Graphics g (repainted);
            g.reduceClipRegion (area);
            graph->paintEntireComponent (g, false);
        }

        for (int y = 0; y < graph->getHeight(); ++y)
            for (int x = 0; x < graph->getWidth(); ++x)
                ASSERT_TRUE (nearly (repainted.getPixelAt (x, y), after.getPixelAt (x, y))) << x << ", " << y;
    }
}

TEST_F (Dials, ContactSheet)
{
    ContactSheet sheet;

    // The last of the four values, 0.8, is the one shown disabled.
    for (const auto proportion : { 0.0f, 0.5f, 1.0f, 0.8f })
    {
        auto& knob = sheet.add (makeKnob());
        auto& fader = sheet.add (makeFader());
        knob.showDeviceValue (proportion, juce::String (proportion * 10.0f, 2));
        // The fader's text runs from -12 to 12, so 0.8 reads 7.2.
        fader.showDeviceValue (proportion, juce::String (proportion * 24.0f - 12.0f, 1));
        knob.setEnabled (proportion != 0.8f);
        fader.setEnabled (proportion != 0.8f);
        fader.setLabelBackgroundColour (proportion == 0.0f ? Palette::hovered : juce::Colour());
    }

    // Over the 60 dB from -40 to 20 these levels are -20, about 6 and about 18 dB, which fill
    // roughly a third, three quarters and nearly all of the meter.
    for (const auto level : { 0.01f, 4.0f, 60.0f })
        sheet.add (makeMeter ("type='vu_internal' bounds='0,0,12,180'")).valueToProportion (level, -40.0f, 20.0f);

    for (const bool lit : { true, false })
    {
        auto led = std::make_unique<KVSLedComponent> (1.0f, Palette::hairline, Palette::good, Palette::sunken);
        led->setSize (14, 14);
        sheet.add (std::move (led)).setEnabled (lit);
    }

    auto splitter = std::make_unique<KVSWindowSplitter>();
    splitter->setSize (11, 180);
    sheet.add (std::move (splitter));
    sheet.newRow();

    // The bars are 300 wide, so three fit in a row of 1000 and six make two rows. Each fill
    // direction appears twice; bars 1 and 2 have a modifier, lit on 2 only, and bar 3 is disabled.
    for (int i = 0; i < 6; ++i)
    {
        auto& bar = sheet.add (makeBar());
        bar.setFillDirection ((FillDirection) (i % 3));
        bar.showDeviceValue (i == 5 ? 0.5f : 0.3f, "120 Hz");
        bar.setModifierAttached (i == 1 || i == 2);
        bar.setModifierEnabled (i == 2);
        bar.setEnabled (i != 3);
    }

    sheet.newRow();
    sheet.add (makeGraph (2, 60)).markerFilled = true;
    sheet.add (makeGraph (2, 60)).concatenate = true;
    sheet.add (makeGraph (1, 24)).drawMode = KVSGraphDisplay::DrawMode::bars;
    auto& response = sheet.add (makeGraph (1, 60));
    response.bipolar = response.showReadout = true;
    response.readoutMin = 20.0f;
    response.readoutMax = 20000.0f;
    response.readoutSuffix = "Hz";
    // The readout follows the pointer, so the graph has to be hovered over before the picture is
    // taken.
    hover (response);

    auto progress = std::make_unique<KVSProgressBar>();
    progress->setSize (400, 22);
    progress->setTextToDisplay ("Reading presets");
    progress->progress = 0.5;
    sheet.add (std::move (progress));
    sheet.add (makeMeter ("mode='horizontal' preclipAt='0.6' clipAt='0.8' bounds='0,0,400,12'")).setProportion (0.7f);
    sheet.newRow();

    const auto bold = rig.skin.getFont (SkinFonts::bold), italic = rig.skin.getFont (SkinFonts::italic);
    // The return type must be a reference, since a component cannot be copied.
    const auto addList = [&] (int width) -> auto&
    {
        auto& list = sheet.add (std::make_unique<KvsScrollableListCtrl> (0, 0, width, 170));
        list.fillBackground = true;
        list.backgroundColour = Palette::sunken;
        list.baseCellWidth = 150;
        list.baseCellHeight = 26;
        list.imageColumnWidth = 22;
        list.setCellFont (&font, Palette::secondary, 16.0f);
        list.setCellTextStyles (&font, &bold, &italic, &italic, Palette::text, Palette::accent, 16.0f);
        list.setCellColours (Palette::hovered, Palette::selection, Palette::selection.brighter());
        list.setCellIcon (drawSvg (10, 10, "<circle cx='5' cy='5' r='4' fill='#ffb020'/>"));
        return list;
    };

    std::vector<ScrollableListItem> items;

    // Single rows carry the special looks: 3 has the other font, 4 a background and 6 a box, while
    // every fifth row, from 0, has the icon.
    for (int i = 0; i < 32; ++i)
        items.push_back ({ .id = i,
                           .mainText = " " + juce::String (i).paddedLeft ('0', 3) + "  ",
                           .secondText = "Glass Harbour",
                           .secondFontAlternate = i == 3,
                           .showImage = i % 5 == 0,
                           .fillBackground = i == 4,
                           .backgroundColour = Palette::raised,
                           .mainBox = i == 6,
                           .mainBoxColour = Palette::fault.darker (2.0f),
                           .renamable = true });

    auto& list = addList (700);
    // The items go in before the selection and the cells are touched, as both refer to them.
    list.setItems (items);
    list.selectItemById (1);
    list.setItemSelected (8, true, false, false);
    list.cells[13]->setDropHighlight (true);
    list.cells[15]->startRenaming();

    // This list is given no items, so that its hint is shown.
    auto& empty = addList (240);
    empty.emptyText = "Drop presets here";
    empty.emptyTextColour = Palette::secondary;
    empty.emptyTextArea = empty.getLocalBounds();

    // The progress bar glides to its value.
    const auto start = juce::Time::getMillisecondCounter();
    // The wait lets messages run, which a plain sleep would not, so the bar can move during these
    // 700 ms.
    ASSERT_TRUE (waitUntil ([&] { return juce::Time::getMillisecondCounter() - start > 700; }));

    // The height is cut to the end of the last row plus the same 16 pixels that separate the
    // widgets.
    sheet.setSize (sheet.getWidth(), list.getBottom() + 16);
    // Only the making of a valid picture is checked here; its contents are not compared with
    // anything.
    EXPECT_TRUE (saveSnapshot (sheet, "dials-and-lists").isValid());
}

} // namespace
} // namespace qb7::test
