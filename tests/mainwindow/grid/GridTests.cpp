/*
 * Plays a user's clicks, keys, drags and file drops on the grid against a simulated unit, and
 * checks the tiles, the block being edited and the chain the unit ends up with. The rig is the
 * host that the grid tells which block to show, so edited stands for the open editor page, with 0
 * for none. Changes are made either through the widgets or straight on the unit; the grid learns
 * of the latter by polling, so a test waits with eventually() or chainBecomes() before it looks.
 */
#include "GridRig.h"
#include "device/ops/Interceptors.h"
#include "device/protocol/ParameterNames.h"
#include "simulator/Catalogue.h"

namespace qb7::test
{

using Grid = GridRig;

// A parallel flag stacks a slot with the one before it. In the fourth case slots 0 and 1 share x
// 138 and stand at y 117 and 219, each 51 away from the 168 of a single row.
TEST (GridLayout, StacksParallelBlocksAndMakesRoomForTheRoutingTile)
{
    using Points = std::array<juce::Point<int>, numBlockSlots>;

    const struct
    {
        std::array<bool, numBlockSlots> parallel;
        // 0 stands for no routing tile, and 9, past the end of the row, gives the same places. 3
        // puts the tile after the second slot: the step from 137 to 323 is 186, twice the 93
        // between the other neighbours.
        int routingPosition;
        Points slots;
    } cases[] { { {}, 0, { { { 90, 168 }, { 187, 168 }, { 284, 168 }, { 381, 168 } } } },
                { {}, 3, { { { 44, 168 }, { 137, 168 }, { 323, 168 }, { 416, 168 } } } },
                { {}, 9, { { { 90, 168 }, { 187, 168 }, { 284, 168 }, { 381, 168 } } } },
                { { false, true, false, false }, 0, { { { 138, 117 }, { 138, 219 }, { 235, 168 }, { 332, 168 } } } },
                { { false, true, true, true }, 0, { { { 234, 15 }, { 234, 117 }, { 234, 219 }, { 234, 321 } } } },
                { { true, true, true, true }, 1, { { { 275, 15 }, { 275, 117 }, { 275, 219 }, { 275, 321 } } } } };

    for (const auto& c : cases)
        EXPECT_TRUE (GridLayout (c.parallel, c.routingPosition).slots == c.slots) << &c - cases;
}

TEST_F (Grid, TheEditorFollowsTheSelectedSlotOnChangeOnly)
{
    click (grid.getTile (1));
    EXPECT_EQ (edited, amp);
    EXPECT_FALSE (grid.getTile (2).isEngaged());
    saveSnapshot (view, "grid");

    unit.setSlot (1, drive);
    ASSERT_TRUE (eventually ([&] { return edited == drive; }));

    // With the global page shown instead of the slot's block, emptying the selected slot must
    // leave the editor alone and must not bring up quick build.
    edited = EffectId::global;
    grid.showSelection (edited);
    unit.setSlot (1, 0);
    ASSERT_TRUE (chainBecomes ({ comp, 0, delay, reverb }));
    EXPECT_EQ (edited, EffectId::global);
    EXPECT_FALSE (quickBuild.isVisible());

    click (*findDescendant (grid, "btnOutput"));
    EXPECT_EQ (edited, EffectId::output1);
    // The output page belongs to no slot, so Delete has nothing to remove and the key is not
    // taken, while Escape still leaves the page.
    EXPECT_FALSE (pressKey (grid, juce::KeyPress::deleteKey));
    EXPECT_TRUE (pressKey (grid, juce::KeyPress::escapeKey));
    EXPECT_EQ (edited, 0);
}

TEST_F (Grid, DraggingSwapsOrShiftsAndADoubleClickBypasses)
{
    // The view is shown at half size, so a drop that mixed up the coordinates of the window and
    // the view would miss its tile.
    view.setTransform (juce::AffineTransform::scale (0.5f));

    dragTile (grid.getTile (3), grid.getTile (0));
    ASSERT_TRUE (chainBecomes ({ reverb, amp, delay, comp }));
    EXPECT_EQ (edited, grid.getSelectedEffectId());

    // A plain drag swaps two slots. With Command the dragged block moves and the others shift to
    // close up: reverb, amp, delay, comp becomes amp, delay, comp, reverb.
    dragTile (grid.getTile (0), grid.getTile (3), Keys::command);
    ASSERT_TRUE (chainBecomes ({ amp, delay, comp, reverb }));
    // An empty menu shows that the modifier held during the press was not taken for a request for
    // the tile's menu.
    EXPECT_EQ (prompts.menu.getNumItems(), 0);

    doubleClick (grid.getTile (0));
    ASSERT_TRUE (eventually ([&] { return ! grid.getTile (0).isEngaged(); }));
    EXPECT_TRUE (unit.isBypassed (amp));
}

TEST_F (Grid, QuickBuildAddsBlocksWhileTheyLastAndTakesThemBack)
{
    click (grid.getTile (0));
    EXPECT_TRUE (pressKey (grid, juce::KeyPress::deleteKey));
    ASSERT_TRUE (chainBecomes ({ 0, amp, delay, reverb }));
    ASSERT_TRUE (quickBuild.isVisible());

    auto& driveTile = *quickBuild.findTile (BlockType::drive);
    dragTile (driveTile, grid.getTile (0));
    ASSERT_TRUE (chainBecomes ({ drive, amp, delay, reverb }));
    EXPECT_EQ (edited, drive);
    EXPECT_FALSE (quickBuild.isVisible());

    edited = 0;
    quickBuild.showPanel (true);
    dragTile (driveTile, grid.getTile (3));
    ASSERT_TRUE (prompts.press ("Replace"));
    ASSERT_TRUE (chainBecomes ({ drive, amp, delay, drive + 1 }));
    // Both drive blocks, drive and drive + 1, are in the chain now, so the tile has none left to
    // give. Dragging one of them back onto it below makes it available again.
    EXPECT_FALSE (driveTile.isEnabled());
    saveSnapshot (view, "quick-build");

    dragTile (grid.getTile (0), driveTile);
    ASSERT_TRUE (chainBecomes ({ 0, amp, delay, drive + 1 }));
    EXPECT_TRUE (driveTile.isEnabled());

    // Let go over a point of the panel, and not aimed at the tile of its own type, a block is
    // taken out as well.
    drag (grid.getTile (2), { 30, 30 }, quickBuild, { 200, 300 });
    ASSERT_TRUE (chainBecomes ({ 0, amp, 0, drive + 1 }));
    EXPECT_EQ (edited, 0);
}

TEST_F (Grid, ABlockPutInPlaceOfTheOneShownIsShownWaitingAsSoonAsTheUnitTakesIt)
{
    click (grid.getTile (3));
    ASSERT_EQ (edited, reverb);

    // No status comes for a while, as on a slow unit with a busy line: the unit's word on the put is all there is.
    // The unit takes the put before its answer is paired, which on a busy computer may be a while later.
    device.setPollingSuspended (true);
    // Counted before the put, so that the wait below can tell its confirmation from earlier ones.
    const auto toldBefore = confirmationsTold;
    grid.setSlotBlock (3, drive);
    ASSERT_TRUE (prompts.press ("Replace"));
    ASSERT_TRUE (tickUntil (
        [&] {
            return unit.getStatus().slots[3] == drive && confirmationsTold > toldBefore && hub.getPendingCount() == 0;
        }));

    // Further ticks while polling is still suspended show that the drive stays and that the grid
    // does not fall back to the reverb.
    for (int turn = 0; turn < 3; ++turn)
        tick();

    // The reverb has gone from the preset with its settings: neither its page nor its tile shows, and it is asked
    // nothing. The drive's tile and page wait for its record, bypass state and values.
    EXPECT_EQ (edited, drive);
    EXPECT_EQ (grid.getTile (3).getEffectId(), drive);
    EXPECT_TRUE (grid.getTile (3).isWaitingForBypass());
    EXPECT_FALSE (device.holdsBlock (reverb));
    EXPECT_TRUE (device.holdsBlock (drive));
    EXPECT_FALSE (device.isBlockBypassed (drive).has_value());
    EXPECT_FALSE (device.getBlockRecord (drive).has_value());

    // Polling has to resume before chainBecomes(), which waits for what the unit reports. Only
    // then can the tile's wait for the bypass state end.
    device.setPollingSuspended (false);
    ASSERT_TRUE (chainBecomes ({ comp, amp, delay, drive }));
    EXPECT_EQ (edited, drive);
    EXPECT_FALSE (grid.getTile (3).isWaitingForBypass());
    EXPECT_EQ (device.getBlockRecord (drive)->effectId, drive);
}

TEST_F (Grid, AQuickBuildTileThatCanNoLongerBePlacedLosesItsSelection)
{
    // Discarding the edits that freed the delay, say, puts it back in the grid.
    unit.setSlot (2, 0);
    ASSERT_TRUE (chainBecomes ({ comp, amp, 0, reverb }));
    quickBuild.showPanel (true);
    auto& delayTile = *quickBuild.findTile (BlockType::delay);
    ASSERT_TRUE (delayTile.isEnabled());
    click (delayTile);
    EXPECT_TRUE (delayTile.getToggleState());

    unit.setSlot (2, delay);
    ASSERT_TRUE (chainBecomes ({ comp, amp, delay, reverb }));
    // The panel may follow the chain a little later than the grid's tiles do, so it gets a wait of
    // its own before the selection is checked.
    ASSERT_TRUE (eventually ([&] { return ! delayTile.isEnabled(); }));
    EXPECT_FALSE (delayTile.getToggleState());
}

TEST_F (Grid, AQuickBuildBlockHeldOverABlockSaysItWillReplaceItAndAsksFirst)
{
    ASSERT_TRUE (chainBecomes ({ comp, amp, delay, reverb }));
    quickBuild.showPanel (true);
    auto& driveTile = *quickBuild.findTile (BlockType::drive);
    auto& delayTile = grid.getTile (2);

    {
        // The pointer is moved by hand because the hint shows only while the block is held over
        // the tile; dragTile() would already have let go.
        Pointer pointer (driveTile, centreOf (driveTile));
        pointer.press();

        // The first step, 20 pixels aside, gets the drag going, and the second brings it over the
        // delay.
        for (const auto& [over, at] : { std::pair { &driveTile, centreOf (driveTile) + juce::Point (20, 0) },
                                        std::pair { &delayTile, centreOf (delayTile) } })
            pointer.moveTo (*over, at);

        EXPECT_TRUE (delayTile.showsReplace());
        EXPECT_FALSE (grid.getTile (1).showsReplace());
        pointer.release();
    }

    // dragTile() waits for the drag to end, but this one was released by hand. The same tile is
    // dragged again below, so the wait has to be made here.
    ASSERT_TRUE (waitUntil ([this] { return ! view.isDragAndDropActive(); }));
    EXPECT_FALSE (delayTile.showsReplace());
    EXPECT_TRUE (prompts.wasShown ("Replace Delay 1 in FX3 with Drive 1?"));
    ASSERT_TRUE (prompts.press ("Cancel"));
    EXPECT_TRUE (chainBecomes ({ comp, amp, delay, reverb }));

    quickBuild.showPanel (true);
    dragTile (driveTile, delayTile);
    ASSERT_TRUE (prompts.press ("Replace"));
    EXPECT_TRUE (chainBecomes ({ comp, amp, drive, reverb }));
}

TEST_F (Grid, QuickBuildCallsEveryBlockWhatTheUnitCallsItOnTheGrid)
{
    // Entries for which the simulator knows no block type are skipped, so only names that both
    // sides have are compared.
    for (const auto& entry : getQuickBuildEntries (device))
        if (const auto* type = sim::findBlockType (entry.effectId))
            EXPECT_EQ (entry.shortName, juce::String (type->label)) << entry.fullName;
}

TEST_F (Grid, AQuickBuildBlockReleasedBetweenSlotsSaysWhyNothingChanged)
{
    const struct
    {
        Slots chain;
        const char* reason;
    } cases[] { { { comp, amp, delay, reverb }, "Every slot holds a block" },
                { { comp, amp, 0, reverb }, "Drop the block on an empty slot" } };

    for (const auto& c : cases)
    {
        // The cases differ in slot 2 only, so setting that one slot turns the chain of one case
        // into that of the next.
        unit.setSlot (2, c.chain[2]);
        ASSERT_TRUE (chainBecomes (c.chain));
        quickBuild.showPanel (true);
        // Emptied for each case, so that the reason found below was given for this drop.
        panelHost.bubbles.clear();

        auto& left = grid.getTile (0);
        auto& right = grid.getTile (1);
        // Halfway between the right edge of the first tile and the left edge of the second, at the
        // height of their centres: on the grid but on neither tile.
        const auto gap = juce::Point ((left.getRight() + right.getX()) / 2, left.getBounds().getCentreY());
        dragTile (*quickBuild.findTile (BlockType::drive), grid, gap);

        EXPECT_TRUE (chainBecomes (c.chain));
        EXPECT_TRUE (panelHost.bubbles.joinIntoString ("\n").contains (c.reason)) << c.reason;
    }
}

TEST_F (Grid, ParallelBlocksStackAndTheRoutingTileRefusesDrops)
{
    // Parameter 22 stacks the last slot with the one before it. Parameter 63 places the routing
    // tile, and 3 puts it after the second block.
    unit.setParameter (EffectId::patchControl, 22, 1.0f);
    unit.setParameter (EffectId::patchControl, 63, 3.0f);
    auto& routing = grid.getRoutingTile();
    ASSERT_TRUE (
        eventually ([&] { return routing.isVisible() && grid.getTile (2).getX() == grid.getTile (3).getX(); }));
    EXPECT_GT (routing.getX(), grid.getTile (1).getX());
    // A press soon after a layout change goes to what stood there before, so the drags below must
    // wait until the new places count.
    letTheLayoutBeSeen();

    // Neither drag may change the chain. The second begins with a press on the routing tile, which
    // is why its page is the one being edited afterwards.
    dragTile (grid.getTile (0), routing);
    dragTile (routing, grid.getTile (0));
    EXPECT_TRUE (chainBecomes ({ comp, amp, delay, reverb }));
    EXPECT_EQ (edited, EffectId::fourCableMethod);
    saveSnapshot (grid, "grid-routing", 2.0f);

    unit.setParameter (EffectId::patchControl, 63, 0.0f);
    EXPECT_TRUE (eventually ([&] { return ! routing.isVisible(); }));
}

TEST_F (Grid, AfterAPresetChangeTheRoutingTileWaitsForTheNewPresetsPlaceOfIt)
{
    // The preset before shows the routing tile after its second block.
    unit.setParameter (EffectId::patchControl, 63, 3.0f);
    auto& routing = grid.getRoutingTile();
    ASSERT_TRUE (eventually ([&] { return routing.isVisible(); }));

    // The next preset's place of it is asked and not answered, until the unit answers again.
    std::atomic<bool> silent { true };
    unit.setInterceptor (
        [&] (const sim::ReceivedMessage& message) -> std::optional<int>
        {
            // Only messages about the routing tile's place go unanswered. Returning nullopt leaves
            // the unit to answer all others as usual, so that the change of preset itself can
            // finish.
            const auto isPlace = message.effect == EffectId::patchControl && message.parameter == 63;
            return silent && isPlace ? std::optional (sim::SimulatedUnit::noAnswer) : std::nullopt;
        });

    device.changePreset (1, false);
    ASSERT_TRUE (tickUntil ([&] { return ! device.isBusy() && device.getCurrentPresetNumber() == 1; }));
    // The rest of the preset's state has been read by now and the routing tile still stays hidden:
    // the place known from the old preset must not be shown for the new one.
    ASSERT_TRUE (tickUntil ([&] { return ! device.getPresetState()->partlyRead; }));
    EXPECT_FALSE (routing.isVisible());

    // Once the unit answers, the new preset's place shows.
    silent = false;
    // 2 puts the tile after the first block, hence the comparison with tile 0.
    unit.setParameter (EffectId::patchControl, 63, 2.0f);
    EXPECT_TRUE (eventually ([&] { return routing.isVisible() && routing.getX() > grid.getTile (0).getX(); }));
    unit.setInterceptor (nullptr);
}

TEST_F (Grid, AfterAPresetChangeTheTilesWaitForTheRoutingAndBypassAndNoneCanBeToggled)
{
    // The preset before runs its last two blocks side by side, with the delay bypassed.
    unit.setParameter (EffectId::patchControl, 22, 1.0f);
    unit.setBypassed (delay, true);
    ASSERT_TRUE (eventually ([&] { return grid.getTile (2).getX() == grid.getTile (3).getX(); }));
    ASSERT_TRUE (eventually ([&] { return ! grid.getTile (2).isEngaged(); }));
    letTheLayoutBeSeen();
    click (grid.getTile (2));
    ASSERT_TRUE (commands.isEnabled (CommandId::toggleBypass));

    // The next preset's routing (its parameters 19 to 22) is asked and never answered, until the unit answers again.
    std::atomic<bool> silent { true };
    unit.setInterceptor (test::leaveUnansweredWhile (silent, EffectId::patchControl, 19, 4));

    device.changePreset (1, false);
    ASSERT_TRUE (tickUntil ([&] { return ! device.isBusy() && device.getCurrentPresetNumber() == 1; }));
    // Read after the change, so that the checks compare the tiles with whatever chain the new
    // preset holds and allow for empty slots.
    const auto slots = device.getPresetStatus()->slots;

    for (size_t slot = 0; slot < slots.size(); ++slot)
    {
        auto& tile = grid.getTile ((int) slot);
        EXPECT_EQ (tile.getEffectId(), slots[slot]) << slot;
        // An empty slot has no bypass state to wait for, so only tiles that hold a block are
        // waiting.
        EXPECT_EQ (tile.isWaitingForBypass(), slots[slot] != EffectId::none) << slot;
        EXPECT_FALSE (tile.isEngaged()) << slot;
        // Until the new routing is known the tiles stand in one row, although the old preset had
        // its last two stacked.
        EXPECT_EQ (tile.getY(), grid.getTile (0).getY()) << slot;
    }

    ASSERT_EQ (grid.getSelectedSlot(), 2);
    // Toggling and bypassing depend on a bypass state that has not come yet, while copying needs
    // no more than a block in the slot.
    EXPECT_FALSE (commands.isEnabled (CommandId::toggleBypass));
    EXPECT_FALSE (commands.isEnabled (CommandId::bypassBlock));
    EXPECT_EQ (commands.isEnabled (CommandId::copyBlock), slots[2] != EffectId::none);
    saveSnapshot (view, "grid-waiting");

    silent = false;
    ASSERT_TRUE (eventually ([&] { return ! grid.getTile (0).isWaitingForBypass(); }));

    for (size_t slot = 0; slot < slots.size(); ++slot)
        if (slots[slot] != EffectId::none)
            EXPECT_EQ (grid.getTile ((int) slot).isEngaged(), ! unit.isBypassed (slots[slot])) << slot;

    EXPECT_EQ (commands.isEnabled (CommandId::toggleBypass), slots[2] != EffectId::none);
    unit.setInterceptor (nullptr);
}

TEST_F (Grid, APressOnTheHeelsOfAChangeOfTheLayoutActsOnWhatWasUnderThePointerBefore)
{
    // The routing tile stands after the second block, and the slots stand apart to make room for it.
    unit.setParameter (EffectId::patchControl, 63, 3.0f);
    auto& routing = grid.getRoutingTile();
    ASSERT_TRUE (eventually ([&] { return routing.isVisible(); }));
    letTheLayoutBeSeen();
    // Without the routing tile, slot 0 moves from x 44 to 90 and slot 1 from 137 to 187, which
    // leaves the amp's old centre in the gap between the two.
    const auto aimedAt = grid.getTile (1).getBounds().getCentre();

    // It goes as the user aims at the amp, and the tiles close up: where the amp was is now between two tiles.
    unit.setParameter (EffectId::patchControl, 63, 0.0f);
    ASSERT_TRUE (eventually ([&] { return ! routing.isVisible(); }));
    ASSERT_EQ (grid.getComponentAt (aimedAt), &grid);

    // A page other than the amp's, so that the click is seen to bring the amp up.
    edited = EffectId::global;
    click (grid, aimedAt);
    EXPECT_EQ (grid.getSelectedSlot(), 1);
    EXPECT_EQ (edited, amp);

    // Once the tiles have stood there long enough to be aimed at, a press between them deselects, as ever.
    letTheLayoutBeSeen();
    click (grid, aimedAt);
    EXPECT_FALSE (grid.getSelectedBlockIndex().has_value());
    EXPECT_EQ (edited, 0);
}

TEST_F (Grid, ATilePressedWhileAChangeOfPresetHoldsTheTilesIsSelectedAtOnceAndOpensAsTheChangeEnds)
{
    click (grid.getTile (0));
    ASSERT_EQ (edited, comp);

    device.changePreset (1, false);
    // The press has to come while the change holds the tiles disabled, so wait for that moment
    // rather than for the end of the change.
    ASSERT_TRUE (tickUntil ([&] { return ! grid.areTilesEnabled(); }));
    click (grid.getTile (2));
    EXPECT_EQ (grid.getSelectedSlot(), 2);
    // The selection moves at once, but the page stays on the old preset's compressor until the
    // change is over and the new block in slot 2 can be shown.
    EXPECT_EQ (edited, comp);

    ASSERT_TRUE (tickUntil ([&] { return ! device.isBusy() && grid.areTilesEnabled(); }));
    const auto pressed = device.getPresetStatus()->slots[2];
    // The last check needs a preset with a block in this slot, since for an empty one there would
    // be no page to open.
    ASSERT_NE (pressed, EffectId::none);
    EXPECT_EQ (grid.getSelectedSlot(), 2);
    EXPECT_EQ (edited, pressed);
}

TEST_F (Grid, AsksNothingOfItsOwnWhileAPopUpPanelHidesItAndCatchesUpOnceItIsInSightAgain)
{
    const auto countOwnPolls = [this]
    {
        return std::ranges::count_if (unit.getMessages(), [] (const sim::ReceivedMessage& message)
        {
            // Counts only the object stamp and PATCH_4CM, asked of these two effects. Other
            // traffic, such as the device's own status polls, may go on while the grid is hidden.
            const auto isOwn = message.effect == EffectId::patchControl || message.effect == EffectId::global;
            return isOwn && (message.parameter == ParamId::objectStamp || message.parameter == paramId ("PATCH_4CM"));
        });
    };

    ASSERT_TRUE (eventually ([&] { return countOwnPolls() > 0; }));

    panelHost.behindPopup = true;
    // Requests already on their way must be answered before the messages are cleared, or one sent
    // before the panel came up could be counted as new.
    ASSERT_TRUE (tickUntil ([&] { return hub.getPendingCount() == 0; }));
    unit.clearMessages();

    // Each round moves the clock by 101 ms, the step eventually() takes too, and lets the line go
    // quiet, which gives a poll ten chances to go out.
    for (int round = 0; round < 10; ++round)
    {
        clock.advance (101);
        tick();
        ASSERT_TRUE (tickUntil ([&] { return hub.getPendingCount() == 0; }));
    }

    EXPECT_EQ (countOwnPolls(), 0);

    panelHost.behindPopup = false;
    EXPECT_TRUE (eventually ([&] { return countOwnPolls() > 0; }));
}

TEST_F (Grid, ACutBlockCanBePastedIntoAnotherSlotWithItsSound)
{
    // An unusual mix, so that the pasted reverb can be told from one put in afresh.
    unit.setParameter (reverb, ParamId::mix, 0.77f);
    rightClick (grid.getTile (3));
    // The amp is in the chain already and nothing has been cut or copied yet, so neither item can
    // be chosen.
    EXPECT_FALSE (prompts.chooseMenuItem ("Amp"));
    EXPECT_FALSE (prompts.chooseMenuItem ("Paste Block"));
    ASSERT_TRUE (prompts.chooseMenuItem ("Cut Block"));
    ASSERT_TRUE (chainBecomes ({ comp, amp, delay, 0 }));

    // The slot the reverb came from gets a drive first, so the paste has to bring the block back
    // in another slot and ask before it replaces the compressor.
    rightClick (grid.getTile (3));
    ASSERT_TRUE (prompts.chooseMenuItem ("Drive"));
    ASSERT_TRUE (chainBecomes ({ comp, amp, delay, drive }));

    click (grid.getTile (0));
    ASSERT_TRUE (commands.perform (CommandId::pasteBlock));
    ASSERT_TRUE (prompts.press ("Replace"));
    ASSERT_TRUE (chainBecomes ({ reverb, amp, delay, drive }));
    // The chain may show the reverb before its values have arrived, so the mix is read only after
    // the whole paste has finished.
    ASSERT_TRUE (finish (Operation::blockPaste));
    EXPECT_NEAR (unit.getParameter (reverb, ParamId::mix), 0.77f, 0.001f);
}

TEST_F (Grid, ACutWhoseCopyFailsKeepsTheBlockAndAFailureEnablesTheTiles)
{
    click (grid.getTile (3));
    unit.setSilent (true);
    ASSERT_TRUE (commands.perform (CommandId::cutBlock));
    // The save goes unanswered as well. Seeing the tiles disabled first makes sure that the check
    // further down sees them enabled again and not merely left alone.
    device.savePreset (0);
    ASSERT_TRUE (runUntil ([&] { return ! grid.areTilesEnabled(); }));
    ASSERT_TRUE (runUntil ([&] { return ! device.isBusy(); }));
    unit.setSilent (false);

    EXPECT_TRUE (runUntil ([&] { return grid.areTilesEnabled(); }));
    // The copy comes before the removal, so a count of zero shows that the failed cut did not go
    // on to take the block out.
    EXPECT_EQ (unit.countParameterMessages (EffectId::patchControl, 18, 1), 0);
}

TEST_F (Grid, ADroppedLibraryFileIsLoadedIntoABlockOfItsType)
{
    device.queryBlockForLibrary (reverb);
    ASSERT_TRUE (finish (Operation::libraryQueryBlock));
    auto entry = device.getEffectRecords().at (0);
    entry.name = "Big Hall";
    const auto serial = blockLibrary.addEntry (entry);
    ASSERT_TRUE (blockLibrary.saveEntry());
    const auto file = blockLibrary.findEntryBySerial (serial)->file.getFullPathName();

    // The chain already holds the reverb, so there is none left for slot 0 and the drop ends in a
    // message.
    grid.getTile (0).filesDropped ({ file }, 0, 0);
    EXPECT_TRUE (prompts.wasShown ("No further Reverb"));

    // A file that does not exist gets a prompt of its own, the second after the one above.
    grid.getTile (0).filesDropped ({ file + ".missing" }, 0, 0);
    EXPECT_EQ (prompts.asked.size(), 2u);

    // With the reverb out of the chain, the same file can go into slot 2 in place of the delay.
    unit.setSlot (3, 0);
    ASSERT_TRUE (chainBecomes ({ comp, amp, delay, 0 }));
    grid.getTile (2).filesDropped ({ file }, 0, 0);
    EXPECT_TRUE (prompts.wasShown ("Replace Delay 1 in FX3 with Reverb 1?"));
    ASSERT_TRUE (prompts.press ("Replace"));
    // The command stores the block being edited along with the serial, so the pair also shows that
    // the reverb was on view when the entry was inserted.
    ASSERT_TRUE (eventually ([&] { return loaded == std::pair<int, int> (reverb, serial); }));
    EXPECT_EQ (unit.getStatus().slots, (Slots { comp, amp, reverb, 0 }));

    loaded = {};
    rightClick (grid.getTile (2));
    ASSERT_TRUE (prompts.chooseMenuItem ("Big Hall"));
    EXPECT_TRUE (eventually ([&] { return loaded.second == serial; }));
}

TEST_F (Grid, ABlockShownBeforeTheDefinitionsAreReadAgainIsShownAfterwards)
{
    // The amp sits in the selected slot and the global page in none. Both have to come back, but
    // only the amp with a selected block.
    for (const auto shown : { uint16_t (amp), uint16_t (EffectId::global) })
    {
        click (grid.getTile (1));
        grid.editBlock (shown);
        ASSERT_TRUE (device.queryAllParamDefinitions());
        // The page goes away while the definitions are read. Without this wait the next one could
        // pass at once on the page shown before.
        ASSERT_TRUE (eventually ([&] { return edited == 0; }));

        EXPECT_TRUE (eventually ([&] { return ! device.isBusy() && edited == shown; })) << shown;
        EXPECT_EQ (grid.getSelectedEffectId(), shown == amp ? amp : 0) << shown;
    }
}

TEST_F (Grid, UnpluggingClearsTheView)
{
    click (grid.getTile (1));
    scenes.showPanel();
    unit.unplug();
    ASSERT_TRUE (runUntil ([&] { return ! device.isConnected(); }));
    // The test passes the loss of the ports on to the grid itself, and that call has to clear the
    // tiles, the editor and both panels.
    grid.setPortsConnected (false);

    EXPECT_EQ (grid.getTile (1).getEffectId(), 0);
    EXPECT_EQ (edited, 0);
    EXPECT_FALSE (grid.areTilesEnabled() || scenes.isVisible() || quickBuild.isVisible());
}

} // namespace qb7::test
