/*
 * Paints JUCE's stock controls, menus, bubbles and tooltips in the application's look and checks
 * the pixels, sizes and callbacks that result. Each test starts with a LookRig, which supplies the
 * look and its skin; being declared first, it outlives the components declared after it. Colours
 * are read back either from a component's snapshot or from an image that a look method was told to
 * draw into. Focus, menu results and timed hiding come through the message loop, so those checks
 * poll with waitUntil instead of testing at once.
 */
#include "skin/SkinDrawing.h"
#include "skin/SkinManager.h"
#include "support/Gestures.h"
#include "support/LookRig.h"
#include "support/TestSupport.h"
#include "widgets/ColoredMenuItem.h"
#include "widgets/MenuBar.h"
#include "widgets/ZnBubbleMessage.h"
#include "widgets/buttons/KVSDrawableButton.h"
#include "widgets/dialogs/DesktopPrompts.h"
#include "widgets/look/FlatLookAndFeel.h"

#include <gtest/gtest.h>

namespace qb7::test
{

TEST (LookAndFeel, TheWaitCursorOverridesAComponentsOwn)
{
    LookRig rig;
    juce::Component link;
    link.setMouseCursor (juce::MouseCursor::PointingHandCursor);

    rig.look.setShowWaitCursor (true);
    EXPECT_TRUE (rig.look.getMouseCursorFor (link) == juce::MouseCursor::WaitCursor);
    // The pointing hand has to come back, so the wait state may only mask the component's cursor
    // and not replace it.
    rig.look.setShowWaitCursor (false);
    EXPECT_TRUE (rig.look.getMouseCursorFor (link) == juce::MouseCursor::PointingHandCursor);
}

TEST (LookAndFeel, JucesOwnTextIsSetInTheSkinsRobotoOfEachStyle)
{
    LookRig rig;
    const std::pair<int, const char*> cases[] { { juce::Font::plain, SkinFonts::regular },
                                                { juce::Font::bold, SkinFonts::bold },
                                                { juce::Font::italic, SkinFonts::italic },
                                                { juce::Font::bold | juce::Font::italic, SkinFonts::boldItalic } };

    for (const auto& [style, entryName] : cases)
    {
        const auto typeface = rig.look.getTypefaceForFont (juce::FontOptions { 16.0f, style });
        // Checked first, because a null typeface on both sides would pass the comparison below.
        ASSERT_NE (typeface, nullptr) << entryName;
        // Compares pointers, so the look has to hand out the skin's own typeface object and not a
        // second one of the same font.
        EXPECT_EQ (typeface, rig.skin.getTypeface (entryName)) << entryName;
    }
}

TEST (LookAndFeel, TheKeyboardFocusShowsInTheAccentOnButtonsTickBoxesAndListsAndOnThePrimaryButtonToo)
{
    LookRig rig;
    juce::Component window;
    window.setSize (300, 200);
    juce::TextButton button { "Save" }, primary { "Choose" };
    FlatLookAndFeel::markAsPrimary (primary);
    juce::ToggleButton tick { "Show tooltips" };
    juce::ComboBox list;
    list.addItem ("Fast", 1);
    list.setSelectedId (1);

    // Counts whole matches only. Pixels blended at smooth edges have other colours and drop out.
    const auto countPixels = [] (const juce::Image& image, std::function<bool (juce::Colour)> isCounted)
    {
        int count = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                count += isCounted (image.getPixelAt (x, y)) ? 1 : 0;

        return count;
    };

    // The accent button is filled with the accent itself, so there the mark is the dark ring inside the accent one.
    const std::tuple<const char*, juce::Component*, juce::Colour> controls[] { { "button", &button, Palette::accent },
                                                                               { "primary button", &primary,
                                                                                 Palette::window },
                                                                               { "tick box", &tick, Palette::accent },
                                                                               { "list", &list, Palette::accent } };

    for (const auto& [name, control, mark] : controls)
    {
        SCOPED_TRACE (name);
        const auto isMark = [mark] (juce::Colour colour) { return colour == mark; };
        window.addAndMakeVisible (*control);
        control->setBounds (10, 10, 200, 32);
        // A component that doesn't want the focus is passed over by grabKeyboardFocus.
        control->setWantsKeyboardFocus (true);
        putOnStage (window);
        // The control may hold the mark's colour without the focus, in its caption for instance,
        // so the test asks for a rise over this count and not for mere presence.
        const auto before = countPixels (control->createComponentSnapshot (control->getLocalBounds()), isMark);
        control->grabKeyboardFocus();
        // The true also accepts a focused child, as a control may hand the focus to a part of
        // itself.
        ASSERT_TRUE (waitUntil ([&] { return control->hasKeyboardFocus (true); }));
        EXPECT_GT (countPixels (control->createComponentSnapshot (control->getLocalBounds()), isMark), before);
        // The next control gets the same bounds, so this one has to leave the window first.
        window.removeChildComponent (control);
    }
}

TEST (LookAndFeel, ADisabledPrimaryButtonGivesUpItsAccentAndDimsItsText)
{
    LookRig rig;
    juce::TextButton open { "Open" };
    FlatLookAndFeel::markAsPrimary (open);
    open.setBounds (0, 0, 104, 32);

    // Samples halfway down the 32 pixels but only 4 in from the left, beside the caption, so it
    // reads the fill and not a letter. Each call takes a new snapshot and so shows the current
    // state.
    const auto centre = [&] { return open.createComponentSnapshot (open.getLocalBounds()).getPixelAt (4, 16); };
    EXPECT_EQ (centre(), Palette::accent);

    open.setEnabled (false);
    EXPECT_EQ (centre(), Palette::raised);

    bool hasDisabledText = false;
    const auto image = open.createComponentSnapshot (open.getLocalBounds());

    // Walks along the middle row through the caption and stops at the first pixel of the pure text
    // colour; blended letter edges don't count.
    for (int x = 0; x < image.getWidth() && ! hasDisabledText; ++x)
        hasDisabledText = image.getPixelAt (x, 16) == Palette::disabled;

    EXPECT_TRUE (hasDisabledText);
}

TEST (LookAndFeel, TheMainTitleBarHasItsButtonsAtTheRightAndNoTextOfItsOwn)
{
    LookRig rig;
    // The final false keeps the window off the desktop; it is only drawn into snapshots.
    juce::DocumentWindow window { QB7LookAndFeel::mainWindowName, juce::Colours::black,
                                  juce::DocumentWindow::allButtons, false };
    window.setTitleBarHeight (rig.look.titleBarHeight);
    window.setSize (802, 60);
    // The 24-pixel button ends at x = 796, which leaves 6 pixels to the right edge of the 802.
    EXPECT_EQ (window.getCloseButton()->getBounds().toString(), "772 3 24 24");

    const auto bare = window.createComponentSnapshot (window.getLocalBounds());

    // The window has a name, which a title bar would normally print. One colour all along row 14
    // up to the buttons shows that it isn't drawn.
    for (int x = 2; x < 700; ++x)
        ASSERT_EQ (bare.getPixelAt (x, 14), bare.getPixelAt (2, 14));

    ASSERT_TRUE (rig.look.pauseButton && rig.look.netbookButton);
    // The position is an offset from the right end, hence negative: 800 - 106 puts the button at x
    // = 694.
    EXPECT_EQ (rig.look.netbookButtonX, -106);
    rig.look.netbookButton->setTopLeftPosition (800 + rig.look.netbookButtonX, rig.look.netbookButton->getY());
    // Names the base class because juce::ResizableWindow, in debug builds, has its own version
    // that warns against adding children beside the content component.
    window.juce::Component::addAndMakeVisible (*rig.look.netbookButton);
    window.juce::Component::addAndMakeVisible (*rig.look.pauseButton);
    saveSnapshot (window, "title-bar");
}

TEST (LookAndFeel, AMenuShowsColoursAndReportsItsDismissal)
{
    LookRig rig;
    QB7ImageDepot depot;
    // Has to come before findBlockImages, whose result is dereferenced for the menu icon.
    depot.loadSkin (rig.skin);

    juce::PopupMenu menu, more;
    more.addItem (9, "More");
    menu.addSectionHeader ("Block");
    menu.addItem (1, "Bypass", true, true);
    menu.addItem (2, "Paste", false);
    menu.addItem (3, "Drive", true, false, depot.findBlockImages (118)->menuIcon);
    menu.addSubMenu ("Channel", more);
    menu.addSeparator();
    ColoredMenuItem::addAllTo (menu, depot, 100);

    juce::Component parent;
    parent.setSize (240, 400);

    DesktopPrompts prompts;
    std::vector<int> choices;
    // With a parent component the menu opens as a child of it and not as a desktop window, so
    // findDescendant and the snapshot can reach it.
    const auto options = juce::PopupMenu::Options().withParentComponent (&parent);
    prompts.showMenu (menu, options, [&] (int id) { choices.push_back (id); });
    EXPECT_NE (findDescendant<ColoredMenuItem> (parent, "Purple"), nullptr);
    saveSnapshot (parent, "menu");

    juce::PopupMenu::dismissAllActiveMenus();
    // An empty menu has nothing to choose from, yet must still answer with 0. Together with the
    // dismissed menu that makes two zeros.
    prompts.showMenu ({}, options, [&] (int id) { choices.push_back (id); });
    EXPECT_TRUE (waitUntil ([&] { return choices == std::vector { 0, 0 }; }));
}

TEST (LookAndFeel, AMenuKeepsItsSizeWhenTheWindowItOpensFromIsShrunk)
{
    LookRig rig;
    juce::Component window, content, field;
    window.setSize (400, 300);
    content.setSize (400, 300);
    field.setBounds (40, 40, 120, 24);
    content.addAndMakeVisible (field);
    window.addAndMakeVisible (content);
    // The menu is placed by its target's position on the screen, which calls for a window on the
    // desktop.
    window.addToDesktop (0);
    window.setVisible (true);

    // JUCE gives its popup windows the name "menu", so a search of the desktop's top-level
    // components finds the open one.
    const auto findMenu = []() -> juce::Component*
    {
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (auto* c = juce::Desktop::getInstance().getComponent (i); c->getName() == "menu" && c->isVisible())
                return c;
        return nullptr;
    };

    // Opens a menu from the field at the given scale, closes it again and returns its height, or 0
    // if none appeared.
    const auto openMenuHeight = [&] (float scale)
    {
        content.setTransform (juce::AffineTransform::scale (scale));
        juce::PopupMenu menu;
        menu.addItem (1, "Studio Forward");
        menu.addItem (2, "Vintage Opto");
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (field));

        auto* shown = waitUntil ([&] { return findMenu() != nullptr; }) ? findMenu() : nullptr;
        // A menu can shrink through its bounds or through its scale factor, so the product is
        // compared: a height of 50 at a factor of 0.6 counts as 30.
        const auto height = shown != nullptr ? (float) shown->getHeight() * shown->getDesktopScaleFactor() : 0.0f;
        juce::PopupMenu::dismissAllActiveMenus();
        // Waits for the old menu to go, or the next call could find and measure it instead of its
        // own.
        EXPECT_TRUE (waitUntil ([&] { return findMenu() == nullptr; }));
        return height;
    };

