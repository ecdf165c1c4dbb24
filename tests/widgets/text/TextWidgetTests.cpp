/*
 * Builds text widgets from skin attributes, works them with simulated clicks, keys, typing and
 * wheel turns, and checks the texts, values and pixels that follow. The fixtures pass a loader, a
 * factory and an attribute string to build, which returns the finished widget. A Recorder attached
 * to a widget gathers the numeric codes it reports, and take returns those since the last take, so
 * each expectation covers only the latest gestures. Edits and menu choices finish in later
 * messages, so pumpMessages has to run before their codes are read. The spin control is
 * constructed directly and tested through its value and its editor.
 */
#include "skin/BuiltInSkins.h"
#include "skin/SkinDrawing.h"
#include "support/SkinnedWidgetTest.h"
#include "widgets/text/KVSControlField.h"
#include "widgets/text/KVSLine.h"
#include "widgets/text/KVSPaintedDropDown.h"
#include "widgets/text/KVSSpinControl.h"
#include "widgets/text/KVSValueReadout.h"

namespace qb7::test
{

using Key = juce::KeyPress;

struct SkinnedLabel : SkinnedWidgetTest
{
    auto makeLabel (const juce::String& attributes) { return build (loadLabelSkin, createLabelFromSkin, attributes); }
};

TEST_F (SkinnedLabel, SizesItselfFromItsTextOrPicture)
{
    auto label = makeLabel ("name='labelGain' positionX='3' text='Gain' fontSize='12'");
    const auto textWidth = (int) std::ceil (getTextWidth (label->getFont(), "Gain"));
    // Without bounds the label takes its width from the text, rounded up, plus 4 pixels, and its y
    // defaults to 0.
    EXPECT_EQ (label->getBounds(), juce::Rectangle (3, 0, textWidth + 4, 16));
    EXPECT_EQ (label->Component::getName(), "labelGain");
    EXPECT_EQ (label->getTitle(), "Gain");

    // A width of 0 asks for the picture's own. This picture doesn't exist, so the width comes from
    // the skin's missing-image picture, while the given height of 18 stays. The accessibility
    // label supplies the title where there is no text.
    label = makeLabel ("bounds='10,20,0,18' backgroundImage='missing_image_release.png' accessibilityLabel='Logo'");
    EXPECT_EQ (label->getBounds(),
               juce::Rectangle (10, 20, skin.getImage (SkinManager::missingImageName).getWidth(), 18));
    EXPECT_EQ (label->getTitle(), "Logo");
}

/** The shipped skin, with a note of each font that it reads to decode. */
struct FontCountingSkin
{
    FontCountingSkin()
    {
        // The reader is called again whenever a font is decoded later, and it holds this, so the
        // object must stay where it was built.
        const auto result = skin.loadArchive (*openBuiltInArchive (BuiltInSkin::editor), {},
                                              [this] (const juce::String& entryName)
                                              {
                                                  read.add (entryName);
                                                  return readBuiltInEntry (BuiltInSkin::editor, entryName);
                                              });
        EXPECT_TRUE (result.wasOk());
    }

    /** The Tuner's note: a label in a font that nothing else on the main window uses. */
    std::unique_ptr<KVSLabelComponent> makeNoteLabel()
    {
        const auto element = juce::parseXML ("<Widget bounds='0,0,120,60' text='E' fontSize='40' font='"
                                             + juce::String (SkinFonts::condensedBold) + "'/>");
        WidgetSkin record;
        // The record gets the skin along with the attributes, since the font is fetched from it
        // only on first use. The rig therefore has to outlive the label.
        loadLabelSkin (&skin, element.get(), record);
        return createLabelFromSkin (record);
    }

