/*
 * Builds a level meter from its template and moves a raw level into the bar and the readout. The
 * loader fills the template part by part, and the constructor creates the child widgets from it. A
 * reading enters through setMeterValue(), which keeps a copy in lastLevel before drawing it.
 * levelsKnownChanged() shows that copy again after a wait, while showNoValue() drops it. Clicks
 * and typed text on the readout are passed on as this control's own change code.
 */
#include "controls/displays/ZnMeterCtrl.h"

#include "skin/SkinValues.h"
#include "widgets/ParameterGestures.h"

namespace qb7
{

void loadMeterCtrlSkin (const SkinManager* document, const juce::XmlElement* element, ZnMeterSkin& skin)
{
    skin = {};
    skin.bounds = SkinAttributes (element).getRectangle ("bounds");
    loadReadoutSkin (document, findSkinWidget (element, "readout"), skin.readout);
    loadShadowStyle (findSkinWidget (element, "slotMeter"), skin.slotMeter);
    loadMeterSkin (findSkinWidget (element, "meter"), skin.meter);
    loadLabelSkin (document, findSkinWidget (element, "label"), skin.label);
    loadLineSkin (document, findSkinWidget (element, "lineIndicator"), skin.lineIndicator);
}

std::unique_ptr<ZnMeterCtrl> createMeterCtrlFromSkin (const ZnMeterSkin& skin)
{
    return std::make_unique<ZnMeterCtrl> (skin);
}

//==============================================================================
ZnMeterCtrl::ZnMeterCtrl (const ZnMeterSkin& skin)
    : slotStyle (skin.slotMeter),
      readout (createReadoutFromSkin (skin.readout)),
      bar (createMeterFromSkin (skin.meter)),
      label (createLabelFromSkin (skin.label)),
      line (createLineFromSkin (skin.lineIndicator))
{
    setBounds (skin.bounds);
    readout->editable = false;
    readout->addChangeListener (this);
    line->setInterceptsMouseClicks (false, false);

    addAndMakeVisible (*readout);
    addAndMakeVisible (*bar);
    addAndMakeVisible (*label);
    addAndMakeVisible (*line);
}

// Both limits start at 0, so a decibel meter needs this call before its first reading.
void ZnMeterCtrl::setDecibelRange (float minimumDb, float maximumDb)
{
    lowestDb = minimumDb;
    highestDb = maximumDb;

    // Level 0 is drawn against the new limits. lastLevel is not touched, because this is no
    // reading.
    if (bar->getType() != MeterType::linear)
        bar->valueToProportion (0.0f, lowestDb, highestDb);
}

void ZnMeterCtrl::setMeterValue (float value, const juce::String& text)
{
    lastLevel = Level { value, text };

    if (bar->getType() == MeterType::linear)
    {
        bar->setProportion (value);
        // showRecord() passes no text, so a linear meter fed by records has an empty readout.
        readout->setText (text);
    }
    else
    {
        readout->setText (
            juce::String::formatted ("%.1f dB", (double) bar->valueToProportion (value, lowestDb, highestDb)));
    }
}

void ZnMeterCtrl::showNoValue()
{
    lastLevel.reset();
    bar->setProportion (0.0f);
    readout->setText ({});
}

void ZnMeterCtrl::levelsKnownChanged (bool known)
{
    // The copy is taken before awaitValue() and put back after it, so the reading outlives
    // whatever the wait clears.
    const auto kept = lastLevel;

    if (! known)
    {
        awaitValue();
        lastLevel = kept;
    }
    else if (kept && getWaiting() == Waiting::forValue)
    {
        // Reached only while still waiting and with a reading kept; after showNoValue() there is
        // none, and the wait goes on.
        setMeterValue (kept->value, kept->text);
        valueArrived();
    }
}

void ZnMeterCtrl::setControlValue (int, uint16_t, const juce::String& text) { readout->setText (text); }

void ZnMeterCtrl::nameChanged() { label->setText (shortName, juce::dontSendNotification); }

void ZnMeterCtrl::paint (juce::Graphics& g) { paintShadowStyle (g, slotStyle); }

void ZnMeterCtrl::focusGained (FocusChangeType cause) { ParameterGestures::handleFocusGained (*this, cause); }

void ZnMeterCtrl::changeListenerCallback (juce::ChangeBroadcaster*)
{
    const auto code = readout->getChangeCode();

    // Other codes of the readout stop here and reach no listener of the meter.
    if (code == PARAM_CHANGE_CODE::clicked || code == PARAM_CHANGE_CODE::valueTyped)
        setChangeCode (code);
}

} // namespace qb7
