/*
 * Draws the tool's menus, sliders, tick boxes and title bar from colours, fonts and pictures kept
 * in the object's fields and in JUCE's colour table. The constructor puts fixed colours for
 * fields, combo boxes and sliders in that table, then has applySkin() read the rest from the
 * skin's XML through the small read functions. JUCE calls the drawing methods later, and they use
 * what was stored without going back to the skin. Title-bar buttons take their pictures when they
 * are created but their places at each layout, so the skin has to be read before a window makes
 * its buttons.
 */
#include "updates/tool/KorvaneBotLookAndFeel.h"

#include "skin/SkinDrawing.h"
#include "skin/SkinManager.h"

namespace qb7
{

namespace
{
// Shared by the constructor's colour table and drawTickBox(), so that fields and tick boxes match.
const juce::Colour outline { 0xff404040 }, mark { 0xff1f4473 }, highlight { 0xffb9d4f5 };

/** The tool's skin writes colours as bare hexadecimal digits: anything else is skipped, so a colour name reads as
    the letters of it that are digits, and a missing one is fully transparent. */
juce::Colour readColour (const juce::XmlElement& element, const char* name)
{
    // The digits are read as alpha, red, green, blue, so the alpha must be written out: "ff1f4473"
    // is an opaque blue, while "1f4473" reads as 0x001f4473 and can't be seen.
    return juce::Colour ((juce::uint32) element.getStringAttribute (name).getHexValue32());
}

// The attribute's text is not opened as a path: its 64-bit hash is the key to the picture, so the
// text must match, letter for letter, the one whose hash the picture is filed under.
juce::Image readImage (const juce::XmlElement& element, const char* name)
{
    return SkinManager::getImage (element.getStringAttribute (name).hashCode64());
}

/** The font keeps its typeface when the skin has none of that name; the height is set either way. */
void readFont (const SkinManager& skin, const juce::XmlElement& element, const char* fontName, const char* sizeName,
               juce::Font& font)
{
    // Assigning a new font also replaces its height, so the height has to be set after this. A
    // missing size attribute reads as 0 and doesn't keep the earlier height.
    if (auto typeface = skin.getTypeface (element.getStringAttribute (fontName)))
        font = juce::Font { juce::FontOptions { typeface } };

    font.setHeight ((float) element.getDoubleAttribute (sizeName));
}

// Fills the up, over and down pictures and leaves the switched-on forms alone. The up picture
// matters most, since positionDocumentWindowButtons() takes the button's size from it.
void readButton (const juce::XmlElement& widget, KorvaneBotLookAndFeel::ImageSet& set)
{
    set.toolTip = widget.getStringAttribute ("toolTip");
    set.positionX = widget.getIntAttribute ("positionX");
    set.positionY = widget.getIntAttribute ("positionY");
    set.up.setImage (readImage (widget, "upImage"));
    set.over.setImage (readImage (widget, "overImage"));
    set.down.setImage (readImage (widget, "downImage"));
}
} // namespace

KorvaneBotLookAndFeel::ImageSet::ImageSet() = default;

// The skin is kept by reference, and applySkin() reads it again at each call. The fixed colours
// are set first, so a skin section read afterwards would win if both set the same id.
KorvaneBotLookAndFeel::KorvaneBotLookAndFeel (const SkinManager& toolSkin) : skin (toolSkin)
{
    using juce::Colours::black, juce::Colours::white;
    // JUCE's message-box functions then ask the system for its own box where it has one. The alert
    // colours and fonts from the skin show only in alert windows that JUCE draws itself.
    setUsingNativeAlertWindows (true);

    // The slider's background is transparent because the classic drawing fills the whole component
    // with it first: an opaque colour would hide the panel behind the track.
    const std::pair<int, juce::Colour> colours[] { { juce::TextEditor::backgroundColourId, white },
                                                   { juce::TextEditor::textColourId, black },
                                                   { juce::TextEditor::highlightColourId, highlight },
                                                   { juce::TextEditor::highlightedTextColourId, black },
                                                   { juce::TextEditor::outlineColourId, outline },
                                                   { juce::TextEditor::focusedOutlineColourId, mark },
                                                   { juce::CaretComponent::caretColourId, black },
                                                   { juce::ComboBox::backgroundColourId, white },
                                                   { juce::ComboBox::textColourId, black },
                                                   { juce::ComboBox::arrowColourId, black },
                                                   { juce::ComboBox::outlineColourId, outline },
                                                   { juce::ScrollBar::thumbColourId, juce::Colours::grey },
                                                   { juce::Slider::backgroundColourId, juce::Colours::transparentBlack },
                                                   { juce::Slider::trackColourId, juce::Colour (0xffb0b0b0) },
                                                   { juce::Slider::thumbColourId, black },
                                                   { juce::Slider::textBoxTextColourId, black },
                                                   { juce::Slider::textBoxOutlineColourId, black },
                                                   { juce::Slider::textBoxHighlightColourId, highlight } };

    for (const auto& [id, colour] : colours)
        setColour (id, colour);

    adoptResources (toolSkin);
    applySkin();
}

void KorvaneBotLookAndFeel::applySkin()
{
    const auto* root = skin.getSkinXml();

    // The root only tells whether a skin is loaded. Without one, the fonts stay at 14 and the
    // gradient and title colours stay transparent, as the fields begin.
    if (root == nullptr)
        return;

    // Each section is optional as a whole, but once it is present all its attributes are read: one
    // that is left out overwrites the earlier colour with a transparent one.
    if (const auto* menu = skin.getSection ("PopupMenuSkin"))
    {
        setColour (juce::PopupMenu::backgroundColourId, readColour (*menu, "menuBackgroundColor"));
        popupMenuBorderColour = readColour (*menu, "menuBorderColor");
        setColour (juce::PopupMenu::headerTextColourId, readColour (*menu, "fontHeaderColor"));
        setColour (juce::PopupMenu::textColourId, readColour (*menu, "fontColor"));
        setColour (juce::PopupMenu::highlightedBackgroundColourId, readColour (*menu, "itemHighlightedColor"));
        setColour (juce::PopupMenu::highlightedTextColourId, readColour (*menu, "fontHighlightedColor"));
        readFont (skin, *menu, "font", "fontSize", popupMenuFont);
    }

    if (const auto* bar = skin.getSection ("MenuBarSkin"))
    {
        topLevelTextColour = readColour (*bar, "topLevelTextColor");
        topLevelTextColourSelected = readColour (*bar, "topLevelTextColorSelected");
        readFont (skin, *bar, "font", "fontSize", menuBarFont);
    }

    // "font" reaches JUCE through getAlertWindowFont(), and "msgFont" through
    // getAlertWindowMessageFont().
    if (const auto* alert = skin.getSection ("AlertWindowSkin"))
    {
        setColour (juce::AlertWindow::backgroundColourId, readColour (*alert, "backgroundColor"));
        setColour (juce::AlertWindow::textColourId, readColour (*alert, "fontColor"));
        setColour (juce::AlertWindow::outlineColourId, readColour (*alert, "borderColor"));
        readFont (skin, *alert, "font", "fontSize", alertWindowFont);
        readFont (skin, *alert, "msgFont", "msgFontSize", alertMessageFont);
    }

    const auto* titleBar = skin.getSection ("TitlebarSkin");

    if (titleBar == nullptr)
        return;

    titleGradientTop = readColour (*titleBar, "gradientTop");
    titleGradientBottom = readColour (*titleBar, "gradientBtm");

    for (const auto* widget : titleBar->getChildIterator())
    {
        // The tag matches in any case, but the names below must match exactly. If two widgets
        // share a name, the later one wins.
        if (! widget->getTagName().equalsIgnoreCase ("Widget"))
            continue;

        const auto name = widget->getStringAttribute ("name");

        // This widget styles the title text as well as the icon. Only the icon's height comes from
        // the skin: its horizontal place is worked out from the width of the title when the bar is
        // drawn.
        if (name == "korvaneIcon")
        {
            titleIconY = widget->getIntAttribute ("positionY");
            readFont (skin, *widget, "font", "fontSize", titleFont);
            titleFontColourActive = readColour (*widget, "fontColorActive");
            titleFontColourInactive = readColour (*widget, "fontColorInactive");
        }
        else if (name == "closeButton")
        {
            readButton (*widget, closeButtonImages);
        }
        else if (name == "minimizeButton")
        {
            readButton (*widget, minimiseButtonImages);
        }
    }
}

void KorvaneBotLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    // A look and feel asserts in debug builds when it is asked for a colour that was never set, so
    // that is checked first.
    g.fillAll (isColourSpecified (juce::PopupMenu::backgroundColourId)
                   ? findColour (juce::PopupMenu::backgroundColourId)
                   : juce::Colours::black);
    g.setColour (popupMenuBorderColour);
    g.drawRect (juce::Rectangle { width, height }.toFloat(), 1.0f);
}

