/*
 * Paints a button from skin colours and turns mouse and keyboard input into requests sent through
 * the binding. A Widget element becomes a button either through a record, with
 * loadPaintedButtonSkin() and then createPaintedButtonFromSkin(), or in one step with
 * createPaintedButtonFromWidget(); both routes share readCommonKeys(). The constructor copies the
 * record into look, which the label and paint methods read from then on. For a toggle, clicked()
 * puts the wanted state in requestedValue, while the state on show waits for setControlValue() or
 * setToggleState().
 */
#include "widgets/buttons/KVSPaintedButton.h"

#include "skin/SkinManager.h"
#include "skin/SkinValues.h"
#include "widgets/ParameterGestures.h"

namespace qb7
{

namespace
{
// Leaves `valid` false, which the constructor does not look at; createPaintedButtonFromSkin()
// would refuse this record.
PaintedButtonSkinProps plainLook (juce::Rectangle<int> bounds)
{
    const juce::Colour border { 0xff00674c }, fill { 0xff113a2f }, label { 0xfff5f5f5 };

    PaintedButtonSkinProps look;
    look.bounds = bounds;
    look.cornerSize = 6.0f;
    look.borderThickness = 2.0f;
    look.normal = look.over = look.down = { border, false, fill, fill, label };
    look.labelText = "<No Label>";
    look.labelFontSize = 12.0f;
    return look;
}

// Builds the key names from the state: "Over" reads "borderOverColor", "fillOverGradient",
// "fillOverColor1" and so on.
PaintedButtonColours readColours (const SkinAttributes& keys, const juce::String& state,
                                  const PaintedButtonColours& fallback)
{
    return { keys.getColour ("border" + state + "Color", fallback.border),
             keys.getBool ("fill" + state + "Gradient", fallback.gradient),
             keys.getColour ("fill" + state + "Color1", fallback.fill1),
             keys.getColour ("fill" + state + "Color2", fallback.fill2),
             keys.getColour ("label" + state + "Color", fallback.label) };
}

/** The keys that both ways of building a button read. */
PaintedButtonSkinProps readCommonKeys (const SkinManager& document, const SkinAttributes& keys)
{
    PaintedButtonSkinProps skin;
    skin.valid = true;
    skin.name = keys.getText ("name");
    skin.bounds = keys.getBounds();
    skin.toggleMode = keys.getBool ("toggleMode");
    skin.toolTip = keys.getText ("toolTip");
    skin.cornerSize = keys.getFloat ("buttonCornerSize");
    skin.borderThickness = keys.getFloat ("borderThickness");

    // Normal has to be read first, as the other two fall back on it. A skin whose one hover key is
    // "labelOverColor" thus gets the normal border and fill under the mouse.
    skin.normal = readColours (keys, "Normal", {});
    skin.over = readColours (keys, "Over", skin.normal);
    skin.down = readColours (keys, "Down", skin.normal);

    // One of these keys is enough to turn the hover colours on; "fillOverGradient" by itself is
    // not. Without this flag, a toggle that is on would lose its down colours under the mouse to
    // the normal ones copied into `over`.
    for (auto* key : { "borderOverColor", "fillOverColor1", "fillOverColor2", "labelOverColor" })
        skin.useOverColours |= keys.has (key);

    skin.labelText = keys.getText ("labelText");
    skin.labelFont = document.getFont (keys.getText ("labelFont"));
    skin.labelJustify = keys.getJustification ("labelJustify", skin.labelJustify);
    skin.labelFontSize = keys.getFloat ("labelFontSize");

    skin.useOpacity = keys.getBool ("useOpacity");
    skin.opacityNormal = keys.getFloat ("opacityNormal", 1.0f);
    skin.opacityDown = keys.getFloat ("opacityDown", 1.0f);
    skin.opacityOver = keys.getFloat ("opacityOver", 1.0f);
    skin.useAlpha = keys.getBool ("useAlpha");
    skin.alphaEnabled = keys.getFloat ("alphaEnabled");
    skin.alphaDisabled = keys.getFloat ("alphaDisabled");
    skin.useFocusRect = keys.getBool ("useFocusRect");
    return skin;
}

/** Copies a borrowed drawing and forgets the loan, so that the button may outlive the skin. */
std::unique_ptr<juce::Drawable> takeCopy (const juce::Drawable*& borrowed)
{
    const auto* drawing = std::exchange (borrowed, nullptr);
    return drawing != nullptr ? drawing->createCopy() : nullptr;
}
} // namespace

void loadPaintedButtonSkin (const SkinManager* document, const juce::XmlElement* element, PaintedButtonSkinProps& skin)
{
    // Done before the null test, so that a load without a skin or element leaves an invalid record
    // and not the previous look.
    skin = PaintedButtonSkinProps();

    if (document == nullptr || element == nullptr)
        return;

    const SkinAttributes keys { element };
    skin = readCommonKeys (*document, keys);
    skin.accessibilityLabel = keys.getText ("accessibilityLabel");
    // "radius" wins over "buttonCornerSize", which readCommonKeys() has already stored.
    skin.cornerSize = keys.getFloat ("radius", skin.cornerSize);
    skin.labelBounds = keys.getRectangle ("labelBounds");
    skin.labelLineCount = keys.getInt ("labelLineCount", 1);
    // These pointers are borrowed, so the record has to become a button while the skin is still
    // alive.
    skin.imageNormal = keys.getDrawable (*document, "imageNormal");
    skin.imageOver = keys.getDrawable (*document, "imageOver");
    skin.imageDown = keys.getDrawable (*document, "imageDown");
    skin.imageBounds = keys.getRectangleFloat ("imageBounds");
    skin.mouseOverChangesLabelOnly = keys.getBool ("mouseOverChangesLabelOnly");
}

std::unique_ptr<KVSPaintedButton> createPaintedButtonFromSkin (const PaintedButtonSkinProps& skin)
{
    return skin.valid ? std::make_unique<KVSPaintedButton> (skin) : nullptr;
}

std::unique_ptr<KVSPaintedButton>
createPaintedButtonFromWidget (const SkinManager* document, const juce::XmlElement* element, bool wantsKeyboardFocus)
{
    if (document == nullptr || element == nullptr)
        return nullptr;

    const SkinAttributes keys { element };
    auto skin = readCommonKeys (*document, keys);

    // Here a state does not inherit the normal state's gradient.
    skin.over.gradient = keys.getBool ("fillOverGradient");
    skin.down.gradient = keys.getBool ("fillDownGradient");

    auto button = std::make_unique<KVSPaintedButton> (skin);
    // The label starts in the primary font, which the record has already put into `look`.
    // KVSPaginationComponent switches to the secondary one to mark the current page.
    button->primaryFont = skin.labelFont;
    button->secondaryFont = document->getFont (keys.getText ("labelFontSecondary"));
    button->setWantsKeyboardFocus (wantsKeyboardFocus);
    return button;
}

//==============================================================================
KVSPaintedButton::KVSPaintedButton (int x, int y, int width, int height)
    : KVSPaintedButton (plainLook ({ x, y, width, height }))
{
}

// `look` must be initialised before the images, because takeCopy() reads its pointers and sets
// them to null. As a result getLook() shows no drawings, even for a button that has them.
KVSPaintedButton::KVSPaintedButton (const PaintedButtonSkinProps& skin)
    : juce::Button (skin.name), look (skin), imageNormal (takeCopy (look.imageNormal)),
      imageOver (takeCopy (look.imageOver)), imageDown (takeCopy (look.imageDown))
{
    // Brings the skin's numbers into the range that setOpacity() takes: 1.5 becomes 1 and -0.2
    // becomes 0.
    for (auto* opacity : { &look.opacityNormal, &look.opacityOver, &look.opacityDown })
        *opacity = juce::jlimit (0.0f, 1.0f, *opacity);

    shortName = look.labelText;
    longName = look.accessibilityLabel;
    setBounds (look.bounds);
    // Has to precede updateTitle(), which asks isToggleable() whether there is an "On" or "Off" to
    // tell.
    setToggleable (look.toggleMode);
    setTooltip (look.toolTip);
    KVSPaintedButton::updateTitle();
}

void KVSPaintedButton::setLabelText (const juce::String& newText) { KVSEffectParam::setName (newText); }
juce::String KVSPaintedButton::getLabelText() const { return shortName; }
// labelFontSize replaces the font's own height, so changing fonts does not change the text size.
// KVSPaginationComponent measures its page buttons with this font.
juce::Font KVSPaintedButton::getLabelFont() const { return look.labelFont.withHeight (look.labelFontSize); }

void KVSPaintedButton::setLabelStyle (const juce::Font* font, int justification, float fontSize)
{
    look.labelJustify = justification;
    look.labelFontSize = fontSize;
    setLabelFont (font != nullptr ? *font : juce::Font (juce::FontOptions()));
}

void KVSPaintedButton::setLabelFont (const juce::Font& font)
{
    look.labelFont = font;
    repaint();
}

// Reports the wish, not the state on show: after a click on a toggle that is off, this gives 1
// while getToggleState() is still false. A push button leaves requestedValue false and reports 0.
uint16_t KVSPaintedButton::getControlValue() const { return requestedValue ? 1 : 0; }
float KVSPaintedButton::getRequestedValue() const { return requestedValue ? 1.0f : 0.0f; }
void KVSPaintedButton::modifierEnabledChanged() { repaint(); }
void KVSPaintedButton::modifierAttachedChanged() { repaint(); }

void KVSPaintedButton::setControlValue (int value, uint16_t, const juce::String&)
{
    // With a notification, showing a value would come back as a click. requestedValue is left as
    // the last click set it.
    setToggleState (value != 0, juce::dontSendNotification);
    updateTitle();
}

void KVSPaintedButton::updateTitle()
{
    valueText = ! isToggleable() ? "" : getToggleState() ? "On" : "Off";
    KVSEffectParam::updateTitle();
}

void KVSPaintedButton::nameChanged()
{
    updateTitle();
    repaint();
}

//==============================================================================
void KVSPaintedButton::mouseDown (const juce::MouseEvent& event)
{
    if (isEnabled())
        ParameterGestures::handleContextClick (*this, event);

    // juce::Button gets the event in either case, as it tracks the press itself.
    juce::Button::mouseDown (event);
}

void KVSPaintedButton::clicked()
{
    // Asks for the opposite of what is shown, not of the last request. Two clicks on a toggle that
    // is off both ask for on if no answer comes in between.
    if (isToggleable())
        requestedValue = ! getToggleState();

    // getControlValue() reads requestedValue, so that must be set by now. A push button sends the
    // same code, and KVSPaginationComponent acts on it.
    setChangeCode (PARAM_CHANGE_CODE::toggled, false, getControlValue());
    updateTitle();
}

bool KVSPaintedButton::keyPressed (const juce::KeyPress& key)
{
    if (! isEnabled())
        return false;

    if (! key.isKeyCode (juce::KeyPress::returnKey))
        return ParameterGestures::handleModifierKey (*this, key);

    // Posts the click, so clicked() runs after this method has returned.
    triggerClick();
    return true;
}

void KVSPaintedButton::focusGained (FocusChangeType cause)
{
    ParameterGestures::handleFocusGained (*this, cause);
    juce::Button::focusGained (cause);
}

void KVSPaintedButton::enablementChanged()
{
    if (look.useAlpha)
        setAlpha (isEnabled() ? look.alphaEnabled : look.alphaDisabled);

    juce::Button::enablementChanged();
}

//==============================================================================
PaintedButtonColours KVSPaintedButton::chooseColours (bool hovered, bool showsDown) const
{
    // Here paintButton() tells the states apart by opacity, so one set of colours serves them all.
    if (look.useOpacity)
        return look.normal;

    auto colours = showsDown ? look.down : look.normal;

    // A pressed push button keeps its down colours under the mouse, but a toggle that is on does
    // show the hover.
    if (! hovered || ! look.useOverColours || (showsDown && ! isToggleable()))
        return colours;

    // With mouseOverChangesLabelOnly, a hovered toggle that is on keeps the down border and fill
    // and takes just the label colour from `over`.
    colours.label = look.over.label;
    return look.mouseOverChangesLabelOnly ? colours : look.over;
}

void KVSPaintedButton::fillShape (juce::Graphics& g, juce::Rectangle<float> area) const
{
    if (look.cornerSize >= 0.0f)
        g.fillRoundedRectangle (area, look.cornerSize);
    else
        g.fillEllipse (area);
}

void KVSPaintedButton::paintButton (juce::Graphics& g, bool hovered, bool isPressed)
{
    // A toggle looks down while it is on, not while it is pressed. Hovering changes its colours,
    // but not its opacity or drawing.
    const auto showsDown = isToggleable() ? getToggleState() : isPressed;
    const auto showsOver = hovered && ! isToggleable();
    const auto colours = chooseColours (hovered, showsDown);
    const auto inner = getLocalBounds().toFloat().reduced (look.borderThickness);

    // The border is the full shape, and the fill is laid over it: at 100 by 30 with a border of 2,
    // the fill covers 96 by 26 and leaves a ring. A translucent fill lets the border colour
    // through.
    g.setColour (colours.border);
    fillShape (g, getLocalBounds().toFloat());

    if (colours.gradient)
        g.setGradientFill (juce::ColourGradient::vertical (colours.fill1, 0.0f, colours.fill2, inner.getHeight()));
    else
        g.setColour (colours.fill1);

    // Must follow the choice of fill, since setColour() and setGradientFill() replace the opacity.
    // For the same reason the label is not affected.
    if (look.useOpacity)
        g.setOpacity (showsDown ? look.opacityDown : showsOver ? look.opacityOver : look.opacityNormal);

    fillShape (g, inner);

    // A state without its own drawing shows none; the normal one does not stand in for it.
    if (const auto& image = showsDown   ? imageDown
                            : showsOver ? imageOver
                                        : imageNormal;
        image != nullptr && ! look.imageBounds.isEmpty())
        image->drawWithin (g, look.imageBounds, juce::RectanglePlacement::stretchToFit, getAlpha());

    g.setColour (colours.label);
    g.setFont (getLabelFont());
    g.drawFittedText (shortName, look.labelBounds.isEmpty() ? inner.toNearestInt() : look.labelBounds,
                      look.labelJustify, look.labelLineCount);

    if (look.useFocusRect && hasKeyboardFocus (true))
        paintFocusOutline (g, inner, colours.fill1);
}

void KVSPaintedButton::paintFocusOutline (juce::Graphics& g, juce::Rectangle<float> inner, juce::Colour fill) const
{
    constexpr auto thickness = 0.75f;
    // Picks the outline that contrasts with the fill: the dark green 0xff113a2f has a brightness
    // of about 0.2 and gets white. For a gradient, the top colour decides.
    g.setColour (fill.getPerceivedBrightness() >= 0.5f ? juce::Colours::black : juce::Colours::white);

    if (look.cornerSize >= 0.0f)
        g.drawRoundedRectangle (inner.reduced (1.0f), look.cornerSize, thickness);
    else
        g.drawEllipse (inner.reduced (1.0f), thickness);
}

} // namespace qb7
