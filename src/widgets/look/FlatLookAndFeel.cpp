/*
 * Draws JUCE's standard widgets as flat, rounded shapes in the colours of Palette, and leaves to
 * the V4 look what it does not override. The constructor registers colours by ID, and several draw
 * methods fetch them through findColour, so a single widget can carry its own. adoptResources()
 * brings the typefaces and icons later; until then fonts and the go-up button fall back on JUCE's,
 * and file rows have no icon. The skin is kept by pointer and asked again at font lookups, so it
 * must outlive them.
 */
#include "widgets/look/FlatLookAndFeel.h"

#include "skin/SkinDrawing.h"
#include "skin/SkinManager.h"

namespace qb7
{

namespace
{
// textHeight is also the smallest: Roboto's letters are 0.85 of the line, and under 13 pixels a guitarist at arm's
// length can no longer read them.
constexpr float cornerSize = 4.0f, textHeight = 16.0f;
constexpr int gap = 8, rowHeight = 32, menuMargin = 6;
} // namespace

// The scheme's nine colours go by position: window, widget and menu background, outline, default
// text, default fill, highlighted text, highlighted fill, menu text. Swapping two still compiles.
FlatLookAndFeel::FlatLookAndFeel()
    : juce::LookAndFeel_V4 ({ Palette::panel, Palette::raised, Palette::panel, Palette::hairline, Palette::text,
                              Palette::accent, Palette::text, Palette::selection, Palette::text })
{
    // The base constructor has already derived its colours from the scheme, so these must be set
    // after it to win.
    const std::pair<int, juce::Colour> colours[] {
        { juce::ComboBox::backgroundColourId, Palette::sunken },
        { juce::ComboBox::arrowColourId, Palette::secondary },
        { juce::ListBox::backgroundColourId, Palette::sunken },
        { juce::ToggleButton::tickColourId, Palette::accent },
        { juce::ToggleButton::tickDisabledColourId, Palette::disabled },
        { juce::HyperlinkButton::textColourId, Palette::accent },
        { juce::ProgressBar::backgroundColourId, Palette::sunken },
        { juce::ProgressBar::foregroundColourId, Palette::accent },
        { juce::BubbleComponent::outlineColourId, Palette::hairline },
        { juce::DrawableButton::backgroundOnColourId, juce::Colours::transparentBlack },
        { juce::FileBrowserComponent::currentPathBoxBackgroundColourId, Palette::sunken },
        { juce::FileBrowserComponent::currentPathBoxArrowColourId, Palette::secondary },
        { juce::FileBrowserComponent::filenameBoxBackgroundColourId, Palette::sunken }
    };

    for (const auto& [id, colour] : colours)
        setColour (id, colour);
}

void FlatLookAndFeel::adoptResources (const SkinManager& skin)
{
    fontSkin = &skin;
    medium = skin.getTypeface (SkinFonts::medium);
    // Typefaces resolved earlier stay cached by name and style. Emptying the cache after fontSkin
    // is set lets later lookups reach getTypefaceForFont() again and find the skin's.
    juce::Typeface::clearTypefaceCache();

    // An icon may stay null: file rows then leave it out, and the go-up button becomes JUCE's own.
    folderIcon = skin.copyDrawable ("icons/folder.svg");
    fileIcon = skin.copyDrawable ("icons/file.svg");
    upIcon = skin.copyDrawable ("icons/up.svg");
}

// Colours set on the button itself take precedence over those of the look. Only the untoggled
// state is covered; a toggled button uses other IDs.
void FlatLookAndFeel::markAsPrimary (juce::TextButton& button)
{
    button.setColour (juce::TextButton::buttonColourId, Palette::accent);
    button.setColour (juce::TextButton::textColourOffId, Palette::sunken);
}

void FlatLookAndFeel::styleAsField (juce::TextEditor& editor)
{
    editor.setColour (juce::TextEditor::backgroundColourId, Palette::sunken);
    editor.setColour (juce::TextEditor::textColourId, Palette::text);
    editor.setColour (juce::TextEditor::highlightColourId, Palette::selection);
    editor.setColour (juce::TextEditor::outlineColourId, Palette::hairline);
    editor.setColour (juce::TextEditor::focusedOutlineColourId, Palette::accent);
    editor.setJustification (juce::Justification::centredLeft);
    editor.setIndents (gap, 0);
    // An editor stores font and colour with each run of text, so the text colour set above does
    // not reach what it already holds. These two calls restyle that too.
    editor.applyFontToAllText (juce::FontOptions { textHeight });
    editor.applyColourToAllText (Palette::text);
}

// Replaces only JUCE's placeholder name for the default sans serif; a font that names another
// typeface goes to the base class. So does a style for which the skin returns null.
juce::Typeface::Ptr FlatLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    if (fontSkin != nullptr && font.getTypefaceName() == juce::Font::getDefaultSansSerifFontName())
        if (auto typeface =
                fontSkin->getTypeface (font.isBold() ? (font.isItalic() ? SkinFonts::boldItalic : SkinFonts::bold)
                                                     : (font.isItalic() ? SkinFonts::italic : SkinFonts::regular)))
            return typeface;