void KorvaneBotLookAndFeel::drawMenuBarItem (juce::Graphics& g, int width, int height, int index,
                                             const juce::String& text, bool isOverItem, bool isMenuOpen, bool,
                                             juce::MenuBarComponent& menuBar)
{
    auto colour = topLevelTextColour;

    if (! menuBar.isEnabled())
    {
        // The cast picks the overload that takes 0 to 255; the float one expects 0 to 1. An opaque
        // colour gives 255 * 0.5 = 127.5, which rounds to 128.
        const auto base = menuBar.findColour (juce::PopupMenu::textColourId);
        colour = base.withAlpha ((juce::uint8) std::min (255, juce::roundToInt (base.getAlpha() * 0.5f)));
    }
    else if (isOverItem || isMenuOpen)
    {
        // JUCE clips the graphics to this item before the call, so filling everything colours one
        // item and not the whole bar. An item whose menu is open stays lit after the mouse has
        // left it.
        g.fillAll (menuBar.findColour (juce::PopupMenu::highlightedBackgroundColourId));
        colour = topLevelTextColourSelected;
    }

    g.setColour (colour);
    g.setFont (getMenuBarFont (menuBar, index, text));
    // The text gets one line. A minimum scale of zero stands for JUCE's default limit on
    // squeezing, not for squeezing without limit.
    g.drawFittedText (text, 0, 0, width, height, juce::Justification::centred, 1, 0.0f);
}

