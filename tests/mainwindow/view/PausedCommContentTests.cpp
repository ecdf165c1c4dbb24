/*
 * Counts how often the pause panel runs the pause command, which here does nothing but add one to
 * a counter.
 */
#include "mainwindow/view/PausedCommContent.h"
#include "model/CommandTable.h"
#include "model/LanguageStrings.h"
#include "support/Gestures.h"
#include "support/LookRig.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace qb7::test
{

TEST (PausedPanel, ResumesOnAClickOrSpaceAndOnceWhenThePortsGo)
{
    LookRig rig;
    CommandTable commands;
    auto requests = 0;
    commands.add (CommandId::pauseCommunications, "Pause", {}, [&] { ++requests; });

    PausedCommContent panel { rig.skin, LanguageStrings(), commands };
    // Losing the ports while nothing is paused must not ask for anything.
    panel.setPortsConnected (false);
    EXPECT_EQ (requests, 0);

    panel.setPaused (true);
    saveSnapshot (panel, "paused");
    click (panel);
    // Space counts even with Shift held, while other keys are passed on.
    EXPECT_TRUE (pressKey (panel, juce::KeyPress::spaceKey, Keys::shift));
    EXPECT_FALSE (pressKey (panel, 'x'));
    EXPECT_EQ (requests, 2);

    // The second call brings no change, so the count goes from 2 to 3 and no further.
    panel.setPortsConnected (false);
    panel.setPortsConnected (false);
    EXPECT_EQ (requests, 3);
}

} // namespace qb7::test
