/*
 * Drives the shell through key presses, clicks and commands, and checks when an edit to a block's
 * parameter may be undone or redone. The tests judge by the value the unit holds, which they read
 * before the edit, after it and after the undo. Between an action and the reading that depends on
 * it they call settle, as the edit reaches the unit only then. An undo step belongs to the channel
 * it was made on, waits while another channel is active, and is lost once a channel operation
 * overwrites that channel.
 */
#include "device/protocol/EffectIds.h"
#include "editors/block/ChannelMenus.h"
#include "editors/pages/EffectStandardEditor.h"
#include "support/ProgramRig.h"
#include "widgets/dials/KVSRotaryKnob.h"
#include "widgets/dials/KVSSliderBar.h"

#include <gtest/gtest.h>

namespace qb7::test
{

struct UndoInShell : testing::Test, ProgramRig
{
    static constexpr uint16_t amp = EffectId::amp1;

    // Only asks whether the command is enabled. Tests pair it with perform, which also has to
    // refuse a disabled command.
    bool canPerform (CommandId id) const { return context->commands.isEnabled (id); }

    [[nodiscard]] bool putAmpOnChannel (int channel)
    {
        // Changes the channel at the unit, without a click, so the keyboard focus isn't taken from
        // the page. Channels count from 0: 0 is A and 1 is B.
        unit.setChannel (amp, channel);
        return settle();
    }

    /** Clicks a channel button of the block's column, which takes the keyboard focus from the page. */
    [[nodiscard]] bool clickChannel (const juce::String& letter)
    {
        auto& button = find<juce::Button> ("Channel " + letter);
        click (button);
        // The focus is checked after settling. Passing true counts the page's children too, so a
        // knob that still has the focus makes this return false.
        return settle() && ! panels().effectEditor.getStandardEditor().hasKeyboardFocus (true);
    }

    // Searches depth first, in child order, and returns null when nothing matches. A hidden child
    // is skipped with everything inside it, but the parent's own visibility isn't checked.
    template <typename Control>
    static Control* findShowing (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            if (! child->isVisible())
                continue;

            if (auto* control = dynamic_cast<Control*> (child))
                return control;

            if (auto* control = findShowing<Control> (*child))
                return control;
        }

        return nullptr;
    }

    /** Steps the first control of this kind that a page shows up by one, and says which parameter it is. */
    template <typename Control>
    uint16_t stepFirst (juce::Component& page)
    {
        auto* control = findShowing<Control> (page);

        // An ASSERT can't be used in a function that returns a value, so this throws, and gtest
        // reports the exception as a failure of the test.
        if (control == nullptr)
            throw std::runtime_error ("The page shows no such control");

        control->grabKeyboardFocus();
        pressKey (*control, juce::KeyPress::upKey);
        // Returns without settling. Callers rely on this: they read the parameter's old value from
        // the unit right after the call and settle afterwards.
        return control->parameterId;
    }
};

