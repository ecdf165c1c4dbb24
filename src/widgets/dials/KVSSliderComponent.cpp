/*
 * Turns pointer positions into a proportion and a proportion into a thumb position, and draws the
 * fader around it. Presses on the track and on the thumb meet in handleTrackClick(), drags go
 * straight to followPointer(), and both end in setValueFromPosition(), which moves the thumb
 * before a change is reported. Device answers come in through showDeviceValue() and leave a held
 * thumb alone. The optional readout reports typed values through changeListenerCallback(). Until
 * createThumbButton() has made a thumb, clicks on the track change nothing.
 */
#include "widgets/dials/KVSSliderComponent.h"

#include "base/Text.h"
#include "widgets/ParameterGestures.h"

namespace qb7
{

/** A fader's thumb, which hands its presses and drags to the fader. */
class KVSSliderButton final : public juce::DrawableButton
{
public:
    explicit KVSSliderButton (KVSSliderComponent& fader) : DrawableButton ("GridSlider", ImageStretched), owner (fader)
    {
        // With the focus it would keep Return from the fader.
        setWantsKeyboardFocus (false);
    }

    void mouseDown (const juce::MouseEvent& e) override
    {
        DrawableButton::mouseDown (e);

        // The event is converted because the fader compares it with rectangles in its own
        // coordinates.
        if (isEnabled())
            owner.handleTrackClick (e.getEventRelativeTo (&owner));
    }

    void mouseDrag (const juce::MouseEvent& e) override
    {
        // A hand that trembles in a context click or a double click is not moving the fader.
        if (! isEnabled() || e.mods.isPopupMenu() || (e.getNumberOfClicks() > 1 && ! owner.dragging))
            return;

        // Set before the first move is reported, so that a device answer to that move already
        // finds the thumb held. Once it is set, the click count no longer matters.
        owner.dragging = true;
        DrawableButton::mouseDrag (e);
        owner.followPointer (e.getEventRelativeTo (&owner));
    }