// Naming the class skips the direct base class. The classic version then calls the background and
// thumb methods virtually, so for styles with a thumb, control comes back to the overrides below.
void KorvaneBotLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float position,
                                              float minimum, float maximum, juce::Slider::SliderStyle style,
                                              juce::Slider& slider)
{
    juce::LookAndFeel_V2::drawLinearSlider (g, x, y, width, height, position, minimum, maximum, style, slider);
}

void KorvaneBotLookAndFeel::drawLinearSliderBackground (juce::Graphics& g, int x, int y, int width, int height,
                                                        float position, float minimum, float maximum,
                                                        juce::Slider::SliderStyle style, juce::Slider& slider)
{
    juce::LookAndFeel_V2::drawLinearSliderBackground (g, x, y, width, height, position, minimum, maximum, style,
                                                      slider);
}

// JUCE also uses this radius to keep the ends of the track clear of the thumb, so it must agree
// with the size that drawLinearSliderThumb() draws.
int KorvaneBotLookAndFeel::getSliderThumbRadius (juce::Slider& slider)
{
    return juce::LookAndFeel_V2::getSliderThumbRadius (slider);
}

// The position, minimum and maximum arrive as pixel coordinates along the track, not as slider
// values. One-value styles get a sphere, two-value styles a pair of pointers and three-value
// styles both, which is why the two tests are separate and the pointers land on top.
void KorvaneBotLookAndFeel::drawLinearSliderThumb (juce::Graphics& g, int x, int y, int width, int height,
                                                   float position, float minimum, float maximum,
                                                   juce::Slider::SliderStyle style, juce::Slider& slider)
{
    using Style = juce::Slider::SliderStyle;

    // The knob keeps its colour whether the slider has the focus or the mouse, or not.
    const auto colour = slider.findColour (juce::Slider::thumbColourId);
    // The classic radius has 2 pixels of margin in it. A slider 100 wide and 20 high gives min(7,
    // 10, 50) + 2 = 9, so r is 7 and the sphere is 14 across.
    const auto r = (float) (getSliderThumbRadius (slider) - 2);
    const auto thickness = slider.isEnabled() ? 0.8f : 0.3f;
    const auto [fx, fy, fw, fh] = std::tuple { (float) x, (float) y, (float) width, (float) height };

    if (style == Style::LinearVertical || style == Style::ThreeValueVertical)
        drawGlassSphere (g, fx + fw * 0.5f - r, position - r, r * 2.0f, colour, thickness);
    else if (style == Style::LinearHorizontal || style == Style::ThreeValueHorizontal)
        drawGlassSphere (g, position - r, fy + fh * 0.5f - r, r * 2.0f, colour, thickness);

    if (style == Style::TwoValueVertical || style == Style::ThreeValueVertical)
    {
        const auto sr = std::min (r, fw * 0.4f);
        // The two pointers sit on either side of the centre line and are held inside the slider.
        // With x = 0, r = 7 and a width of 30, they start at 1 and 15 and just meet; with a width
        // of 20, they start at 0 and 6 and overlap instead of being cut off.
        drawGlassPointer (g, std::max (0.0f, fx + fw * 0.5f - r * 2.0f), minimum - r, r * 2.0f, colour, thickness, 1);
        drawGlassPointer (g, std::min (fx + fw - r * 2.0f, fx + fw * 0.5f), maximum - sr, r * 2.0f, colour, thickness,
                          3);
    }
    else if (style == Style::TwoValueHorizontal || style == Style::ThreeValueHorizontal)
    {
        const auto sr = std::min (r, fh * 0.4f);
        drawGlassPointer (g, minimum - sr, std::max (0.0f, fy + fh * 0.5f - r * 2.0f), r * 2.0f, colour, thickness, 2);
        drawGlassPointer (g, maximum - r, std::min (fy + fh - r * 2.0f, fy + fh * 0.5f), r * 2.0f, colour, thickness,
                          4);
    }
}

