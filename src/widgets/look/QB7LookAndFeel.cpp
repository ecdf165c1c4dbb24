/*
 * Draws menus, tooltips, table headers, title bars and window buttons from fonts, colours and
 * images held as members or in JUCE's colour table. The constructor sets only a few fixed colours;
 * applySkin fills in the rest, so it has to run before windows create their buttons, which take
 * their images at creation. After that JUCE calls the draw and layout methods as it paints, and
 * they change none of that state. The wait cursor flag is the one setting here meant to change
 * while the program runs.
 */
#include "widgets/look/QB7LookAndFeel.h"

#include "skin/SkinDrawing.h"
#include "widgets/MenuBar.h"
#include "widgets/TextBlock.h"
#include "widgets/buttons/KVSDrawableButton.h"

namespace qb7
{

namespace
{
    // JUCE places this outline in a window of its own around the focused component, so the bounds
    // are in screen coordinates. One extra pixel on each side keeps the line outside the
    // component: a 100 x 20 button gets a 102 x 22 outline.
    struct DashedFocusOutline : juce::FocusOutline::OutlineWindowProperties
    {
        juce::Rectangle<int> getOutlineBounds (juce::Component& focused) override
        {
            return focused.getScreenBounds().expanded (1);
        }

        void drawOutline (juce::Graphics& g, int width, int height) override
        {
            strokeRectangleOutline (g, { width, height }, juce::Colours::white, 1.0f);
        }
    };

    /** JUCE describes a shortcut of one character as "shortcut: 'x'". */
    juce::String shortenShortcut (const juce::String& text)
    {
        // For "shortcut: 'x'" the part after the marker is "x'", and dropping the last character
        // leaves "x". Text without the marker, such as a shortcut with modifier keys, passes
        // through unchanged.
        constexpr auto marker = "shortcut: '";
        return text.contains (marker) ? text.fromFirstOccurrenceOf (marker, false, false).dropLastCharacters (1) : text;
    }

    void drawMenuSeparator (juce::Graphics& g, juce::Rectangle<int> area)
    {
        // A dark line directly above a light one, both translucent, reads as a groove on whatever
        // background the menu has. With a height of 10, four rows are skipped and the lines fall
        // on rows 4 and 5.
        area.reduce (5, 0);
        area.removeFromTop (area.getHeight() / 2 - 1);

        for (const auto argb : { 0x33000000u, 0x66ffffffu })
        {
            g.setColour (juce::Colour { argb });
            g.fillRect (area.removeFromTop (1));
        }
    }

    // Takes its strip off the right of the caller's area, which is why that is passed by
    // reference: text laid out afterwards cannot run under the arrow. The triangle is filled with
    // the colour already set on the graphics context.
    void drawSubMenuArrow (juce::Graphics& g, juce::Rectangle<int>& area, float size)
    {
        const auto x = static_cast<float> (area.removeFromRight (static_cast<int> (size)).getX());
        const auto y = static_cast<float> (area.getCentreY());
        juce::Path arrow;
        arrow.addTriangle (x, y - size / 2.0f, x, y + size / 2.0f, x + size * 0.6f, y);
        g.fillPath (arrow);
    }

    std::unique_ptr<juce::Drawable> asDrawable (const juce::Image& image)
    {
        return std::make_unique<juce::DrawableImage> (image);
    }
} // namespace

QB7LookAndFeel::QB7LookAndFeel()
{
    // Affects the standard message boxes JUCE shows through its default look-and-feel; alert
    // windows the program builds itself still use the alert fonts and colours kept here.
    setUsingNativeAlertWindows (true);

    // These run after the base class constructor and so replace its values for the same ids. None
    // of the skin section readers sets them, so fields stay black on white under every skin.
    setColour (juce::Label::backgroundWhenEditingColourId, juce::Colours::white);
    setColour (juce::Label::textWhenEditingColourId, juce::Colours::black);
    setColour (juce::TextEditor::backgroundColourId, juce::Colours::white);
    setColour (juce::TextEditor::textColourId, juce::Colours::black);
    setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    setColour (juce::TextEditor::highlightColourId, juce::Colours::black);
    setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::white);
    setColour (juce::TextEditor::shadowColourId, juce::Colours::transparentBlack);
}