    // Declared before the skin and so destroyed after it, because the skin's reader writes to this
    // list.
    juce::StringArray read;
    SkinManager skin;
};

// A skin font costs a copy of its file once decoded. A label on a panel that is built at start but seldom shown, such
// as the Tuner's note, must not decode its font before it is drawn, measured or edited, and then shows that font.
TEST (SkinLabelFont, IsDecodedOnlyWhenTheLabelIsFirstDrawnMeasuredOrEdited)
{
    using Use = std::function<void (KVSLabelComponent&)>;

    for (const auto& [how, use] :
         std::initializer_list<std::pair<const char*, Use>> {
             { "drawn", [] (auto& label) { std::ignore = label.createComponentSnapshot (label.getLocalBounds()); } },
             { "measured", [] (auto& label) { label.fitWidthToText(); } },
             { "edited", [] (auto& label) { label.showEditor(); } } })
    {
        // Each use gets a new skin, as a font decoded by the one before would hide whether this
        // one decodes it.
        FontCountingSkin rig;
        const auto label = rig.makeNoteLabel();
        // Building the label must not have read any font.
        EXPECT_TRUE (rig.read.isEmpty()) << how << ": " << rig.read.joinIntoString (", ").toStdString();
        EXPECT_EQ (label->getFont().getHeight(), 40.0f) << how;

        use (*label);
        // The list has to hold exactly one entry, so a second decoding of the same font would fail
        // too.
        EXPECT_EQ (rig.read, juce::StringArray (SkinFonts::condensedBold)) << how;
        // Asked for after the reads are checked, because this call to the skin could itself decode
        // the font.
        EXPECT_EQ (label->getFont(), rig.skin.getFont (SkinFonts::condensedBold, 40.0f)) << how;
    }

    // A font that the panel sets after the skin's wins over it, and the skin's is never decoded.
    FontCountingSkin rig;
    const auto label = rig.makeNoteLabel();
    const auto chosen = juce::Font (juce::FontOptions { 18.0f }).boldened();
    label->setFont (chosen);
    std::ignore = label->createComponentSnapshot (label->getLocalBounds());
    EXPECT_EQ (label->getFont(), chosen);
    EXPECT_TRUE (rig.read.isEmpty());
}

TEST_F (SkinnedLabel, SelectionWinsOverTheMouseAndADisabledLabelIgnoresIt)
{
    // The three colours differ only in the last digit, so the exact comparison tells which state
    // was painted.
    auto label = makeLabel (
        "bounds='0,0,60,20' normalBgColor='ff000001' mouseOverBgColor='ff000002' selectedBgColor='ff000003'");
    EXPECT_EQ (pixelAt (*label, 5, 5), 0xff000001);
    hover (*label);
    EXPECT_EQ (pixelAt (*label, 5, 5), 0xff000002);
    label->setSelected (true);
    EXPECT_EQ (pixelAt (*label, 5, 5), 0xff000003);
    label->setSelected (false);
    // The mouse is still over the label here, so only the disabling can bring back the normal
    // colour.
    label->setEnabled (false);
    EXPECT_EQ (pixelAt (*label, 5, 5), 0xff000001);
}

TEST_F (SkinnedLabel, ReportsClicksAndEditsButNotTextsSetByCode)
{
    auto label = makeLabel ("bounds='0,0,60,20'");
    Recorder codes { *label };
    label->reportsToParameter = true;
    label->setEditable (true);
    // Allows two characters, digits only. Of "1x23" typed below, the x is refused and the 3 no
    // longer fits, which leaves "12".
    label->setInputRestrictions (2, "0123456789");

    // A text set by code must stay silent, or a value shown by the program would be reported back
    // as if the user had entered it.
    label->setText ("7", juce::dontSendNotification);
    EXPECT_EQ (codes.take(), Codes {});
    click (*label);
    EXPECT_EQ (codes.take(), Codes { 1 });

    typeText (*label, "1x23");
    pressKey (*label, Key::returnKey);
    // The edit is reported in a later message, so the code is there only after this.
    pumpMessages();
    EXPECT_EQ (codes.take(), Codes { 10 });
    EXPECT_EQ (label->shortName, "12");

    label->setEnabled (false);
    click (*label);
    EXPECT_EQ (codes.take(), Codes {});
}

//==============================================================================
struct ValueReadout : SkinnedWidgetTest
{
    /** Clicks, types over the selected text and presses a key. Returns the codes after the click's. */
    Codes edit (const juce::String& text, int closingKey = Key::returnKey)
    {
        // Takes the click's own code at once, so that the caller gets only what the edit itself
        // reported.
        click (*readout);
        EXPECT_EQ (codes.take(), Codes { 1 });
        typeText (*readout, text);
        pressKey (*readout, closingKey);
        pumpMessages();
        EXPECT_FALSE (readout->isEditorShown());
        return codes.take();
    }