    const auto normal = openMenuHeight (1.0f);
    // Without this, two menus that failed to open would compare as 0 and 0 and pass.
    ASSERT_GT (normal, 0.0f);
    EXPECT_FLOAT_EQ (openMenuHeight (0.6f), normal);
}

// The arrow keys move from one menu of the bar to the next while the mouse rests on the title that was clicked.
TEST (LookAndFeel, WhileAMenuOfTheBarIsOpenItsTitleAloneIsLit)
{
    LookRig rig;

    struct Menus final : juce::MenuBarModel
    {
        juce::StringArray getMenuBarNames() override { return { "Preset", "Block", "Tools" }; }
        // Empty menus will do, since the test never opens one.
        juce::PopupMenu getMenuForIndex (int, const juce::String&) override { return {}; }
        void menuItemSelected (int, int) override {}
    } menus;

    MenuBar bar { menus };

    struct Look
    {
        bool filled, bright;
        bool operator== (const Look&) const = default;
    };

    const auto draw = [&] (bool underMouse, bool open)
    {
        // Starts out transparent, so any alpha in the corner pixel later means that the title's
        // background was filled.
        juce::Image image { juce::Image::ARGB, 80, 30, true };
        juce::Graphics g { image };
        rig.look.drawMenuBarItem (g, 80, 30, 1, "Block", underMouse, open, true, bar);
        float brightest = 0.0f;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                brightest = std::max (brightest, image.getPixelAt (x, y).getPerceivedBrightness());

        // Pixel (1, 1) lies clear of the text. The brightest pixel of the image tells the lit
        // caption from the normal one.
        return Look { image.getPixelAt (1, 1).getAlpha() > 0, brightest > 0.85f };
    };

    struct Case
    {
        bool aMenuIsOpen, underMouse, open;
        Look look;
    };

    // Open: filled. Under the mouse alone: brighter text. Under the mouse while another menu is open: neither.
    for (const auto& c : { Case { false, false, false, { false, false } }, Case { false, true, false, { false, true } },
                           Case { true, true, true, { true, true } }, Case { true, false, true, { true, true } },
                           Case { true, true, false, { false, false } } })
    {
        SCOPED_TRACE (testing::Message() << c.aMenuIsOpen << c.underMouse << c.open);
        // Tells the bar that a menu has opened or closed without showing one; the look is handed
        // the bar and can ask it.
        menus.handleMenuBarActivate (c.aMenuIsOpen);
        EXPECT_EQ (bar.isMenuOpen(), c.aMenuIsOpen);
        EXPECT_EQ (draw (c.underMouse, c.open), c.look);
    }
}

