/*
 * Tests the picker window by itself and as the preset chooser of the batch setter. A request
 * supplies the items and options, the window lists them in cells, and the outcome is read back as
 * a result with item ids. Clicks right after opening are ignored, so tests that choose something
 * call waitForPicker() first. The batch tests go on to the simulated unit, where the chosen
 * presets are changed by a device operation.
 */
#include "controls/dropdowns/DropDownCtrl.h"
#include "controls/picker/QB7ParamBatchSetter.h"
#include "support/PickerRig.h"
#include "widgets/buttons/RectTextButton.h"

#include <gtest/gtest.h>

namespace qb7::test
{

using Ids = std::vector<int>;

struct Picker : testing::Test, PickerRig
{
    // Ids follow the order of the names from 0, and locations come four to a letter: "Lead 10" is
    // 0 at A1 and the last name is 4 at B1.
    static PickerRequest makeRequest()
    {
        PickerRequest request;
        request.items =
            makePresetPickerItems ({ "Lead 10", "<EMPTY>", "lead 2", "Clean", juce::String (u8"Caf\u00e9") });
        return request;
    }

    Ids getListed() const
    {
        Ids ids;

        // Cells without text are skipped, so only real items are returned, in the order shown.
        for (const auto* cell : picker.getList()->cells)
            if (cell->hasText())
                ids.push_back (cell->item.id);

        return ids;
    }

