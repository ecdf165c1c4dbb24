/*
 * Drives a scrollable list with simulated clicks, keys, drags and file drops, and checks its
 * selection, its layout and the numeric change codes it reports. The List fixture puts a list of
 * ten items into a window, and a recorder collects the codes. Reading them with codes.take() also
 * empties the recorder, so each check sees only what has happened since the last one. Expected
 * positions rest on the grid that fill sets up, which runs down each column before starting the
 * next.
 */
#include "support/FakePrompts.h"
#include "support/Gestures.h"
#include "support/TestSupport.h"
#include "widgets/lists/KvsScrollableListCtrl.h"

namespace qb7::test
{
namespace
{
using Ints = std::vector<int>;
using Key = juce::KeyPress;

/** The ids are deliberately not the positions. */
std::vector<ScrollableListItem> makeItems (int count)
{
    std::vector<ScrollableListItem> items;

    for (int i = 0; i < count; ++i)
        items.push_back ({ .id = 100 - i, .mainText = juce::String (i), .secondText = "Item", .renamable = true });

    return items;
}

struct List : testing::Test
{
    // The window is also the drag container, so drags can pass between two lists inside it, and
    // the tests can ask it whether a drag is still running.
    struct Window : juce::Component, juce::DragAndDropContainer {};

    List()
    {
        window.setSize (900, 200);
        window.addAndMakeVisible (list);
        fill (list);
    }

    /** Ten items in three columns of four. */
    static void fill (KvsScrollableListCtrl& target)
    {
        // The height of 110 less the 10 of the scroll bar leaves 100, which holds four rows of 24
        // with one pixel after each. Ten items then need three columns, or twelve cells, the last
        // two of which are padding. The sizes are set before setItems so that the cells are laid
        // out with them.
        target.baseCellWidth = 100;
        target.baseCellHeight = 24;
        target.viewport.setScrollBarThickness (10);
        target.setItems (makeItems (10));
    }

    // Fetch the cell again after a refill instead of keeping the reference, since setItems can
    // delete cells.
    ScrollableListCell& cell (int index) { return *list.cells[index]; }

    Ints selection() const
    {
        Ints indices;

        for (auto* selected : list.getSelectedCells())
            indices.push_back (selected->getIndex());

        return indices;
    }

    void rename (int index, const juce::String& name)
    {
        putOnStage (list);
        cell (index).startRenaming();
        finishTyping (name);
    }

    // Separate from rename so that a test can go on typing in an editor that is already open. The
    // messages are pumped at the end so that queued work is done before the caller checks the
    // outcome.
    void finishTyping (const juce::String& name)
    {
        typeText (list, name);
        pressKey (list, Key::returnKey);
        pumpMessages();
    }