    return juce::LookAndFeel_V4::getTypefaceForFont (font);
}

// The size is the same whatever the button's height. Without the medium typeface, the default
// options lead to the regular one through getTypefaceForFont().
juce::Font FlatLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return juce::Font { medium != nullptr ? juce::FontOptions { medium } : juce::FontOptions {} }.withHeight (
        textHeight);
}

void FlatLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& colour,
                                            bool isOver, bool isDown)
{
    // Half a pixel inwards, the one-pixel outline falls on whole pixels: at a width of 100 its
    // left edge is centred on 0.5 and covers 0 to 1. On the bounds themselves it would be blurred
    // and half cut off.
    const auto area = button.getLocalBounds().toFloat().reduced (0.5f);
    const auto fill = isDown ? colour.darker (0.4f) : isOver ? colour.interpolatedWith (Palette::text, 0.1f) : colour;

    // Disabled, every button looks the same: a dimmed accent would read as a shade of the enabled one.
    g.setColour (button.isEnabled() ? fill : Palette::raised);
    g.fillRoundedRectangle (area, cornerSize);
    g.setColour (Palette::hairline);
    g.drawRoundedRectangle (area, cornerSize, 1.0f);

    if (button.hasKeyboardFocus (false))
        paintFocusMark (g, button.getLocalBounds().toFloat(), cornerSize);
}

void FlatLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool isOver, bool isDown)
{
    // The base class only fades the button's own text colour when disabled. On a primary button
    // that colour is chosen to be read on the accent, but the disabled fill is Palette::raised, so
    // disabled text is drawn here in one fixed colour.
    if (button.isEnabled())
        return juce::LookAndFeel_V4::drawButtonText (g, button, isOver, isDown);

    g.setFont (getTextButtonFont (button, button.getHeight()));
    g.setColour (Palette::disabled);
    g.drawFittedText (button.getButtonText(), button.getLocalBounds().reduced (gap, 0), juce::Justification::centred,
                      1);
}

// Raises small fonts for drawing only; the label's own font is not changed. A height of 12 becomes
// 16, while 20 stays 20.
juce::Font FlatLookAndFeel::getLabelFont (juce::Label& label)
{
    const auto font = label.getFont();
    return font.getHeight() < textHeight ? font.withHeight (textHeight) : font;
}

void FlatLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool isOver, bool isDown)
{
    // The box area is 17.6 pixels wide, and in a button 32 high it starts at y 7.2. The text
    // starts at 18 + 10 = 28.
    const auto tickWidth = textHeight * 1.1f;
    drawTickBox (g, button, 4.0f, ((float) button.getHeight() - tickWidth) * 0.5f, tickWidth, tickWidth,
                 button.getToggleState(), button.isEnabled(), isOver, isDown);

    g.setColour (
        button.findColour (juce::ToggleButton::textColourId).withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));
    g.setFont (textHeight);
    g.drawFittedText (button.getButtonText(),
                      button.getLocalBounds().withTrimmedLeft (juce::roundToInt (tickWidth) + 10).withTrimmedRight (2),
                      juce::Justification::centredLeft, 10);
}

