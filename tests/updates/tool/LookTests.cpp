/*
 * Draws a window, a popup menu and a slider with KorvaneBotLookAndFeel on top of the built-in tool
 * skin, and checks positions, colours and single pixels of the result. The fixture loads the skin,
 * and each test builds its own look from it. Components are drawn into images, so most checks come
 * down to picking a pixel whose place follows from the layout. A look has to outlive the
 * components that wear it, so it is declared before them.
 */
#include "skin/BuiltInSkins.h"
#include "skin/SkinDrawing.h"
#include "skin/SkinManager.h"
#include "support/LookRig.h"
#include "support/TestSupport.h"
#include "updates/tool/KorvaneBotLookAndFeel.h"

#include <gtest/gtest.h>

namespace qb7::test
{

namespace
{
    struct ToolLook : testing::Test
    {
        // An EXPECT, because GoogleTest's ASSERT macros can't be used in a constructor. If the
        // skin fails to load, the test body still runs and may report further failures that come
        // from this one.
        ToolLook() { EXPECT_TRUE (loadBuiltInSkin (toolSkin, BuiltInSkin::tool).wasOk()); }

        LookRig rig;
        SkinManager toolSkin;
    };

    /** A window that wears the tool's look, with a red square for its icon. */
    struct ToolWindow : juce::DocumentWindow
    {
        ToolWindow (const juce::String& name, juce::LookAndFeel& look)
            : juce::DocumentWindow (name, juce::Colours::lightgrey, minimiseButton | closeButton)
        {
            setLookAndFeel (&look);
            // With a native title bar the system would draw the bar, and nothing of the look would
            // be seen.
            setUsingNativeTitleBar (false);
            setTitleBarHeight (30);
            // The icon is declared below, but its initialiser has run by now, as members are built
            // before the constructor's body.
            setIcon (icon);
            setSize (850, 300);
        }

        // The window must let go of the look before either is destroyed, as it does not own it.
        ~ToolWindow() override { setLookAndFeel (nullptr); }

        // The image covers the bar alone, so its pixels count from the bar's corner. A position in
        // the window has to be reduced by getTitleBarArea().getX() before it is looked up here.
        juce::Image drawTitleBar() { return createComponentSnapshot (getTitleBarArea(), true, 1.0f); }