// Defined here because the button members are unique pointers to a class the header only declares;
// destroying them needs its full definition.
QB7LookAndFeel::~QB7LookAndFeel() = default;

// This is a flag and not a counter: with nested waits, the first call with false ends the wait
// cursor for all of them. Repeating the current value does nothing.
void QB7LookAndFeel::setShowWaitCursor (bool shouldShow)
{
    // The cursor is otherwise only looked at again when the mouse moves.
    if (std::exchange (showWaitCursor, shouldShow) != shouldShow)
        juce::Desktop::getInstance().getMainMouseSource().forceMouseCursorUpdate();
}

juce::MouseCursor QB7LookAndFeel::getMouseCursorFor (juce::Component& component)
{
    // The flag takes precedence over a component's own cursor; otherwise JUCE's usual lookup
    // applies.
    return showWaitCursor ? juce::MouseCursor::WaitCursor : juce::LookAndFeel::getMouseCursorFor (component);
}

std::unique_ptr<juce::FocusOutline> QB7LookAndFeel::createFocusOutlineForComponent (juce::Component&)
{
    return std::make_unique<juce::FocusOutline> (std::make_unique<DashedFocusOutline>());
}

void QB7LookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
    // Until a skin sets it, this colour is transparent and the menu has no visible border.
    g.setColour (popupMenuBorderColour);
    g.drawRect (0, 0, width, height);
}

// Works inwards from both ends of the row: the icon column goes off the left, the submenu arrow
// and a small margin off the right, and the text and shortcut share what remains. In a 200 x 22
// area the row is 198 x 20, the icon column 25 wide and the text starts at x = 26. The order of
// these cuts decides the layout.
void QB7LookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                        bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                        const juce::String& text, const juce::String& shortcutText,
                                        const juce::Drawable* icon, const juce::Colour* textColour)
{
    if (isSeparator)
        return drawMenuSeparator (g, area);

    auto row = area.reduced (1);
    // An item's own colour replaces the menu's text colour, but highlighting replaces both. Fading
    // for inactive items comes last, so it also applies to a highlighted one.
    auto colour = textColour != nullptr ? *textColour : findColour (juce::PopupMenu::textColourId);

    if (isHighlighted)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (row);
        colour = findColour (juce::PopupMenu::highlightedTextColourId);
    }

    g.setColour (isActive ? colour : colour.withAlpha (0.3f));

    const auto font = getPopupMenuFont();
    // Caps the letters so that they fit low rows: a height of 16 allows at most 12.3, while at 22
    // the limit is 16.9 and a 14 point font keeps its size.
    g.setFont (font.withHeight (std::min (font.getHeight(), static_cast<float> (area.getHeight()) / 1.3f)));

    // The column is taken even when there is neither icon nor tick, so the texts of all items line
    // up.
    const auto iconArea = row.removeFromLeft (row.getHeight() * 5 / 4).reduced (3).toFloat();

    if (icon != nullptr)
    {
        // An icon takes the place of the tick, so a ticked item with an icon shows only the icon.
        // Small icons keep their size and are not blown up.
        icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize,
                          1.0f);
    }
    else if (isTicked)
    {
        const auto tick = getTickShape (1.0f);
        g.fillPath (tick, tick.getTransformToScaleToFit (iconArea, true));
    }

    if (hasSubMenu)
        drawSubMenuArrow (g, row, 0.6f * font.getAscent());

    row.removeFromRight (3);
    g.drawFittedText (text, row, juce::Justification::centredLeft, 1);

    if (const auto shortcut = shortenShortcut (shortcutText); shortcut.isNotEmpty())
    {
        g.setFont (popupShortcutFont.withHeight (popupShortcutFont.getHeight() * 0.75f).withHorizontalScale (0.95f));
        g.drawText (shortcut, row, juce::Justification::centredRight, true);
    }
}