    // The order matters on destruction: the recorder goes first, while the list it refers to still
    // exists, and the list goes before the window that contains it.
    Window window;
    KvsScrollableListCtrl list { 0, 0, 400, 110 };
    CodeRecorder<KvsScrollableListCtrl> codes { list };
};

TEST_F (List, FillsColumnByColumnAndPadsWithCellsThatCannotBeSelected)
{
    ASSERT_EQ (list.cells.size(), 12);
    // Position 5 is column 1, row 1, because 5 = 1 * 4 + 1. That gives x 100 and y 25, the 24 of
    // the cell height plus one pixel of spacing.
    EXPECT_EQ (cell (5).getBounds(), juce::Rectangle (100, 25, 100, 24));

    // Cell 11 is padding, as the items end at 9. A click on it reports nothing, and selecting all
    // items counts 10 and not 12.
    click (cell (11));
    EXPECT_EQ (codes.take(), Ints {});
    list.setItemSelected (KvsScrollableListCtrl::allItems, true, false, false);
    EXPECT_EQ (list.getNumSelected(), 10);
}

TEST_F (List, SurvivesASkinWithoutSizes)
{
    list.baseCellHeight = 0;
    list.setCellFont (nullptr, {}, 0.0f);
    list.setCellTextStyles (nullptr, nullptr, nullptr, nullptr, {}, {}, 0.0f);

    for (const auto mode : { ListGridMode::fitHeight, ListGridMode::fixedColumns, ListGridMode::fixedRows })
    {
        list.gridMode = mode;
        list.setItems ({});
        // The list is empty at this point, and the key must still count as handled.
        EXPECT_TRUE (pressKey (list, Key::downKey));
        list.setItems (makeItems (3));
        EXPECT_GE (list.cells.size(), 3);
    }
}

TEST_F (List, CellsFitTheWidestOfManyTexts)
{
    auto items = makeItems (500);
    // The width has to be measured, not judged by length: item 7 has more letters than item 321
    // but is much narrower.
    items[321].secondText = "WWWWWWWWWWWWWWWWWWWW";
    items[7].secondText = "iiiiiiiiiiiiiiiiiiiiiiiiiiiiii";
    list.imageColumnWidth = 20;
    list.setItems (items);

    const juce::Font font (juce::FontOptions (12.0f));
    // The widest number and the widest second text are added up even though they may belong to
    // different items. The image column and the width of one more "W" come on top.
    EXPECT_NEAR (list.getCellWidth(),
                 20 + getTextWidth (font, "400") + getTextWidth (font, items[321].secondText + "W"), 2);
}

TEST_F (List, ClicksReportAndStillLandAtHalfScale)
{
    list.setScale (0.5);
    // At half scale the window point (75, 18) is (150, 36) in the list, which is column 1, row 1,
    // and so cell 5. Without the conversion it would hit cell 0.
    click (window, { 75, 18 });
    EXPECT_EQ (selection(), Ints { 5 });
    EXPECT_EQ (codes.take(), Ints { 1 });

    EXPECT_TRUE (list.hasKeyboardFocus (false));

    doubleClick (cell (2));
    EXPECT_EQ (codes.take(), Ints { 2 });

    rightClick (cell (8));
    EXPECT_EQ (codes.take(), Ints { 10 });
    EXPECT_EQ (selection(), Ints { 8 });

    list.imageColumnWidth = 20;
    list.pressInImageAction = true;
    list.setCellIcon (juce::Image (juce::Image::ARGB, 8, 8, true));
    click (cell (1), { 10, 10 });
    EXPECT_EQ (codes.take(), Ints { 12 });

    // Disabling the parent is enough to stop the list from reacting to both clicks and keys.
    window.setEnabled (false);
    click (cell (3));
    EXPECT_FALSE (pressKey (list, Key::downKey));
    EXPECT_EQ (codes.take(), Ints {});
}

TEST_F (List, MultipleSelectionFollowsShiftAndCommand)
{
    list.multiSelection = true;

    // The steps build on each other. Shift selects from the last cell clicked without it, so 2
    // then 5 gives 2 to 5, and 0 after that gives 0 to 2. Command toggles one cell and moves that
    // starting point, so both keys on 9 add 7 to 9 to what is there. A plain click on the only
    // selected cell reports 8 instead of 11.
    const struct
    {
        int cell, keys;
        Ints selection;
        int code;
    } clicks[] = {
        { 2, Keys::none, { 2 }, 11 },
        { 5, Keys::shift, { 2, 3, 4, 5 }, 11 },
        { 0, Keys::shift, { 0, 1, 2 }, 11 },
        { 7, Keys::command, { 0, 1, 2, 7 }, 11 },
        { 9, Keys::command | Keys::shift, { 0, 1, 2, 7, 8, 9 }, 11 },
        { 1, Keys::command, { 0, 2, 7, 8, 9 }, 11 },
        { 8, Keys::none, { 8 }, 11 },
        { 8, Keys::none, { 8 }, 8 },
    };

    for (const auto& step : clicks)
    {
        click (cell (step.cell), step.keys);
        EXPECT_EQ (selection(), step.selection);
        EXPECT_EQ (codes.take(), Ints { step.code });
    }

    EXPECT_TRUE (pressKey (list, 'a', Keys::command));
    EXPECT_EQ (list.getNumSelected(), 10);
    EXPECT_FALSE (pressKey (list, Key::returnKey));
}

TEST_F (List, ArrowsWalkTheGridAndScroll)
{
    list.setSize (150, 110);
    list.selectItemById (97);
    // Id 97 is position 3. Clearing the selection leaves that cell as the starting point, so the
    // first arrow key selects 3 itself instead of moving on.
    list.setItemSelected (KvsScrollableListCtrl::allItems, false, false, false);

    // Right adds a column of four, from 3 to 7. A second one would reach padding cell 11, so the
    // selection stays. Down from 7, the foot of its column, continues at 8, the top of the next.
    const std::pair<int, int> moves[] = { { Key::downKey, 3 },  { Key::downKey, 4 },  { Key::upKey, 3 },
                                          { Key::rightKey, 7 }, { Key::rightKey, 7 }, { Key::downKey, 8 } };
    for (const auto& [key, position] : moves)
    {
        pressKey (list, key);
        EXPECT_EQ (selection(), Ints { position });
    }

    // Cell 8 is in the third column, which ends at 300. Showing it in a view 150 wide takes a
    // scroll of 150.
    EXPECT_EQ (list.viewport.getViewPositionX(), 150);
    EXPECT_EQ (codes.take(), Ints { 11 });

    list.activateOnArrowKeys = true;
    list.arrowActivateCode = ListChange::clicked;

    for (const auto& [key, code] : { std::pair { Key::downKey, 1 }, { Key::returnKey, 2 }, { Key::spaceKey, 12 } })
    {
        pressKey (list, key);
        EXPECT_EQ (codes.take(), Ints { code });
    }
}

TEST_F (List, WideningForALongerTextKeepsTheSelection)
{
    list.refitOnOverflow = true;
    list.selectItemById (95);
    cell (0).setTexts ("0", "A name that is far too long for its cell");
    pumpMessages();

    EXPECT_GT (cell (0).getWidth(), 150);
    EXPECT_EQ (selection(), Ints { 5 });
    EXPECT_TRUE (cell (5).isCurrent());
}

TEST_F (List, RenamingKeepsToTheLimitsAndRefusesReservedNames)
{
    FakePrompts prompts;
    list.setReservedNames ({ "<EMPTY>" }, prompts);
    list.editorMaxLength = 8;
    // Filled again after the limits are set, so that the cells under test are made with them in
    // place.
    fill (list);

    // Differs from the reserved name only in case and is refused all the same. The old text stays
    // and no code is reported.
    rename (3, "<empty>");
    EXPECT_TRUE (prompts.wasShown ("This name is reserved."));
    EXPECT_EQ (cell (3).item.secondText, "Item");
    EXPECT_EQ (codes.take(), Ints {});

    ASSERT_TRUE (prompts.press ("OK"));
    ASSERT_TRUE (cell (3).isBeingRenamed());
    finishTyping ("Crunchy Lead");
    // The limit of 8 cuts the typed name after the space, which is kept.
    EXPECT_EQ (cell (3).item.secondText, "Crunchy ");
    EXPECT_EQ (codes.take(), Ints { 9 });
    EXPECT_EQ (list.renamedIndex, 3);
    EXPECT_TRUE (list.hasKeyboardFocus (false));
}

TEST_F (List, TheOwnerMayRefillItInAnswerToARenameOrDuringOne)
{
    struct Owner : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster* source) override
        {
            // Refills the list from inside its own notification, so cell 7 is gone by the time the
            // rename that caused it has finished.
            static_cast<KvsScrollableListCtrl*> (source)->setItems (makeItems (2));
        }
    } owner;

