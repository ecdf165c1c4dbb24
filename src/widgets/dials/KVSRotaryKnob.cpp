/*
 * Turns the mouse and keys into change codes for a rotary knob and draws its pointer from one
 * stored angle. A drag moves the pointer at once and then announces the change, while typed values
 * and switch presses are only announced, and the pointer follows when a value is shown from
 * outside. Proportions are not stored but derived from the angle and its two limits, so both
 * directions of the conversion must use the same limits. The readout, caption and switch are
 * optional children and may be null.
 */
#include "widgets/dials/KVSRotaryKnob.h"

#include "widgets/ParameterGestures.h"

namespace qb7
{

namespace
{
    // At the normal rate the initial sweep of 270 degrees, 4.71 radians, takes about 565 pixels;
    // the fine rate needs fifteen times as many.
    constexpr float normalRadiansPerPixel = 1.5f / 180.0f, fineRadiansPerPixel = 0.1f / 180.0f;

    /** This near to the centre the mouse has no useful direction. */
    constexpr int deadRadius = 5;

    using Constants = juce::MathConstants<float>;

    /** A pointer turns about the middle of its SVG canvas, not of its ink. */
    juce::Rectangle<float> getCanvas (const juce::Drawable& drawing)
    {
        const auto* svg = dynamic_cast<const juce::DrawableComposite*> (&drawing);
        return svg != nullptr ? svg->getBoundingBox().getBoundingBox() : drawing.getDrawableBounds();
    }
} // namespace

KVSRotaryKnob::KVSRotaryKnob() { setWantsKeyboardFocus (true); }

KVSRotaryKnob::~KVSRotaryKnob() = default;

void KVSRotaryKnob::setSweepAngle (float degrees)
{
    // 270 degrees gives limits of -135 and 135. The angle itself stays as it is, and getProportion
    // clamps it to the new limits.
    maxAngle = juce::degreesToRadians (std::clamp (degrees, 0.0f, 360.0f) / 2.0f);
    minAngle = -maxAngle;
}

void KVSRotaryKnob::setAngle (float radians) { angle = radians; }

float KVSRotaryKnob::getProportion() const
{
    // A sweep of 0 makes both limits equal; the test avoids dividing by zero then. With limits of
    // -135 and 135 degrees, an angle of 0 gives 0.5.
    return maxAngle > minAngle ? std::clamp ((angle - minAngle) / (maxAngle - minAngle), 0.0f, 1.0f) : 0.0f;
}

void KVSRotaryKnob::setProportion (float proportion)
{
    // With the initial limits 0.25 gives -135 + 0.25 * 270 = -67.5 degrees.
    const auto target = minAngle + (maxAngle - minAngle) * limitProportion (proportion);

    if (! juce::exactlyEqual (target, angle))
    {
        setAngle (target);
        repaint();
    }
}

void KVSRotaryKnob::showDeviceValue (float proportion, const juce::String& text)
{
    // An answer to an earlier step of a drag would otherwise pull the pointer back from under the
    // mouse.
    if (modifierEnabled || ! (dragging || holdPosition))
        setProportion (proportion);

    setValueText (text);
}

void KVSRotaryKnob::setValueText (const juce::String& text)
{
    // The knob is both the control to disable and the owner of the tooltip. A change of state here
    // also runs enablementChanged.
    followValueText (text, *this, *this);

    if (valueReadout != nullptr)
        valueReadout->setText (text);

    updateTitle();
}

//==============================================================================
void KVSRotaryKnob::createValueReadoutFromSkin (const KnobFieldSkin& skin)
{
    valueReadout = createValueField (skin);
    valueReadout->addChangeListener (this);
    addChildComponent (*valueReadout);
    // Gives the new readout the editability and opacity that were set before it existed.
    enablementChanged();
}

void KVSRotaryKnob::setCaptionLabel (std::unique_ptr<KVSLabelComponent> label)
{
    captionLabel = std::move (label);

    if (captionLabel != nullptr)
    {
        captionLabel->useAlpha = false; // dimmed with the whole knob; twice would make it unreadable
        // Clicks on the caption arrive in this knob's mouseDown, which tells them apart by their
        // eventComponent.
        captionLabel->addMouseListener (this, true);
        addAndMakeVisible (*captionLabel);
    }
}

void KVSRotaryKnob::setSwitchButton (std::unique_ptr<KVSDrawableButton> button)
{
    switchButton = std::move (button);

    if (switchButton != nullptr)
    {
        switchButton->addListener (this);
        addAndMakeVisible (*switchButton);
    }
}

void KVSRotaryKnob::setValueEntryEnabled (bool shouldBeEnabled)
{
    valueEntryEnabled = shouldBeEnabled;
    enablementChanged();
}

void KVSRotaryKnob::setReadoutAlpha (float alpha)
{
    // Until the first call this is empty, and enablementChanged leaves the readout's own opacity
    // alone.
    readoutAlpha = alpha;
    enablementChanged();
}

// Returns false if nothing can be typed, so that keyPressed leaves the Return key to the parent.
bool KVSRotaryKnob::showReadoutEditor()
{
    if (valueReadout == nullptr || ! valueEntryEnabled)
        return false;

    valueReadout->setVisible (true);
    valueReadout->showEditor();
    return true;
}

void KVSRotaryKnob::changeListenerCallback (juce::ChangeBroadcaster*)
{
    const auto code = valueReadout->getChangeCode();

    // Other codes from the readout stop here and don't reach the knob's own listeners.
    if (code == PARAM_CHANGE_CODE::clicked || code == PARAM_CHANGE_CODE::valueTyped)
        setChangeCode (code);
}

// Unlike setValueText this bypasses followValueText, so typed text that begins with the prefix
// does not disable the knob.
void KVSRotaryKnob::showTypedText (const juce::String& text)
{
    if (valueReadout != nullptr)
        valueReadout->setText (text);

    updateTitle();
}

void KVSRotaryKnob::buttonClicked (juce::Button*) { setChangeCode (PARAM_CHANGE_CODE::switchClicked); }

//==============================================================================
void KVSRotaryKnob::setControlPosition (uint16_t position) { setProportion (controlPositionToProportion (position)); }

void KVSRotaryKnob::setControlValue (int, uint16_t position, const juce::String& text)
{
    showDeviceValue (controlPositionToProportion (position), text);
}

uint16_t KVSRotaryKnob::getControlValue() const { return proportionToControlValue (*this, getProportion()); }

float KVSRotaryKnob::getRequestedValue() const
{
    return valueReadout != nullptr ? valueReadout->getRequestedValue() : 0.0f;
}

void KVSRotaryKnob::setSwitchValue (uint16_t value)
{
    // With a notification, showing the device's state would come back through buttonClicked as if
    // the user had pressed the switch.
    if (switchButton != nullptr)
        switchButton->setToggleState (value != 0, juce::dontSendNotification);
}

uint16_t KVSRotaryKnob::getSwitchValue() const { return switchButton != nullptr && switchButton->getToggleState(); }

bool KVSRotaryKnob::isEditorShown() const { return valueReadout != nullptr && valueReadout->isEditorShown(); }

void KVSRotaryKnob::hideEditor()
{
    if (valueReadout != nullptr)
        valueReadout->hideEditor();
}

void KVSRotaryKnob::updateTitle()
{
    // The readout's text wins over the stored one; without a readout valueText keeps what it had.
    if (valueReadout != nullptr)
        valueText = valueReadout->getText();

    KVSEffectParam::updateTitle();
}

void KVSRotaryKnob::nameChanged()
{
    if (captionLabel != nullptr)
        captionLabel->setText (shortName, juce::dontSendNotification);
}

void KVSRotaryKnob::unitsChanged()
{
    if (valueReadout != nullptr)
        copyUnitsToReadout (*this, *valueReadout);

    repaint();
}

void KVSRotaryKnob::rangeChanged()
{
    if (valueReadout != nullptr)
        copyRangeToReadout (*this, *valueReadout);
}

void KVSRotaryKnob::enabledChanged()
{
    if (valueReadout != nullptr)
        copyParamEnabledToReadout (*this, *valueReadout);
}

void KVSRotaryKnob::modifierEnabledChanged()
{
    updateTitle();
    repaint();
}

void KVSRotaryKnob::modifierAttachedChanged() { modifierEnabledChanged(); }

//==============================================================================
juce::AffineTransform KVSRotaryKnob::getPointerTransform (juce::Rectangle<float> picture) const
{
    // A missing picture has no size, and the scaling below would divide by zero.
    if (picture.isEmpty())
        return {};

    // The order matters: the rotation centre is in the picture's own coordinates, so turning comes
    // before scaling and moving. A 200 by 200 picture for a 50 by 50 area turns about (100, 100),
    // shrinks to a quarter and then moves into place.
    return juce::AffineTransform::rotation (angle, picture.getWidth() / 2.0f, picture.getHeight() / 2.0f)
        .scaled (pointerArea.getWidth() / picture.getWidth(), pointerArea.getHeight() / picture.getHeight())
        .translated (pointerArea.getPosition());
}

void KVSRotaryKnob::paint (juce::Graphics& g)
{
    const bool showPointer = isEnabled() || ! hidePointerWhenDisabled;

    g.fillAll (backgroundColour);
    g.drawImage (backgroundImage, backgroundImageBounds);

    if (modifierAttached)
    {
        g.drawImage (modifierEnabled ? modifierImageOn : modifierImageOff, modifierImageBounds.toFloat());

        if (showPointer)
            g.drawImageTransformed (modifierPointerImage,
                                    getPointerTransform (modifierPointerImage.getBounds().toFloat()));
    }
    else
    {
        if (backgroundDrawable != nullptr)
            backgroundDrawable->drawWithin (g, backgroundDrawableArea, juce::RectanglePlacement::stretchToFit,
                                            getAlpha());

        if (showPointer && pointerDrawable != nullptr)
            pointerDrawable->draw (g, getAlpha(), getPointerTransform (getCanvas (*pointerDrawable)));
    }

    g.drawImage (overlayImage, overlayImageBounds);
}

void KVSRotaryKnob::mouseDown (const juce::MouseEvent& e)
{
    if (! isEnabled() || ParameterGestures::handleContextClick (*this, e))
        return;

    if (e.eventComponent != this)
    {
        ParameterGestures::handleCaptionClick (*this, e);
    }
    else if (ParameterGestures::isDefaultValueClick (*this, e))
    {
        setChangeCode (PARAM_CHANGE_CODE::resetToDefault);
    }
    else if (e.getNumberOfClicks() > 1)
    {
        showReadoutEditor();
    }
    else if (pointerArea.contains (e.position))
    {
        dragging = true;
        dragStart = e.getPosition();
        dragStartAngle = angle;
    }
}

float KVSRotaryKnob::getLinearDragAngle (const juce::MouseEvent& e) const
{
    const auto moved = e.getPosition() - dragStart;
    const auto sensitivity = fineModifiers.matches (e.mods) ? fineRadiansPerPixel : normalRadiansPerPixel;
    // y grows downwards, so moving up adds: 30 pixels right and 10 up make 40, at the normal rate
    // 0.33 radians or about 19 degrees.
    return dragStartAngle + sensitivity * (float) (moved.x - moved.y);
}

float KVSRotaryKnob::getCircularDragAngle (const juce::MouseEvent& e) const
{
    const auto fromCentre = e.getPosition() - getLocalBounds().getCentre();

    // Compares squares to save the root. Returning the present angle makes mouseDrag see no
    // change.
    if (fromCentre.getDistanceSquaredFromOrigin() <= deadRadius * deadRadius)
        return angle;

    // Of the equivalent angles take the nearest, so that passing six o'clock does not jump to the other end.
    const auto direction = std::atan2 ((float) fromCentre.x, (float) -fromCentre.y);
    // From 130 degrees, a mouse direction of -170 becomes 190, which mouseDrag clamps to 135
    // rather than to -135.
    return direction + Constants::twoPi * std::round ((dragStartAngle - direction) / Constants::twoPi);
}

void KVSRotaryKnob::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging || ! isEnabled() || ! paramEnabled)
        return;

    // The inequality works as an exclusive or: the modifier keys swap whichever mode is set, even
    // in the middle of a drag.
    const bool circular = (dragMode == DragMode::circular) != modeSwapModifiers.matches (e.mods);
    const auto target = std::clamp (circular ? getCircularDragAngle (e) : getLinearDragAngle (e), minAngle, maxAngle);

    if (juce::exactlyEqual (target, angle))
        return;

    setAngle (target);
    // Each step starts from the last, so changing the mode or the sensitivity during a drag causes
    // no jump from movement already used. At an end stop the anchor stays, and a linear drag must
    // come back past it before the pointer moves.
    dragStart = e.getPosition();
    dragStartAngle = angle;
    // Sent after the angle is set, so that whoever reacts reads the new proportion.
    setChangeCode (PARAM_CHANGE_CODE::valueChanged);
    repaint();
}