TEST_F (UndoInShell, AnEditOnAnotherChannelWaitsToBeUndoneUntilItsChannelIsBack)
{
    ASSERT_TRUE (connect());
    ASSERT_TRUE (perform (CommandId::selectEffect, amp));
    ASSERT_TRUE (settle());

    auto* knob = findDescendant<KVSRotaryKnob> (panels().effectEditor, {});
    ASSERT_NE (knob, nullptr);
    const auto parameter = knob->parameterId;
    const auto before = unit.getParameter (amp, parameter);

    knob->grabKeyboardFocus();
    pressKey (*knob, juce::KeyPress::upKey);
    ASSERT_TRUE (settle());
    // Guards against a knob that didn't move, for instance one already at its maximum, as the undo
    // checks below would then prove nothing.
    ASSERT_NE (unit.getParameter (amp, parameter), before);
    const auto edited = unit.getParameter (amp, parameter);

    ASSERT_TRUE (putAmpOnChannel (1));
    // Channel B has a value of its own, so a refused undo is compared with this and not with the
    // value from A.
    const auto onB = unit.getParameter (amp, parameter);
    EXPECT_FALSE (canPerform (CommandId::undo));
    EXPECT_FALSE (perform (CommandId::undo));
    ASSERT_TRUE (settle());
    EXPECT_EQ (unit.getParameter (amp, parameter), onB);

    ASSERT_TRUE (putAmpOnChannel (0));
    ASSERT_TRUE (canPerform (CommandId::undo));
    ASSERT_TRUE (perform (CommandId::undo));
    ASSERT_TRUE (settle());
    EXPECT_EQ (unit.getParameter (amp, parameter), before);

    // Redo follows the same rule: refused on B, available again on A.
    ASSERT_TRUE (putAmpOnChannel (1));
    EXPECT_FALSE (canPerform (CommandId::redo));
    ASSERT_TRUE (putAmpOnChannel (0));
    ASSERT_TRUE (perform (CommandId::redo));
    ASSERT_TRUE (settle());
    EXPECT_EQ (unit.getParameter (amp, parameter), edited);
}

TEST_F (UndoInShell, BackOnItsChannelAnEditIsUndoneWhereverTheFocusIsInTheBlocksEditor)
{
    ASSERT_TRUE (connect());
    ASSERT_TRUE (perform (CommandId::selectEffect, amp));
    ASSERT_TRUE (settle());

    const auto parameter = stepFirst<KVSRotaryKnob> (panels().effectEditor.getStandardEditor());
    const auto before = unit.getParameter (amp, parameter);
    ASSERT_TRUE (settle());
    ASSERT_NE (unit.getParameter (amp, parameter), before);

    // Besides changing the channel, the click leaves the focus in the column, so undo is queried
    // from outside the page that made the edit.
    ASSERT_TRUE (clickChannel ("B"));
    EXPECT_FALSE (canPerform (CommandId::undo));

    ASSERT_TRUE (clickChannel ("A"));
    ASSERT_TRUE (canPerform (CommandId::undo));
    ASSERT_TRUE (perform (CommandId::undo));
    ASSERT_TRUE (settle());
    EXPECT_EQ (unit.getParameter (amp, parameter), before);
    EXPECT_TRUE (canPerform (CommandId::redo));
}

TEST_F (UndoInShell, TheBlocksEditsAreUndoneLastFirstWhicheverOfItsPagesMadeThem)
{
    ASSERT_TRUE (connect());
    ASSERT_TRUE (perform (CommandId::selectEffect, amp));
    ASSERT_TRUE (settle());

    const auto onStandard = stepFirst<KVSRotaryKnob> (panels().effectEditor.getStandardEditor());
    const auto standardBefore = unit.getParameter (amp, onStandard);
    ASSERT_TRUE (settle());

    ASSERT_TRUE (perform (CommandId::showExpertEdit));
    ASSERT_TRUE (settle());
    const auto onExpert = stepFirst<KVSSliderBar> (panels().expertEditor);
    // Read after the first edit has settled, so the expected values hold even if both pages happen
    // to step the same parameter.
    const auto expertBefore = unit.getParameter (amp, onExpert);
    ASSERT_TRUE (settle());
    ASSERT_NE (unit.getParameter (amp, onExpert), expertBefore);

    // From the expert page, then from the column beside it.
    ASSERT_TRUE (perform (CommandId::undo));
    ASSERT_TRUE (settle());
    EXPECT_EQ (unit.getParameter (amp, onExpert), expertBefore);

    // The block is already on A, so the click serves to move the focus off the expert page.
    ASSERT_TRUE (clickChannel ("A"));
    ASSERT_TRUE (canPerform (CommandId::undo));
    ASSERT_TRUE (perform (CommandId::undo));
    ASSERT_TRUE (settle());
    EXPECT_EQ (unit.getParameter (amp, onStandard), standardBefore);
    // Two edits and two undos leave nothing more to take back.
    EXPECT_FALSE (canPerform (CommandId::undo));
}

