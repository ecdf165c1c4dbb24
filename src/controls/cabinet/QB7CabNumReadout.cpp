/*
 * Combines a caption and a number field into one control for the cabinet slot. The device's
 * records count from 0 and the field from 1, so a record is raised by one when shown, while typed
 * numbers leave as typed. Changes in the field arrive through a change listener, and presses on
 * the caption through a mouse listener; both end as change codes for the page.
 */
#include "controls/cabinet/QB7CabNumReadout.h"

#include "base/Text.h"
#include "device/ops/QB7DeviceManager.h"
#include "skin/SkinValues.h"
#include "widgets/ParameterGestures.h"

namespace qb7
{

QB7CabNumReadout::QB7CabNumReadout (const CabNumReadoutSkin& skin, const ControlContext& context)
    : device (context.device),
      label (createLabelFromSkin (skin.label)),
      readout (createReadoutFromSkin (skin.readout))
{
    setWantsKeyboardFocus (true);
    setBounds (skin.bounds);

    // Makes presses on the caption, and on any child inside it, arrive at this component's
    // mouseDown().
    label->addMouseListener (this, true);
    addAndMakeVisible (*label);

    // Only digits can be typed, at most four, so neither a sign nor a decimal point gets in.
    readout->setInputRestrictions (4, "0123456789");
    readout->numberCheck = { .enabled = true, .allowDecimalPoint = false };
    readout->addChangeListener (this);
    addAndMakeVisible (*readout);
}

// The listener is removed while the field still exists; members are destroyed only after this
// body.
QB7CabNumReadout::~QB7CabNumReadout() { readout->removeChangeListener (this); }

void QB7CabNumReadout::refreshCabinet()
{
    if (const auto bank = getValidBank())
    {
        const bool isLumiris = device.getNameListEntry (*bank, getCabSlot()).type == CabIrType::lumiris;
        // Tooltip and background are set in both cases, so the mark disappears when an ordinary
        // cabinet follows a Lumiris one.
        label->setTooltip (isLumiris ? juce::String (u8"Lumiris\u2122 IR") : juce::String());
        label->setBackgroundDrawableVisible (isLumiris);
    }
}

void QB7CabNumReadout::showRecord (const ParamValue& record)
{
    // A record of 0 is shown as "1".
    readout->setText (juce::String (record.intValue + 1));
    updateTitle();
}

// This is the number in the field, counted from 1, and not the record's intValue.
uint16_t QB7CabNumReadout::getControlValue() const { return (uint16_t) readInteger (readout->getText()); }

// Not the shown text: a poll may replace that before the page has heard of the typed one.
float QB7CabNumReadout::getRequestedValue() const { return readout->getRequestedValue(); }

void QB7CabNumReadout::changeListenerCallback (juce::ChangeBroadcaster*)
{
    const auto code = readout->getChangeCode();

    // Other codes from the field are dropped, so the page hears only of clicks and finished
    // entries.
    if (code == PARAM_CHANGE_CODE::clicked || code == PARAM_CHANGE_CODE::valueTyped)
        setChangeCode (code);
}

void QB7CabNumReadout::mouseDown (const juce::MouseEvent&)
{
    if (isEnabled())
        setChangeCode (PARAM_CHANGE_CODE::toggled);
}

void QB7CabNumReadout::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (isEnabled())
        ParameterGestures::handleWheel (*this, e, wheel);

    // The label's events come twice: because this listens to it, and passed up like any child's.
    if (e.eventComponent == this)
        Component::mouseWheelMove (e, wheel);
}

bool QB7CabNumReadout::keyPressed (const juce::KeyPress& key)
{
    const bool isReturn = key.isKeyCode (juce::KeyPress::returnKey);

    if (isReturn && key.getModifiers().isShiftDown())
    {
        setChangeCode (PARAM_CHANGE_CODE::toggled);
        return true;
    }

    // Returning false leaves the key to the parent component.
    if (! isEnabled())
        return false;

    if (isReturn)
        readout->showEditor();

    return ParameterGestures::handleStepKey (*this, key, ParameterGestures::StepKeys::allArrows);
}

void QB7CabNumReadout::focusGained (FocusChangeType cause) { ParameterGestures::handleFocusGained (*this, cause); }

//==============================================================================
void loadCabNumReadoutSkin (const SkinManager* document, const juce::XmlElement* element, CabNumReadoutSkin& skin)
{
    // Caption and field are read from child widgets named "label" and "readout", each by its own
    // loader.
    skin.bounds = SkinAttributes (element).getRectangle ("bounds");
    loadLabelSkin (document, findSkinWidget (element, "label"), skin.label);
    loadReadoutSkin (document, findSkinWidget (element, "readout"), skin.readout);
}

std::unique_ptr<QB7CabNumReadout> createCabNumReadoutFromSkin (const CabNumReadoutSkin& skin,
                                                               const ControlContext& context)
{
    return std::make_unique<QB7CabNumReadout> (skin, context);
}

} // namespace qb7
