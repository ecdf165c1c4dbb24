/*
 * Opens the amp channel colour palette inside a plain window and clicks on and beside its
 * swatches. The fixture is itself the palette's listener and records every choice and dismissal
 * for comparison.
 */
#include "controls/palette/AmpChannelColorPalette.h"
#include "support/Gestures.h"
#include "support/LookRig.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace qb7::test
{

struct ColourPalette : testing::Test, LookRig, AmpChannelColorPalette::Listener
{
    void colourChosen (int channel, int colourIndex) override { chosen.emplace_back (channel, colourIndex); }
    void paletteDismissed() override { ++dismissals; }

    std::vector<std::pair<int, int>> chosen;
    int dismissals = 0;
};

TEST_F (ColourPalette, ReportsEachClickedSwatchOnceAndAClickElsewhereAsADismissal)
{
    juce::Component window;
    AmpChannelColorPalette palette { skin };
    window.setSize (240, 60);
    // Added without being shown; open() makes it visible.
    window.addChildComponent (palette);
    palette.addListener (this);
    palette.open ({ 10, 10 }, 3, 1);

    click (palette, { 166, 16 });
    // The palette stays open after a choice, so the same swatch reports again, with channel 3 from
    // open().
    click (palette, { 166, 16 });
    EXPECT_EQ (chosen, (std::vector<std::pair<int, int>> { { 3, 5 }, { 3, 5 } }));
    EXPECT_EQ (dismissals, 0);
    saveSnapshot (window, "palette", 2.0f);

    click (window, { 2, 55 });
    EXPECT_EQ (dismissals, 1);

    // Colour 9 matches no swatch, so none may appear selected.
    palette.open ({ 10, 10 }, 0, 9);

    for (auto* swatch : palette.getChildren())
        EXPECT_FALSE (dynamic_cast<juce::Button&> (*swatch).getToggleState());
}

} // namespace qb7::test