// An inactive window gets a slightly brighter gradient, its own text colour and a fainter icon.
// The area that JUCE offers for the title is ignored: the text is centred on the whole window,
// buttons included.
void KorvaneBotLookAndFeel::drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g, int, int h,
                                                        int, int, const juce::Image* icon, bool)
{
    const auto isActive = window.isActiveWindow();
    const auto width = window.getWidth();
    const auto shade = [isActive] (juce::Colour colour) { return isActive ? colour : colour.brighter (0.15f); };

    g.setGradientFill ({ shade (titleGradientTop), 0.0f, 0.0f, shade (titleGradientBottom), 0.0f, (float) h, false });
    g.fillAll();

    g.setFont (titleFont);
    g.setColour (isActive ? titleFontColourActive : titleFontColourInactive);

    if (window.getName() != titleText)
        return g.drawText (window.getName(), 0, 0, width, h, juce::Justification::centred, true);

    // The title sits a little right of the middle, to leave room for the icon before it.
    g.drawText (titleText, 15, 0, width, h, juce::Justification::centred, true);

    // Without a usable icon the title still keeps its shift to the right.
    if (icon == nullptr || icon->getWidth() <= 0 || icon->getHeight() <= 0)
        return;

    // Icon and text are centred as one block, and the icon takes its left end. In a window 400
    // wide, with text of 100 and an icon of 20, the icon covers 140 to 160 and the shifted text
    // begins at 165. The gap is 15 less half the icon's width, so an icon wider than 30 would run
    // into the title.
    const auto textWidth = (int) std::ceil (getTextWidth (titleFont, titleText));
    g.setOpacity (isActive ? 1.0f : 0.6f);
    g.drawImageAt (*icon, (width - (textWidth + icon->getWidth())) / 2, titleIconY);
}

