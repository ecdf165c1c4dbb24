/*
 * Drives the button widgets with simulated mouse and key input and compares what they paint, which
 * change codes they send and what they store. The fixtures build a button from a few skin
 * attributes, a Recorder collects its codes, and take() hands over those that came since the last
 * take, so the order of takes and clicks matters. Fill colours that differ by one step in blue let
 * a single pixel tell which state was drawn. Where a key press leads to a click, the messages are
 * pumped before the result is read.
 */
#include "skin/SkinDrawing.h"
#include "support/SkinnedWidgetTest.h"
#include "widgets/buttons/KVSCheckBox.h"
#include "widgets/buttons/KVSDrawableButton.h"
#include "widgets/buttons/KVSPaginationComponent.h"
#include "widgets/buttons/KVSToggleButton.h"
#include "widgets/buttons/RectTextButton.h"

namespace qb7::test
{

using Key = juce::KeyPress;

struct ImageButton : SkinnedWidgetTest
{
    auto makeButton (const juce::String& keys) { return build (loadImageButtonSkin, createImageButtonFromSkin, keys); }
};

TEST_F (ImageButton, TakesMissingSizesFromItsPicture)
{
    // Without a size in the skin, the button gets the 24 by 24 of its picture. In the next case
    // just the width is 0, so the height of 10 stays. With neither size nor picture the bounds
    // stay empty.
    EXPECT_EQ (makeButton ("positionX='5' imageNormal='icons/plus.svg; icons/dot.svg'")->getBounds(),
               juce::Rectangle (5, 0, 24, 24));
    EXPECT_EQ (makeButton ("bounds='0,0,0,10' imageNormal='icons/plus.svg'")->getBounds(), juce::Rectangle (24, 10));
    EXPECT_TRUE (makeButton ("")->getBounds().isEmpty());
    EXPECT_TRUE (createDrawableButtonFromWidget (&skin, widget (""), "bare", nullptr, true)->getBounds().isEmpty());

    // The 0 width in labelTextRect stands for the button's own width, so the label is 200 wide
    // even though it starts at 1.
    auto labelled = createDrawableButtonFromWidget (&skin, widget ("bounds='0,0,200,26' labelTextRect='1,2,0,22'"),
                                                    "ok", nullptr, true);
    // Names the base class because juce::Component has a setName as well. The label shows this
    // name, not the "ok" given at creation.
    labelled->KVSEffectParam::setName ("OK");
    EXPECT_EQ (labelled->getTextLabel()->getBounds(), juce::Rectangle (1, 2, 200, 22));
    EXPECT_EQ (labelled->getTextLabel()->getText(), "OK");
}

TEST_F (ImageButton, AnswersOnlyItsMouseButtonsAndNothingWhileDisabled)
{
    // Opacities outside the range are limited: -1 becomes 0 and 1.5 becomes 1.
    auto button = makeButton ("imageNormal='icons/plus.svg' useOpacity='true' opacityNormal='-1' opacityOver='1.5'");
    Recorder codes { *button };
    int clicks = 0;
    button->onClick = [&] { ++clicks; };
    button->sendsClickCode = true;
    button->rightClickEnabled = false;
    EXPECT_EQ (button->getCurrentImage()->getAlpha(), 0.0f);
    hover (*button);
    EXPECT_EQ (button->getCurrentImage()->getAlpha(), 1.0f);

    click (*button);
    EXPECT_EQ (codes.take(), Codes { 2 });

    // Neither the right click nor the click while disabled may add a code, and the count, still 1
    // from the first click, shows that onClick stayed quiet too.
    rightClick (*button);
    button->setEnabled (false);
    click (*button);
    EXPECT_EQ (codes.take(), Codes {});
    EXPECT_EQ (clicks, 1);
}

//==============================================================================
struct PaintedButton : SkinnedWidgetTest
{
    // The given keys follow the common ones. The normal and pressed fills differ just in the last
    // digit of blue, which is enough for an exact pixel comparison.
    auto makeButton (const juce::String& keys)
    {
        return build (loadPaintedButtonSkin, createPaintedButtonFromSkin,
                      "bounds='0,0,60,24' labelText='Mute' fillNormalColor1='ff000001' fillDownColor1='ff000003' "
                          + keys);
    }
};

TEST_F (PaintedButton, AToggleAsksForTheOtherStateAndShowsOnlyTheAnswer)
{
    auto button = makeButton ("toggleMode='true'");
    Recorder codes { *button };

    // The click asks for state 1, but the fill stays normal: a toggle does not switch itself. It
    // waits for its owner to answer through setControlValue, so an owner that refuses need not
    // undo anything on the button.
    click (*button);
    EXPECT_EQ (codes.take(), Codes { 2 });
    EXPECT_EQ (button->getChangeExtra(), 1);
    EXPECT_EQ (pixelAt (*button, 3, 3), 0xff000001);

    button->setControlValue (1, 0, {});
    EXPECT_EQ (pixelAt (*button, 3, 3), 0xff000003);
    EXPECT_EQ (button->getTitle(), "Mute: On");

    EXPECT_TRUE (pressKey (*button, Key::returnKey));
    pumpMessages();
    EXPECT_EQ (codes.take(), Codes { 2 });
    // Now that the button is on, the same code asks for 0.
    EXPECT_EQ (button->getRequestedValue(), 0.0f);
}

TEST_F (PaintedButton, HoverColoursNeverHideAPress)
{
    // The cases are no hover colour, a hover colour, and a hover colour that is meant for the
    // label alone. The first and last keep the normal fill under the mouse, and in each of them
    // the press must win.
    for (const auto& [keys, hovered] : { std::pair { "", 0xff000001 },
                                         { "fillOverColor1='ff000002'", 0xff000002 },
                                         { "fillOverColor1='ff000002' mouseOverChangesLabelOnly='1'", 0xff000001 } })
    {
        auto button = makeButton (keys);
        Pointer pointer { *button, { 5, 5 } };
        EXPECT_EQ (pixelAt (*button, 3, 3), hovered) << keys;
        pointer.press();
        EXPECT_EQ (pixelAt (*button, 3, 3), 0xff000003) << keys;
    }
}

TEST_F (PaintedButton, ARightClickAsksForTheMenuAndThenClicks)
{
    auto button = makeButton ("");
    Recorder codes { *button };
    Pointer pointer { *button, { 5, 5 } };

    // The menu code 13 comes on the press, before the mouse button is let go; the ordinary click
    // code follows on release.
    pointer.press (juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (codes.take(), Codes { 13 });
    pointer.release();
    EXPECT_EQ (codes.take(), Codes { 2 });

    // The key is left unused until a modifier is attached, so that other components can still have
    // it.
    EXPECT_FALSE (pressKey (*button, 'm'));
    button->setModifierAttached (true);
    EXPECT_TRUE (pressKey (*button, 'm'));
    EXPECT_EQ (codes.take(), Codes { 3 });
}

//==============================================================================
using LayeredButton = SkinnedWidgetTest;

TEST_F (LayeredButton, AToggleFallsBackApartForShapesAndText)
{
    // Holds the special cases of the skin format. A label with mouseOver counts for the hovered
    // state although its btnState says normal. The pressed colour has an alpha of 0 and is still
    // painted opaque, and the second pressed shape, which has no colour, does not cover it. The
    // missing picture must not spoil the rest.
    auto button = createRectTextButtonFromWidget (&skin, widget ("name='tab' bounds='0,0,60,24' isToggle='true'", R"(
        <shape bounds='0,0,60,24' color='ff000001'/>
        <shape bounds='0,0,60,24' color='ff000002' btnState='BUTTONOVER'/>
        <shape bounds='0,0,60,24' color='00000003' btnState='buttonDown'/>
        <shape bounds='0,0,60,24' btnState='buttonDown'/>
        <label text='Plain'/>
        <label text='Hovered' btnState='buttonNormal' mouseOver='true'/>
        <image image='absent.svg'/>)"));

    const auto look = [&] { return std::pair { pixelAt (*button, 2, 2), button->getShownText() }; };
    using Look = std::pair<juce::uint32, juce::String>;

    EXPECT_EQ (look(), Look (0xff000001, "Plain"));
    // A toggle that is held down but not on shows the hovered look, since the pressed look is kept
    // for being on.
    button->setState (juce::Button::buttonDown);
    EXPECT_EQ (look(), Look (0xff000002, "Hovered"));
    button->setToggleState (true, juce::dontSendNotification);
    button->setState (juce::Button::buttonNormal);
    // The shape is the one for pressed, while the text falls back to the normal label because the
    // pressed state has none. One missing part does not drag the other back with it.
    EXPECT_EQ (look(), Look (0xff000003, "Plain"));

    button->setText ("Amp");
    EXPECT_EQ (button->getTitle(), "Amp");
    button->setState (juce::Button::buttonOver);
    // Hovering wins over being on, and the text set in code replaces the label of the hovered
    // state too.
    EXPECT_EQ (look(), Look (0xff000002, "Amp"));
    // setText does not write into a look without a label of its own; such a look borrows its text
    // when it is shown.
    EXPECT_TRUE (button->getLook (juce::Button::buttonDown, true).label.text.isEmpty());
}

TEST_F (LayeredButton, ADisabledLookOfItsOwnIsShownAsItStandsAndWithoutOneTheButtonDims)
{
    const auto make = [&] (const juce::String& disabledLayers)
    {
        return createRectTextButtonFromWidget (
            &skin, widget ("name='ok' bounds='0,0,60,24'",
                           "<shape bounds='0,0,60,24' color='ff00cfff'/><label text='OK'/>" + disabledLayers));
    };

    auto dimmed = make ({});
    auto own = make ("<shape bounds='0,0,60,24' color='ff2a2e35' btnState='buttonDisabled'/>"
                     "<label text='OK' color='ff666d78' btnState='buttonDisabled'/>");

    for (auto* button : { dimmed.get(), own.get() })
        button->setEnabled (false);

    // A look made for the disabled state is drawn at full opacity, because dimming it as well
    // would fade it twice.
    EXPECT_EQ (pixelAt (*own, 2, 2), 0xff2a2e35u);
    EXPECT_EQ (own->getAlpha(), 1.0f);
    EXPECT_EQ (own->getShownText(), "OK");
    // The pixel keeps its full colour because the dimming is the alpha of the whole component,
    // which does not appear in this reading.
    EXPECT_EQ (pixelAt (*dimmed, 2, 2), 0xff00cfffu);
    EXPECT_FLOAT_EQ (dimmed->getAlpha(), 0.6f);

    own->setEnabled (true);
    EXPECT_EQ (pixelAt (*own, 2, 2), 0xff00cfffu);
    // The disabled look has a label text of its own, "OK", and the new text must replace that one
    // as well, not just the one on show.
    own->setText ("Save");
    own->setEnabled (false);
    EXPECT_EQ (own->getShownText(), "Save");
}

TEST_F (LayeredButton, ADisabledLookWithoutAPictureOfItsOwnDimsThePictureThatItKeeps)
{
    // As the strip's snapshot button, which shows only a picture on a face that has a disabled shape of its own.
    auto button = createRectTextButtonFromWidget (
        &skin, widget ("name='snapshot' bounds='0,0,36,33'",
                       "<shape bounds='0,0,36,33' color='ff2a2e35'/>"
                       "<shape bounds='0,0,36,33' color='ff2a2e35' btnState='buttonDisabled'/>"
                       "<image image='strip/camera.svg' imageBounds='6,4,24,24'/>"));

    // Takes the brightest pixel as the measure of the picture, since the face is a dark colour and
    // the same in both states.
    const auto brightest = [&]
    {
        const auto image = button->createComponentSnapshot (button->getLocalBounds());
        float most = 0.0f;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                most = std::max (most, image.getPixelAt (x, y).getPerceivedBrightness());

        return most;
    };

    const auto live = brightest();
    button->setEnabled (false);
    EXPECT_EQ (pixelAt (*button, 1, 1), 0xff2a2e35u);
    // The face keeps its exact colour while the picture loses at least three tenths of its
    // brightness: a live value of 0.9 has to drop below 0.63.
    EXPECT_LT (brightest(), live * 0.7f);
    button->setEnabled (true);
    // Enabling brings back the full picture, so the dimming does not add up over several changes.
    EXPECT_FLOAT_EQ (brightest(), live);
}

TEST_F (LayeredButton, ATextGivenInCodeStaysInSightWhileTheButtonIsDisabled)
{
    // As the channel letters and the page names, which the skin leaves to the code, while an operation runs.
    auto button = createRectTextButtonFromWidget (
        &skin, widget ("name='channel' bounds='0,0,40,36' isToggle='true'",
                       "<shape bounds='0,0,40,36' color='ff12414e' btnState='buttonDown'/>"
                       "<label text='#' color='ffff0000' font='@bold' fontSize='26' btnState='buttonNormal'/>"
                       "<label text='#' color='ffff0000' font='@bold' fontSize='26' btnState='buttonDown'/>"));
    button->setText ("B");

    const auto showsLetter = [&]
    {
        // Looks for red text. The face colour has a red of 18 and a green of 65 and fails both
        // limits, so it can't be taken for the letter, while a red dimmed to 0.6 of 255 is still
        // 153 and passes.
        const auto image = button->createComponentSnapshot (button->getLocalBounds());

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (const auto pixel = image.getPixelAt (x, y); pixel.getRed() > 100 && pixel.getGreen() < 60)
                    return true;

        return false;
    };

    // Off and on differ in more than the label, as the skin has a shape for the on state alone.
    // Enabling comes first in each pass because the pass before it ends disabled.
    for (const auto on : { false, true })
    {
        SCOPED_TRACE (on);
        button->setToggleState (on, juce::dontSendNotification);
        button->setEnabled (true);
        EXPECT_TRUE (showsLetter());
        button->setEnabled (false);
        EXPECT_TRUE (showsLetter());
        EXPECT_EQ (button->getShownText(), "B");
    }
}

TEST_F (LayeredButton, ReportsItsClickCodeInsideAPanelAtHalfScale)
{
    struct Panel : juce::Component, KVSResizableComponent
    {
    } panel;
    auto button = createRectTextButtonFromWidget (&skin, widget ("bounds='300,200,20,20'"));
    Recorder codes { *button };
    panel.setSize (400, 300);
    panel.addAndMakeVisible (*button);
    panel.setScale (0.5);

    button->SetBtnClickedChangeCode (PARAM_CHANGE_CODE::clicked);
    // At half scale the button covers 150,100 to 160,110, so this is its centre as seen from the
    // top-level component. Without the scaling the click would miss it.
    click (*putOnStage (panel).getComponent().getTopLevelComponent(), { 155, 105 });
    EXPECT_EQ (codes.take(), Codes { 1 });

    // With this code set, a click sends nothing at all.
    button->SetBtnClickedChangeCode (PARAM_CHANGE_CODE::cancelled);
    click (*button);
    EXPECT_EQ (codes.take(), Codes {});
}

TEST_F (LayeredButton, TheFocusThatTheKeyboardOrTheProgramGaveIsMarkedAndTakesSpaceButAClickLeavesNoMark)
{
    juce::Component panel;
    panel.setSize (200, 100);
    // Tab and Shift+Tab move among the children of one focus container, which makes these two
    // buttons neighbours.
    panel.setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
    const auto* layers = "<shape bounds='0,0,80,24' color='ff00cfff'/><label text='OK'/>";
    auto ok = createRectTextButtonFromWidget (&skin, widget ("name='ok' bounds='0,0,80,24'", layers));
    auto cancel = createRectTextButtonFromWidget (&skin, widget ("name='cancel' bounds='100,0,80,24'", layers));
    int okClicks = 0, cancelClicks = 0;
    ok->onClick = [&] { ++okClicks; };
    cancel->onClick = [&] { ++cancelClicks; };

    for (auto* button : { ok.get(), cancel.get() })
        panel.addAndMakeVisible (*button);

    // A component has to be showing before it can take the keyboard focus.
    putOnStage (panel);
    // Reads a point just inside the left edge at half the height, where the focus mark crosses the
    // fill.
    const auto inner = [] (RectTextButton& button) { return pixelAt (button, 2, 12); };
    EXPECT_EQ (inner (*ok), 0xff00cfffu);

    // As a dialog puts the focus on the button to press, and as Tab brings it back there.
    ok->grabKeyboardFocus();
    ASSERT_TRUE (ok->showsFocusMark());
    EXPECT_EQ (inner (*ok), Palette::window.getARGB());
    EXPECT_TRUE (pressKey (*ok, Key::spaceKey));
    pumpMessages();
    EXPECT_EQ (okClicks, 1);

    cancel->grabKeyboardFocus();
    EXPECT_EQ (inner (*ok), 0xff00cfffu);
    EXPECT_TRUE (pressKey (*cancel, Key (Key::tabKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE (ok->showsFocusMark());

    // A click leaves the focus on the button without a mark, and Space to whatever else would take it.
    click (*cancel);
    ASSERT_TRUE (cancel->hasKeyboardFocus (false));
    EXPECT_FALSE (cancel->showsFocusMark());
    EXPECT_EQ (inner (*cancel), 0xff00cfffu);
    // Space is refused while there is no mark, but Return still presses the button.
    EXPECT_FALSE (pressKey (*cancel, Key::spaceKey));
    EXPECT_TRUE (pressKey (*cancel, Key::returnKey));
    pumpMessages();
    // The second button was clicked once by the mouse and once by Return. A Space that got through
    // would have made it 3.
    EXPECT_EQ (std::pair (okClicks, cancelClicks), std::pair (1, 2));
}

//==============================================================================
using CheckBox = SkinnedWidgetTest;

TEST_F (CheckBox, FitsItsTextAndTogglesOnAClick)
{
    // A width of 0 asks the check box to fit itself to its contents.
    auto box = build (loadCheckBoxSkin, createCheckBoxFromSkin,
                      "bounds='0,0,0,24' text='Recursive' fontSize='15' squareTickBox='1' textColor='ff303030'");
    juce::Rectangle<float> tick;
    juce::Rectangle<int> text;
    box->getTickAndTextBounds (tick, text);

    // The text's width is measured with the fonts at hand, so the test fixes just the 15 added for
    // the tick box.
    EXPECT_EQ (box->getWidth(), 15 + text.getWidth());
    EXPECT_EQ (box->findColour (juce::ToggleButton::tickColourId), juce::Colour (0xff303030));
    click (*box);
    EXPECT_TRUE (box->getToggleState());
}

//==============================================================================
TEST (ToggleButton, SwitchesInsideItsImageAndByKeys)
{
    using Codes = std::vector<int>;
    KVSToggleButton button;
    CodeRecorder<KVSEffectParam> codes { button };
    button.setSize (60, 20);
    // Just the left 20 of the 60 pixels react to the mouse, so the click at 40,10 does nothing.
    button.stateRect = { 0, 0, 20, 20 };
    // Swaps the meaning of the control value: 1 is off and 0 is on.
    button.invert = true;

    click (button, { 40, 10 });
    rightClick (button, { 10, 10 });
    // Down while off and Up while on would change nothing, so the keys are passed on unused.
    EXPECT_FALSE (pressKey (button, Key::downKey));
    EXPECT_EQ (codes.take(), Codes {});
    EXPECT_EQ (button.getControlValue(), 1);

    click (button, { 10, 10 });
    EXPECT_EQ (codes.take(), Codes { 2 });
    EXPECT_EQ (button.getControlValue(), 0);
    EXPECT_FALSE (pressKey (button, Key::upKey));
    EXPECT_TRUE (pressKey (button, Key::spaceKey));
    EXPECT_FALSE (button.isOn());

    button.setControlValue (0, 0, {});
    EXPECT_TRUE (button.isOn());
    doubleClick (button, { 10, 10 });
    // Code 9 stands alone here: neither the Space key nor the presses within the double click left
    // a 2 behind.
    EXPECT_EQ (codes.take(), Codes { 9 });
}

//==============================================================================
struct Pagination : SkinnedWidgetTest
{
    using Action = KVSPaginationComponent::Action;
    using Request = KVSPaginationComponent::Request;

    static juce::String buttons()
    {
        juce::String children;
        int x = 0;

        for (juce::String name : { "First", "Prev", "1", "2", "3", "4", "5", "Next", "Last" })
            children << "<Widget name='btn" << name << "' labelText='" << name << "' labelFontSize='14' bounds='"
                     << std::exchange (x, x + 40) << ",0,40,20'/>";

        return children;
    }

    /** The labels of the enabled buttons. */
    juce::String offered()
    {
        // Labels are joined in child order, which has to be the order of the skin for the expected
        // strings to match.
        juce::StringArray labels;

        for (auto* child : row.getChildren())
            if (auto* button = dynamic_cast<KVSPaintedButton*> (child); button != nullptr && button->isEnabled())
                labels.add (button->getLabelText());

        return labels.joinIntoString (" ");
    }

    // The index counts children: 0 is First, 1 Prev, 2 to 6 the numbers, 7 Next and 8 Last. The
    // messages are pumped first, so the request is the one this click made.
    Request press (int buttonIndex)
    {
        click (*row.getChildComponent (buttonIndex));
        pumpMessages();
        return row.getRequest();
    }

    KVSPaginationComponent row { &skin, element ("<PaginationWidget bounds='100,0,400,20'>" + buttons()
                                                 + "</PaginationWidget>") };
};

TEST_F (Pagination, ShowsFivePagesAroundTheCurrentOneAndKeepsItsRightEdge)
{
    // With 25 items a page, 40 items make 2 pages, 120 make 5 and 500 make 20. The current page
    // sits in the middle where it can, as 10 does in 8 to 12. Around 19 that would be 17 to 21, so
    // the range moves back to 16 to 20. Buttons that lead nowhere are disabled.
    const std::tuple<int, int, const char*> cases[] = { { 40, 1, "1 2 Next Last" },
                                                        { 120, 5, "First Prev 1 2 3 4 5" },
                                                        { 500, 2, "First Prev 1 2 3 4 5 Next Last" },
                                                        { 500, 10, "First Prev 8 9 10 11 12 Next Last" },
                                                        { 500, 19, "First Prev 16 17 18 19 20 Next Last" } };

    for (const auto& [items, page, expected] : cases)
    {
        row.setItemCounts (items, 25);
        row.setCurrentPage (page);
        EXPECT_EQ (offered(), expected);
        // The skin puts the row at 100 with a width of 400, so its right edge stays at 500 however
        // many buttons are in use.
        EXPECT_EQ (row.getRight(), 500);
        EXPECT_TRUE (row.isVisible());
    }

    // Exactly one full page leaves nothing to choose, so the row hides.
    row.setItemCounts (25, 25);
    EXPECT_FALSE (row.isVisible());
}

TEST_F (Pagination, ClicksBecomeRequests)
{
    row.setItemCounts (500, 25);
    // Each click also moves the current page, so the order counts. After Last the numbers run from
    // 16 to 20, the first of them asks for 16, and Prev then for 15. Next and Last share one
    // action, and the page number tells them apart.
    EXPECT_EQ (press (8), (Request { Action::nextOrLast, 20 }));
    EXPECT_EQ (press (2), (Request { Action::numbered, 16 }));
    EXPECT_EQ (press (1), (Request { Action::previous, 15 }));
    EXPECT_EQ (press (0), (Request { Action::first, 1 }));
    EXPECT_EQ (press (7), (Request { Action::nextOrLast, 2 }));
}

TEST_F (Pagination, WorksWithoutAnyButtons)
{
    // Without an element there are no buttons to update, but the row still has to keep its page.
    KVSPaginationComponent bare { &skin, nullptr };
    bare.setItemCounts (500, 25);
    bare.setCurrentPage (7);
    EXPECT_EQ (bare.getCurrentPage(), 7);
}

} // namespace qb7::test
