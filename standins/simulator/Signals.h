#pragma once

#include "simulator/UnitState.h"

namespace qb7::sim
{

/** A graph line: values from -1 to 1, over 20 Hz to 20 kHz where it is a frequency response. */
using Curve = std::array<float, 128>;

/** A rough picture of what a block does. Line 0 is its main curve; the amp adds its input EQ (1) and speaker
    impedance (2), the cab its second cabinet (1), and the controllers have LFO A and B (0, 1) and the ADSR (2). */
Curve makeCurve (const UnitState&, int effect, int line);

/** Stands in for the audio: what the meters, the modifiers and the tuner would show at one moment. */
class Signals
{
public:
    Signals (const UnitState&, double seconds, float heldPitch);

    float readMeter (int effect, int parameter) const;

    /** Left and right going in, then left and right coming out, from 0 to 1. */
    std::array<float, 4> readLevels (int effect) const;
    float getCpuLoad() const;

private:
    float getPlayingLevel (double delay = 0) const;
    float readSource (int source) const;
    float readTuner (int parameter) const;

    const UnitState& state;
    const double seconds;
    const float heldPitch;
};

} // namespace qb7::sim