// The caller owns the button. It holds copies of the pictures, so a later applySkin() doesn't
// change buttons that already exist.
juce::Button* KorvaneBotLookAndFeel::createDocumentWindowButton (int buttonType)
{
    const auto* set = buttonType == juce::DocumentWindow::closeButton      ? &closeButtonImages
                      : buttonType == juce::DocumentWindow::maximiseButton ? &maximiseButtonImages
                      : buttonType == juce::DocumentWindow::minimiseButton ? &minimiseButtonImages
                                                                           : nullptr;

    if (set == nullptr)
        return juce::LookAndFeel_V2::createDocumentWindowButton (buttonType);

    // Only the maximise button is switched on, while the window fills the screen.
    const auto isMaximise = set == &maximiseButtonImages;
    // This style draws the pictures at their own size without stretching them, so the button's
    // bounds must match the picture.
    auto* button = new juce::DrawableButton (set->toolTip, juce::DrawableButton::ImageRaw);
    // The fourth picture is the one for a disabled button, which therefore looks pressed.
    button->setImages (&set->up, &set->over, &set->down, &set->down, isMaximise ? &set->upOn : &set->up,
                       isMaximise ? &set->overOn : &set->over, isMaximise ? &set->downOn : &set->down, nullptr);
    return button;
}

// Ignores the side and the area that JUCE suggests, and goes by the skin alone. In a title bar 400
// wide, a positionX of -25 puts the button's left edge at 375. A window without one of the buttons
// passes null for it, and a set without an up picture gives the button no size.
void KorvaneBotLookAndFeel::positionDocumentWindowButtons (juce::DocumentWindow&, int, int, int titleBarWidth, int,
                                                           juce::Button* minimise, juce::Button* maximise,
                                                           juce::Button* close, bool)
{
    const std::pair<juce::Button*, const ImageSet*> buttons[] { { close, &closeButtonImages },
                                                                { maximise, &maximiseButtonImages },
                                                                { minimise, &minimiseButtonImages } };

    for (const auto& [button, set] : buttons)
        if (button != nullptr)
            button->setBounds (titleBarWidth + set->positionX, set->positionY, set->up.getImage().getWidth(),
                               set->up.getImage().getHeight());
}

void KorvaneBotLookAndFeel::drawTickBox (juce::Graphics& g, juce::Component& owner, float x, float y, float w, float h,
                                         bool isTicked, bool isEnabled, bool isOver, bool)
{
    const auto* button = dynamic_cast<juce::Button*> (&owner);
    const auto isRadio = button != nullptr && button->getRadioGroupId() != 0;
    // The box is moved 3 pixels left and shrunk by 1 on each side, so the outline stays within it.
    // With x = 4 and w = 16, it runs from 2 to 16, and a radio button's corner of 7 makes it a
    // circle.
    const auto box = juce::Rectangle { x - 3.0f, y, w, h }.reduced (1.0f);
    const auto corner = isRadio ? box.getWidth() / 2.0f : 3.0f;
    const auto alpha = isEnabled ? 1.0f : 0.4f;

    g.setColour (juce::Colours::white.withAlpha (alpha));
    g.fillRoundedRectangle (box, corner);
    g.setColour (outline.withAlpha (alpha));
    // Hover and keyboard focus look the same, a thicker line. The focus must be on the button
    // itself: a focused child doesn't count.
    g.drawRoundedRectangle (box, corner, isOver || owner.hasKeyboardFocus (false) ? 2.0f : 1.0f);

    if (! isTicked)
        return;

    g.setColour (mark.withAlpha (alpha));

    // The margin comes from the full width, not from the box: for w = 16 it is 3.2 on each side,
    // which leaves a dot 7.6 across in a box of 14.
    if (isRadio)
        return g.fillEllipse (box.reduced (w * 0.2f));

    // The size asked for here has no effect, because the transform scales the tick to the box and
    // keeps its proportions.
    const auto tick = getTickShape (1.0f);
    g.fillPath (tick, tick.getTransformToScaleToFit (box.reduced (w * 0.05f), true));
}

} // namespace qb7
