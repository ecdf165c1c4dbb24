/*
 * Runs the whole editor against a simulated unit to check what becomes of its side windows and of
 * tuner mode when a session ends. One test quits over a slow link and connects again; the other
 * unplugs the unit and plugs it back in. Both give commands through the rig and let its clock run
 * until a condition holds.
 */
#include "support/ProgramRig.h"

#include <gtest/gtest.h>

namespace qb7::test
{

struct EditorDialogs : testing::Test,
                       ProgramRig
{
};

TEST_F (EditorDialogs, QuittingLeavesTunerModeAndTheLevellingWindowReturnsToItsPlace)
{
    ASSERT_TRUE (connect());
    ASSERT_TRUE (perform (CommandId::presetLeveling));
    ASSERT_TRUE (perform (CommandId::tuner));
    ASSERT_TRUE (runUntil ([this] { return unit.getStatus().tunerOn; }));

    // A slow link, so that the last message is still waiting when the editor is told to go.
    unit.setLatency (20);
    runFor (100);
    panels().levelingWindow.setTopLeftPosition (120, 140);
    window().closeButtonPressed();
    ASSERT_TRUE (runUntil ([this] { return hasQuit; }));

    unit.setLatency (0);
    ASSERT_TRUE (connect());
    // Read from the simulated unit itself, so it shows whether tuner mode ended there and not
    // merely in the editor.
    EXPECT_FALSE (unit.getStatus().tunerOn);
    perform (CommandId::presetLeveling);
    EXPECT_EQ (panels().levelingWindow.getPosition(), juce::Point (120, 140));
}

TEST_F (EditorDialogs, AnUnplugClosesTheWindowsBesideTheMainWindowAndTheyOpenAgainWithTheUnit)
{
    ASSERT_TRUE (connect());
    ASSERT_TRUE (perform (CommandId::presetLeveling));
    ASSERT_TRUE (perform (CommandId::vornChange));
    // The window may come up some ticks after its command; an unplug before then would leave
    // nothing to close.
    ASSERT_TRUE (runUntil ([this] { return panels().sharingWindow.isVisible(); }));

    const std::pair<const char*, juce::Component*> windows[] { { "levelling", &panels().levelingWindow },
                                                               { "sharing", &panels().sharingWindow } };

    unit.unplug();
    ASSERT_TRUE (runUntil ([this] { return status() == "Disconnected!"; }));

    for (const auto& [name, shown] : windows)
        EXPECT_FALSE (shown->isVisible()) << name;

    unit.replug();
    ASSERT_TRUE (settle());
    ASSERT_TRUE (perform (CommandId::presetLeveling));
    EXPECT_TRUE (panels().levelingWindow.isVisible());
}

} // namespace qb7::test