    std::unique_ptr<KVSValueReadout> readout = build (loadReadoutSkin, createReadoutFromSkin,
                                                      "bounds='100,40,80,24' fontSize='14' accessibilityLabel='Level'");
    // Has to follow the readout: members are built in the order of their declaration, and this one
    // binds to it.
    Recorder codes { *readout };
};

TEST_F (ValueReadout, ShowsUnitsOnce)
{
    // Units are added only if the text doesn't already end in them and isn't empty. "SAMPLES" is
    // the exception and is taken off, so "256 SAMPLES" shows as "256".
    const char* cases[][3] = {
        { "dB", "12.5", "12.5 dB" },         { "dB", "3 dB", "3 dB" }, { "dB", "", "" },
        { "SAMPLES", "256 SAMPLES", "256" }, { "", "5", "5" },         { "bpm", "90", "90 bpm" }
    };

    for (const auto& [units, text, shown] : cases)
    {
        readout->setUnits (units);
        readout->setText (text);
        EXPECT_EQ (readout->getText(), shown);
    }

    // Joins the accessibility label to the text left by the last case.
    EXPECT_EQ (readout->getTitle(), "Level: 90 bpm");
}

TEST_F (ValueReadout, ReturnCommitsEvenAnUnchangedTextButEscapeNever)
{
    readout->setUnits ("dB");
    readout->setText ("12.5");

    // Escape reports 0 whether or not anything was typed, and leaves the committed text empty.
    EXPECT_EQ (edit ("", Key::escapeKey), Codes { 0 });
    EXPECT_EQ (edit ("3", Key::escapeKey), Codes { 0 });
    EXPECT_EQ (readout->getCommittedText(), "");

    // Typing nothing leaves the old text in the editor, and Return commits it all the same.
    EXPECT_EQ (edit (""), Codes { 10 });
    EXPECT_EQ (readout->getCommittedText(), "12.5");

    EXPECT_EQ (edit ("7.5"), Codes { 10 });
    // The value is the bare number; the unit is added only to the text on show.
    EXPECT_EQ (readout->getRequestedValue(), 7.5f);
    EXPECT_EQ (readout->getText(), "7.5 dB");
}

TEST_F (ValueReadout, DropsWhatIsNoNumberAndClampsTheRest)
{
    readout->setText ("5");
    readout->numberCheck = { .enabled = true, .clamp = true, .minimum = 0.1f, .maximum = 10.0f };

    // A negative entry is refused outright and not raised to the minimum, so no code comes and 5
    // stays. In contrast, 12 is cut to 10 and 0 is raised to 0.1.
    EXPECT_EQ (edit ("-3"), Codes {});
    EXPECT_EQ (readout->getText(), "5");
    EXPECT_EQ (edit ("12"), Codes { 10 });
    EXPECT_EQ (readout->getText(), "10");
    edit ("0");
    EXPECT_EQ (readout->getText(), "0.1");
}

TEST_F (ValueReadout, WhileEditingTheWheelStepsAndTheDeviceCannotOverwrite)
{
    readout->wheelStepsNumber = true;
    readout->setText ("5");
    readout->setScale (0.5);
    click (*readout);
    ASSERT_TRUE (readout->isEditorShown());
    // The editor has to fill the readout at a scale other than 1 too.
    EXPECT_EQ (readout->getCurrentTextEditor()->getBounds(), readout->getLocalBounds());

    // Arrives in the middle of the edit. The next turn gives 6, counted from the 5 in the editor
    // and not from 99.
    readout->setControlValue (0, 0, "99");
    turnWheel (*readout, 1.0f);
    EXPECT_EQ (readout->getCurrentTextEditor()->getText(), "6");
    readout->wheelReversed = true;
    turnWheel (*readout, 1.0f);
    turnWheel (*readout, 1.0f);
    EXPECT_EQ (readout->getCurrentTextEditor()->getText(), "4");
    // The last argument turns the direction round once more and cancels wheelReversed, so 4 goes
    // up to 5.
    turnWheel (*readout, 1.0f, Keys::none, true);
    EXPECT_EQ (readout->getCurrentTextEditor()->getText(), "5");

    readout->hideWithEditor = true;
    // Closing the editor also hides the readout because of the flag above, and the 99 sent during
    // the edit doesn't surface.
    readout->hideEditor();
    EXPECT_EQ (readout->getText(), "5");
    EXPECT_FALSE (readout->isVisible());
}

//==============================================================================
struct PaintedDropDown : SkinnedWidgetTest
{
    // The final 1 selects the second item, so each test starts with "B" and its value of -20.
    PaintedDropDown() { box->setItems ({}, { "A", "B", "C" }, { 10, -20, 70000 }, {}, 1); }

