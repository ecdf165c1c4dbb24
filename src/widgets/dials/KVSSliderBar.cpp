/*
 * Joins a name label and a slider with editable text into a control for one parameter. What the
 * user does to the slider comes out through its callbacks as change codes or handReleased(), while
 * clicks, the wheel and keys reach the bar's own handlers, which hand them to ParameterGestures.
 * Values from outside enter through showDeviceValue() or setProportion(), which translate a
 * proportion into the slider's own range.
 */
#include "widgets/dials/KVSSliderBar.h"

#include "base/Prompts.h"
#include "widgets/ParameterGestures.h"

namespace qb7
{

// `skin` must stay the first member declared: the label and the slider are both built from this
// copy, not from the argument.
KVSSliderBar::KVSSliderBar (const SliderSkin& skinToUse)
    : Component (skinToUse.name), skin (skinToUse), nameLabel (createLabelFromSkin (skin.label))
{
    setWantsKeyboardFocus (true);
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
    setBounds (skin.bounds);

    // Clicks on the name fall through to the bar, so mouseDown() sees them as its own.
    nameLabel->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (*nameLabel);

    slider.onValueChange = [this] { setChangeCode (PARAM_CHANGE_CODE::valueChanged); };
    slider.onDragEnd = [this] { handReleased(); };
    slider.onValueTextEntered = [this] { setChangeCode (PARAM_CHANGE_CODE::valueTyped); };
    // Listening to the slider and its children brings presses on the track and on the value text
    // to mouseDown() as well.
    slider.addMouseListener (this, true);
    addAndMakeVisible (slider);
}

KVSSliderBar::~KVSSliderBar() = default;

float KVSSliderBar::getProportion() const
{
    return (float) ((slider.getValue() - slider.getMinimum()) / slider.getRange().getLength());
}

void KVSSliderBar::setProportion (float proportion)
{
    // The inverse of getProportion(): on a slider from 0 to 10, 0.25 becomes 2.5.
    slider.setDisplayValue (slider.getMinimum() + slider.getRange().getLength() * limitProportion (proportion));
}

void KVSSliderBar::showDeviceValue (float proportion, const juce::String& text)
{
    // An answer that arrives during a drag would pull the bar from under the user's hand.
    if (! isDragging())
        setProportion (proportion);

    followValueText (text, *this, *this);
    slider.setDisplayText (text);
    valueText = text;
    updateTitle();
}

void KVSSliderBar::setTrackColour (juce::Colour colour)
{
    skin.trackColour = skin.borderColour = colour;
    repaint();
}

void KVSSliderBar::setFillDirection (FillDirection direction)
{
    skin.fillDirection = direction;
    slider.repaint();
}

void KVSSliderBar::setControlPosition (uint16_t position) { setProportion (controlPositionToProportion (position)); }

void KVSSliderBar::setControlValue (int, uint16_t position, const juce::String& text)
{
    showDeviceValue (controlPositionToProportion (position), text);
}

uint16_t KVSSliderBar::getControlValue() const
{
    // Rounded, since a cast alone would turn a float just below a whole number into the step
    // beneath it.
    return (uint16_t) juce::roundToInt (getProportion() * (float) maxControlValue);
}

bool KVSSliderBar::isEditorShown() const { return slider.isBeingEdited(); }

// `true` discards what has been typed so far.
void KVSSliderBar::hideEditor() { slider.hideTextBox (true); }

void KVSSliderBar::nameChanged() { nameLabel->setText (shortName, juce::dontSendNotification); }

// With this flag set, the text editor opens on the bare number, without its units.
void KVSSliderBar::unitsChanged() { slider.hasUnits = units.isNotEmpty(); }

void KVSSliderBar::modifierEnabledChanged()
{
    updateTitle();
    repaint();
}

void KVSSliderBar::modifierAttachedChanged() { modifierEnabledChanged(); }

void KVSSliderBar::setTooltip (const juce::String& text)
{
    SettableTooltipClient::setTooltip (text);
    slider.setTooltip (text);

    // JUCE asks just the component under the mouse for its tip, so the text box needs its own
    // copy.
    if (auto* box = slider.getTextBox())
        box->setTooltip (text);
}

void KVSSliderBar::paint (juce::Graphics& g)
{
    if (modifierAttached)
        OnOffStyle::draw (g, skin.modifier, modifierEnabled);
}

void KVSSliderBar::mouseDown (const juce::MouseEvent& e)
{
    if (! isEnabled() || ParameterGestures::handleContextClick (*this, e))
        return;

    // The first click of a double click on the text has opened its editor.
    if (e.getNumberOfClicks() > 1)
        juce::MessageManager::callAsync (whileAlive (*this, [this] { hideEditor(); }));

    ParameterGestures::handleCaptionClick (*this, e);
}

void KVSSliderBar::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The slider passes its wheel events up, so the copies that the bar gets as its listener are repeats.
    if (e.eventComponent != this)
        return;

    if (isEnabled())
        ParameterGestures::handleWheel (*this, e, wheel);

    // Passed on even when the bar is disabled, so that a scrolling parent still moves.
    Component::mouseWheelMove (e, wheel);
}

bool KVSSliderBar::keyPressed (const juce::KeyPress& key)
{
    if (! isEnabled())
        return false;

    if (key.isKeyCode (juce::KeyPress::returnKey))
    {
        slider.showTextBox();
        return false;
    }

    return ParameterGestures::handleStepKey (*this, key, ParameterGestures::StepKeys::allArrows)
           || ParameterGestures::handleModifierKey (*this, key);
}

void KVSSliderBar::focusGained (FocusChangeType cause) { ParameterGestures::handleFocusGained (*this, cause); }

std::unique_ptr<juce::AccessibilityHandler> KVSSliderBar::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::slider);
}

std::unique_ptr<KVSSliderBar> createSliderBar (const SliderSkin& skin) { return std::make_unique<KVSSliderBar> (skin); }

} // namespace qb7