void QB7LookAndFeel::drawMenuBarItem (juce::Graphics& g, int width, int height, int index, const juce::String& text,
                                      bool isOverItem, bool isMenuOpen, bool, juce::MenuBarComponent& menuBar)
{
    // While a menu is open, the mouse may rest on another title than the keyboard moved to; and a title under the
    // mouse brightens without looking open.
    const auto* bar = dynamic_cast<const MenuBar*> (&menuBar);
    // A plain JUCE menu bar makes the cast give null; then only this title's own state counts.
    const bool hovered = isOverItem && ! isMenuOpen && (bar == nullptr || ! bar->isMenuOpen());
    auto colour = menuBarTextColour;

    // Tested first, so a disabled bar neither highlights nor brightens its titles.
    if (! menuBar.isEnabled())
    {
        colour = colour.withMultipliedAlpha (0.5f);
    }
    else if (isMenuOpen)
    {
        g.fillAll (menuBarHighlightColour);
        colour = menuBarSelectedTextColour;
    }
    else if (hovered)
    {
        colour = menuBarSelectedTextColour;
    }

    g.setColour (colour);
    g.setFont (getMenuBarFont (menuBar, index, text));
    g.drawFittedText (text, 0, 0, width, height, juce::Justification::centred, 1);
}

// Both the measuring and the drawing of a tooltip go through this method. If they used different
// fonts or widths, the text would no longer fit the window sized for it.
juce::TextLayout QB7LookAndFeel::layoutTooltip (const juce::String& text) const
{
    constexpr float fontHeight = 16.0f, maxWidth = 400.0f;
    juce::AttributedString string;
    string.setJustification (juce::Justification::centred);
    string.append (text, juce::FontOptions { fontHeight }, findColour (juce::TooltipWindow::textColourId));

    juce::TextLayout layout;
    layoutNotice (layout, string, maxWidth);
    return layout;
}

juce::Rectangle<int> QB7LookAndFeel::getTooltipBounds (const juce::String& text, juce::Point<int> screenPos,
                                                       juce::Rectangle<int> parentArea)
{
    const auto layout = layoutTooltip (text);
    const auto width = (int) (layout.getWidth() + 14.0f), height = (int) (layout.getHeight() + 6.0f);
    // The tooltip opens towards the middle of the parent area. With a width of 114 and the mouse
    // at x = 800 of 1000, it starts at 674 and ends 12 pixels left of the mouse; at x = 200 it
    // starts at 224. The final constraint handles what still sticks out.
    const juce::Rectangle<int> area {
        screenPos.x > parentArea.getCentreX() ? screenPos.x - (width + 12) : screenPos.x + 24,
        screenPos.y > parentArea.getCentreY() ? screenPos.y - (height + 6) : screenPos.y + 6, width, height
    };
    return area.constrainedWithin (parentArea);
}

void QB7LookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    // The plain rectangle of the classic look, with letters as large as the rest of the program's.
    g.fillAll (findColour (juce::TooltipWindow::backgroundColourId));
    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    g.drawRect (0, 0, width, height, 1);
    layoutTooltip (text).draw (g, juce::Rectangle<int> { width, height }.toFloat());
}

// Ignores the given size and assumes a 13 pixel square. Each pass draws a grey diagonal and a dark
// one just beside it, which gives a ridge; larger offsets give shorter lines nearer the bottom
// right corner.
void QB7LookAndFeel::drawCornerResizer (juce::Graphics& g, int, int, bool, bool)
{
    constexpr float size = 13.0f, thickness = 0.9f;

    for (const auto offset : { 0.0f, 3.6f, 7.2f, 10.8f })
    {
        g.setColour (juce::Colour { 0x99909090 });
        g.drawLine (offset, size, size, offset, thickness);
        g.setColour (juce::Colour { 0xff222222 });
        g.drawLine (offset + thickness, size, size, offset + thickness, thickness);
    }
}

void QB7LookAndFeel::drawTableHeaderBackground (juce::Graphics& g, juce::TableHeaderComponent& header)
{
    const auto area = header.getLocalBounds();
    g.setGradientFill (juce::ColourGradient::vertical (tableHeaderGradientTop, tableHeaderGradientBottom, area));
    g.fillRect (area);
}

