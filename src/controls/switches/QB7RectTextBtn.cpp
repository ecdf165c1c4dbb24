/*
 * Turns a skin element into a button that shows a device parameter and reports clicks as change
 * codes. loadSkin() fills a plain record, and the constructor turns that record into the looks of
 * the button's states: images, labels and lists of shapes for the base class to paint. Afterwards
 * showRecord() sets the toggle state from the device's value, while clicked() only reports what
 * the user asked for. The modifier mark is drawn on top of the rest.
 */
#include "controls/switches/QB7RectTextBtn.h"

#include "skin/SkinManager.h"
#include "skin/SkinValues.h"
#include "widgets/ParameterGestures.h"

namespace qb7
{

namespace
{
    using Skin = RectTextButtonSkin;

    constexpr float faceInset = 3.0f, middleInset = 2.5f;
    constexpr float edgeBandProportion = 0.11f; ///< of the face's height, for its highlight and its shadow

    // The order counts: "clrBtnFace" also fills the hover face, and the later "clrBtnFaceOver"
    // entry overrides it if present. A skin that gives only a red "clrBtnFace" therefore stays red
    // under the mouse.
    constexpr std::pair<const char*, juce::Colour Skin::*> colourKeys[] = {
        { "fontColor", &Skin::fontColor },
        { "fontColorOver", &Skin::fontColorOver },
        { "fontColorDown", &Skin::fontColorDown },
        { "fontColorDownOver", &Skin::fontColorDownOver },
        { "clrBtnFace", &Skin::clrBtnFace },
        { "clrBtnFace", &Skin::clrBtnFaceOver },
        { "clrBtnFaceOver", &Skin::clrBtnFaceOver },
        { "clrBtnFaceDown", &Skin::clrBtnFaceDown },
        { "clrBtnFaceDownOver", &Skin::clrBtnFaceDownOver },
        { "clrBtnMiddle", &Skin::clrBtnMiddle },
        { "clrBtnMiddleOver", &Skin::clrBtnMiddleOver },
        { "clrBtnMiddleDown", &Skin::clrBtnMiddleDown },
        { "clrBtnMiddleDownOver", &Skin::clrBtnMiddleDownOver },
        { "topHighlightClr", &Skin::topHighlightClr },
        { "btmShadowClr", &Skin::btmShadowClr },
    };

    constexpr std::pair<const char*, float Skin::*> numberKeys[] = {
        { "topHighlightOpacity", &Skin::topHighlightOpacity },
        { "btmShadowOpacity", &Skin::btmShadowOpacity },
        { "opacityNormal", &Skin::opacityNormal },
        { "opacityOver", &Skin::opacityOver },
        { "opacityDown", &Skin::opacityDown },
        { "radius_outside", &Skin::radius_outside },
        { "radius_middle", &Skin::radius_middle },
        { "radius_face", &Skin::radius_face },
    };

    // The words are tried in order and match anywhere in the text, in either case, so "Basic"
    // gives basic. If none matches, the mere presence of "isToggle" makes a basic toggle, whatever
    // its value.
    Skin::ToggleType readToggleType (const juce::XmlElement& btn)
    {
        const auto text = btn.getStringAttribute ("toggleType");

        for (const auto& [word, type] : { std::pair { "none", Skin::ToggleType::none },
                                          std::pair { "basic", Skin::ToggleType::basic },
                                          std::pair { "conspicuous", Skin::ToggleType::conspicuous } })
            if (text.containsIgnoreCase (word))
                return type;

        return btn.hasAttribute ("isToggle") ? Skin::ToggleType::basic : Skin::ToggleType::none;
    }