TEST (BubbleMessage, IsAPanelWithTheCornersAndHairlineOfTheOthers)
{
    LookRig rig;
    ManualClock clock;
    ZnBubbleMessage bubble { clock };
    juce::Image image { juce::Image::ARGB, 120, 80, true };
    juce::Graphics g { image };
    // The body starts at y = 20. The centre of pixel (2, 22), at (2.5, 22.5), is 7.8 from the
    // centre (8, 28) of an 8-pixel corner, but only 3.5 from the centre (5, 25) of a 5-pixel one.
    rig.look.drawBubble (g, bubble, { 60.0f, 0.0f }, { 0.0f, 20.0f, 120.0f, 60.0f });

    // An 8-pixel corner only grazes this pixel; the toolkit's own 5-pixel one covers it.
    EXPECT_LT (image.getPixelAt (2, 22).getAlpha(), 192);
    // Row 79 is the last of the body. Setting the alpha to 1 compares the colour alone, however
    // faintly the line covers the pixel.
    EXPECT_EQ (image.getPixelAt (60, 79).withAlpha (1.0f), Palette::hairline);
}

TEST (BubbleMessage, GoesWhenItsTimeIsUpAndANewMessageStartsAfresh)
{
    LookRig rig;
    ManualClock clock;
    juce::Component parent;
    ZnBubbleMessage bubble { clock };
    parent.setSize (400, 120);
    parent.addChildComponent (bubble);

    // Staying can only be shown by waiting for the bubble to go and running out of time, so this
    // costs the full wait whenever it succeeds.
    const auto staysVisible = [&] { return ! waitUntil ([&] { return ! bubble.isVisible(); }, {}, 250); };
    const juce::AttributedString text { "Communication is paused" };

    bubble.show (text, juce::Colours::white, { 200, 0, 1, 1 }, 2000);
    clock.advance (1500);
    // Shown again at 1500, the bubble is now due to go at 3500. The next advance leads to 3000,
    // where the first message's limit of 2000 would have hidden it.
    bubble.show (text, juce::Colours::white, { 200, 0, 1, 1 }, 2000);
    clock.advance (1500);
    EXPECT_TRUE (staysVisible());

    // Brings the clock to 3501, just past the second message's limit.
    clock.advance (501);
    EXPECT_TRUE (waitUntil ([&] { return ! bubble.isVisible(); }));

    // A duration of 0 means no limit, so even a large jump of the clock leaves the bubble up.
    bubble.show (text, juce::Colours::white, { 200, 0, 1, 1 }, 0);
    clock.advance (1'000'000);
    EXPECT_TRUE (staysVisible());
}

