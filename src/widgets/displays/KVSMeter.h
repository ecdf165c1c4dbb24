#pragma once

#include "base/Juce.h"

namespace qb7
{

enum class MeterType
{
    linear = 0,    ///< fed through setProportion(); the others through valueToProportion()
    gain = 1,      ///< an amplitude, with the skin's zones
    vu = 2,        ///< a power, clipping from 0 dB
    vuInternal = 3 ///< a power, warning from 0 dB and clipping from +12 dB
};

/** What a meter's Widget element says. */
struct MeterSkin
{
    juce::String name;
    juce::Rectangle<int> bounds;
    bool horizontal = false;
    juce::Colour colourOn, colourOff, colourOnPreClip, colourOffPreClip, colourOnClip, colourOffClip;
    float preclipAt = 0.0f, clipAt = 0.0f; ///< where the zones begin, as proportions of the bar
    MeterType type = MeterType::linear;
};

/** A bar that fills from the left or from the bottom, through a normal, a pre-clip and a clip zone. */
class KVSMeter : public juce::Component
{
public:
    explicit KVSMeter (const MeterSkin&);

    MeterType getType() const { return skin.type; }
    float getProportion() const { return proportion; }

    /** Limits the value to 0..1; NaN empties the bar. */
    void setProportion (float);

    /** Shows a linear level on a decibel scale, and returns its decibels, limited to that scale. */
    float valueToProportion (float level, float minimumDb, float maximumDb);

    void paint (juce::Graphics&) override;

private:
    void setZones (float preclipAt, float clipAt);
    juce::Rectangle<int> getAreaFrom (float start) const;
    juce::Rectangle<int> getLitArea() const;

    MeterSkin skin;
    float proportion = 0.0f;
};

/** Resets the record and, given an element, fills it. */
void loadMeterSkin (const juce::XmlElement*, MeterSkin&);

std::unique_ptr<KVSMeter> createMeterFromSkin (const MeterSkin&);

} // namespace qb7