        juce::Image icon = [] {
            juce::Image square { juce::Image::ARGB, 20, 20, false };
            square.clear (square.getBounds(), juce::Colours::red);
            return square;
        }();
    };
} // namespace

TEST_F (ToolLook, TheTitleBarOfAWindowInTheToolsLookComesFromTheToolsSkin)
{
    KorvaneBotLookAndFeel look { toolSkin };
    ToolWindow window { KorvaneBotLookAndFeel::titleText, look };
    saveSnapshot (window, "tool-title-bar");

    // The window buttons are the skin's pictures, placed from the right end of the bar.
    const auto titleBarWidth = window.getTitleBarArea().getWidth();
    // The offsets are left edges, measured from the right end of the bar. Both buttons are 18
    // wide, so Close ends 7 pixels before the end of the bar, and Minimize ends 9 pixels before
    // Close begins.
    const std::tuple<const char*, int> buttons[] { { "Close", -25 }, { "Minimize", -52 } };

    for (const auto& [name, offset] : buttons)
    {
        SCOPED_TRACE (name);
        auto* button = findDescendant<juce::DrawableButton> (window, name);
        ASSERT_NE (button, nullptr);
        EXPECT_EQ (button->getBounds(), juce::Rectangle (titleBarWidth + offset, 6, 18, 18));
    }

    // A window in the background shows the gradient brightened, and the icon before the title, faded.
    const auto bar = window.drawTitleBar();
    EXPECT_EQ (bar.getPixelAt (2, 0), juce::Colour (0xff0f0f0f).brighter (0.15f));
    // The last row is drawn just short of the gradient's end, so its red may differ by 2 from the
    // end colour. The top row has to match exactly.
    EXPECT_NEAR (bar.getPixelAt (2, bar.getHeight() - 1).getRed(), juce::Colour (0xff252525).brighter (0.15f).getRed(),
                 2);

    const auto textWidth = (int) std::ceil (getTextWidth (look.titleFont, KorvaneBotLookAndFeel::titleText));
    // The 20 pixel icon and the title are centred in the window as one block, so this is the
    // icon's left edge. Adding 10 then gives the middle of the red square.
    const auto iconX = (window.getWidth() - (textWidth + 20)) / 2;
    const auto iconPixel = bar.getPixelAt (iconX - window.getTitleBarArea().getX() + 10, look.titleIconY + 10);
    // An opaque icon would have a red of 255, and the bare bar is much darker than 120. A value in
    // between means the icon is drawn but faded, and the low green rules out grey text.
    EXPECT_GT (iconPixel.getRed(), 120);
    EXPECT_LT (iconPixel.getRed(), 230);
    EXPECT_LT (iconPixel.getGreen(), 60);

    // Any other window shows its own name and no icon.
    window.setName ("Send File");
    const auto other = window.drawTitleBar();
    // The same spot as before, now without the icon's red.
    EXPECT_LT (other.getPixelAt (iconX - window.getTitleBarArea().getX() + 10, look.titleIconY + 10).getRed(), 80);
}

TEST_F (ToolLook, MenusComeFromTheToolsSkinAndTheMenuBarKeepsItsDefaults)
{
    KorvaneBotLookAndFeel look { toolSkin };

    EXPECT_EQ (look.findColour (juce::PopupMenu::backgroundColourId), juce::Colour (0xffffffff));
    EXPECT_EQ (look.findColour (juce::PopupMenu::headerTextColourId), juce::Colour (0xff006010));
    EXPECT_EQ (look.popupMenuBorderColour, juce::Colour (0xff111111));
    EXPECT_FLOAT_EQ (look.getPopupMenuFont().getHeight(), 17.0f);

    // The tool's skin has no menu bar of its own.
    EXPECT_EQ (look.topLevelTextColour, juce::Colour (0xff909090));
    EXPECT_EQ (look.topLevelTextColourSelected, juce::Colour (0xffffcc00));
    EXPECT_FLOAT_EQ (look.menuBarFont.getHeight(), 14.0f);

    juce::Image menu { juce::Image::ARGB, 60, 40, true };
    juce::Graphics g { menu };
    look.drawPopupMenuBackground (g, 60, 40);
    // Row 20 is half-way down, clear of the top and bottom edges: pixel 0 is the left border and
    // pixel 30 the inside.
    EXPECT_EQ (menu.getPixelAt (0, 20), juce::Colour (0xff111111));
    EXPECT_EQ (menu.getPixelAt (30, 20), juce::Colours::white);
}

TEST_F (ToolLook, ASliderHasAGlassThumbThatKeepsItsColourUnderTheMouse)
{
    KorvaneBotLookAndFeel look { toolSkin };
    juce::Slider slider { juce::Slider::LinearHorizontal, juce::Slider::NoTextBox };
    slider.setLookAndFeel (&look);
    slider.setRange (0.0, 100.0);
    slider.setValue (50.0);
    slider.setSize (200, 30);

    const auto drawn = slider.createComponentSnapshot (slider.getLocalBounds(), true, 1.0f);
    // 50 is the middle of the range, so the thumb lies well away from both ends and has track on
    // either side.
    const auto thumbX = juce::roundToInt (slider.getPositionOfValue (50.0));
    struct : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::lightgrey); }
    } panel;
    panel.setSize (240, 50);
    panel.addAndMakeVisible (slider);
    slider.setTopLeftPosition (20, 10);
    saveSnapshot (panel, "tool-slider", 3.0f);

    // The sphere is dark where it is drawn, with the track showing either side of it.
    const auto radius = look.getSliderThumbRadius (slider) - 2;
    EXPECT_LT (drawn.getPixelAt (thumbX, 15).getBrightness(), 0.5f);
    // Six pixels beyond the reduced radius is outside the sphere, at the same height as its
    // centre.
    EXPECT_NE (drawn.getPixelAt (thumbX + radius + 6, 15), drawn.getPixelAt (thumbX, 15));

    slider.setColour (juce::Slider::thumbColourId, juce::Colours::blue);
    juce::Image hovered { juce::Image::ARGB, 200, 30, true };
    juce::Graphics g { hovered };
    look.drawLinearSliderThumb (g, 0, 0, 200, 30, (float) thumbX, 0.0f, 200.0f, juce::Slider::LinearHorizontal,
                                slider);
    // Taken half a radius below the centre. The thumb colour was set to blue, so blue has to
    // outweigh red here whatever the shading does.
    const auto knob = hovered.getPixelAt (thumbX, 15 + radius / 2);
    EXPECT_GT (knob.getBlue(), knob.getRed());
    slider.setLookAndFeel (nullptr);
}

} // namespace qb7::test
