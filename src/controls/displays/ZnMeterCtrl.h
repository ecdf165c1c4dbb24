#pragma once

#include "widgets/RectStyle.h"
#include "widgets/displays/KVSMeter.h"
#include "widgets/text/KVSLabelComponent.h"
#include "widgets/text/KVSLine.h"
#include "widgets/text/KVSValueReadout.h"

namespace qb7
{

/** The template of one meter style. A part that the style lacks has empty bounds. */
struct ZnMeterSkin
{
    juce::Rectangle<int> bounds;
    ReadoutSkin readout;
    ShadowStyle slotMeter;
    MeterSkin meter;
    WidgetSkin label;
    LineSkin lineIndicator;
};

/** A live level as a bar in a slot, with an optional readout and caption. The page owns it; message thread only. */
class ZnMeterCtrl final : public juce::Component,
                          public KVSEffectParam_Impl,
                          public KVSResizableComponent,
                          private juce::ChangeListener
{
public:
    explicit ZnMeterCtrl (const ZnMeterSkin&);

    /** Sets the scale of a decibel meter and empties the bar. */
    void setDecibelRange (float minimumDb, float maximumDb);

    /** A decibel meter takes a linear level and shows its own text; a linear one takes 0 to 1 and shows this text. */
    void setMeterValue (float value, const juce::String& text = {});

    float getProportion() const { return bar->getProportion(); }
    juce::String getReadoutText() const { return readout->getText(); }

    void showRecord (const ParamValue& record) override { setMeterValue (record.value); }

    /** An empty bar and no text: a level in dB would read as a value. The level shown last is forgotten. */
    void showNoValue() override;
    void setControlValue (int value, uint16_t position, const juce::String& text) override;
    void nameChanged() override;

    /** While the levels can't be believed, shows no level, marked as waiting: the last one, frozen, would pass for
        live. Once they can, it shows the last reading again, or the one that came meanwhile, so that every level
        display of the view shows the same state on the same tick, whichever of their readings comes first. What
        forgets the level (showNoValue(), as for another sound) leaves it waiting for its next reading.
    */
    void levelsKnownChanged (bool known) override;

    /** The bar, clear of the caption above or below it. */
    juce::Rectangle<int> getWaitingMarkArea() const override { return bar->getBounds(); }

    void paint (juce::Graphics&) override;
    void focusGained (FocusChangeType) override;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    /** The last reading, kept while the levels wait. */
    struct Level
    {
        float value;
        juce::String text;
    };

    ShadowStyle slotStyle;
    float lowestDb = 0.0f, highestDb = 0.0f;
    std::optional<Level> lastLevel;
    std::unique_ptr<KVSValueReadout> readout;
    std::unique_ptr<KVSMeter> bar;
    std::unique_ptr<KVSLabelComponent> label;
    std::unique_ptr<KVSLine> line;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZnMeterCtrl)
};

/** Resets the template and, given a skin and an element, fills it. */
void loadMeterCtrlSkin (const SkinManager*, const juce::XmlElement*, ZnMeterSkin&);

std::unique_ptr<ZnMeterCtrl> createMeterCtrlFromSkin (const ZnMeterSkin&);

} // namespace qb7