    RectButtonShape makeShape (juce::Rectangle<float> bounds, juce::Colour colour, float radius, float opacity = 1.0f,
                               RectButtonShape::Type type = RectButtonShape::Type::rectFill)
    {
        RectButtonShape shape;
        shape.bounds = bounds;
        shape.colour = colour;
        shape.radius = radius;
        shape.opacity = opacity;
        shape.type = type;
        return shape;
    }
} // namespace

void QB7RectTextBtn::loadSkin (const SkinManager* document, const juce::XmlElement* element, RectTextButtonSkin& skin)
{
    skin = {};

    if (document == nullptr || element == nullptr)
        return;

    // Read before the "btn" check, so a widget without that child still gets its modifier style.
    OnOffStyle::load (findSkinWidget (element, "modifier"), skin.modifier);

    const auto* btn = findSkinWidget (element, "btn");

    if (btn == nullptr)
        return;

    const SkinAttributes keys { btn };
    skin.bounds = keys.getRectangleFloat ("bounds");
    skin.boundsBtn = keys.getRectangleFloat ("boundsBtn");
    skin.boundsLabel = keys.getRectangleFloat ("boundsLabel");

    // Without bounds of its own the button fills the component, whose drawing starts at its own
    // origin: bounds of 10, 20, 80, 30 give 0, 0, 80, 30.
    if (skin.boundsBtn.isEmpty())
        skin.boundsBtn = skin.bounds.withZeroOrigin();

    skin.text = keys.getText ("text");
    skin.toolTip = keys.getText ("toolTip");
    skin.toggleType = readToggleType (*btn);
    skin.font = document->getFont (keys.getText ("font"));
    // A "btn" without this key gets 17, not the record's own 10, which stands only when there is
    // no "btn" at all.
    skin.fontSize = keys.getFloat ("fontSize", 17.0f);

    for (const auto& [key, field] : colourKeys)
        skin.*field = keys.getColour (key, skin.*field);

    for (const auto& [key, field] : numberKeys)
        skin.*field = keys.getFloat (key, skin.*field);

    skin.imageNormal = keys.getDrawable (*document, "imageNormal");
    skin.imageOver = keys.getDrawable (*document, "imageOver");
    skin.imageDown = keys.getDrawable (*document, "imageDown");
    skin.imageBounds = keys.getRectangleFloat ("imageBounds");
}

std::unique_ptr<QB7RectTextBtn> QB7RectTextBtn::createFromSkin (const RectTextButtonSkin& skin, bool wantsKeyboardFocus)
{
    auto button = std::make_unique<QB7RectTextBtn> (skin);
    button->setWantsKeyboardFocus (wantsKeyboardFocus);
    return button;
}

std::unique_ptr<QB7RectTextBtn> QB7RectTextBtn::createFromWidget (const SkinManager& document,
                                                                  const juce::XmlElement* element,
                                                                  bool wantsKeyboardFocus)
{
    // If loadSkin() finds no element, the record keeps its defaults and a button with empty bounds
    // is still returned, never null.
    RectTextButtonSkin skin;
    loadSkin (&document, element, skin);
    return createFromSkin (skin, wantsKeyboardFocus);
}

//==============================================================================
QB7RectTextBtn::QB7RectTextBtn (const RectTextButtonSkin& skin)
    : RectTextButton (skin.text), modifierStyle (skin.modifier)
{
    setBounds (skin.bounds.toNearestInt());
    setTooltip (skin.toolTip);
    // A button with only an image has no text to be read out, so its tooltip names it for
    // accessibility.
    setTitle (skin.text.isNotEmpty() ? skin.text : skin.toolTip);
    setToggleable (skin.toggleType != Skin::ToggleType::none);

    // Only the text dims while the button is disabled.
    alphaEnabled = alphaDisabled = 1.0f;

    setStateImage (buttonNormal, skin.imageNormal, skin.imageBounds, false, skin.opacityNormal);
    setStateImage (buttonOver, skin.imageOver, skin.imageBounds, false, skin.opacityOver);
    setStateImage (buttonDown, skin.imageDown, skin.imageBounds, false, skin.opacityDown);
    addLabels (skin);
    addShapes (skin);
}

void QB7RectTextBtn::addLabels (const RectTextButtonSkin& skin)
{
    // One label serves all the looks; the lambda changes only its colour before copying it into
    // each.
    RectButtonLabel label;
    label.text = skin.text;
    label.font = skin.font.withHeight (skin.fontSize);
    // The fallback keeps the text on the face: a button of 80 by 30 leaves 74 by 24, inset by 3 on
    // each side.
    label.bounds = skin.boundsLabel.isEmpty() ? skin.boundsBtn.reduced (faceInset) : skin.boundsLabel;
    label.useDropshadow = true;
    label.dropshadowColor = juce::Colour (0x80000000);
    label.dropshadowRadius = 5;

    const auto add = [&] (ButtonState state, bool mouseOver, juce::Colour colour)
    {
        label.colour = colour;
        getLook (state, mouseOver).label = label;
    };

    add (buttonNormal, false, skin.fontColor);
    add (buttonNormal, true, skin.fontColorNormalOver);
    add (buttonOver, false, skin.fontColorOver);
    add (buttonDown, false, skin.fontColorDown);
    add (buttonDown, true, skin.fontColorDownOver);
}

void QB7RectTextBtn::addShapes (const RectTextButtonSkin& skin)
{
    const auto face = skin.boundsBtn.reduced (faceInset), middle = skin.boundsBtn.reduced (middleInset);
    // Rounded to a whole number: a face 24 high gives 2.64, so bands of 3.
    const auto band = (float) juce::roundToInt (face.getHeight() * edgeBandProportion);

    const auto raised = [&] (juce::Colour faceColour, juce::Colour ringColour) -> std::vector<RectButtonShape>
    {
        // From back to front: black base, face, highlight along the top, shadow along the bottom,
        // and the ring over their edges.
        return { makeShape (skin.boundsBtn, juce::Colours::black, skin.radius_outside),
                 makeShape (face, faceColour, skin.radius_face),
                 makeShape (face.withHeight (band), skin.topHighlightClr, skin.radius_face, skin.topHighlightOpacity),
                 makeShape (face.withTop (face.getBottom() - band), skin.btmShadowClr, skin.radius_face,
                            skin.btmShadowOpacity),
                 makeShape (middle, ringColour, skin.radius_middle, 1.0f, RectButtonShape::Type::rectLine) };
    };

    const auto pressed = [&] (juce::Colour faceColour, juce::Colour ringColour) -> std::vector<RectButtonShape>
    {
        // Pressed in, the button loses its bands: the ring colour fills the whole area and the
        // face covers all but a rim 2.5 wide.
        return { makeShape (skin.boundsBtn, ringColour, skin.radius_outside),
                 makeShape (middle, faceColour, skin.radius_middle) };
    };

    getLook (buttonNormal).shapes = raised (skin.clrBtnFace, skin.clrBtnMiddle);
    getLook (buttonOver).shapes = raised (skin.clrBtnFaceOver, skin.clrBtnMiddleOver);
    getLook (buttonDown).shapes = pressed (skin.clrBtnFaceDown, skin.clrBtnMiddleDown);
    // Only a conspicuous toggle gets shapes of its own for down with the mouse over; the others
    // copy the buttonDown shapes, which must therefore be set first.
    getLook (buttonDown, true).shapes = skin.toggleType == Skin::ToggleType::conspicuous
                                            ? pressed (skin.clrBtnFaceDownOver, skin.clrBtnMiddleDownOver)
                                            : getLook (buttonDown).shapes;
}

void QB7RectTextBtn::showRecord (const ParamValue& record)
{
    // Any value but zero means on. No notification is sent, or showing the device's state would
    // look like a click and be reported back to it.
    setToggleState (! juce::exactlyEqual (record.value, 0.0f), juce::dontSendNotification);
}

void QB7RectTextBtn::paint (juce::Graphics& g)
{
    RectTextButton::paint (g);

    if (modifierAttached)
        OnOffStyle::draw (g, modifierStyle, modifierEnabled);
}

bool QB7RectTextBtn::keyPressed (const juce::KeyPress& key)
{
    if (! isEnabled())
        return false;

    if (key.isKeyCode (juce::KeyPress::returnKey))
    {
        // triggerClick() posts the click as a message, so clicked() runs after this method has
        // returned.
        triggerClick();
        return true;
    }

    return ParameterGestures::handleModifierKey (*this, key);
}

void QB7RectTextBtn::focusGained (FocusChangeType cause)
{
    ParameterGestures::handleFocusGained (*this, cause);
    RectTextButton::focusGained (cause);
}

void QB7RectTextBtn::clicked (const juce::ModifierKeys& keys)
{
    if (! isEnabled())
        return;

    // The toggle state is left alone here. A popup click asks for the modifier editor only if the
    // button allows it and a modifier is attached; otherwise it asks for the context menu.
    if (! keys.isPopupMenu())
        setChangeCode (PARAM_CHANGE_CODE::toggled);
    else if (contextEditsModifier && modifierAttached)
        setChangeCode (PARAM_CHANGE_CODE::editModifier);
    else
        setChangeCode (PARAM_CHANGE_CODE::contextMenu);
}

} // namespace qb7
