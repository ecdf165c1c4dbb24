/*
 * Combines a switch button and a caption into one parameter control. A left click flips the
 * switch, whose onClick reports the change code; values from the device come in through
 * showRecord() and set the switch silently. Both children forward their mouse events to this
 * component, which handles context and caption clicks. The keyboard focus stays here as well, so
 * Return is passed to the switch by hand.
 */
#include "controls/switches/ZnToggleCtrl.h"

#include "skin/SkinValues.h"
#include "widgets/ParameterGestures.h"

namespace qb7
{

void loadToggleSkin (const SkinManager* document, const juce::XmlElement* element, ZnToggleSkin& skin)
{
    skin = {};
    skin.bounds = SkinAttributes (element).getRectangle ("bounds");
    loadImageButtonSkin (document, findSkinWidget (element, "svgButton"), skin.switchButton);
    loadLabelSkin (document, findSkinWidget (element, "label"), skin.label);
    OnOffStyle::load (findSkinWidget (element, "modifier"), skin.modifier);
}

std::unique_ptr<ZnToggleCtrl> createToggleFromSkin (const ZnToggleSkin& skin)
{
    return std::make_unique<ZnToggleCtrl> (skin);
}

//==============================================================================
ZnToggleCtrl::ZnToggleCtrl (const ZnToggleSkin& skin)
    : modifierStyle (skin.modifier),
      switchButton (createImageButtonFromSkin (skin.switchButton)),
      label (createLabelFromSkin (skin.label))
{
    setBounds (skin.bounds);
    setWantsKeyboardFocus (true);

    // Right clicks are left to mouseDown(), which hears them as a listener on the switch.
    switchButton->rightClickEnabled = false;
    // The switch flips before onClick runs, so getEdit() already gives the new state when the
    // change is reported.
    switchButton->setClickingTogglesState (true);
    switchButton->setWantsKeyboardFocus (false);
    switchButton->setColour (juce::DrawableButton::backgroundColourId, {});
    switchButton->setColour (juce::DrawableButton::backgroundOnColourId, {});
    switchButton->onClick = [this] { setChangeCode (PARAM_CHANGE_CODE::toggled); };
    switchButton->addMouseListener (this, false);
    addAndMakeVisible (*switchButton);

    label->addMouseListener (this, true);
    addAndMakeVisible (*label);
}

void ZnToggleCtrl::showRecord (const ParamValue& record)
{
    setControlValue (record.intValue, record.intValue != 0, record.text);
}

void ZnToggleCtrl::setControlValue (int value, uint16_t, const juce::String&)
{
    // Without a notification, so that a value from the device does not come back as a user's
    // click.
    switchButton->setToggleState (value != 0, juce::dontSendNotification);
    updateTitle();
}

void ZnToggleCtrl::updateTitle()
{
    // The title says On or Off whatever the device calls the two states.
    const juce::ScopedValueSetter<juce::String> state (valueText, isButtonOn() ? "On" : "Off");
    // The base class runs while valueText holds the replacement; the setter restores the old text
    // on return.
    KVSEffectParam::updateTitle();
}

void ZnToggleCtrl::nameChanged() { label->setText (shortName, juce::dontSendNotification); }

void ZnToggleCtrl::enabledChanged()
{
    switchButton->setParamEnabled (paramEnabled);
    switchButton->leftClickEnabled = paramEnabled;
}

void ZnToggleCtrl::modifierEnabledChanged()
{
    updateTitle();
    repaint();
}

void ZnToggleCtrl::paint (juce::Graphics& g)
{
    if (modifierAttached)
        OnOffStyle::draw (g, modifierStyle, modifierEnabled);
}

void ZnToggleCtrl::mouseDown (const juce::MouseEvent& e)
{
    // The context click is tried first, for switch and caption alike; what remains matters only on
    // the caption, as the switch handles its own left clicks.
    if (! isEnabled() || ! paramEnabled || ParameterGestures::handleContextClick (*this, e))
        return;

    if (e.eventComponent == label.get())
        ParameterGestures::handleCaptionClick (*this, e);
}

bool ZnToggleCtrl::keyPressed (const juce::KeyPress& key)
{
    if (! isEnabled())
        return false;

    // Return still goes on to the page.
    if (key.isKeyCode (juce::KeyPress::returnKey) && paramEnabled)
        switchButton->triggerClick();

    return ParameterGestures::handleModifierKey (*this, key);
}

void ZnToggleCtrl::focusGained (FocusChangeType cause) { ParameterGestures::handleFocusGained (*this, cause); }

void ZnToggleCtrl::enablementChanged() { setAlpha (ParameterGestures::getEnablementAlpha (*this, *this)); }

std::unique_ptr<juce::AccessibilityHandler> ZnToggleCtrl::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::toggleButton);
}

} // namespace qb7
