#include "support/Gestures.h"
#include "support/TestSupport.h"
#include "widgets/QuietTooltipWindow.h"

#include <gtest/gtest.h>

namespace qb7::test
{

/** Two buttons with tips and one without, side by side, and a wide one below them. */
struct TipRow : juce::Component
{
    TipRow()
    {
        setBounds (0, 0, 600, 80);
        first.setTooltip ("Save the preset");
        second.setTooltip ("Open the tuner");
        wide.setTooltip ("Click to rename scene.");

        for (auto [button, x] : { std::pair { &first, 0 }, { &second, 100 }, { &plain, 200 } })
        {
            button->setBounds (x, 0, 100, 40);
            addAndMakeVisible (*button);
        }

        wide.setBounds (0, 40, 600, 40);
        addAndMakeVisible (wide);
    }

    juce::TextButton first, second, plain, wide;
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

TEST (Tooltips, ATipWaitsForTheMouseToStopGlidingAndFollowsWhatTheControlSaysWhileItRests)
{
    ManualClock clock;
    TipRow row;
    putOnStage (row);
    QuietTooltipWindow tips (clock, [] { return true; });

    // A steady glide along the scene's row, a couple of pixels at a time, is no rest, however long it lasts.
    Pointer pointer (row.wide, { 10, 20 });

    for (int x = 12; x < 500; x += 2)
    {
        clock.advance (10);
        pointer.moveTo (row.wide, { x, 20 });
        tips.tick();
        ASSERT_EQ (tips.getTipShowing(), "") << x;
    }

    // A slow drift is.
    for (int x = 500; x < 520; ++x)
    {
        clock.advance (100);
        pointer.moveTo (row.wide, { x, 20 });
        tips.tick();
    }

    EXPECT_EQ (tips.getTipShowing(), "Click to rename scene.");

    // The tip says what the control says now, and goes when the control has nothing more to say.
    row.wide.setTooltip ("This scene is locked.");
    tips.tick();
    EXPECT_EQ (tips.getTipShowing(), "This scene is locked.");
    row.wide.setTooltip ({});
    tips.tick();
    EXPECT_EQ (tips.getTipShowing(), "");
    row.wide.setTooltip ("Click to rename scene.");

    // None comes while a button is held; once it is let go where a drag ended, one comes after a rest.
    pointer.press();
    pointer.moveTo (row.wide, { 540, 20 });
    clock.advance (2 * QuietTooltipWindow::restBeforeTipMs);
    tips.tick();
    EXPECT_EQ (tips.getTipShowing(), "");
    pointer.release();
    tips.tick();
    clock.advance (QuietTooltipWindow::restBeforeTipMs);
    tips.tick();
    EXPECT_EQ (tips.getTipShowing(), "Click to rename scene.");
}

TEST (Tooltips, ATipGrowsWithItsWindowButNeverShrinksAndCoversNotTheControlItSpeaksOf)
{
    ManualClock clock;
    QuietTooltipWindow tips (clock, [] { return true; });

    // The main view scales its whole content, from its design size, to the size of the window.
    const auto showTipAt = [&] (float scale)
    {
        juce::Component window;
        TipRow row;
        juce::TextButton tile; // as tall as a block of the chain
        tile.setTooltip ("Phaser");
        tile.setBounds (700, 0, 90, 100);
        window.setSize (1200, 600);
        window.addAndMakeVisible (row);
        window.addAndMakeVisible (tile);
        row.setTransform (juce::AffineTransform::scale (scale));
        tile.setTransform (juce::AffineTransform::scale (scale));
        putOnStage (window);
        tips.tick();

        Pointer pointer (tile, centreOf (tile));
        clock.advance (QuietTooltipWindow::restBeforeTipMs);
        tips.tick();
        EXPECT_EQ (tips.getTipShowing(), "Phaser") << scale;
        EXPECT_FALSE (tips.getScreenBounds().intersects (tile.getScreenBounds())) << scale;
        pointer.press();
        pointer.release();

        clock.advance (QuietTooltipWindow::restBeforeTipMs);
        pointer.moveTo (row.second, centreOf (row.second));
        clock.advance (QuietTooltipWindow::restBeforeTipMs);
        tips.tick();
        EXPECT_EQ (tips.getTipShowing(), "Open the tuner") << scale;
        EXPECT_FALSE (tips.getScreenBounds().intersects (row.second.getScreenBounds())) << scale;

        const auto shown = tips.getScreenBounds();
        pointer.press();
        pointer.release();
        return shown;
    };

    const auto normal = showTipAt (1.0f), large = showTipAt (1.5f), small = showTipAt (0.6f);
    EXPECT_NEAR (large.getHeight(), normal.getHeight() * 1.5, 2.0);
    EXPECT_NEAR (large.getWidth(), normal.getWidth() * 1.5, 2.0);
    EXPECT_EQ (small.getHeight(), normal.getHeight());
}

} // namespace qb7::test
