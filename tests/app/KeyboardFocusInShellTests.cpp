/*
 * Checks that keys meant for a block of the grid do nothing to it while the focus is elsewhere.
 * Each test selects a block, then focuses the preset list, a scene name and the library's
 * drop-down in turn and presses the keys there. A last press with the focus back on the grid shows
 * that the key does work where it belongs.
 */
#include "mainwindow/strip/PresetTable.h"
#include "support/ProgramRig.h"

#include <gtest/gtest.h>

namespace qb7::test
{

using Key = juce::KeyPress;

struct KeyboardFocusInShell : testing::Test, ProgramRig
{
    PresetTable& presetList() { return find<PresetTable> ("presetTable"); }
    GridUnitContent& grid() { return panels().gridUnit; }

    // Counts a removal that is still running as well as one that already shows in the unit's
    // slots, so it can be asked right after a key press. It needs slotsBefore to be filled first.
    bool isTakingABlockAway()
    {
        return device().isActive (Operation::blockCopy) || device().isActive (Operation::resetChannels)
               || unit.getStatus().slots != slotsBefore;
    }

    /** The current preset's row, the scene name being typed in, and the drop-down of the block's library. */
    std::vector<std::function<void()>> focusesThatPassKeysOn()
    {
        return { [this] { click (presetList(), { 100, 15 }); }, [this] { click (find ("editSceneName2")); },
                 [this] { find ("LIBRARY").grabKeyboardFocus(); } };
    }

    std::array<int, 4> slotsBefore {};
};

TEST_F (KeyboardFocusInShell, AKeyThatAListOrFieldPassesOnDestroysNothingInAnotherPanel)
{
    ASSERT_TRUE (connect());
    slotsBefore = unit.getStatus().slots;
    click (grid().getTile (0));
    ASSERT_TRUE (settle());
    // With no block selected the keys would have nothing to remove, and the loop would pass
    // without testing them.
    ASSERT_TRUE (grid().getSelectedSlot().has_value());

    for (const auto& focus : focusesThatPassKeysOn())
    {
        for (const auto& [key, keys] : { std::pair { Key::backspaceKey, Keys::none },
                                         { Key::deleteKey, Keys::none },
                                         { 'X', Keys::command },
                                         { 'I', Keys::command } })
        {
            SCOPED_TRACE (juce::KeyPress (key, keys, 0).getTextDescription().toStdString());
            // Focused anew for each key, as the one before may have moved the focus.
            focus();
            press (key, keys);
            EXPECT_FALSE (isTakingABlockAway());
            ASSERT_TRUE (settle());
            EXPECT_FALSE (isTakingABlockAway());
        }

        press (Key::escapeKey);
    }

    // Where the block is, its key takes it away.
    click (grid().getTile (0));
    press (Key::backspaceKey);
    ASSERT_TRUE (settle());
    EXPECT_NE (unit.getStatus().slots, slotsBefore);
}

TEST_F (KeyboardFocusInShell, AKeyThatAListOrFieldPassesOnLeavesTheSoundAsItWas)
{
    ASSERT_TRUE (connect());
    click (grid().getTile (0));
    ASSERT_TRUE (settle());
    const auto block = grid().getSelectedEffectId();
    ASSERT_NE (block, 0);
    const auto channelBefore = unit.getChannel (block);
    const auto bypassedBefore = unit.isBypassed (block);

    for (const auto& focus : focusesThatPassKeysOn())
    {
        // The cast makes the first pair's key an int, which sets the type for the later rows; a
        // bare 'B' would make it a char.
        for (const auto& [key, keys] : { std::pair { (int) 'B', Keys::none },
                                         { (int) 'X', Keys::none },
                                         { Key::spaceKey, Keys::none },
                                         { Key::spaceKey, Keys::shift },
                                         { Key::spaceKey, Keys::shift | Keys::command } })
        {
            SCOPED_TRACE (juce::KeyPress (key, keys, 0).getTextDescription().toStdString());
            focus();
            press (key, keys);
            ASSERT_TRUE (settle());
            EXPECT_EQ (unit.getChannel (block), channelBefore);
            EXPECT_EQ (unit.isBypassed (block), bypassedBefore);
        }

        press (Key::escapeKey);
    }

    // Where the block is, its keys act on it.
    click (grid().getTile (0));
    press ('B');
    ASSERT_TRUE (settle());
    // Channels count from 0, so B is 1.
    EXPECT_EQ (unit.getChannel (block), 1);
}

} // namespace qb7::test
