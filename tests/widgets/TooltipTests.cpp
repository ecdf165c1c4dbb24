#include "support/Gestures.h"
#include "support/TestSupport.h"
#include "widgets/QuietTooltipWindow.h"

#include <gtest/gtest.h>

namespace qb7::test
{

/** Two buttons with tips and one without, side by side. */
struct TipRow : juce::Component
{
    TipRow()
    {
        setBounds (0, 0, 300, 40);
        first.setTooltip ("Save the preset");
        second.setTooltip ("Open the tuner");

        for (auto [button, x] : { std::pair { &first, 0 }, { &second, 100 }, { &plain, 200 } })
        {
            button->setBounds (x, 0, 100, 40);
            addAndMakeVisible (*button);
        }
    }

    juce::TextButton first, second, plain;
};

TEST (Tooltips, ATipComesWhenTheMouseRestsFollowsItAlongTheRowAndGoesOnAClick)
{
    ManualClock clock;
    TipRow row;
    putOnStage (row);
    QuietTooltipWindow tips (clock, [] { return true; });

    Pointer pointer (row.first, centreOf (row.first));
    tips.tick();
    EXPECT_EQ (tips.getTipShowing(), "");
    clock.advance (QuietTooltipWindow::restBeforeTipMs);
    tips.tick();
    EXPECT_EQ (tips.getTipShowing(), "Save the preset");

    // Once one tip is up, the next comes without a rest, and a control without one takes it away.
    pointer.moveTo (row.second, centreOf (row.second));
    EXPECT_EQ (tips.getTipShowing(), "Open the tuner");
    pointer.moveTo (row.plain, centreOf (row.plain));
    EXPECT_EQ (tips.getTipShowing(), "");
    pointer.moveTo (row.first, centreOf (row.first));
    EXPECT_EQ (tips.getTipShowing(), "Save the preset");

    // A click takes it away, and it does not come back while the mouse stays where it clicked.
    pointer.press();
    pointer.release();
    EXPECT_EQ (tips.getTipShowing(), "");
    clock.advance (2 * QuietTooltipWindow::restBeforeTipMs);
    tips.tick();
    EXPECT_EQ (tips.getTipShowing(), "");

    pointer.moveTo (row.second, centreOf (row.second));
    tips.tick();
    EXPECT_EQ (tips.getTipShowing(), "");
    clock.advance (QuietTooltipWindow::restBeforeTipMs);
    tips.tick();
    EXPECT_EQ (tips.getTipShowing(), "Open the tuner");
}

} // namespace qb7::test
