#include "widgets/text/KVSLabelComponent.h"

#include "base/Text.h"
#include "base/Xml.h"
#include "skin/SkinDrawing.h"
#include "skin/SkinManager.h"
#include "skin/SkinValues.h"
#include "widgets/text/MaskedText.h"

namespace qb7
{

namespace
{
int roundedUpWidth (const juce::Font& font, const juce::String& text)
{
    return (int) std::ceil (getTextWidth (font, text));
}

juce::Rectangle<int> boundsFor (const WidgetSkin& skin)
{
    constexpr int margin = 4;
    const auto& image = skin.backgroundImage;
    auto bounds = skin.bounds;

    if (bounds.getWidth() == 0)
        bounds.setWidth (image.isValid() ? image.getWidth() : roundedUpWidth (skin.font.get(), skin.text) + margin);

    if (bounds.getHeight() == 0)
        bounds.setHeight (image.isValid() ? image.getHeight() : juce::roundToInt (skin.font.getHeight()) + margin);

    return bounds;
}

int parseGroupLineHooks (const juce::String& text)
{
    if (text.equalsIgnoreCase ("none"))
        return KVSLabelComponent::hooksNone;

    return text.equalsIgnoreCase ("up") ? KVSLabelComponent::hooksUp : readInteger (text);
}

void readColours (const SkinAttributes& keys, WidgetSkin& skin)
{
    skin.fontColor = skin.normalTextColor = keys.getColour ("normalTextColor", keys.getColour ("fontColor"));
    skin.selectedTextColor = keys.getColour ("selectedTextColor", skin.normalTextColor);
    skin.mouseOverTextColor = keys.getColour ("mouseOverTextColor", skin.normalTextColor);

    skin.hasBackgroundColor = keys.has ("backgroundColor");
    skin.backgroundColor = keys.getColour ("backgroundColor");
    skin.normalBgColor = keys.getColour ("normalBgColor");
    skin.selectedBgColor = keys.getColour ("selectedBgColor", skin.normalBgColor);
    skin.mouseOverBgColor = keys.getColour ("mouseOverBgColor", skin.normalBgColor);

    for (auto* key : { "normalTextColor", "selectedTextColor", "mouseOverTextColor", "normalBgColor", "selectedBgColor",
                       "mouseOverBgColor" })
        skin.hasStateColors |= keys.has (key);
}

void readDecorations (const SkinManager& document, const SkinAttributes& keys, WidgetSkin& skin)
{
    if (keys.has ("groupLinesColor"))
    {
        skin.hasGroupLines = true;
        skin.groupLinesColor = keys.getColour ("groupLinesColor");
        skin.groupLinesWidth = keys.getFloat ("groupLinesWidth");
        skin.groupLinesStyle = parseGroupLineHooks (keys.getText ("groupLinesStyle"));
    }

    skin.hasBgField = keys.has ("bgField");
    skin.bgField = keys.getRectangle ("bgField");
    skin.bgFieldRadius = keys.getFloat ("bgFieldRadius");

    skin.backgroundSvg = keys.getDrawable (document, "backgroundSvg");
    skin.backgroundImage = keys.getImage (document, "backgroundImage");
    skin.backgroundPlacement =
        keys.getRectangle ("backgroundImagePlacement", keys.getRectangle ("backgroundSvgPlacement"));

    skin.useDropshadow = keys.getBool ("useDropshadow");
    skin.dropshadowRadius = keys.getInt ("dropshadowRadius");
    skin.dropshadowColor = keys.getColour ("dropshadowColor", skin.dropshadowColor);
    skin.dropshadowOffset = keys.getRectangle ("dropshadowOffset").getPosition();
}
} // namespace

void loadLabelSkin (const SkinManager* document, const juce::XmlElement* element, WidgetSkin& skin)
{
    skin = WidgetSkin();

    if (document == nullptr || element == nullptr)
        return;

    const SkinAttributes keys { element };
    skin.name = keys.getText ("name");
    skin.bounds = keys.getBounds();
    skin.text = keys.getText ("text");
    skin.tooltip = keys.getText ("tooltip");
    skin.accessibilityLabel = keys.getText ("accessibilityLabel");
    skin.font = document->getDeferredFont (keys.getText ("font"), keys.getFloat ("fontSize", 14.0f));
    skin.fontSize = keys.getFloat ("fontSize");
    skin.textJustify = keys.getJustification ("textJustify");
    skin.minHorzScale = (float) readNumberAttribute (*element, "minHorzScale", skin.minHorzScale);
    skin.maxLineCount = readIntAttribute (*element, "maxLineCount", skin.maxLineCount);
    skin.borderSize = readIntAttribute (*element, "borderSize", skin.borderSize);
    skin.useAlpha = keys.getBool ("useAlpha");
    skin.alpha = keys.getFloat ("alpha", 1.0f);
    skin.useCharMask = keys.getBool ("useCharMask");
    skin.charMaskIndex = keys.getInt ("charMaskIndex");
    skin.charMaskAlpha = keys.getFloat ("charMaskAlpha", 1.0f);
    skin.emptyText = keys.getText ("emptyText");
    skin.emptyTextAlpha = keys.getFloat ("emptyTextAlpha", 1.0f);
    readColours (keys, skin);
    readDecorations (*document, keys, skin);
    skin.isLoaded = true;
}

std::unique_ptr<KVSLabelComponent> createLabelFromSkin (const WidgetSkin& skin)
{
    auto label = std::make_unique<KVSLabelComponent>();
    label->applySkin (skin);
    return label;
}

//==============================================================================
KVSLabelComponent::KVSLabelComponent() = default;

KVSLabelComponent::KVSLabelComponent (int x, int y, int width, int height, const juce::String& nameOfComponent,
                                      const juce::String& text, const juce::Font& textFont, juce::Colour textColour,
                                      juce::Justification textJustification, float fontHeight)
    : juce::Label (nameOfComponent)
{
    setText (text, juce::dontSendNotification);
    setFont (textFont.withHeight (fontHeight));
    setColour (textColourId, textColour);
    normalTextColor = selectedTextColor = mouseOverTextColor = textColour;
    normalBgColor = selectedBgColor = mouseOverBgColor = findColour (backgroundColourId);
    setJustificationType (textJustification);
    setBounds (x, y, width, height);
}

KVSLabelComponent::~KVSLabelComponent() { setComponentEffect (nullptr); }

void KVSLabelComponent::applySkin (const WidgetSkin& skin)
{
    if (! skin.isLoaded)
        return;

    setBounds (boundsFor (skin));
    juce::Component::setName (skin.name.isNotEmpty() ? skin.name : skin.text);
    setText (skin.text, juce::dontSendNotification);
    setSkinFont (skin.font);
    setJustificationType (skin.textJustify);
    setColour (textColourId, skin.fontColor);
    setMinimumHorizontalScale ((float) skin.minHorzScale);
    maxLineCount = skin.maxLineCount;

    if (skin.borderSize >= 0)
        setBorderSize (juce::BorderSize<int> (skin.borderSize));

    if (skin.useAlpha)
        alpha = skin.alpha;

    useCharMask = skin.useCharMask;
    charMaskIndex = skin.charMaskIndex;
    charMaskAlpha = skin.charMaskAlpha;
    emptyText = skin.emptyText;
    emptyTextAlpha = skin.emptyTextAlpha;

    applyBackground (skin);
    applyStateColours (skin);
    setTooltip (skin.tooltip);
    longName = skin.accessibilityLabel;
    updateTitle();
    repaint();
}

void KVSLabelComponent::applyBackground (const WidgetSkin& skin)
{
    if (skin.backgroundSvg != nullptr)
    {
        setBackgroundDrawable (skin.backgroundSvg, skin.backgroundPlacement);
    }
    else if (skin.backgroundImage.isValid())
    {
        const juce::DrawableImage picture { skin.backgroundImage };
        setBackgroundDrawable (&picture, skin.backgroundPlacement);
    }

    if (skin.hasBackgroundColor)
        setColour (backgroundColourId, skin.backgroundColor);

    if (skin.hasGroupLines)
    {
        groupLines = true;
        groupLinesStyle = skin.groupLinesStyle;
        groupLinesColor = skin.groupLinesColor;
        groupLinesWidth = skin.groupLinesWidth;
    }

    drawBgField = skin.hasBgField && ! skin.bgField.isEmpty();
    bgField = skin.bgField;
    bgFieldRadius = skin.bgFieldRadius;

    // The blur needs a radius of at least one pixel.
    shadowEffect.setShadowProperties (
        { skin.dropshadowColor, std::max (1, skin.dropshadowRadius), skin.dropshadowOffset });
    setComponentEffect (skin.useDropshadow ? &shadowEffect : nullptr);
}

void KVSLabelComponent::applyStateColours (const WidgetSkin& skin)
{
    if (! skin.hasStateColors)
        return;

    useStateColors = true;
    normalTextColor = skin.normalTextColor;
    normalBgColor = skin.normalBgColor;
    selectedTextColor = skin.selectedTextColor;
    selectedBgColor = skin.selectedBgColor;
    mouseOverTextColor = skin.mouseOverTextColor;
    mouseOverBgColor = skin.mouseOverBgColor;
    updateStateColours();
}

void KVSLabelComponent::setSelected (bool shouldBeSelected)
{
    selected = shouldBeSelected;
    updateStateColours();
}

void KVSLabelComponent::updateStateColours()
{
    if (! useStateColors)
        return;

    setColour (textColourId, selected ? selectedTextColor : mouseOver ? mouseOverTextColor : normalTextColor);
    setColour (backgroundColourId, selected ? selectedBgColor : mouseOver ? mouseOverBgColor : normalBgColor);
}

void KVSLabelComponent::setTextColour (juce::Colour colour)
{
    normalTextColor = colour;
    setColour (textColourId, colour);
    updateStateColours();
}

void KVSLabelComponent::setSkinFont (const DeferredFont& font)
{
    // Until then the label holds a stand-in of the same height; a font set over it wins.
    standInFont = juce::Font (juce::FontOptions {}).withHeight (font.getHeight());
    skinFont = font;
    setFont (*standInFont);
}

void KVSLabelComponent::decodeSkinFont()
{
    if (! skinFont.has_value())
        return;

    if (getFont() == *standInFont)
        setFont (skinFont->get());

    skinFont.reset();
    standInFont.reset();
}

void KVSLabelComponent::setFontHeight (float height)
{
    decodeSkinFont();
    setFont (getFont().withHeight (height));

    if (height > (float) getHeight())
        setSize (getWidth(), juce::roundToInt (height));
}

void KVSLabelComponent::setTypeface (const juce::Font& newFont)
{
    decodeSkinFont();
    setFont (newFont.withHeight (getFont().getHeight()));
}

void KVSLabelComponent::setBackgroundDrawable (const juce::Drawable* drawable, juce::Rectangle<int> placement)
{
    backgroundDrawable = drawable != nullptr ? drawable->createCopy() : nullptr;
    backgroundPlacement = placement;

    if (backgroundDrawable != nullptr)
    {
        backgroundDrawable->setVisible (true);
        const auto size = drawable->getDrawableBounds().toNearestInt();

        if (placement.getWidth() == 0)
            backgroundPlacement.setWidth (size.getWidth());

        if (placement.getHeight() == 0)
            backgroundPlacement.setHeight (size.getHeight());
    }

    repaint();
}

void KVSLabelComponent::setBackgroundDrawableVisible (bool shouldBeVisible)
{
    if (backgroundDrawable != nullptr && backgroundDrawable->isVisible() != shouldBeVisible)
    {
        backgroundDrawable->setVisible (shouldBeVisible);
        repaint();
    }
}

void KVSLabelComponent::fitWidthToText()
{
    decodeSkinFont();
    setSize (roundedUpWidth (getFont(), getText() + "   "), getHeight());
}

void KVSLabelComponent::setInputRestrictions (int maxLength, const juce::String& allowedCharacters)
{
    maxInputLength = maxLength;
    allowedInputChars = allowedCharacters;
}

//==============================================================================
bool KVSLabelComponent::isUsable() const
{
    return isEnabled() && isVisible() && ! isCurrentlyBlockedByAnotherModalComponent();
}

void KVSLabelComponent::setMouseOver (bool isOver)
{
    if (std::exchange (mouseOver, isOver) != isOver)
        updateStateColours();
}

void KVSLabelComponent::refreshMouseOver() { setMouseOver (isUsable() && (isMouseOver (true) || isMouseButtonDown())); }

void KVSLabelComponent::mouseEnter (const juce::MouseEvent&) { setMouseOver (isUsable()); }
void KVSLabelComponent::mouseExit (const juce::MouseEvent&) { setMouseOver (false); }
void KVSLabelComponent::visibilityChanged() { refreshMouseOver(); }
void KVSLabelComponent::focusLost (FocusChangeType) { refreshMouseOver(); }

void KVSLabelComponent::mouseDown (const juce::MouseEvent&)
{
    setMouseOver (isUsable());

    if (isEnabled() && reportsToParameter)
        setChangeCode (PARAM_CHANGE_CODE::clicked, reportSynchronously);
}

void KVSLabelComponent::mouseUp (const juce::MouseEvent& event)
{
    setMouseOver (isUsable() && isMouseOver());
    juce::Label::mouseUp (event);
}

void KVSLabelComponent::enablementChanged()
{
    refreshMouseOver();
    repaint();
}

void KVSLabelComponent::focusGained (FocusChangeType cause)
{
    refreshMouseOver();
    juce::Label::focusGained (cause);
}

juce::TextEditor* KVSLabelComponent::createEditorComponent()
{
    decodeSkinFont();
    auto* newEditor = juce::Label::createEditorComponent();
    newEditor->setInputRestrictions (maxInputLength, allowedInputChars);
    return newEditor;
}

void KVSLabelComponent::textWasChanged() { KVSEffectParam::setName (getText()); }

void KVSLabelComponent::textWasEdited()
{
    textWasChanged();

    if (reportsToParameter)
        setChangeCode (PARAM_CHANGE_CODE::valueTyped, reportSynchronously);
}

//==============================================================================
void KVSLabelComponent::paint (juce::Graphics& g)
{
    decodeSkinFont();
    g.setColour (findColour (backgroundColourId));

    if (drawBgField)
        g.fillRoundedRectangle (bgField.toFloat(), bgFieldRadius);
    else
        g.fillAll (findColour (backgroundColourId));

    if (backgroundDrawable != nullptr && backgroundDrawable->isVisible() && ! backgroundPlacement.isEmpty())
        backgroundDrawable->drawWithin (g, backgroundPlacement.toFloat(), juce::RectanglePlacement::stretchToFit,
                                        getAlpha());

    const auto opacity = isBeingEdited() ? 1.0f : paintText (g);

    if (const auto outline = findColour (outlineColourId); ! outline.isTransparent())
    {
        g.setColour (outline.withMultipliedAlpha (opacity));
        g.drawRect (getLocalBounds());
    }

    if (groupLines)
        paintGroupLines (g);
}

float KVSLabelComponent::paintText (juce::Graphics& g) const
{
    auto text = getText();
    auto opacity = useAlpha && ! isEnabled() ? alpha : 1.0f;

    if (text.isEmpty() && emptyText.isNotEmpty())
    {
        text = emptyText;
        opacity = emptyTextAlpha;
    }

    const auto area = getBorderSize().subtractedFrom (getLocalBounds());
    const auto linesThatFit = std::max (1, (int) ((float) area.getHeight() / getFont().getHeight()));
    const auto lines = maxLineCount >= 0 ? maxLineCount : linesThatFit;
    const auto colour = findColour (textColourId);
    g.setFont (getFont());

    if (useCharMask && lines == 1)
    {
        drawMaskedText (g, text, charMaskIndex, area, getJustificationType(), colour.withMultipliedAlpha (opacity),
                        colour.withMultipliedAlpha (charMaskAlpha));
    }
    else
    {
        g.setColour (colour.withMultipliedAlpha (opacity));
        g.drawFittedText (text, area, getJustificationType(), lines, getMinimumHorizontalScale());
    }

    return opacity;
}

void KVSLabelComponent::paintGroupLines (juce::Graphics& g) const
{
    const auto text = getText();
    const auto textWidth = text.isEmpty() ? 0.0f : (float) roundedUpWidth (getFont(), text + "  ");
    const auto width = (float) getWidth(), height = (float) getHeight(), middle = height / 2.0f;

    const auto drawFromSide = [&] (float side, float end)
    {
        g.drawLine (side, middle, end, middle, groupLinesWidth);

        if (groupLinesStyle != hooksNone)
            g.drawLine (side, groupLinesStyle == hooksUp ? 0.0f : height, side, middle, groupLinesWidth);
    };

    g.setColour (groupLinesColor);
    const auto placement = getJustificationType();

    if (placement.testFlags (juce::Justification::horizontallyCentred))
    {
        drawFromSide (0.0f, (width - textWidth) / 2.0f);
        drawFromSide (width, (width + textWidth) / 2.0f);
    }
    else if (placement.testFlags (juce::Justification::right))
    {
        drawFromSide (0.0f, width - textWidth);
    }
    else if (placement.testFlags (juce::Justification::left))
    {
        drawFromSide (width, textWidth);
    }
}

} // namespace qb7