    void search (const juce::String& text)
    {
        // F3 moves the keyboard to the search field, so the text typed next lands there.
        pressKey (picker, juce::KeyPress::F3Key);
        typeText (picker, text);
        pressKey (picker, juce::KeyPress::returnKey);
        pumpMessages();
    }
};

TEST_F (Picker, NarrowsTheListBySearchBankAndColour)
{
    auto request = makeRequest();
    // The first bank covers ids 0 to 2 and the second 3 and 4. The current id 3 therefore opens
    // the list on the second bank.
    request.banks = { { "Factory", 3 }, { "User", 2 } };
    request.currentId = 3;
    request.sorted = false;
    request.colourCategory = ColorAssignmentTable::presetCategory;
    picker.showForControl (nullptr, request);
    EXPECT_EQ (picker.getDialogBounds().getPosition(), juce::Point (145, 57));
    EXPECT_EQ (getListed(), (Ids { 3, 4 }));

    // Item 2 follows the two banks and shows all of them. Sorting then ignores case, puts "lead 2"
    // before "Lead 10" and leaves the empty preset until last.
    findDescendant<DropDownCtrl> (picker)->requestItem (2);
    clickWidget ("btnSortAlpha");
    EXPECT_EQ (getListed(), (Ids { 4, 3, 2, 0, 1 }));

    rightClick (*picker.getList()->findCellById (2));
    pumpMessages();
    ASSERT_TRUE (prompts.chooseMenuItem ("Green"));
    // The colour is stored under the preset's name, and 0 means that none is assigned.
    EXPECT_NE (settings.colorAssignments.findIdForName (ColorAssignmentTable::presetCategory, "lead 2"), 0u);

    search ("LEAD");
    EXPECT_EQ (getListed(), (Ids { 2, 0 }));

    clickWidget ("labelFilterColor");
    ASSERT_TRUE (prompts.chooseMenuItem ("Green"));
    EXPECT_EQ (getListed(), Ids { 2 });
    saveSnapshot (window, "picker-filtered");

    // Search and colour narrow the list together, so both are cleared before the next search;
    // otherwise "Clean", which has no colour, would stay hidden.
    clickWidget ("labelFilterColor");
    ASSERT_TRUE (prompts.chooseMenuItem ("None"));
    clickWidget ("btnSearchClear");
    search ("a4");
    EXPECT_EQ (getListed(), Ids { 3 }) << "by its location";
}

TEST_F (Picker, ChoosesNothingByTheClickThatOpenedItOrByAClickInSaveMode)
{
    auto request = makeRequest();
    picker.showForControl (nullptr, request);
    // No waitForPicker() here on purpose: this stands for the click that opened the window.
    clickItem (2);
    EXPECT_EQ (picker.getResult(), PickerWindow::Result::none);

    request.saveMode = true;
    picker.showForControl (nullptr, request);
    waitForPicker();
    // In save mode a click only selects, and Return confirms the selection.
    clickItem (3);
    EXPECT_EQ (picker.getResult(), PickerWindow::Result::none);

    pressKey (*picker.getList(), juce::KeyPress::returnKey);
    pumpMessages();
    EXPECT_EQ (picker.getResultIds(), Ids { 3 });

    // This point lies outside the dialog. Cancelling also empties the ids of the earlier choice.
    click (picker, { 5, 5 });
    EXPECT_EQ (picker.getResult(), PickerWindow::Result::cancelled);
    EXPECT_EQ (picker.getResultIds(), Ids {});
}

TEST_F (Picker, ExportsEveryItemAndReportsAFailure)
{
    const TempFolder temp;
    auto request = makeRequest();
    // The search hides all but one item, yet the export must still contain all five.
    request.searchText = "clean";
    picker.showForControl (nullptr, request);

    const auto exportTo = [this] (const juce::File& file)
    {
        click (picker, picker.getDialogBounds().getPosition().translated (20, 20),
               Keys::shift | Keys::command | Keys::alt);
        return prompts.pickFile (file);
    };

    ASSERT_TRUE (exportTo (temp / "list"));
    EXPECT_EQ ((temp / "list.txt").loadFileAsString(),
               juce::String (u8" A1 ,Lead 10\n A2 ,<EMPTY>\n A3 ,lead 2\n A4 ,Clean\n B1 ,Caf\u00e9\n"));

    // The path treats an existing file as a folder, so it can't be created and the failure must be
    // reported.
    ASSERT_TRUE (exportTo (temp / "list.txt/inside.txt"));
    EXPECT_TRUE (prompts.isShowing());
}

TEST_F (Picker, WorksWithoutAnyWidgets)
{
    // A section that does not exist leaves the window without a search field, buttons or list, and
    // each call must cope with that. F3 goes unhandled because there is nothing to focus.
    PickerWindow bare { { skin, images, settings, prompts, clock }, 100, 100, "NoSuchSection" };
    bare.showForControl (nullptr, makeRequest());
    bare.setControlsEnabled (false);
    bare.tick();
    EXPECT_FALSE (bare.keyPressed (juce::KeyPress (juce::KeyPress::F3Key)));
    bare.closePicker();
    EXPECT_FALSE (bare.isVisible());
}

TEST_F (Picker, ListsEmptyPresetsGreyedForSettingInSeveralButLetsOnlySoundsBeChosen)
{
    QB7ParamBatchSetter setter { device, picker, prompts };
    // The unit's last preset is an empty one, so its image turns preset 2 into an empty preset
    // between two filled ones.
    unit.setPresetImage (2, unit.getPresetImage (sim::SimulatedUnit::numPresets - 1));
    // With the stored names gone, the setter has to fetch them before it can show the picker,
    // hence the wait below.
    effects.clearParameterStrings (EffectId::global, ParamId::presetNameList);
    setter.start ({ EffectId::amp1, ParamId::ampType, ParamAction::setValue, 7.0f }, everyChannel);
    ASSERT_TRUE (tickUntil ([this] { return picker.isVisible(); }));
    waitForPicker();

    Ids all, held;

    for (int preset = 0; preset < sim::SimulatedUnit::numPresets; ++preset)
    {
        all.push_back (preset);

        if (unit.getPresetName (preset) != "<EMPTY>")
            held.push_back (preset);
    }

    // Confirms the setup, since everything after it depends on preset 2 being empty.
    ASSERT_EQ (unit.getPresetName (2), "<EMPTY>");
    EXPECT_EQ (getListed(), all);

    const auto& empty = picker.getList()->findCellById (2)->item;
    EXPECT_EQ (empty.secondText, "<EMPTY>");
    EXPECT_TRUE (empty.customSecondTextColour);
    EXPECT_EQ (empty.secondTextColour, juce::Colour (0xff666666));

    const auto getSelected = [&]
    {
        Ids ids;

        for (const auto* cell : picker.getList()->getSelectedCells())
            ids.push_back (cell->item.id);

        return ids;
    };

    // Neither a click on an empty one, plain or added, nor selecting everything chooses it, nor costs the others.
    clickItem (1);
    clickItem (2);
    clickItem (2, Keys::command);
    EXPECT_EQ (getSelected(), (Ids { 1 }));

    // The arrows step over it both ways.
    pressKey (*picker.getList(), juce::KeyPress::downKey);
    EXPECT_EQ (getSelected(), (Ids { 3 }));
    pressKey (*picker.getList(), juce::KeyPress::upKey);
    EXPECT_EQ (getSelected(), (Ids { 1 }));

    picker.getList()->selectAll();
    EXPECT_EQ (getSelected(), held);

    clickWidget ("btnSave");
    ASSERT_TRUE (finish (Operation::batchSetParameter));
    EXPECT_FALSE (prompts.isShowing());
    // The batch ran over the selected presets and left the empty one empty.
    EXPECT_EQ (unit.getPresetName (2), "<EMPTY>");
}

TEST_F (Picker, SetsAParameterInTheChosenPresetsAndSaysWhenItCannot)
{
    QB7ParamBatchSetter setter { device, picker, prompts };

    const auto setInTwoPresets = [&]
    {
        setter.start ({ EffectId::amp1, ParamId::ampType, ParamAction::setValue, 7.0f }, everyChannel);
        // In a lambda a failed ASSERT returns only from the lambda, so the test itself would carry
        // on.
        ASSERT_TRUE (tickUntil ([this] { return picker.isVisible(); }));
        waitForPicker();
        clickItem (1);
        clickItem (2, Keys::command);
        saveSnapshot (window, "picker-batch");

        // As in every other dialog of the editor.
        for (const juce::String button : { "Save", "Cancel" })
            EXPECT_EQ (findDescendant<RectTextButton> (picker, "btn" + button)->getShownText(), button);

        clickWidget ("btnSave");
        EXPECT_FALSE (picker.isVisible());
    };

    effects.clearParameterStrings (EffectId::global, ParamId::presetNameList);
    setInTwoPresets();
    EXPECT_FALSE (prompts.isShowing());
    // The first batch has not been finished yet, so the second one is refused with a message.
    setInTwoPresets();
    EXPECT_TRUE (prompts.wasShown ("were not changed"));
    ASSERT_TRUE (finish (Operation::batchSetParameter));

    // Preset 2 was one of the two chosen. Loading it shows that the value was stored in the preset
    // itself.
    device.changePreset (2, false);
    ASSERT_TRUE (finish (Operation::changePreset));
    EXPECT_EQ (unit.getParameter (EffectId::amp1, ParamId::ampType), 7.0f);
}

} // namespace qb7::test