// The shift to the left is at most 4 and never more than x, so the box cannot leave the component.
// From drawToggleButton(), x 4 and width 17.6 give a box from 1 to 16.6, clear of the text at 28;
// with x 0 it is not shifted.
void FlatLookAndFeel::drawTickBox (juce::Graphics& g, juce::Component& owner, float x, float y, float w, float h,
                                   bool isTicked, bool isEnabled, bool isOver, bool)
{
    // Callers start their text right at the edge of this area.
    const auto box = juce::Rectangle<float> { x, y, w, h }.reduced (1.0f).translated (-std::min (x, 4.0f), 0.0f);
    g.setColour (Palette::sunken);
    g.fillRoundedRectangle (box, cornerSize);
    // The order is the priority: disabled hides focus, and focus hides hover.
    g.setColour (! isEnabled                      ? Palette::hairline
                 : owner.hasKeyboardFocus (false) ? Palette::accent
                 : isOver                         ? Palette::text
                                                  : Palette::disabled);
    g.drawRoundedRectangle (box.reduced (0.5f), cornerSize, 1.0f);

    if (isTicked)
    {
        // Any height would do, as the transform fits the shape's bounds, margin included, to the
        // box and keeps its proportions.
        const auto tick = getTickShape (1.0f);
        g.setColour (owner.findColour (isEnabled ? juce::ToggleButton::tickColourId
                                                 : juce::ToggleButton::tickDisabledColourId));
        g.fillPath (tick, tick.getTransformToScaleToFit (box.reduced (w * 0.1f), true));
    }
}

void FlatLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                    juce::ComboBox& box)
{
    const auto area = juce::Rectangle<int> { width, height }.toFloat().reduced (0.5f);
    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle (area, cornerSize);
    // Passing true counts the focus of children as well, so an editable box stays marked while its
    // label's editor is being typed in.
    g.setColour (box.hasKeyboardFocus (true) ? Palette::accent : Palette::hairline);
    g.drawRoundedRectangle (area, cornerSize, 1.0f);

    // The button area that JUCE passes in is ignored. positionComboBoxText() uses the same arrow
    // area, which keeps the text off the triangle.
    const auto arrow = getDropDownArrowArea (juce::Rectangle<int> { width, height }.toFloat());
    juce::Path triangle;
    triangle.addTriangle (arrow.getTopLeft(), arrow.getTopRight(), { arrow.getCentreX(), arrow.getBottom() });
    g.setColour (! box.isEnabled()        ? Palette::disabled
                 : box.isMouseOver (true) ? Palette::accent
                                          : box.findColour (juce::ComboBox::arrowColourId));
    g.fillPath (triangle);
}

void FlatLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    const auto arrow = getDropDownArrowArea (box.getLocalBounds().toFloat());
    // In a box 120 wide the arrow starts at 101, so the label is cut at 97 and, after the inset
    // that spares the outline, spans 1 to 96.
    label.setBounds (box.getLocalBounds().withRight ((int) arrow.getX() - gap / 2).reduced (1));
    label.setFont (getComboBoxFont (box));
}

// Measured from the right edge and centred vertically: a field of 120 by 32 has its arrow at x 101
// to 111 and y 13.5 to 18.5.
juce::Rectangle<float> FlatLookAndFeel::getDropDownArrowArea (juce::Rectangle<float> field)
{
    constexpr float width = 10.0f, height = 5.0f, margin = 9.0f;
    return field.withTrimmedRight (margin).removeFromRight (width).withSizeKeepingCentre (width, height);
}

void FlatLookAndFeel::drawBubble (juce::Graphics& g, juce::BubbleComponent& bubble, const juce::Point<float>& tip,
                                  const juce::Rectangle<float>& body)
{
    constexpr float panelCorner = 8.0f;
    juce::Path outline;
    // addBubble() draws the arrow only if the tip lies inside the maximum area, hence the body's
    // union with a one-pixel square at the tip. The arrow's base shrinks with small bodies: 200 by
    // 40 gives 8, not 15.
    outline.addBubble (body.reduced (0.5f), body.getUnion ({ tip.x, tip.y, 1.0f, 1.0f }), tip, panelCorner,
                       std::min ({ 15.0f, body.getWidth() * 0.2f, body.getHeight() * 0.2f }));

    g.setColour (bubble.findColour (juce::BubbleComponent::backgroundColourId));
    g.fillPath (outline);
    g.setColour (bubble.findColour (juce::BubbleComponent::outlineColourId));
    g.strokePath (outline, juce::PathStrokeType (1.0f));
}

