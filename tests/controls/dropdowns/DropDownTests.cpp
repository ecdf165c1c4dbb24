/*
 * Exercises the drop-down control through both of its lists, a popup menu for short lists and the
 * shared picker window for long ones, and through its text entry. A choice only becomes a pending
 * value and a code for the listener; the field changes when setValue() brings the answer. The
 * fixture builds lists whose values run against their order, so an index mistaken for a value
 * shows up at once. Further tests look at rendered pixels to check the list arrow and the waveform
 * images.
 */
#include "controls/dropdowns/QB7DropDownCtrl.h"
#include "controls/dropdowns/ValueLists.h"
#include "skin/SkinValues.h"
#include "support/PickerRig.h"
#include "widgets/SkinSection.h"
#include "widgets/look/FlatLookAndFeel.h"

#include <gtest/gtest.h>

namespace qb7::test
{

using Codes = std::vector<int>;

struct DropDown : testing::Test, PickerRig
{
    DropDown() : PickerRig (Start::fresh) {}

    /** Its items are "Model 1" and so on, in natural order, with their values running backwards. */
    std::unique_ptr<QB7DropDownCtrl> make (const juce::String& style, int numItems)
    {
        ParamStringList definition;

        // The texts are added from the highest number down, so a text's value is numItems minus
        // its number. With 39 items "Model 39" has value 0, "Model 2" has 37 and "Model 1" has 38.
        for (int number = numItems; number > 0; --number)
            definition.texts.add ("MODEL " + juce::String (number));

        auto control = QB7DropDownCtrl::createFromWidget (
            skin, findSkinWidget (skin.getSection ("GenericControls"), style), prompts);
        // With no items this still yields a list, only an empty one; value() would throw if the
        // parameter had no list at all.
        const auto list = buildValueList (EffectId::delay1, ParamId::bypassMode, &definition).value();
        control->setValueLabels (list.names, list.values);
        control->setPicker (&picker);
        // Index 0 puts the control behind everything already in the window, so it does not cover
        // the picker.
        window.addAndMakeVisible (*control, 0);
        return control;
    }