void KVSRotaryKnob::mouseUp (const juce::MouseEvent&)
{
    // Clears the flag first, so isHeldByHand is already false when handReleased runs. A release
    // without a drag does nothing.
    if (std::exchange (dragging, false))
        handReleased();
}

void KVSRotaryKnob::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (isEnabled())
        ParameterGestures::handleWheel (*this, e, wheel);

    Component::mouseWheelMove (e, wheel);
}

bool KVSRotaryKnob::keyPressed (const juce::KeyPress& key)
{
    if (! isEnabled())
        return false;

    if (ParameterGestures::handleStepKey (*this, key) || ParameterGestures::handleModifierKey (*this, key))
        return true;

    if (key.isKeyCode (juce::KeyPress::returnKey))
        return showReadoutEditor();

    if ((key.isKeyCode ('g') || key.isKeyCode ('G')) && switchButton != nullptr)
    {
        // The click happens in a later message and comes back through buttonClicked, just like one
        // with the mouse.
        switchButton->triggerClick();
        return true;
    }

    return false;
}

void KVSRotaryKnob::focusGained (FocusChangeType cause) { ParameterGestures::handleFocusGained (*this, cause); }

void KVSRotaryKnob::enablementChanged()
{
    if (valueReadout != nullptr)
    {
        // Both conditions are joined here, so this must run again whenever either changes.
        valueReadout->editable = valueEntryEnabled && isEnabled();

        // A disabled knob dims as a whole, so the readout must not dim a second time.
        if (readoutAlpha)
            valueReadout->setAlpha (isEnabled() ? *readoutAlpha : alphaEnabled);
    }

    // The opacity covers the children too, which is why the caption and the readout must not dim
    // themselves.
    setAlpha (ParameterGestures::getEnablementAlpha (*this, *this));
    repaint();
}

std::unique_ptr<juce::AccessibilityHandler> KVSRotaryKnob::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::slider);
}

} // namespace qb7