    juce::String shown() const { return box->getValueLabel().getText(); }

    std::unique_ptr<KVSPaintedDropDown> box =
        build (loadDropDownSkin, createDropDownFromSkin, "bounds='0,0,160,24'",
               "<Widget name='label' bounds='0,0,60,24' text='Bank'/><Widget name='labelValue' bounds='60,0,100,24'/>");
    Recorder codes { *box };
};

TEST_F (PaintedDropDown, ArrowKeysAskForANeighbourWithoutShowingIt)
{
    // Each row holds the current index and the ones that Up and Down should ask for. The ends wrap
    // round, and with nothing selected (-1) Up asks for the last item and Down for the first.
    const int cases[][3] = { { 1, 0, 2 }, { 0, 2, 1 }, { 2, 1, 0 }, { -1, 2, 0 } };

    for (const auto& [current, above, below] : cases)
    {
        box->setSelectedIndex (current);
        pressKey (*box, Key::upKey);
        EXPECT_EQ (box->getPendingIndex(), above);
        // Counts from the selected index and not from the one that Up has just asked for: from 1,
        // Up asks for 0 and Down then for 2, not 1.
        pressKey (*box, Key::downKey);
        EXPECT_EQ (box->getPendingIndex(), below);
        EXPECT_EQ (codes.take(), Codes { 4 });
        // The keys only make a request; the selection waits until the new value is set from
        // outside.
        EXPECT_EQ (box->getSelectedIndex(), current);
    }

    // The last case asked for index 0, whose value is 10. Setting that value is what finally shows
    // "A".
    EXPECT_EQ (box->getRequestedValue(), 10.0f);
    box->setControlValue (10, 0, {});
    EXPECT_EQ (shown(), "A");

    // With an empty list there is no neighbour to ask for, so the key reports nothing.
    box->setItemsFromList ({});
    pressKey (*box, Key::downKey);
    EXPECT_EQ (codes.take(), Codes {});
}

TEST_F (PaintedDropDown, TheMenuReportsItsChoiceUnlessTheListWasReplacedMeanwhile)
{
    // Opens the menu, runs the given step while it is open, then closes it with the third item as
    // the result.
    const auto chooseLast = [this] (const std::function<void()>& meanwhile)
    {
        // No message may pass while the menu is open: it closes itself in a program that lacks the real focus.
        putOnStage (*box);
        box->showPopup();
        ASSERT_NE (juce::Component::getCurrentlyModalComponent(), nullptr);
        meanwhile();
        // Menu results count from 1, as 0 means dismissed, so 3 stands for index 2 and the value
        // 70000.
        juce::Component::getCurrentlyModalComponent()->exitModalState (3);
        pumpMessages();
    };

    chooseLast ([] {});
    EXPECT_EQ (codes.take(), Codes { 4 });
    EXPECT_EQ (box->getRequestedValue(), 70000.0f);
    // The choice is a request like that of the arrow keys, so the old text stays.
    EXPECT_EQ (shown(), "B");

    // The new list also has three items, so the result 3 would still fit. It must be dropped
    // because it was chosen from the old list.
    chooseLast ([this] { box->setItemsFromList ({ "X", "Y", "Z" }); });
    EXPECT_EQ (codes.take(), Codes {});
}

TEST_F (PaintedDropDown, DisablingShowsTheDisabledTextAndKeepsTheValue)
{
    box->disabledText = "--";

    const auto survives = [this] (const char* text)
    {
        box->setEnabled (false);
        EXPECT_EQ (shown(), "--");
        box->setEnabled (true);
        EXPECT_EQ (shown(), text);
    };

    survives ("B");
    box->selectItemByValue (70000);
    survives ("C");
    // No item has the value 5, so the text is empty and has to come back empty.
    box->selectItemByValue (5);
    survives ("");
    box->setNumericMode (true);
    // In numeric mode the value needs no matching item and is shown as the number itself.
    box->selectItemByValue (42);
    survives ("42");
}

TEST_F (PaintedDropDown, NumericModeTakesATypedNumberAndStepKeys)
{
    box->setNumericMode (true);
    pressKey (*box, Key::upKey);
    // Steps have codes of their own here, unlike the 4 that a choice from the list reports.
    EXPECT_EQ (codes.take(), Codes { 5 });
    pressKey (*box, Key::downKey, Keys::command);
    EXPECT_EQ (codes.take(), Codes { 8 });

    // With no editor open, Return is not used up and can pass on to the parent.
    EXPECT_FALSE (pressKey (*box, Key::returnKey));
    // Typing a digit is enough to open the editor, and Return then reports the number like a
    // choice.
    typeText (*box, "12");
    pressKey (*box, Key::returnKey);
    pumpMessages();
    EXPECT_EQ (codes.take(), Codes { 4 });
    EXPECT_EQ (box->getRequestedValue(), 12.0f);
    EXPECT_FALSE (box->isEditorShown());
}

TEST_F (PaintedDropDown, TheNameLabelSelectsResetsAndAsksForMenus)
{
    auto& name = *box->getNameLabel();
    click (name);
    EXPECT_EQ (codes.take(), Codes { 1 });
    doubleClick (name);
    // The double click reports only its own code, without the 1 of a single click.
    EXPECT_EQ (codes.take(), Codes { 9 });
    rightClick (name);
    EXPECT_EQ (codes.take(), Codes { 13 });
    // With a modifier attached, a right click on the value reports 3, where the name reported 13.
    box->setModifierAttached (true);
    rightClick (box->getValueLabel());
    EXPECT_EQ (codes.take(), Codes { 3 });
}

//==============================================================================
TEST (SpinControl, AClickActivatesItAndStepsStayInRange)
{
    KVSSpinControl spin { 50, 1, 3, 1, "0123456789" };
    spin.setSize (90, 28);

    // Hits the upper half of the 28 pixels and so steps up. The same click that activates the
    // control also counts as a step, from 1 to 2.
    click (spin, { 60, 5 });
    EXPECT_TRUE (spin.isActive());
    EXPECT_EQ (spin.getChangeKind(), KVSSpinControl::ChangeKind::activatedByClick);
    EXPECT_EQ (spin.getValue(), 2);

    auto& editor = spin.getTextEditor();
    // A typed plus is a step and not text. From 2 the first one reaches the maximum of 3, and the
    // others change nothing.
    typeText (editor, "+++");
    EXPECT_EQ (spin.getValue(), 3);
    click (spin, { 60, 20 });
    EXPECT_EQ (spin.getValue(), 2);

    editor.clear();
    // An empty editor reads as -1, which lies outside the range. The next step lands on the
    // minimum.
    EXPECT_EQ (spin.getValue(), -1);
    pressKey (editor, Key::downKey);
    EXPECT_EQ (spin.getValue(), 1);

    editor.clear();
    // Typing isn't held to the range as steps are: the x is refused and 200 is stored, although
    // the maximum is 3.
    typeText (editor, "2x00");
    spin.setActive (false);
    EXPECT_EQ (spin.getStoredValue(), 200);
    editor.clear();
    // Leaving the editor empty must not leave -1 behind; the value is then the maximum.
    spin.setActive (false);
    EXPECT_EQ (spin.getValue(), 3);
}

TEST (SpinControl, StepsThroughItsListenersTexts)
{
    // Turns 0 to 25 into the letters A to Z and back. The two methods have to mirror each other,
    // or a step would start from the wrong value.
    struct Letters : KVSSpinControl::Listener
    {
        bool getTextFromValue (KVSSpinControl&, int value, juce::String& text) override
        {
            text = juce::String::charToString ((juce::juce_wchar) ('A' + value));
            return true;
        }

        bool getValueFromText (KVSSpinControl&, const juce::String& text, int& value) override
        {
            value = (int) text[0] - 'A';
            return true;
        }
    } letters;

    KVSSpinControl spin { 50, 0, 25, 0, "ABC" };
    spin.listener = &letters;
    // 3 shows as "D" and the step to 4 as "E". Neither is among the characters given to the
    // constructor.
    spin.updateText (3);
    spin.increment();
    EXPECT_EQ (spin.getTextEditor().getText(), "E");
}

//==============================================================================
using Decorations = SkinnedWidgetTest;

TEST_F (Decorations, ADisabledFieldDimsOnlyTheColoursThatItHas)
{
    const auto alphaWhenDisabled = [this] (const juce::String& style)
    {
        auto field = build (loadControlFieldSkin, createControlFieldFromSkin, "bounds='10,20,100,30' useAlpha='true'",
                            "<Widget name='field_control' " + style + "/>");
        field->setEnabled (false);
        // The top byte of the ARGB value is the alpha. The pixel lies inside the field, clear of
        // its 1-pixel outline.
        return pixelAt (*field, 95, 25) >> 24;
    };

    EXPECT_EQ (alphaWhenDisabled ("fillColor='ffffffff'"), 168u);
    // With an outline alone the inside has no colour to dim, and it must stay transparent.
    EXPECT_EQ (alphaWhenDisabled ("strokeColor='ffffffff' stroke='1'"), 0u);
}

TEST_F (Decorations, DashesThatDoNotAdvanceMakeASolidLine)
{
    // A dash of 4 covers x = 0 to 3, so pixel 4 lies in the gap. "0" and "4,-4" each add up to 0,
    // so a walk along the line by these lengths would never reach its end; they have to give a
    // solid line.
    for (const auto& [dashes, inGap] : { std::pair { "4, 2", 0u }, { "0", 0xffffffffu }, { "4,-4", 0xffffffffu } })
    {
        auto line = build (loadLineSkin, createLineFromSkin,
                           "bounds='0,0,20,4' color='white' lineThickness='4' ptStartY='2' ptStopX='20' ptStopY='2' "
                           "dashLengths='"
                               + juce::String (dashes) + "'");
        EXPECT_EQ (pixelAt (*line, 4, 2), inGap) << dashes;
    }
}

} // namespace qb7::test