    list.addChangeListener (&owner);
    rename (7, "New");
    EXPECT_EQ (list.getNumItems(), 2);
    list.removeChangeListener (&owner);
    codes.take();

    cell (1).startRenaming();
    typeText (list, "Half");
    // Refilling while the editor is open drops the half typed name without reporting a rename.
    fill (list);
    pumpMessages();
    EXPECT_FALSE (list.isRenaming());
    EXPECT_EQ (codes.take(), Ints {});
}

TEST_F (List, DropsReportTheOperationTheItemsAndTheTarget)
{
    list.multiSelection = list.dragEnabled = true;
    cell (6).item.showInsertPosition = true;

    for (const auto& [keys, code] : { std::pair { Keys::none, 5 }, { Keys::shift, 3 }, { Keys::command, 4 } })
    {
        click (cell (0));
        click (cell (1), Keys::shift);

        Pointer pointer (cell (1), { 50, 12 });
        pointer.press();
        pointer.moveTo (cell (5), { 50, 12 });
        // The modifier is held only once the drag is under way. Shift or command during the
        // earlier press could change the selection of 0 and 1 that is to be dragged.
        pointer.hold (keys);
        pointer.moveTo (cell (6), { 50, 22 });
        EXPECT_TRUE (cell (6).hasDropHighlight() && cell (7).hasDropHighlight() && ! cell (5).hasDropHighlight());
        pointer.release();

        EXPECT_EQ (codes.take(), Ints { code });
        EXPECT_TRUE (list.dragIsInternal);
        EXPECT_EQ (list.draggedIndices, (juce::Array { 0, 1 }));
        EXPECT_EQ (list.dropTargetIndex, 6);
        EXPECT_EQ (list.dropInsertPosition, code == 4 ? ListInsertPosition::after : ListInsertPosition::onCell);
        EXPECT_FALSE (cell (7).hasDropHighlight());
        // The next round starts with clicks, which must not fall into a drag that is still ending.
        ASSERT_TRUE (waitUntil ([&] { return ! window.isDragAndDropActive(); }));
    }
}

