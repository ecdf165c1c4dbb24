/*
 * Draws a two-state switch with texts and flips it on a click or key press. Unlike
 * KVSPaintedButton it changes its own state at once in flip() and then reports the change. `on` is
 * the state as drawn, and `invert` relates it to the parameter's value in both directions. The
 * mouse methods keep `hover` and `pressed`, which affect nothing but text colours.
 */
#include "widgets/buttons/KVSToggleButton.h"

#include "widgets/ParameterGestures.h"

namespace qb7
{

// Undoes the mapping in setControlValue(). With `invert`, a value of 1 is drawn as off, and off
// reads back as 1.
uint16_t KVSToggleButton::getControlValue() const { return on != invert ? 1 : 0; }
float KVSToggleButton::getRequestedValue() const { return getControlValue(); }
void KVSToggleButton::modifierEnabledChanged() { repaint(); }
void KVSToggleButton::modifierAttachedChanged() { repaint(); }

void KVSToggleButton::setControlValue (int value, uint16_t, const juce::String&)
{
    const auto shouldBeOn = (value != 0) != invert;

    if (std::exchange (on, shouldBeOn) != shouldBeOn)
        repaint();
}

bool KVSToggleButton::isEventFromControl (const juce::MouseEvent& event)
{
    // The event may come from another component, while both rectangles are in this one's
    // coordinates.
    const auto position = event.getEventRelativeTo (this).getPosition();
    return stateRect.contains (position) || modifierRect.contains (position);
}

void KVSToggleButton::nameChanged()
{
    // The first text shows the name, so `texts` must not be empty.
    texts.front().text = shortName;
    repaint();
}

void KVSToggleButton::flip()
{
    // Changed before the report, so that a listener reading getControlValue() gets the new value.
    on = ! on;
    repaint();
    setChangeCode (PARAM_CHANGE_CODE::toggled);
}

void KVSToggleButton::setMouseState (bool& flag, bool newValue)
{
    flag = newValue;

    // colourOf() reads the flags just for such texts; without one there is nothing to redraw.
    if (std::any_of (texts.begin(), texts.end(), [] (const auto& style) { return style.useStateColours; }))
        repaint();
}

void KVSToggleButton::mouseEnter (const juce::MouseEvent&) { setMouseState (hover, true); }
void KVSToggleButton::mouseExit (const juce::MouseEvent&) { setMouseState (hover, false); }
void KVSToggleButton::mouseUp (const juce::MouseEvent&) { setMouseState (pressed, false); }

void KVSToggleButton::mouseDown (const juce::MouseEvent& event)
{
    // If the left button is down, leftButton alone decides. Otherwise rightButton is needed, and a
    // middle click counts only if both flags are set.
    const auto counts =
        event.mods.isLeftButtonDown() ? leftButton : rightButton && (leftButton || event.mods.isRightButtonDown());

    if (! paramEnabled || ! counts)
        return;

    // Set before the next test, so a disabled switch can still show its pressed colour.
    setMouseState (pressed, true);

    if (! isEnabled() || ! inputEnabled)
        return;

    // The order gives each click one meaning. On macOS a Ctrl-click is a popup click, so it does
    // not flip the switch.
    if (ParameterGestures::isDefaultValueClick (*this, event))
    {
        setChangeCode (PARAM_CHANGE_CODE::resetToDefault);
    }
    else if (event.mods.isPopupMenu())
    {
        // Unlike the other controls, a toggle has no context menu.
        if (modifierAttached)
            setChangeCode (PARAM_CHANGE_CODE::editModifier);
    }
    else if (isEventFromControl (event))
    {
        flip();
    }
}

bool KVSToggleButton::keyPressed (const juce::KeyPress& key)
{
    using Key = juce::KeyPress;

    if (! isEnabled() || ! inputEnabled)
        return false;

    // Up works only while off and Down only while on; Space and Return flip either way.
    const auto switches = (arrowKeys && key.isKeyCode (on ? Key::downKey : Key::upKey))
                          || (spaceKey && key.isKeyCode (Key::spaceKey))
                          || (returnKey && key.isKeyCode (Key::returnKey));

    if (! switches)
        return ParameterGestures::handleModifierKey (*this, key);

    flip();
    return true;
}

void KVSToggleButton::focusGained (FocusChangeType cause) { ParameterGestures::handleFocusGained (*this, cause); }

void KVSToggleButton::enablementChanged()
{
    if (alphaFollowsEnablement)
        setAlpha (ParameterGestures::getEnablementAlpha (*this, *this));
}

juce::Colour KVSToggleButton::colourOf (const TextStyle& style) const
{
    if (! style.useStateColours)
        return style.colour;

    // Pressed beats hover, and hover hides the on colour.
    return pressed ? style.downColour : hover ? style.overColour : on ? style.onColour : style.normalColour;
}

void KVSToggleButton::paint (juce::Graphics& g)
{
    if (backgroundShown)
    {
        g.setColour (backgroundColour);
        g.fillRoundedRectangle (getLocalBounds().toFloat(), 8.0f);
    }

    if (inputEnabled)
    {
        // Images are drawn at the current opacity, so a translucent background colour would
        // otherwise fade them.
        g.setOpacity (1.0f);

        if (modifierAttached)
            g.drawImage (modifierEnabled ? modifierOnImage : modifierOffImage, modifierRect.toFloat());

        g.drawImage (on ? onImage : offImage, stateRect.toFloat());
    }

    for (const auto& style : texts)
    {
        g.setFont (style.font.withHeight (style.fontSize));
        g.setColour (colourOf (style));
        // Allows two lines and, at a minimum scale of 1, no squeezing of the letters.
        g.drawFittedText (style.text, style.bounds, style.justification, 2, 1.0f);
    }
}

} // namespace qb7