    void mouseUp (const juce::MouseEvent& e) override
    {
        DrawableButton::mouseUp (e);

        // Clears the flag and tells whether there was a drag, so a plain click does not count as a
        // release. A fader disabled in mid-drag skips the last move but still reports the release.
        if (std::exchange (owner.dragging, false))
        {
            if (isEnabled())
                owner.followPointer (e.getEventRelativeTo (&owner));

            owner.handReleased();
        }
    }

private:
    KVSSliderComponent& owner;
};

//==============================================================================
KVSSliderComponent::KVSSliderComponent() : Component ("Slider")
{
    setWantsKeyboardFocus (true);
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
}

KVSSliderComponent::~KVSSliderComponent() = default;

void KVSSliderComponent::createThumbButton()
{
    // The old thumb goes first, so that clearing `thumbImage` and calling this again leaves the
    // fader without one.
    thumb.reset();

    if (thumbImage == nullptr)
        return;

    thumb = std::make_unique<KVSSliderButton> (*this);
    // The order is normal, hover, pressed, disabled: hovering has no drawing of its own, and a
    // disabled thumb looks like a normal one.
    thumb->setImages (thumbImage, nullptr, thumbPressedImage, thumbImage);
    // The size and the coordinate across the travel come from here; setProportion() later changes
    // just the one along it.
    thumb->setBounds (thumbRect);
    addAndMakeVisible (*thumb);
}

void KVSSliderComponent::createValueReadoutFromSkin (const KnobFieldSkin& skin)
{
    readout = createValueField (skin);
    readout->addChangeListener (this);
    // Not addAndMakeVisible(), which would show a field that createValueField() has hidden for
    // `fieldHide`.
    addChildComponent (*readout);
}

juce::Component* KVSSliderComponent::getThumb() const { return thumb.get(); }

void KVSSliderComponent::setLabelBackgroundColour (juce::Colour colour)
{
    if (std::exchange (labelBackgroundColour, colour) != colour)
        repaint();
}

//==============================================================================
void KVSSliderComponent::setProportion (float newProportion)
{
    // The exchange stores the limited value and yields the old one, so an unchanged proportion
    // costs no repaint.
    if (! juce::exactlyEqual (std::exchange (proportion, limitProportion (newProportion)),
                              limitProportion (newProportion)))
        repaint();

    if (thumb == nullptr)
        return;

    const auto distance = proportion * (float) (travelMax - travelMin);

    // A vertical thumb rises as the value grows, so its distance is taken from the far end. With a
    // travel from 10 to 110 and a proportion of 0.25 the distance is 25: the top edge goes to 85,
    // or the left edge of a horizontal thumb to 35.
    thumb->setTopLeftPosition (vertical ? thumb->getPosition().withY (juce::roundToInt ((float) travelMax - distance))
                                        : thumb->getPosition().withX (juce::roundToInt ((float) travelMin + distance)));
}

bool KVSSliderComponent::setValueFromPosition (int coordinate)
{
    if (! paramEnabled || thumb == nullptr)
        return false;

    const auto before = thumb->getPosition();
    // Half the thumb is taken off to get from its centre to its edge. With a vertical thumb 20
    // high and a travel from 10 to 110, coordinate 95 gives edge 85 and (110 - 85) / 100 = 0.25.
    const int edge = coordinate - (vertical ? thumb->getHeight() : thumb->getWidth()) / 2;
    const int travel = travelMax - travelMin;

    // An empty travel gives 0 instead of a division by zero; setProportion() limits a pointer
    // beyond either end.
    setProportion (travel > 0 ? (float) (vertical ? travelMax - edge : edge - travelMin) / (float) travel : 0.0f);
    // Whole pixels decide, so a pointer that moves on past the end of the travel reports no
    // further changes.
    return thumb->getPosition() != before;
}

void KVSSliderComponent::showDeviceValue (float newProportion, const juce::String& text)
{
    if (! dragging && ! holdPosition)
        setProportion (newProportion);

    if (readout != nullptr)
    {
        // Keeps getRequestedValue() in step with the number on show, not just with what was last
        // typed.
        typedValue = (float) readNumber (text);
        readout->setText (text);
    }

    // Comes after the readout has its new text, because updateTitle() reads the value back from
    // there.
    updateTitle();
}

void KVSSliderComponent::setControlPosition (uint16_t position)
{
    setProportion (controlPositionToProportion (position));
}

void KVSSliderComponent::setControlValue (int, uint16_t position, const juce::String& text)
{
    showDeviceValue (controlPositionToProportion (position), text);
}

// Measured from where the thumb stands, so it has pixel resolution, unlike getProportion(). On a
// travel of 100 pixels, a proportion of 0.254 puts the thumb 25 pixels along and is read here as
// 0.25.
uint16_t KVSSliderComponent::getControlValue() const
{
    const int travel = travelMax - travelMin;

    if (thumb == nullptr || travel < 1)
        return proportionToControlValue (*this, 0.0f);

    const int distance = vertical ? travelMax - thumb->getY() : thumb->getX() - travelMin;
    return proportionToControlValue (*this, limitProportion ((float) distance / (float) travel));
}

bool KVSSliderComponent::isEventFromControl (const juce::MouseEvent& e)
{
    // Just the name's area counts; the event may come from a child, hence the conversion.
    return labelRect.contains (e.getEventRelativeTo (this).getPosition());
}

bool KVSSliderComponent::isEditorShown() const { return readout != nullptr && readout->isEditorShown(); }

void KVSSliderComponent::hideEditor()
{
    if (readout != nullptr)
        readout->hideEditor();
}

void KVSSliderComponent::updateTitle()
{
    // Without a readout, `valueText` stays as it was.
    if (readout != nullptr)
        valueText = readout->getText();

    KVSEffectParam::updateTitle();
}

void KVSSliderComponent::unitsChanged()
{
    const auto size = units.isNotEmpty() ? sizeWithUnits : sizeWithoutUnits;
    // Either size may differ from the current one, so a change of units can resize the whole
    // fader.
    setSize (size.getWidth(), size.getHeight());

    if (readout != nullptr)
        copyUnitsToReadout (*this, *readout);

    repaint();
}

void KVSSliderComponent::rangeChanged()
{
    if (readout != nullptr)
        copyRangeToReadout (*this, *readout);
}

void KVSSliderComponent::enabledChanged()
{
    if (readout != nullptr)
        copyParamEnabledToReadout (*this, *readout);
}

void KVSSliderComponent::modifierEnabledChanged()
{
    updateTitle();
    repaint();
}

void KVSSliderComponent::modifierAttachedChanged() { modifierEnabledChanged(); }

void KVSSliderComponent::showTypedText (const juce::String& text)
{
    readout->setText (text);
    updateTitle();
}

void KVSSliderComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    const auto code = readout->getChangeCode();

    // Stored before the code goes out, so that whoever reacts to it can already fetch the number
    // with getRequestedValue(). Codes other than these two stop here.
    if (code == PARAM_CHANGE_CODE::valueTyped)
        typedValue = readout->getRequestedValue();

    if (code == PARAM_CHANGE_CODE::clicked || code == PARAM_CHANGE_CODE::valueTyped)
        setChangeCode (code);
}

