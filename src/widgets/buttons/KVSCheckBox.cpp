/*
 * Reads check box settings from Widget elements, then builds and paints the box. There are two
 * routes: loadCheckBoxSkin() fills a record that createCheckBoxFromSkin() turns into a box, while
 * createCheckBoxFromWidget() goes from element to box in one call and reads partly different keys.
 * The box keeps its own copy of the record for font and layout, but its colours are set on the
 * component and looked up when it paints. Painting and width fitting share the geometry of
 * getTickAndTextBounds().
 */
#include "widgets/buttons/KVSCheckBox.h"

#include "skin/SkinDrawing.h"
#include "skin/SkinManager.h"
#include "skin/SkinValues.h"
#include "widgets/RectStyle.h"

namespace qb7
{

void loadCheckBoxSkin (const SkinManager* document, const juce::XmlElement* element, CheckBoxSkinProps& skin)
{
    // The reset comes before the null check, so nothing from an earlier load survives even when
    // there is no element.
    skin = CheckBoxSkinProps();

    if (element == nullptr)
        return;

    const SkinAttributes keys { element };
    skin.name = keys.getText ("name");
    skin.bounds = keys.getRectangle ("bounds");
    skin.text = keys.getText ("text");
    skin.toolTip = keys.getText ("toolTip");
    skin.maxLines = keys.getInt ("maxLines", 1);

    // Without a document only the font keeps its default; everything else is still read.
    if (document != nullptr)
        skin.font = document->getFont (keys.getText ("font"));

    skin.fontSize = keys.getInt ("fontSize");
    skin.focusedOutlineColor = keys.getColour ("focusedOutlineColor", skin.focusedOutlineColor);
    skin.textColor = keys.getColour ("textColor", skin.textColor);
    skin.buttonColor = keys.getColour ("buttonColor", skin.buttonColor);
    // The tick falls back to the text colour read above, not to its own default, so "textColor"
    // has to be read first.
    skin.tickColor = keys.getColour ("tickColor", skin.textColor);
    skin.tickDisabledColor = keys.getColour ("tickDisabledColor", skin.tickDisabledColor);
    skin.squareTickBox = keys.getBool ("squareTickBox");
    skin.leftTickBox = keys.getBool ("leftTickBox", true);
    skin.textJustify = keys.getJustification ("textJustify");
}

std::unique_ptr<KVSCheckBox> createCheckBoxFromSkin (const CheckBoxSkinProps& skin)
{
    auto box = std::make_unique<KVSCheckBox> (skin);

    // Only the two widths are used. The positions mean nothing yet, as a tick on the right is
    // placed from the box's width, which is still 0. A tick 11 wide and text 60 wide give a box of
    // 71.
    if (box->getWidth() == 0)
    {
        juce::Rectangle<float> tick;
        juce::Rectangle<int> text;
        box->getTickAndTextBounds (tick, text);
        box->setSize (juce::roundToInt (tick.getWidth()) + text.getWidth(), box->getHeight());
    }

    box->setColour (juce::ToggleButton::textColourId, skin.textColor);
    box->setColour (juce::ToggleButton::tickColourId, skin.tickColor);
    box->setColour (juce::ToggleButton::tickDisabledColourId, skin.tickDisabledColor);
    box->setColour (juce::TextEditor::focusedOutlineColourId, skin.focusedOutlineColor);
    box->setColour (juce::TextButton::buttonColourId, skin.buttonColor);
    box->setTooltip (skin.toolTip);
    return box;
}

std::unique_ptr<KVSCheckBox> createCheckBoxFromWidget (const SkinManager* document, const juce::XmlElement* element)
{
    if (document == nullptr || element == nullptr)
        return nullptr;

    const SkinAttributes keys { element };
    CheckBoxSkinProps skin;
    skin.name = keys.getText ("name");
    skin.bounds = keys.getBounds();
    skin.text = keys.getText ("text");
    skin.font = document->getFont (keys.getText ("font"));
    skin.fontSize = keys.getInt ("fontSize");
    skin.disabledOpacity = keys.getFloat ("disabledOpacity", skin.disabledOpacity);

    constexpr std::pair<const char*, int> colours[] = { { "fontColor", juce::ToggleButton::textColourId },
                                                        { "focusedOutlineColor",
                                                          juce::TextEditor::focusedOutlineColourId },
                                                        { "buttonColor", juce::TextButton::buttonColourId },
                                                        { "tickColor", juce::ToggleButton::tickColourId } };
    auto box = std::make_unique<KVSCheckBox> (skin);

    for (const auto& [key, id] : colours)
        if (keys.has (key))
            box->setColour (id, keys.getColour (key));

    return box;
}

//==============================================================================
KVSCheckBox::KVSCheckBox (const CheckBoxSkinProps& props) : juce::ToggleButton (props.text), skin (props)
{
    // The base constructor has taken the button's text as the component's name, and it stays when
    // the record has no name.
    if (skin.name.isNotEmpty())
        setName (skin.name);

    // The record's size overrides whatever height the font came with. This changes the box's own
    // copy, not the caller's record.
    skin.font.setHeight ((float) skin.fontSize);
    setBounds (skin.bounds);
}

// Works from the current width and height, so the result holds until the next resize. At font size
// 10 with the tick on the left, a square box is 10 wide at x 2 with its text at x 18; the other
// kind is 11 wide at x 4 with its text at x 16. In a box 100 wide, a square tick on the right sits
// at 100 - 10 - 2 = 88 and the text starts at 0.
void KVSCheckBox::getTickAndTextBounds (juce::Rectangle<float>& tickBounds, juce::Rectangle<int>& textBounds) const
{
    const auto square = skin.squareTickBox;
    const auto size = (float) skin.fontSize * (square ? 1.0f : 1.1f);
    const auto tickX = ! skin.leftTickBox ? (float) getWidth() - size - 2.0f : square ? 2.0f : 4.0f;
    const auto textX = ! skin.leftTickBox ? 0 : (int) size + (square ? 8 : 5);

    tickBounds = { tickX, ((float) getHeight() - size) / 2.0f, size, size };
    textBounds = { textX, 0, (int) std::ceil (getTextWidth (skin.font, getButtonText() + "   ")), getHeight() };
}

void KVSCheckBox::paintButton (juce::Graphics& g, bool isHighlighted, bool isPressed)
{
    if (hasKeyboardFocus (true))
    {
        g.setColour (findColour (juce::TextEditor::focusedOutlineColourId));
        g.drawRect (getLocalBounds());
    }

    juce::Rectangle<float> tick;
    juce::Rectangle<int> textArea;
    getTickAndTextBounds (tick, textArea);

    if (skin.squareTickBox)
        paintSquareBox (g, tick, isHighlighted || isPressed);
    else
        getLookAndFeel().drawTickBox (g, *this, tick.getX(), tick.getY(), tick.getWidth(), tick.getHeight(),
                                      getToggleState(), isEnabled(), isHighlighted, isPressed);

    g.setColour (findColour (textColourId));
    g.setFont (skin.font);

    // This must follow setColour(), which would replace the opacity. It dims only the text, as the
    // tick is already drawn.
    if (! isEnabled())
        g.setOpacity (skin.disabledOpacity);

    // The scale of 1.0 forbids squeezing the letters: text that is too long wraps up to maxLines
    // and is then shortened.
    g.drawFittedText (getButtonText(), textArea, skin.textJustify, skin.maxLines, 1.0f);
}

void KVSCheckBox::paintSquareBox (juce::Graphics& g, juce::Rectangle<float> area, bool isEmphasised) const
{
    const auto fill = findColour (juce::TextButton::buttonColourId);

    RectStyle box;
    box.bounds = area;
    box.radius = 2.0f;
    // A fully transparent black fill is left as it is, because giving it an alpha of 0.6 would
    // turn "no fill" into a visible dark box.
    box.fillColor = isEnabled() || fill == juce::Colour() ? fill : fill.withAlpha (0.6f);
    box.strokeColor = findColour (textColourId);
    // Being disabled wins over hovering or pressing, so a disabled box keeps the faint outline
    // under the mouse.
    box.stroke = ! isEnabled() ? 0.3f : isEmphasised ? 1.1f : 0.5f;
    paintRectStyle (g, box);

    if (! getToggleState())
        return;

    // The tick's points lie on a 9 by 9 grid that is scaled to the box: when it is 18 wide, the
    // point 3, 7 lands at 6, 14 from its corner.
    constexpr auto designSize = 9.0f;
    juce::Path tick;
    tick.startNewSubPath (1.5f, 3.0f);
    tick.lineTo (3.0f, 7.0f);
    tick.lineTo (7.0f, 1.0f);

    g.setColour (findColour (isEnabled() ? tickColourId : tickDisabledColourId));
    g.strokePath (tick, juce::PathStrokeType (2.5f),
                  juce::AffineTransform::scale (area.getWidth() / designSize).translated (area.getPosition()));
}

} // namespace qb7