void QB7LookAndFeel::drawTableHeaderColumn (juce::Graphics& g, juce::TableHeaderComponent&, const juce::String& name,
                                            int, int width, int height, bool, bool, int columnFlags)
{
    g.setColour (columnDividerColour);
    // The width is 0 until a skin gives one, and then no divider appears.
    g.fillRect (width - columnDividerWidth, 0, columnDividerWidth, height);

    auto area = juce::Rectangle<int> { width, height }.reduced (4, 0);
    g.setColour (tableHeaderTextColour);

    if ((columnFlags & (juce::TableHeaderComponent::sortedForwards | juce::TableHeaderComponent::sortedBackwards)) != 0)
    {
        // The y axis points down, so the negative tip makes forward sorting point up. In a header
        // 20 high the arrow gets a 6 x 16 space and, keeping its proportions, becomes 6 x 4.8. Its
        // strip is cut from the area first, so the name is fitted beside it.
        const auto tip = (columnFlags & juce::TableHeaderComponent::sortedForwards) != 0 ? -0.8f : 0.8f;
        juce::Path arrow;
        arrow.addTriangle (0.0f, 0.0f, 0.5f, tip, 1.0f, 0.0f);
        g.fillPath (arrow,
                    arrow.getTransformToScaleToFit (area.removeFromRight (height / 2).reduced (2).toFloat(), true));
    }

    g.setFont (tableHeaderFont);
    g.drawFittedText (name, area, juce::Justification::centredLeft, 1);
}

void QB7LookAndFeel::drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g, int w, int h, int,
                                                 int, const juce::Image*, bool)
{
    // An inactive window's bar shifts slightly towards the opposite brightness: dark colours get
    // lighter and light ones darker.
    const auto shade = [&window] (juce::Colour c) { return window.isActiveWindow() ? c : c.contrasting (0.15f); };
    const juce::Rectangle<int> area { w, h };
    g.setGradientFill (
        juce::ColourGradient::vertical (shade (titleBarGradientTop), shade (titleBarGradientBottom), area));
    g.fillRect (area);

    // The test is on the window's name, so renaming the main window would make its title appear.
    // The gradient is drawn either way.
    if (window.getName() == mainWindowName)
        return;

    g.setColour (juce::Colours::whitesmoke);
    g.setFont (titleFont.withHeight (0.65f * static_cast<float> (h)));
    g.drawText (window.getName(), area, juce::Justification::centred, true);
}

juce::Button* QB7LookAndFeel::createDocumentWindowButton (int buttonType)
{
    const auto* images = buttonType == juce::DocumentWindow::closeButton      ? &closeButtonImages
                         : buttonType == juce::DocumentWindow::maximiseButton ? &maximiseButtonImages
                         : buttonType == juce::DocumentWindow::minimiseButton ? &minimiseButtonImages
                                                                              : nullptr;
    if (images == nullptr)
        return juce::LookAndFeel_V2::createDocumentWindowButton (buttonType);

    // The caller takes ownership of the raw pointer, as JUCE's document window does.
    auto* button = new juce::DrawableButton (images->name, juce::DrawableButton::ImageRaw);
    // The button copies the drawables, so these temporaries may end with the statement. The fourth
    // image is the disabled state, which reuses the pressed one; the last three show while the
    // button is toggled on.
    button->setImages (asDrawable (images->up).get(), asDrawable (images->over).get(), asDrawable (images->down).get(),
                       asDrawable (images->down).get(), asDrawable (images->upOn).get(),
                       asDrawable (images->overOn).get(), asDrawable (images->downOn).get());
    return button;
}

void QB7LookAndFeel::positionDocumentWindowButtons (juce::DocumentWindow&, int, int, int titleBarWidth, int,
                                                    juce::Button* minimise, juce::Button* maximise, juce::Button* close,
                                                    bool)
{
    const auto place = [titleBarWidth] (juce::Button* button, const WindowButtonImages& images)
    {
        if (button != nullptr)
            button->setBounds (images.up.getBounds() + images.position.translated (titleBarWidth, 0));
    };

    place (minimise, minimiseButtonImages);
    place (maximise, maximiseButtonImages);
    place (close, closeButtonImages);
}

} // namespace qb7
