#include "device/protocol/EffectIds.h"
#include "support/ProgramRig.h"
#include "widgets/dials/KVSRotaryKnob.h"

#include <gtest/gtest.h>

namespace qb7::test
{

struct UndoInShell : testing::Test, ProgramRig
{
    static constexpr uint16_t amp = EffectId::amp1;

    bool canPerform (CommandId id) const { return context->commands.isEnabled (id); }

    [[nodiscard]] bool putAmpOnChannel (int channel)
    {
        unit.setChannel (amp, channel);
        return settle();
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
    ASSERT_NE (unit.getParameter (amp, parameter), before);
    const auto edited = unit.getParameter (amp, parameter);

    ASSERT_TRUE (putAmpOnChannel (1));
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

    ASSERT_TRUE (putAmpOnChannel (1));
    EXPECT_FALSE (canPerform (CommandId::redo));
    ASSERT_TRUE (putAmpOnChannel (0));
    ASSERT_TRUE (perform (CommandId::redo));
    ASSERT_TRUE (settle());
    EXPECT_EQ (unit.getParameter (amp, parameter), edited);
}

} // namespace qb7::test
