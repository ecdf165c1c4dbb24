/*
 * Builds a layered button from a skin's XML and decides which layers show at each moment. The
 * factory sets the bounds first, then sorts the layers into looks, and last reads the master label
 * and derives the title. At run time chooseLook is asked separately for shapes, images and text,
 * so one painting may combine parts of different looks. The accessible title and the place of the
 * waiting mark rest on the same choice of text as the painting, which keeps the three in step.
 */
#include "widgets/buttons/RectTextButton.h"

#include "skin/SkinDrawing.h"
#include "skin/SkinManager.h"
#include "skin/SkinValues.h"

namespace qb7
{

namespace
{
using State = juce::Button::ButtonState;

bool hasShapes (const RectButtonState& look) { return ! look.shapes.empty(); }
bool hasImages (const RectButtonState& look) { return ! look.images.empty(); }
bool hasText (const RectButtonState& look) { return look.label.text.isNotEmpty(); }

/** The state that a layer names, or else all three. */
std::vector<State> readStates (const SkinAttributes& keys)
{
    const auto index =
        juce::StringArray { "buttonNormal", "buttonOver", "buttonDown" }.indexOf (keys.getText ("btnState"), true);
    // In the order of the names above, since the index found there is used here. A missing or
    // unknown name gives -1 and thus all three.
    const std::vector all { State::buttonNormal, State::buttonOver, State::buttonDown };

    return index >= 0 ? std::vector { all[(size_t) index] } : all;
}

RectButtonShape readShape (const SkinAttributes& keys)
{
    // In the order of RectButtonShape::Type.
    const juce::StringArray types {
        "rect_fill", "rect_line", "rect_path", "ellipse_fill", "ellipse_line", "down_arrow"
    };

    RectButtonShape shape;
    shape.bounds = keys.getRectangleFloat ("bounds");
    shape.mouseOver = keys.getBool ("mouseOver");
    shape.colour = keys.getColour ("color");
    shape.opacity = keys.getFloat ("opacity", 1.0f);
    shape.radius = keys.getFloat ("radius");
    shape.lineThickness = keys.getFloat ("lineThickness");
    // An unknown type gives -1, which becomes 0 and so rect_fill. strokedPath has no name in the
    // list, so a skin cannot ask for one.
    shape.type = (RectButtonShape::Type) std::max (0, types.indexOf (keys.getText ("type"), true));
    return shape;
}

RectButtonLabel readPlainLabel (const SkinManager& document, const SkinAttributes& keys, juce::Rectangle<float> whole)
{
    const auto bounds = keys.getRectangleFloat ("bounds");

    RectButtonLabel label;
    label.text = keys.getText ("text");
    // A label without bounds of its own takes the whole button, which also lets setText see a
    // hovered or disabled variant as placed.
    label.bounds = bounds.isEmpty() ? whole : bounds;
    label.colour = keys.getColour ("color");
    label.justification = keys.getJustification ("textJustify");
    label.font = document.getFont (keys.getText ("font"), keys.getFloat ("fontSize", 12.0f));
    return label;
}

RectButtonLabel readStateLabel (const SkinManager& document, const SkinAttributes& keys, juce::Rectangle<float> whole)
{
    auto label = readPlainLabel (document, keys, whole);
    label.useDropshadow = keys.getBool ("useDropshadow");
    label.dropshadowRadius = keys.getInt ("dropshadowRadius");
    label.dropshadowColor = keys.getColour ("dropshadowColor", label.dropshadowColor);
    label.dropshadowOffset = keys.getRectangle ("dropshadowOffset").getPosition();
    return label;
}

void addLayer (RectTextButton& button, const SkinManager& document, const juce::XmlElement& layer)
{
    const SkinAttributes keys { &layer };
    const auto whole = button.getLocalBounds().toFloat();
    const auto mouseOver = keys.getBool ("mouseOver");
    const auto& tag = layer.getTagName();

    // Handled apart, with an early return: readStates does not know this name and would put the
    // layer into all three ordinary states. There is one disabled look without a hovered variant,
    // so `mouseOver` does not count.
    if (keys.getText ("btnState").equalsIgnoreCase ("buttonDisabled"))
    {
        auto& look = button.getDisabledLook();

        if (tag.equalsIgnoreCase ("shape"))
            look.shapes.push_back (readShape (keys));
        else if (tag.equalsIgnoreCase ("label"))
            look.label = readStateLabel (document, keys, whole);

        return;
    }

    // Shapes and images pile up in document order, while a later label replaces an earlier one. A
    // layer that names no state is added to all three, and `mouseOver` makes no difference for
    // buttonOver, which has a single look.
    for (auto state : readStates (keys))
    {
        if (tag.equalsIgnoreCase ("shape"))
            button.addStateLayer (state, readShape (keys));
        else if (tag.equalsIgnoreCase ("label"))
            button.getLook (state, mouseOver).label = readStateLabel (document, keys, whole);
        else if (tag.equalsIgnoreCase ("image"))
            button.setStateImage (state, keys.getDrawable (document, "image"),
                                  keys.getRectangleFloat ("imageBounds", whole), mouseOver,
                                  keys.getFloat ("opacityNormal", 1.0f));
    }
}
} // namespace

std::unique_ptr<RectTextButton> createRectTextButtonFromWidget (const SkinManager* document,
                                                                const juce::XmlElement* element)
{
    if (document == nullptr || element == nullptr)
        return nullptr;

    const SkinAttributes keys { element };
    auto button = std::make_unique<RectTextButton> (keys.getText ("name"));
    // Has to come before the layers, whose missing bounds are filled in from the button's size.
    button->setBounds (keys.getRectangleFloat ("bounds").toNearestInt());
    button->setTooltip (keys.getText ("toolTip"));
    button->setDescription (
        keys.getText (keys.has ("accessibility_description") ? "accessibility_description" : "toolTip"));
    button->setToggleable (keys.getBool ("isToggle"));

    for (auto* layer : element->getChildIterator())
        addLayer (*button, *document, *layer);

    if (auto* master = element->getChildByName ("master_label"))
        button->masterLabel = readPlainLabel (*document, master, button->getLocalBounds().toFloat());

    // Asked once the layers and the master label are in place, as either may supply the text.
    const auto text = button->getShownText();
    button->setTitle (text.isNotEmpty() ? text : keys.getText ("toolTip"));
    return button;
}

//==============================================================================
RectTextButton::RectTextButton (const juce::String& nameOfComponent) : juce::Button (nameOfComponent) {}

RectButtonState& RectTextButton::getLook (ButtonState state, bool mouseOver) noexcept
{
    if (state == buttonOver)
        return overLook;

    if (state == buttonDown)
        return mouseOver ? downHoverLook : downLook;

    return mouseOver ? normalHoverLook : normalLook;
}

void RectTextButton::addStateLayer (ButtonState state, const RectButtonShape& shape)
{
    getLook (state, shape.mouseOver).shapes.push_back (shape);
}

void RectTextButton::setStateImage (ButtonState state, const juce::Drawable* drawable, juce::Rectangle<float> bounds,
                                    bool mouseOver, float opacity)
{
    if (drawable != nullptr)
        getLook (state, mouseOver).images.push_back ({ drawable->createCopy(), bounds, opacity });
}

void RectTextButton::setStateText (ButtonState state, const juce::String& newText)
{
    setLabelText (getLook (state).label, newText);
}

void RectTextButton::setText (const juce::String& newText)
{
    for (auto* look : { &normalLook, &overLook, &downLook })
        setLabelText (look->label, newText);

    // A hovered or disabled variant that was never given a place would hide the label that it falls back to: a
    // disabled button would show an empty box.
    for (auto* look : { &normalHoverLook, &downHoverLook, &disabledLook })
        if (! look->label.bounds.isEmpty())
            setLabelText (look->label, newText);
}

void RectTextButton::setMasterLabelText (const juce::String& newText) { setLabelText (masterLabel, newText); }

void RectTextButton::setLabelText (RectButtonLabel& label, const juce::String& newText)
{
    // The exchange stores the new text and hands back the old one, so setting the same text again
    // causes no repaint.
    if (std::exchange (label.text, newText) != newText)
    {
        showTextAsTitle();
        repaint();
    }
}

juce::String RectTextButton::getShownText() const
{
    return masterLabel.text.isNotEmpty() ? masterLabel.text : chooseLook (hasText).label.text;
}

void RectTextButton::showTextAsTitle()
{
    // An empty text leaves the title alone, which keeps the tooltip that the factory may have put
    // there.
    if (const auto shown = getShownText(); shown.isNotEmpty())
        setTitle (shown);
}

void RectTextButton::SetBtnClickedChangeCode (PARAM_CHANGE_CODE code)
{
    onClick = [this, code]
    {
        if (code != PARAM_CHANGE_CODE::cancelled)
            setChangeCode (code);
    };
}

// The alpha is chosen at the moment of the change, so the disabled look needs its shapes before
// the button is disabled.
void RectTextButton::enablementChanged()
{
    // A look of its own for being disabled is drawn as it stands, not dimmed.
    setAlpha (isEnabled() || hasShapes (disabledLook) ? alphaEnabled : alphaDisabled);
    juce::Button::enablementChanged();
}

// Points into this button, not to a copy: paintButton compares the address to find the label that
// makes room for the mark. Null when there is no text to show.
const RectButtonLabel* RectTextButton::findShownName() const
{
    if (masterLabel.text.isNotEmpty())
        return &masterLabel;

    const auto& label = chooseLook (hasText).label;
    return label.text.isNotEmpty() ? &label : nullptr;
}

/** The name and the mark side by side, centred together where the name alone would be; a name too long for both gives
    way, as a fitted text does.
*/
std::pair<juce::Rectangle<float>, juce::Rectangle<float>>
RectTextButton::placeNameBeforeMark (const RectButtonLabel& label) const
{
    // `inset` equals the side margin that RectButtonLabel::paint takes off, so widening the name
    // by it below leaves nameWidth for the text, up to rounding. Say the bounds run from 0 to 100,
    // the name is 40 wide and the mark 12: the centred row of 55 starts at 22.5, the name gets
    // 17.5 to 67.5 and the mark 65.5 to 77.5. A name of 200 is held to 75.
    constexpr float gap = 3.0f, inset = 5.0f;
    const auto area = label.bounds.reduced (inset, 0.0f);
    const auto nameWidth = std::min (juce::GlyphArrangement::getStringWidth (label.font, label.text),
                                     area.getWidth() - gap - waitingMarkWidth);
    const auto both = nameWidth + gap + waitingMarkWidth;
    auto row = area.withSizeKeepingCentre (both, area.getHeight());

    if (label.justification.testFlags (juce::Justification::left))
        row.setX (area.getX());
    else if (label.justification.testFlags (juce::Justification::right))
        row.setX (area.getRight() - both);

    const auto name = row.removeFromLeft (nameWidth).expanded (inset, 0.0f);
    row.removeFromLeft (gap);
    return { name.withY (label.bounds.getY()).withHeight (label.bounds.getHeight()), row };
}

juce::Rectangle<int> RectTextButton::getWaitingMarkArea() const
{
    if (const auto* name = findShownName())
        return placeNameBeforeMark (*name).second.getSmallestIntegerContainer();

    return KVSEffectParam::getWaitingMarkArea();
}

// Picks the look for one kind of content, which the predicate tests. The look returned at the end
// may still lack that content, and then nothing of the kind is drawn.
const RectButtonState& RectTextButton::chooseLook (bool (*hasContent) (const RectButtonState&)) const
{
    if (! isEnabled() && hasContent (disabledLook))
        return disabledLook;

    // isDown is asked first because JUCE's isOver is true for a pressed button as well. A push
    // button does not fall back: a state without content shows none.
    if (! isToggleable())
        return isDown() ? downLook : isOver() ? overLook : normalLook;

    const auto on = getToggleState();

    // If a toggle is on, hovered and has shapes only in downLook, both looks tried here are empty
    // and the plain down look is used.
    if (isOver())
        for (auto* look : { on ? &downHoverLook : &normalHoverLook, &overLook })
            if (hasContent (*look))
                return *look;

    return on ? downLook : normalLook;
}

bool RectTextButton::showsFocusMark() const
{
    // A button given the look-and-feel's outline is marked by that alone.
    return isFocusMarked && hasKeyboardFocus (false) && ! hasFocusOutline();
}

void RectTextButton::focusGained (FocusChangeType cause)
{
    isFocusMarked = cause != focusChangedByMouseClick;
    juce::Button::focusGained (cause);
    repaint();
}

void RectTextButton::focusLost (FocusChangeType cause)
{
    isFocusMarked = false;
    juce::Button::focusLost (cause);
    repaint();
}

bool RectTextButton::keyPressed (const juce::KeyPress& key)
{
    // The comparison with spaceKey fails while a modifier is held, so Shift+Space goes on to the
    // base class. Returning true keeps the key from travelling further up.
    if (isEnabled() && isFocusMarked && hasKeyboardFocus (false) && key == juce::KeyPress::spaceKey)
    {
        triggerClick();
        return true;
    }

    return juce::Button::keyPressed (key);
}

void RectTextButton::paintButton (juce::Graphics& g, bool, bool)
{
    for (const auto& shape : chooseLook (hasShapes).shapes)
        shape.paint (g);

    // What the disabled look does not replace is dimmed, pictures as text, or a button of a picture alone would look
    // live while it takes no click.
    const auto imageAlpha = isEnabled() || hasImages (disabledLook) ? 1.0f : 0.5f;

    // The bounds are tested but the drawable is not: setStateImage keeps null out, and code that
    // adds images through getLook must do the same.
    for (const auto& image : chooseLook (hasImages).images)
        if (! image.bounds.isEmpty())
            image.drawable->drawWithin (g, image.bounds, juce::RectanglePlacement::stretchToFit,
                                        image.opacity * imageAlpha);

    const auto textAlpha = isEnabled() || hasText (disabledLook) ? 1.0f : 0.5f;

    for (const auto* label : { &chooseLook (hasText).label, static_cast<const RectButtonLabel*> (&masterLabel) })
    {
        if (label == findShownName() && getWaiting() == Waiting::forValue)
        {
            // Changed in a copy, so the label still has its full bounds once the value arrives.
            auto shortened = *label;
            shortened.bounds = placeNameBeforeMark (*label).first;
            shortened.paint (g, textAlpha, getAlpha());
        }
        else
        {
            label->paint (g, textAlpha, getAlpha());
        }
    }

    // Hovering or toggling can bring up another look's text without a call of setLabelText, so the
    // title is brought up to date here as well.
    showTextAsTitle();

    if (showsFocusMark())
        paintFocusMark (g, getLocalBounds().toFloat(), 4.0f);
}

} // namespace qb7