juce::Path FlatLookAndFeel::getTickShape (float height)
{
    juce::Path line, tick;
    line.startNewSubPath (0.2f, 0.52f);
    line.lineTo (0.41f, 0.73f);
    line.lineTo (0.8f, 0.28f);
    // The stroke is built in a unit square and enlarged later, so without the high accuracy factor
    // its round joint and ends would show corners.
    juce::PathStrokeType { 0.13f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded }
        .createStrokedPath (tick, line, {}, 100.0f);

    // Callers scale the shape to fill their box, so two bare points carry its margin.
    tick.startNewSubPath (0.0f, 0.0f);
    tick.startNewSubPath (1.0f, 1.0f);
    // Scaling comes last so that the margin points grow with the tick.
    tick.applyTransform (juce::AffineTransform::scale (height));
    return tick;
}

void FlatLookAndFeel::drawProgressBar (juce::Graphics& g, juce::ProgressBar& bar, int width, int height,
                                       double progress, const juce::String& text)
{
    const juce::Rectangle<int> area { width, height };
    auto filled = area.withWidth (juce::roundToInt (width * std::clamp (progress, 0.0, 1.0)));

    // A task of unknown length shows a block that keeps crossing the bar.
    if (progress < 0.0 || progress > 1.0)
    {
        constexpr juce::uint32 periodMs = 1500;
        const auto phase = (double) (juce::Time::getMillisecondCounter() % periodMs) / periodMs;
        // The block runs from just outside the left edge to just outside the right, so the restart
        // is not seen. In a bar 200 wide it is 50 wide and starts at -50, is at 75 after 750 ms,
        // and nears 200 at the end.
        filled = area.withWidth (width / 4).withX (juce::roundToInt ((phase * 1.25 - 0.25) * width));
    }

    // Each part draws its share of the text, in a colour that can be read on it. The bar's colour may be translucent.
    const auto background = bar.findColour (juce::ProgressBar::backgroundColourId);

    // Always paints the whole bar and the whole text; the clip region decides how much of it
    // shows. The text colour is chosen from the blended colour, since a translucent one says
    // little about what ends up on screen.
    const auto drawPart = [&] (int colourId)
    {
        const auto colour = background.overlaidWith (bar.findColour (colourId));
        g.setColour (colour);
        g.fillRoundedRectangle (area.toFloat(), 4.0f);
        g.setColour (colour.getPerceivedBrightness() > 0.5f ? Palette::sunken : Palette::text);
        g.drawText (text, area, juce::Justification::centred);
    };

    // A bar 20 high would give 14 and gets 16; 24 gives 16.8; 30 would give 21 and gets 18.
    g.setFont (std::clamp ((float) height * 0.7f, textHeight, 18.0f));
    drawPart (juce::ProgressBar::backgroundColourId);

    // The second pass must follow the unclipped one. Its letters land exactly on the first ones
    // and change colour at the edge of the filled part, even within a letter. The saved state
    // removes the clip on return.
    const juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (filled);
    drawPart (juce::ProgressBar::foregroundColourId);
}

void FlatLookAndFeel::drawResizableWindowBorder (juce::Graphics& g, int w, int h, const juce::BorderSize<int>&,
                                                 juce::ResizableWindow&)
{
    g.setColour (Palette::hairline);
    g.drawRect (0, 0, w, h);
}

void FlatLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardHeight,
                                                 int& idealWidth, int& idealHeight)
{
    juce::LookAndFeel_V4::getIdealPopupMenuItemSize (text, isSeparator, standardHeight, idealWidth, idealHeight);

    // Adds 28 pixels, 12 of which make up for the inset in drawPopupMenuItemWithOptions(); change
    // both together, or long texts get squeezed.
    if (! isSeparator)
        idealWidth += 2 * gap + 2 * menuMargin;

    // A standard height given by the caller is left as it is; only a height worked out from the
    // font gets the 4 extra pixels.
    if (standardHeight <= 0 && ! isSeparator)
        idealHeight += gap / 2;
}

void FlatLookAndFeel::drawPopupMenuItemWithOptions (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                    bool isHighlighted, const juce::PopupMenu::Item& item,
                                                    const juce::PopupMenu::Options& options)
{
    // The inset narrows the highlight too, which keeps it off the menu's edges.
    juce::LookAndFeel_V4::drawPopupMenuItemWithOptions (g, area.reduced (menuMargin, 0), isHighlighted, item, options);
}

// The caller owns the returned button. setImages() copies the drawable, so upIcon stays here for
// the next browser.
juce::Button* FlatLookAndFeel::createFileBrowserGoUpButton()
{
    if (upIcon == nullptr)
        return juce::LookAndFeel_V4::createFileBrowserGoUpButton();

    auto* button = new juce::DrawableButton ("up", juce::DrawableButton::ImageOnButtonBackground);
    button->setImages (upIcon.get());
    return button;
}

void FlatLookAndFeel::layoutFileBrowserComponent (juce::FileBrowserComponent& browser,
                                                  juce::DirectoryContentsDisplayComponent* files,
                                                  juce::FilePreviewComponent* preview, juce::ComboBox* pathBox,
                                                  juce::TextEditor* nameBox, juce::Button* goUpButton)
{
    // The browser's caption for the name box is attached to its left side and needs this room.
    constexpr int nameCaptionWidth = 56;
    auto area = browser.getLocalBounds();

    // The rows are cut off before the preview, so that only takes height from the middle. In 600
    // by 400, the path box ends at 552, the button spans 560 to 600, a preview takes the right
    // 200, and the files get 400 by 320. The path box, name box and button must not be null.
    auto top = area.removeFromTop (rowHeight);
    goUpButton->setBounds (top.removeFromRight (rowHeight + gap));
    pathBox->setBounds (top.withTrimmedRight (gap));
    nameBox->setBounds (area.removeFromBottom (rowHeight).withTrimmedLeft (nameCaptionWidth));

    if (preview != nullptr)
        preview->setBounds (area.removeFromRight (area.getWidth() / 3));

    // The display interface is not itself a Component, but the list and tree that implement it
    // are, hence the cast across. A null pointer simply skips this.
    if (auto* list = dynamic_cast<juce::Component*> (files))
        list->setBounds (area.reduced (0, gap));
}

void FlatLookAndFeel::drawFileBrowserRow (juce::Graphics& g, int width, int height, const juce::File&,
                                          const juce::String& name, juce::Image*, const juce::String& size,
                                          const juce::String& time, bool isDirectory, bool isSelected, int,
                                          juce::DirectoryContentsDisplayComponent&)
{
    if (isSelected)
        g.fillAll (Palette::selection);

    auto area = juce::Rectangle<int> { width, height }.reduced (gap, 0);
    // The icon's column is as wide as the row is high: 28 gives a picture of 22 by 22.
    const auto iconArea = area.removeFromLeft (height).toFloat().reduced (3.0f);

    if (const auto& icon = isDirectory ? folderIcon : fileIcon)
        icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred, 1.0f);

    g.setFont (textHeight);

    // Each column is cut from what is left, so the time must come before the size to stand
    // rightmost. In a row of 500 by 28, the time spans 352 to 492, the size 272 to 352 and the
    // name 40 to 272; a folder has neither column, and its name may run to 492.
    if (! isDirectory)
    {
        g.setColour (Palette::secondary);
        g.drawText (time, area.removeFromRight (140), juce::Justification::centredRight);
        g.drawText (size, area.removeFromRight (80), juce::Justification::centredRight);
    }

    g.setColour (Palette::text);
    g.drawText (name, area.withTrimmedLeft (gap / 2), juce::Justification::centredLeft);
}

} // namespace qb7