    static void clickField (QB7DropDownCtrl& control, int keys = Keys::none)
    {
        click (*findDescendant<RectTextButton> (control), keys);
        pumpMessages();
    }
};

TEST_F (DropDown, AsksForTheChosenValueAndShowsOnlyTheAnswer)
{
    // 39 items still open as a menu, whereas the tests with 60 and 120 items get the picker.
    const auto control = make ("dropdown1", 39);
    control->setValue (0);
    clickField (*control);
    CodeRecorder codes (*control);

    ASSERT_TRUE (prompts.chooseMenuItem ("Model 2"));
    EXPECT_EQ (codes.take(), Codes { 4 });
    EXPECT_EQ (control->getEdit().value, 37.0f);
    // The field keeps the old value's text, since nothing has answered the request yet.
    EXPECT_EQ (control->getFieldText(), "Model 39");

    // Keys step from the value shown, not from the pending one. Value 0 is "Model 39", the last
    // item, so Down goes to "Model 1", which is 38; from the pending 37 it would have reached 36.
    pressKey (*control, juce::KeyPress::downKey);
    EXPECT_EQ (control->pendingValue, 38) << "wraps to the first item";

    // 99 belongs to no item, so the field is blank and there is no position to step from.
    control->setValue (99);
    EXPECT_EQ (control->getFieldText(), "");
    pressKey (*control, juce::KeyPress::upKey);
    EXPECT_EQ (control->pendingValue, 0) << "from nowhere to the last item";

    control->numberedItems = true;
    // The number in front is the value plus one, not the place in the list: value 4 gives "05",
    // though "Model 35" is the 35th item.
    control->setValue (4);
    EXPECT_EQ (control->getFieldText(), "05: Model 35");

    // Throws away the codes of the key presses above, so that the empty list is judged alone.
    codes.take();
    control->setValueLabels ({}, {});
    pressKey (*control, juce::KeyPress::downKey);
    EXPECT_EQ (codes.take(), Codes {});

    rightClick (*control, { 50, 10 });
    EXPECT_EQ (codes.take(), Codes { 13 });
    doubleClick (*control, { 50, 10 });
    EXPECT_EQ (codes.take(), Codes { 9 });
}

TEST_F (DropDown, OpensALongSortedListInThePickerAndMayBeDeletedMeanwhile)
{
    auto control = make ("dropdown1", 120);
    clickField (*control);
    ASSERT_TRUE (control->isPickerOpen());

    {
        // The block ends the recorder's life before the control it refers to is deleted below.
        CodeRecorder codes (*control);
        // A click that comes too soon after opening is ignored, so the test waits before it
        // chooses.
        waitForPicker();
        // The tenth cell holds "Model 10", whose value is 120 - 10 = 110.
        click (*picker.getList()->cells[9]);
        pumpMessages();
        EXPECT_EQ (codes.take(), Codes { 4 });
        EXPECT_EQ (control->pendingValue, 110) << "Model 10";
        EXPECT_FALSE (picker.isVisible());
        EXPECT_TRUE (control->hasKeyboardFocus (false));
    }

    clickField (*control);
    pressKey (picker, juce::KeyPress::escapeKey);
    // The control goes before the messages are pumped, so whatever Escape left queued must cope
    // with its absence.
    control.reset();
    pumpMessages();
    EXPECT_FALSE (picker.isVisible());
}

TEST_F (DropDown, OffersTheCabLockForAmpTypesAndStaysOpenWhenPinned)
{
    const auto control = make ("dropdown1", 60);
    // The cab lock is offered for an amp's type, so the control has to pose as that parameter
    // before the list opens.
    control->effectId = EffectId::amp1;
    control->parameterId = ParamId::ampType;
    clickField (*control);
    waitForPicker();
    clickWidget ("btnCabLock");
    clickWidget ("btnPushpin");
    picker.tick();
    // Item ids are the values: 30 is "Model 30" of 60. Down then moves to "Model 31", whose value
    // is 29.
    clickItem (30);
    saveSnapshot (window, "picker-values");

    EXPECT_TRUE (settings.cabLock);
    EXPECT_TRUE (control->isPickerOpen());

    pressKey (*picker.getList(), juce::KeyPress::downKey);
    pumpMessages();
    EXPECT_EQ (control->pendingValue, 29);
}

TEST_F (DropDown, TakesATypedValueOnlyWhenItIsNew)
{
    const auto control = make ("dropdownConfigurable", 0);
    control->setControlSize (120, 30);
    control->enableTextEntry();
    control->setFieldText ("64");
    CodeRecorder codes (*control);

    // Return on the untouched "64" sends nothing, because the value is not new.
    control->showList();
    pressKey (*control, juce::KeyPress::returnKey);
    pumpMessages();
    EXPECT_EQ (codes.take(), Codes {});

    control->showList();
    typeText (*control, "100");
    pressKey (*control, juce::KeyPress::returnKey);
    pumpMessages();
    EXPECT_EQ (codes.take(), Codes { 10 });
    EXPECT_EQ (control->getRequestedValue(), 100.0f);
    EXPECT_FALSE (control->isEditorShown());

    // Text that is no number is never sent as 0.
    for (const auto* typed : { "abc", "1x", "1.2.3", "-", "+", ".", "-." })
    {
        control->showList();
        typeText (*control, typed);
        pressKey (*control, juce::KeyPress::returnKey);
        pumpMessages();
        EXPECT_EQ (codes.take(), Codes {}) << typed;
        EXPECT_EQ (control->getRequestedValue(), 100.0f) << typed;
        // The refused text leaves no trace: the request stays at the last valid number and the
        // field at the last text it was given.
        EXPECT_EQ (control->getFieldText(), "64") << typed;
    }

    control->showList();
    // A minus sign is refused alone but accepted in front of digits.
    typeText (*control, "-12");
    pressKey (*control, juce::KeyPress::returnKey);
    pumpMessages();
    EXPECT_EQ (codes.take(), Codes { 10 });
    EXPECT_EQ (control->getRequestedValue(), -12.0f);
}

namespace
{
/** Whether anything as bright as text is drawn where a field shows its list's arrow. */
bool drawsTextOverTheArrow (juce::Component& field)
{
    const auto image = field.createComponentSnapshot (field.getLocalBounds());
    const auto arrow = FlatLookAndFeel::getDropDownArrowArea (field.getLocalBounds().toFloat()).toNearestInt();

    // Anything up to the secondary colour's brightness plus 0.05 is tolerated. That leaves room
    // for the arrow itself, which lies in the same area, while brighter text is caught.
    for (int y = arrow.getY(); y < arrow.getBottom(); ++y)
        for (int x = arrow.getX(); x < arrow.getRight(); ++x)
            if (image.getPixelAt (x, y).getPerceivedBrightness() > Palette::secondary.getPerceivedBrightness() + 0.05f)
                return true;

    return false;
}

/** Whether a field draws the list's small triangle and nothing else around it: no arrow of another shape. */
bool drawsTheListsArrow (juce::Component& field)
{
    const auto image = field.createComponentSnapshot (field.getLocalBounds());
    const auto arrow = FlatLookAndFeel::getDropDownArrowArea (field.getLocalBounds().toFloat()).toNearestInt();
    // A pixel just to the right of the arrow serves as the background colour, so it must be free
    // of text and border.
    const auto face = image.getPixelAt (arrow.getRight() + 3, arrow.getCentreY());
    // The absolute difference counts marks both lighter and darker than the background.
    const auto drawn = [&] (int x, int y)
    { return std::abs (image.getPixelAt (x, y).getPerceivedBrightness() - face.getPerceivedBrightness()) > 0.1f; };

    int inside = 0;

    for (int y = arrow.getY(); y < arrow.getBottom(); ++y)
        for (int x = arrow.getX(); x < arrow.getRight(); ++x)
            inside += drawn (x, y) ? 1 : 0;

    // The surroundings reach 5 pixels sideways and 4 up and down, but stop 2 pixels short of the
    // field's edge so that its outline is not taken for a stray mark.
    const auto around = arrow.expanded (5, 4).getIntersection (field.getLocalBounds().reduced (2));

    // One pixel around the arrow is left out, since its smoothed edges may spill over.
    for (int y = around.getY(); y < around.getBottom(); ++y)
        for (int x = around.getX(); x < around.getRight(); ++x)
            if (! arrow.expanded (1).contains (x, y) && drawn (x, y))
                return false;

    // A triangle fills about half of its box, so a third allows for faint edges. In a box of 9 by
    // 6 it needs 18 pixels of 54.
    return inside >= arrow.getWidth() * arrow.getHeight() / 3;
}
} // namespace

TEST_F (DropDown, EveryListHasOneArrowThatItsTextKeepsClearOf)
{
    // Padded to 24 characters with the wide letter W, so that the text would run under the arrow
    // unless it were shortened or clipped.
    const auto longText = juce::String ("Instrument").paddedRight ('W', 24);

    for (const auto* style : { "dropdown1", "dropdown2", "dropdownMini", "dropdown1p5Tight" })
    {
        SCOPED_TRACE (style);
        auto control = make (style, 4);
        control->setFieldText (longText);
        EXPECT_FALSE (drawsTextOverTheArrow (*findDescendant<RectTextButton> (*control)));
        EXPECT_TRUE (drawsTheListsArrow (*findDescendant<RectTextButton> (*control)));
    }

    // Buttons that open a list of choices, drawn from the skin.
    const std::pair<const char*, const char*> choices[] { { "PreferencesGeneral", "btnMidiIn" },
                                                          { "PreferencesCabImport", "btnIrProcessing" },
                                                          { "VornChangeDlg", "ddSearchFields" },
                                                          { "Vorn-Manage-Dialog", "btnBrowserMenu" } };

    for (const auto& [section, name] : choices)
    {
        SCOPED_TRACE (name);
        const auto button = SkinSection (skin, section).addButton (window, name);
        button->setText (longText);

        // Only some of these buttons have a master label with an area of its own; where there is
        // one, it must keep clear of the arrow too.
        if (! button->masterLabel.bounds.isEmpty())
            button->setMasterLabelText (longText);

        EXPECT_FALSE (drawsTextOverTheArrow (*button));
        EXPECT_TRUE (drawsTheListsArrow (*button));
    }

    juce::ComboBox box;
    box.setSize (200, 28);
    box.addItem (longText, 1);
    box.setSelectedId (1);
    // A plain combo box finds its look and feel through its parent, so it joins the window before
    // it is drawn.
    window.addAndMakeVisible (box);
    EXPECT_FALSE (drawsTextOverTheArrow (box));
    EXPECT_TRUE (drawsTheListsArrow (box));
}

TEST_F (DropDown, ShowsTheWaveformOfEachValueThatHasOne)
{
    std::vector<std::unique_ptr<QB7DropDownCtrl>> row;

    for (uint16_t value = 0; value < 12; ++value)
    {
        auto& control = *row.emplace_back (make ("dropdown1LFO-Off", 12));
        control.KVSEffectParam::setName ("LFO Type");
        control.setModifierAttached (true);
        control.setTopLeftPosition (110 * value, 0);
        // Starting from value 1, which has an image, shows that values 0 and 11 take the image
        // away again.
        control.setValue (1);
        control.setValue (value);
        EXPECT_EQ (control.getValueImage() != nullptr, value >= 1 && value <= 10) << value;
    }

    // Twelve controls, 110 pixels apart, fill 1320 pixels. The vector keeps them alive until the
    // snapshot is taken.
    window.setSize (1320, 140);
    saveSnapshot (window, "waveforms");
}

} // namespace qb7::test

namespace qb7::test
{

TEST_F (DropDown, SendsANoteBelowTheTonicAsTheNegativeStepItIs)
{
    // The unit counts the notes of a harmony from the tonic, so those below it have values under zero.
    const auto control = make ("dropdown1", 0);
    ValueList notes;

    // "C" occurs twice with different values, so an item can't be told by its name alone.
    for (const auto& [name, value] : { std::pair { "C", -12 }, { "B", -1 }, { "C", 0 }, { "C#", 1 } })
        notes.add (name, value);

    control->setValueLabels (notes.names, notes.values);
    control->setValue (0);

    for (const auto& [key, sent] : { std::pair { juce::KeyPress::upKey, -1.0f }, { juce::KeyPress::upKey, -12.0f } })
    {
        pressKey (*control, key);
        EXPECT_EQ (control->getEdit().value, sent);
        // Plays the unit's answer, so that the second Up starts from -1 and reaches -12 rather
        // than repeating the first step.
        control->setValue (control->pendingValue);
    }
}

} // namespace qb7::test