TEST_F (List, OnlyItsOwnDragsScrollIt)
{
    list.dragEnabled = true;

    for (const bool own : { false, true })
    {
        list.ownDragContainer = own;
        list.setItems (makeItems (100));
        // A hundred items fill 25 columns, far more than the 400 visible pixels, and the drag ends
        // five pixels from the right edge. The round that must not scroll comes first, so both
        // begin at position 0.
        drag (list, { 50, 12 }, { 395, 12 });
        EXPECT_EQ (list.viewport.getViewPositionX() > 0, own);
    }
}

TEST_F (List, TakesDropsFromAnotherListOnlyByDescription)
{
    KvsScrollableListCtrl browser (450, 0, 400, 110);
    window.addAndMakeVisible (browser);
    fill (browser);
    browser.dragEnabled = list.dragEnabled = true;
    browser.dragDescription = "Browser";

    drag (*browser.cells[9], { 50, 12 }, cell (2), { 50, 12 });
    EXPECT_EQ (codes.take(), Ints {});
    ASSERT_TRUE (waitUntil ([&] { return ! window.isDragAndDropActive(); }));

    list.acceptedDragDescriptions.add ("Browser");
    drag (*browser.cells[9], { 50, 12 }, cell (2), { 50, 12 });
    EXPECT_EQ (codes.take(), Ints { 5 });
    EXPECT_FALSE (list.dragIsInternal);
    EXPECT_EQ (list.externalDragSource.getComponent(), browser.cells[9]);

    // Emptying the other list deletes the dragged cell, and the remembered source has to become
    // null instead of pointing to it.
    browser.setItems ({});
    EXPECT_EQ (list.externalDragSource.getComponent(), nullptr);
}

TEST_F (List, FilesGoToTheCellUnderThemOrElseToTheList)
{
    list.dragEnabled = true;
    const juce::StringArray files { "/presets/a.syx" };

    dropFiles (cell (4), centreOf (cell (4)), files);
    // Each poll empties the recorder, so this succeeds only if a single poll finds exactly the one
    // code.
    ASSERT_TRUE (waitUntil ([&] { return codes.take() == Ints { 6 }; }));
    EXPECT_EQ (list.dropTargetIndex, 4);
    EXPECT_EQ (cell (4).droppedFiles, files);

    // Cell 11 is padding, so the files go to the list itself, with -1 as the target.
    dropFiles (cell (11), centreOf (cell (11)), files);
    ASSERT_TRUE (waitUntil ([&] { return codes.take() == Ints { 7 }; }));
    EXPECT_EQ (list.dropTargetIndex, -1);
    EXPECT_EQ (list.droppedFiles, files);
}

} // namespace
} // namespace qb7::test