//==============================================================================
juce::Rectangle<float> KVSSliderComponent::getIndicatorArea() const
{
    // Takes fractions of `indicatorRect`, measured from its top left corner.
    const auto part = [this] (float x, float y, float width, float height)
    { return indicatorRect.getProportion (juce::Rectangle (x, y, width, height)); };

    // Puts the two ends in order, whichever side of the centre the value is on: 0.2 with a centre
    // of 0.5 gives 0.2 to 0.5.
    const auto fromCentre = juce::Range<float>::between (proportion, indicatorCenter);

    // The two plain vertical types start at the top: at 0.25 the first covers the top quarter, the
    // inverted one the top three quarters. For 0.2 around 0.5, the vertical centre-out type starts
    // at y = 0.5 and is 0.3 high, so it hangs down from the middle.
    switch (indicatorType)
    {
        case IndicatorType::vertical:            return part (0, 0, 1, proportion);
        case IndicatorType::verticalInverted:    return part (0, 0, 1, 1 - proportion);
        case IndicatorType::horizontal:          return part (0, 0, proportion, 1);
        case IndicatorType::horizontalInverted:  return part (0, 0, 1 - proportion, 1);
        case IndicatorType::horizontalCentreOut: return part (fromCentre.getStart(), 0, fromCentre.getLength(), 1);
        case IndicatorType::verticalCentreOut:   return part (0, 1 - fromCentre.getEnd(), 1, fromCentre.getLength());
    }

    // Reached if `indicatorType` holds a number outside the enum; nothing is filled then.
    return {};
}

void KVSSliderComponent::paint (juce::Graphics& g)
{
    constexpr float labelCornerSize = 4.0f;
    constexpr int maxLabelLines = 2;

    g.setOpacity (getAlpha());
    g.drawImage (backgroundImage, backgroundRect.toFloat());

    if (slotImage != nullptr)
        slotImage->drawWithin (g, slotRect.toFloat(), juce::RectanglePlacement::stretchToFit, getAlpha());

    g.setColour (indicatorColour.withAlpha (isEnabled() ? 1.0f : limitProportion (indicatorDisabledAlpha)));
    g.fillRoundedRectangle (getIndicatorArea(), indicatorRadius);

    // Transparent until setLabelBackgroundColour() is called, so by default this paints nothing
    // visible.
    g.setColour (labelBackgroundColour);
    g.fillRoundedRectangle (labelRect.reduced (1).toFloat(), labelCornerSize);

    // `labelFontHeight` overrides whatever height `labelFont` was given.
    labelFont.setHeight (labelFontHeight);
    g.setFont (labelFont);
    g.setColour (labelColour);
    g.drawFittedText (shortName, labelRect, labelJustification, maxLabelLines, 1.0f);
}

void KVSSliderComponent::resized()
{
    // A size that is already filled in is kept, so later resizing does not alter what
    // unitsChanged() goes back to.
    for (auto* size : { &sizeWithUnits, &sizeWithoutUnits })
        if (size->isEmpty())
            *size = getLocalBounds();
}

void KVSSliderComponent::mouseDown (const juce::MouseEvent& e)
{
    if (isEnabled())
        handleTrackClick (e);
}

// Expects coordinates of the fader, also for presses on the thumb. The first click of a double
// click may move the thumb; the second then asks for the default. A single click outside the
// background and the thumb, such as on the name, does nothing.
void KVSSliderComponent::handleTrackClick (const juce::MouseEvent& e)
{
    if (ParameterGestures::handleContextClick (*this, e))
        return;

    if (e.getNumberOfClicks() > 1)
        setChangeCode (PARAM_CHANGE_CODE::resetToDefault);
    else if (backgroundRect.contains (e.getPosition())
             || (thumb != nullptr && thumb->getBounds().contains (e.getPosition())))
        followPointer (e);
}

void KVSSliderComponent::followPointer (const juce::MouseEvent& e)
{
    if (setValueFromPosition (vertical ? e.y : e.x))
        setChangeCode (PARAM_CHANGE_CODE::valueChanged);
}

void KVSSliderComponent::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (isEnabled())
        ParameterGestures::handleWheel (*this, e, wheel);

    Component::mouseWheelMove (e, wheel);
}

bool KVSSliderComponent::keyPressed (const juce::KeyPress& key)
{
    if (! isEnabled())
        return false;

    if (key.isKeyCode (juce::KeyPress::returnKey) && readout != nullptr)
    {
        // The field may be hidden until it is edited, so it has to be shown before its editor
        // opens.
        readout->setVisible (true);
        readout->showEditor();
        return true;
    }

    return ParameterGestures::handleStepKey (*this, key) || ParameterGestures::handleModifierKey (*this, key);
}

void KVSSliderComponent::focusGained (FocusChangeType cause) { ParameterGestures::handleFocusGained (*this, cause); }

void KVSSliderComponent::enablementChanged()
{
    setAlpha (ParameterGestures::getEnablementAlpha (*this, *this));
    repaint();
}

std::unique_ptr<juce::AccessibilityHandler> KVSSliderComponent::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::slider);
}

} // namespace qb7