TEST_F (UndoInShell, ClosingTheExpertViewWithItsButtonLeavesUndoWithTheBlock)
{
    ASSERT_TRUE (connect());
    ASSERT_TRUE (perform (CommandId::selectEffect, amp));
    ASSERT_TRUE (settle());

    const auto parameter = stepFirst<KVSRotaryKnob> (panels().effectEditor.getStandardEditor());
    const auto before = unit.getParameter (amp, parameter);
    ASSERT_TRUE (settle());
    ASSERT_TRUE (canPerform (CommandId::undo));

    // Opened as the user does, with the column's button, and closed with its own.
    click (find<juce::Button> ("Expert Edit"));
    ASSERT_TRUE (settle());
    ASSERT_TRUE (panels().expertEditor.isShowing());
    ASSERT_TRUE (canPerform (CommandId::undo));

    click (*findDescendant<juce::Button> (panels().expertEditor, "btnClose"));
    ASSERT_TRUE (settle());
    ASSERT_FALSE (panels().expertEditor.isShowing());
    // The focus has to land inside the block's editor, since the view that was just closed can no
    // longer hold it.
    EXPECT_TRUE (panels().effectEditor.hasKeyboardFocus (true));
    ASSERT_TRUE (canPerform (CommandId::undo));
    ASSERT_TRUE (perform (CommandId::undo));
    ASSERT_TRUE (settle());
    EXPECT_EQ (unit.getParameter (amp, parameter), before);
}

TEST_F (UndoInShell, AnEditIsNotUndoneOverWhatAChannelOperationWroteThere)
{
    const auto& ids = ChannelCommandIds::of (ChannelScope::wholeBlock);
    ASSERT_TRUE (connect());
    ASSERT_TRUE (perform (CommandId::selectEffect, amp));
    ASSERT_TRUE (settle());

    // Swap A with B, copy B to A, copy B to all channels: each one writes to channel A, where the
    // edit was made. Every pass makes a new edit first, because the operation before it took undo
    // away.
    for (const auto operation : { ids.getSwapId (0, 1), ids.getCopyId (1, 0), ids.getCopyId (1, ids.allChannels) })
    {
        SCOPED_TRACE (static_cast<int> (operation));
        const auto parameter = stepFirst<KVSRotaryKnob> (panels().effectEditor.getStandardEditor());
        ASSERT_TRUE (settle());
        ASSERT_TRUE (canPerform (CommandId::undo));

        // Channel A now holds another sound: the step would write the old value of the edit into it.
        ASSERT_TRUE (perform (operation));
        ASSERT_TRUE (settle());
        const auto written = unit.getParameter (amp, parameter);
        EXPECT_FALSE (canPerform (CommandId::undo));
        // The result is ignored here; the unchanged value below is what counts.
        perform (CommandId::undo);
        ASSERT_TRUE (settle());
        EXPECT_EQ (unit.getParameter (amp, parameter), written);
    }

    // Nor when it failed, as what it could not put back is unknown.
    stepFirst<KVSRotaryKnob> (panels().effectEditor.getStandardEditor());
    ASSERT_TRUE (settle());
    ASSERT_TRUE (canPerform (CommandId::undo));
    // An hour outlasts the test, so the swap gets no answer and has to fail.
    unit.stopAnswering (std::chrono::hours (1));
    ASSERT_TRUE (perform (ids.getSwapId (0, 1)));
    // The swap was accepted as a command, so its failure shows only once the device stops being
    // busy. The unit may answer again after that, not before.
    ASSERT_TRUE (runUntil ([this] { return ! device().isBusy(); }));
    unit.stopAnswering (std::chrono::milliseconds (0));
    ASSERT_TRUE (settle());
    // Undo stays unavailable even though the unit is answering again.
    EXPECT_FALSE (canPerform (CommandId::undo));
}

} // namespace qb7::test