TEST (LookAndFeel, ATooltipWrittenInLinesKeepsEachLineWhole)
{
    LookRig rig;
    const juce::String longest = "Please watch the device for its MIDI IN signal.";
    juce::AttributedString line;
    line.append (longest, juce::FontOptions { 16.0f });
    juce::TextLayout alone;
    // So wide that nothing wraps, which gives the line's natural width.
    alone.createLayout (line, 10000.0f);

    // JUCE's balanced layout evens out line lengths and could settle on a width that breaks the
    // longest line. The area is wide enough that only the layout could narrow the tooltip.
    const auto bounds = rig.look.getTooltipBounds ("Pings the selected device.\n" + longest, {}, { 0, 0, 1600, 1000 });
    EXPECT_GE (bounds.getWidth(), int (alone.getWidth()));
}

TEST (BubbleMessage, KeepsEachLineOfAMessageWrittenInLinesWhole)
{
    LookRig rig;
    ManualClock clock;
    ZnBubbleMessage bubble { clock };
    // Leaves room for the longest line, so a break in it could not be blamed on the limit.
    bubble.maxTextWidth = 769.0f;
    const juce::Font font { juce::FontOptions { 17.0f } };
    const juce::String longest = "This occurs when saved definitions do not match those in the connected device.";

    juce::AttributedString text;
    text.append ("Reading Block Definitions.\n\n" + longest + "\nThe bar below shows how far it has got.", font);
    bubble.show (text, juce::Colours::white, { 200, 0, 1, 1 }, 0);

    juce::AttributedString line;
    line.append (longest, font);
    juce::TextLayout alone;
    alone.createLayout (line, 10000.0f);

    int width = 0, height = 0;
    bubble.getContentSize (width, height);
    EXPECT_GE (width, int (alone.getWidth()));
}

} // namespace qb7::test
