/*
 * Computes the graphs and live readings of the simulated unit from its parameters and a time in
 * seconds, without processing any audio. makeCurve picks a formula by block and samples it into a
 * curve, while Signals evaluates formulas at the present moment. Both share the functions for LFO,
 * envelope, modifier and compressor, so a moving mark lies on the drawn curve. Values supplies the
 * parameters by symbol, and a simulated strumming pattern drives the level meters.
 */
#include "simulator/Signals.h"

#include "simulator/FactoryContent.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qb7::sim
{

namespace
{
// A curve's full height of 1 stands for 20 dB.
constexpr float pi = std::numbers::pi_v<float>, graphDecibels = 20;

/** Reads a block's current values by symbol. */
struct Values
{
    // Held by reference, so a Values must not outlive the state.
    const UnitState& state;
    int effect;

    // The block is dereferenced unchecked, so the effect must be one that the state has.
    const BlockType& type() const { return *state.findBlock (effect)->type; }
    bool has (const std::string& symbol) const { return type().find (symbol) >= 0; }
    // A missing symbol gives a negative index here, so call has() first where a block may lack it.
    float operator() (const std::string& symbol) const { return state.getValue (effect, type().find (symbol)); }
    std::string text (const std::string& symbol) const { return state.getText (effect, type().find (symbol)); }
};

//==============================================================================
/** The first five are in the order of the catalogue's "eqtype". */
enum class Shape
{
    // Parameter values are cast straight to this type, so the first five can't be reordered on
    // their own.
    peak,
    lowShelf,
    highShelf,
    lowCut,
    highCut,
    bandPass,
    notch
};

// One filter, with its gain in decibels. The default q puts a cut filter at -3 dB at its own
// frequency.
struct Band
{
    Shape shape;
    float hertz, q = 0.707f, gain = 0;

    float decibelsAt (float frequency) const
    {
        const auto r = frequency / hertz;
        // Zero at the centre frequency, and equal at the same distance in octaves either side: r =
        // 2 and r = 0.5 both give 2.25 times q squared.
        const auto detuning = q * q * (r - 1 / r) * (r - 1 / r);
        // The response of a second-order low-pass filter, which both cuts build on.
        const auto lowPass = -10 * std::log10 ((1 - r * r) * (1 - r * r) + r * r / (q * q));

        switch (shape)
        {
            // With 12 dB and a q of 1.4, one octave away leaves 12 / (1 + 8.82), about 1.2 dB.
            case Shape::peak: return gain / (1 + 2 * detuning);
            // Half the gain is reached at the band's frequency. The high shelf is the remainder,
            // so the two add up to the full gain.
            case Shape::lowShelf: return gain / (1 + r * r);
            case Shape::highShelf: return gain - gain / (1 + r * r);
            // Adding 40 dB per decade turns the low-pass response into the matching high-pass one.
            case Shape::lowCut: return lowPass + 40 * std::log10 (r);
            case Shape::highCut: return lowPass;
            case Shape::bandPass: return gain - 10 * std::log10 (1 + detuning);
            // The 0.001 keeps the logarithm finite at the centre, where the notch bottoms out at
            // -30 dB.
            case Shape::notch: return 10 * std::log10 ((detuning + 0.001f) / (1 + detuning));
        }

        // Reached when a cast parameter value matches no shape; the band then has no effect.
        return 0;
    }
};

using Bands = std::vector<Band>;

void addGraphicEq (Bands& bands, const Values& v, const std::string& stem, int count)
{
    // Bands are an octave apart: ten run from 31.25 Hz to 16 kHz, eight from 62.5 Hz to 8 kHz.
    // Symbols count from 1.
    for (int i = 0; i < count; ++i)
        bands.push_back ({ Shape::peak, (count == 10 ? 31.25f : 62.5f) * std::exp2 ((float) i),
                           v.has ("MASTERQ") ? 1.4f * v ("MASTERQ") : 1.4f, v (stem + std::to_string (i + 1)) });
}

Bands listAmpBands (const Values& v, int line)
{
    if (line == 1)
        return { { (Shape) v ("INEQTYPE"), v ("INEQFREQ"), v ("INEQQ"), v ("INEQGAIN") },
                 { Shape::lowCut, v ("HPFREQ") },
                 { Shape::highCut, v ("LPFREQ") } };

    // The gain parameters are fractions of 18 dB, so 0.5 gives 9 dB.
    if (line == 2)
        return { { Shape::peak, v ("SPKRLFREQ"), v ("SPKRLFQ"), 18 * v ("SPKRLFGAIN") },
                 { Shape::highShelf, 2 * v ("SPKRHFREQ"), 1, 18 * v ("SPKRHFGAIN") } };

    Bands bands;
    addGraphicEq (bands, v, "EQ", 8);
    return bands;
}

/** Whatever filters the block has, found by their usual symbols. */
Bands listBands (const Values& v)
{
    // Keyed by the text of the TYPE parameter. A text that isn't listed adds no band.
    static const std::map<std::string, Shape> filterShapes {
        { "Low Pass", Shape::highCut },   { "Band Pass", Shape::bandPass },   { "High Pass", Shape::lowCut },
        { "Low Shelf", Shape::lowShelf }, { "High Shelf", Shape::highShelf }, { "Peaking", Shape::peak },
        { "Notch", Shape::notch },        { "Comb", Shape::notch },           { "Envelope", Shape::bandPass }
    };

    const auto& prefix = v.type().prefix;
    Bands bands;

    for (const auto* symbol : { "LOWCUT", "LOCUT", "HPF", "HPFREQ" })
        if (v.has (symbol))
            bands.push_back ({ Shape::lowCut, v (symbol) });

    for (const auto* symbol : { "HIGHCUT", "HICUT", "LPF", "LPFREQ" })
        if (v.has (symbol))
            bands.push_back ({ Shape::highCut, v (symbol) });

    // A block with FREQ1 must also have Q1 and GAIN1, which are read unchecked. Without a TYPE1
    // the band is a peak.
    for (const std::string n : { "1", "2", "3", "4", "5" })
        if (v.has ("FREQ" + n))
            bands.push_back ({ v.has ("TYPE" + n) ? (Shape) v ("TYPE" + n) : Shape::peak, v ("FREQ" + n), v ("Q" + n),
                               v ("GAIN" + n) });

    // The eighth band identifies a graphic equalizer, since GAIN1 to GAIN5 can also belong to the
    // bands above. EQON, where present, can switch it off.
    for (const std::string stem : { "GAIN", "EQ", "OUTEQ" })
        if (v.has (stem + "8") && (! v.has ("EQON") || v ("EQON") > 0))
            addGraphicEq (bands, v, stem, v.has (stem + "10") ? 10 : 8);

    if (prefix == "FILTER" && filterShapes.contains (v.text ("TYPE")))
        bands.push_back ({ filterShapes.at (v.text ("TYPE")), v ("FREQ"), v ("Q"), v ("GAIN") });

    if (prefix == "COMP")
        bands.push_back ({ (Shape) v ("EQTYPE"), v ("FREQ"), v ("Q"), v ("GAIN") });

    if (prefix == "FUZZ")
        bands.push_back ({ Shape::peak, v ("MIDFREQ"), 0.7f, v ("MID") });

    // CONTROL sweeps the peak from FSTART at 0 to FSTOP at 1.
    if (prefix == "WAH")
        bands.push_back ({ Shape::bandPass, std::lerp (v ("FSTART"), v ("FSTOP"), v ("CONTROL")), v ("Q"), 15 });

    // Draws ORDER + 1 notches, each an octave above the last. A MANUAL of 2 puts the lowest
    // halfway between FMIN and FMAX, and feedback narrows them all.
    if (prefix == "PHASER")
        for (int i = 0; i <= (int) v ("ORDER"); ++i)
            bands.push_back ({ Shape::notch,
                               std::lerp (v ("FMIN"), v ("FMAX"), v ("MANUAL") / 4) * std::exp2 ((float) i),
                               2 + v ("FEEDBACK") });

    return bands;
}

//==============================================================================
/** Samples a function of 0 to 1. */
Curve plot (const std::function<float (float)>& function)
{
    Curve curve;

    // Dividing by size - 1 makes the last point land on exactly 1. Clamping keeps tall responses
    // within the graph.
    for (std::size_t i = 0; i < curve.size(); ++i)
        curve[i] = std::clamp (function ((float) i / (float) (curve.size() - 1)), -1.0f, 1.0f);

    return curve;
}

Curve plotResponse (const Bands& bands)
{
    return plot (
        [&] (float x)
        {
            float decibels = 0;

            // Filters in series multiply, so their decibels add up. The x axis is logarithmic from
            // 20 Hz to 20 kHz, with about 632 Hz in the middle. No bands give a flat line.
            for (const auto& band : bands)
                decibels += band.decibelsAt (20 * std::pow (1000.0f, x));

            return decibels / graphDecibels;
        });
}

// Rounding down keeps the result positive for negative times too: -0.25 gives 0.75. The
// subtraction is done in double so that long running times keep their precision.
float fractionOf (double value) { return (float) (value - std::floor (value)); }

float waveAt (const std::string& wave, double cycles, float duty)
{
    const auto x = fractionOf (cycles);
    // Stretches the part before duty over the first half of the wave and the rest over the second.
    // With a duty of 0.25, x = 0.125 gives phase 0.25, the top of the sine.
    const auto phase = x < duty ? x / duty / 2 : 0.5f + (x - duty) / (1 - duty) / 2;
    const auto sine = std::sin (2 * pi * phase), triangle = std::asin (sine) * 2 / pi;

    if (wave == "TRIANGLE")
        return triangle;
    if (wave == "SQUARE")
        return phase < 0.5f ? 1 : -1;
    // The saws use x and not phase, so duty doesn't bend them.
    if (wave == "SAW UP")
        return 2 * x - 1;
    if (wave == "SAW DOWN")
        return 1 - 2 * x;
    // Eight held steps per cycle. The step number decides the value, so the same moment gives the
    // same result in every call, and using cycles instead of x lets successive cycles differ.
    if (wave == "RANDOM")
        return (float) std::sin (std::floor (cycles * 8) * 91.7);
    // LOG and EXP keep the triangle's ends at -1 and 1 but move its midpoint to 0.5 and -0.5.
    if (wave == "LOG")
        return 1 - (1 - triangle) * (1 - triangle) / 2;
    if (wave == "EXP")
        return (1 + triangle) * (1 + triangle) / 2 - 1;
    if (wave == "TRAPEZOID")
        return std::clamp (2 * triangle, -1.0f, 1.0f);

    // Any other wave name is drawn as a sine.
    return sine;
}

float lfoAt (const Values& v, int output, double cycles)
{
    // Output 0 is the reference, and any other is shifted by the phase in degrees: 90 is a quarter
    // of a cycle.
    return v ("LFO1DEPTH")
           * waveAt (v.text ("LFO1TYPE"), cycles + (output == 0 ? 0 : v ("LFO1PHASE") / 360), v ("LFO1DUTY"));
}

float adsrAt (const Values& v, float x)
{
    // ADSR1SUSTAIN is a duration here; the level that is held comes from ADSR1LEVEL.
    const std::array times { v ("ADSR1ATTACK"), v ("ADSR1DECAY"), v ("ADSR1SUSTAIN"), v ("ADSR1RELEASE") };
    const std::array levels { 0.0f, 1.0f, v ("ADSR1LEVEL"), v ("ADSR1LEVEL"), 0.0f };
    auto time = x * (times[0] + times[1] + times[2] + times[3]);

    // Takes each finished stage off the time. With stages of 1, 1, 2 and 1, x = 0.3 is time 1.5,
    // which leaves 0.5 in the second stage, halfway from 1 to the held level.
    for (std::size_t i = 0; i < times.size(); time -= times[i++])
        if (time <= times[i])
            return std::lerp (levels[i], levels[i + 1], time / times[i]);

    return 0;
}

float modifierAt (const Values& v, float x)
{
    // A SLOPE of 0.5 gives an exponent of 1 and leaves x unchanged. At 0 the exponent is 4, which
    // flattens the middle; at 1 it is a quarter, which steepens it.
    const auto bent =
        0.5f + std::copysign (std::pow (std::abs (2 * x - 1), std::exp2 (2 - 4 * v ("SLOPE"))), x - 0.5f) / 2;
    // Two straight lines that meet at MIDPT when the bent position is 0.5.
    const auto y = bent < 0.5f ? std::lerp (v ("STARTPT"), v ("MIDPT"), 2 * bent)
                               : std::lerp (v ("MIDPT"), v ("ENDPT"), 2 * bent - 1);
    return std::clamp (y * v ("SCALE") + v ("OFFSET"), 0.0f, 1.0f);
}

/** In and out both run from -80 to 0 dB. */
float compressorAt (const Values& v, float x)
{
    // A threshold of -20 dB puts the knee at 0.75. With a ratio of 4, an input of 1 then gives
    // 0.8125, which is -15 dB.
    const auto knee = 1 + v ("THRESH") / 80;
    return x < knee ? x : knee + (x - knee) / v ("RATIO");
}

Curve plotCabinet (const Values& v, int index)
{
    const auto& image = v.state.getCabinetImage (v.state.getCabinetInUse (index));
    const auto n = std::to_string (index + 1);
    // Zooming in shows a quarter of the samples. A delay of 100 moves the response 14 samples to
    // the right.
    const auto samplesShown = v ("ZOOM") > 0 ? 127.0f : 508.0f, samplesPerMillimetre = 0.14f;

    return plot (
        [&] (float x)
        {
            const auto sample = std::lround (x * samplesShown - v ("DELAY" + n) * samplesPerMillimetre);

            // Points before the delayed start are silent. This check must precede the cast to an
            // unsigned offset below.
            if (sample < 0 || isEmptyCabinet (image))
                return 0.0f;

            // The cast restores the sign of the 32-bit sample, and the division brings it to -1 to
            // 1. A level of -20 dB scales it to a tenth.
            return (float) (std::int32_t) readInt (image, cabinetSamplesOffset + 4 * (std::size_t) sample) / 0x1p31f
                   * std::pow (10.0f, v ("LEVEL" + n) / 20);
        });
}
} // namespace

Curve makeCurve (const UnitState& state, int effectId, int line)
{
    const Values v { state, effectId };
    const auto& prefix = v.type().prefix;

    // Stretches 0 to 1 over the full height of -1 to 1, as the envelope and compressor graphs also
    // do.
    if (effect::isModifier (effectId))
        return plot ([&] (float x) { return 2 * modifierAt (v, x) - 1; });

    if (effectId == effect::controllers)
        return plot ([&] (float x) { return line < 2 ? lfoAt (v, line, 2 * x) : 2 * adsrAt (v, x) - 1; });

    if (effectId == effect::cab)
        return plotCabinet (v, line % 2);

    // Other lines of this block fall through to its filter response.
    if (prefix == "COMP" && line == 0)
        return plot ([&] (float x) { return 2 * compressorAt (v, x) - 1; });

    if (prefix == "TREMOLO")
        return plot ([&] (float x) { return v ("DEPTH") * waveAt (v.text ("LFOTYPE"), 2 * x, v ("DUTY")); });

    return plotResponse (effectId == effect::amp ? listAmpBands (v, line) : listBands (v));
}

//==============================================================================
Signals::Signals (const UnitState& unitState, double now, float pitch)
    : state (unitState), seconds (now), heldPitch (pitch)
{
}

/** A chord on every other beat, dying away. */
float Signals::getPlayingLevel (double delay) const
{
    // Tempo 120 gives one strum per second. The delay makes a later listener hear an earlier
    // moment.
    const auto strums = (seconds - delay) * state.getValue (effect::controllers, param::tempo) / 120;
    // Each strum starts between 0.62 and 0.82, depending on its number, and fades to a third of
    // that before the next.
    return (0.72f + 0.1f * (float) std::sin (std::floor (strums) * 2.4)) * std::exp (-1.1f * fractionOf (strums));
}

float Signals::readSource (int source) const
{
    enum Source
    {
        none = 0,
        lfoA = 7,
        lfoB,
        adsr,
        sequencer,
        envelope,
        firstSceneControl = 13
    };
    const Values v { state, effect::controllers };

    // Moves the wave from around zero to around 0.5, the middle of a modifier's input range.
    if (source == lfoA || source == lfoB)
        return (1 + lfoAt (v, source - lfoA, seconds * v ("LFO1FREQ"))) / 2;

    // One pass takes two seconds, however long the stages are, since adsrAt scales x to their sum.
    if (source == adsr)
        return adsrAt (v, fractionOf (seconds / 2));

    // At 2 steps per second with 4 stages, 2.7 seconds is step 5.4, which wraps to 1.4 and reads
    // SEQ2.
    if (source == sequencer)
        return v ("SEQ" + std::to_string (1 + (int) std::fmod (seconds * v ("SEQFREQ"), v ("SEQSTAGES"))));

    if (source == envelope)
        return getPlayingLevel();

    // Source 14 in scene 2, counted from 0, reads SCENE2_VAL3.
    if (source >= firstSceneControl)
        return v ("SCENE" + std::to_string (source - firstSceneControl + 1) + "_VAL"
                  + std::to_string (state.getPreset().scene + 1));

    return source == none ? 0.0f : 0.5f + 0.5f * (float) std::sin (seconds + source); // a foot rocking a pedal
}

float Signals::readTuner (int parameter) const
{
    enum Readout
    {
        note = 1,
        frequency,
        cents
    };
    constexpr std::array openStrings { -5, -10, -14, -19, -24, -29 }; // semitones from A4, first string first
    constexpr double secondsPerString = 5;

    const auto reference = Values { state, effect::global }("TUNINGREF");
    auto hertz = heldPitch;

    // Without a held pitch, the strings are played in turn. The negated test also catches NaN.
    if (! (hertz > 0))
    {
        const auto turn = seconds / secondsPerString;
        // Each string starts about a third of a semitone flat and wobbles into tune.
        const auto error = 0.35f * std::exp (-4 * fractionOf (turn)) * std::cos (7 * fractionOf (turn));
        // Starts at the last entry, the low string of about 82.4 Hz, and works up. The pitch is
        // based on 440 Hz whatever TUNINGREF says, so a different reference shows as an error in
        // cents.
        hertz = 440 * std::exp2 (((float) openStrings[5 - (std::size_t) turn % openStrings.size()] - error) / 12);
    }

    const auto semitones = 12 * std::log2 (hertz / reference), nearest = std::round (semitones);
    const auto string =
        std::ranges::min_element (openStrings, {}, [=] (int s) { return std::abs ((float) s - semitones); });

    switch (parameter)
    {
        // Counts from A as 0. Rounding down keeps low notes in range: -29 gives 7, an E.
        case note: return nearest - 12 * std::floor (nearest / 12);
        case frequency: return hertz;
        case cents: return 100 * (semitones - nearest);
        // The index of the closest open string, with 0 for the first string.
        default: return (float) (string - openStrings.begin());
    }
}

float Signals::readMeter (int effectId, int parameter) const
{
    const Values v { state, effectId };
    // The parameter must exist, since the result is dereferenced unchecked.
    const auto& symbol = state.findParameter (effectId, parameter)->symbol;
    const auto level = getPlayingLevel (symbol == "VUR" ? 0.04 : 0);

    if (effectId == effect::tuner)
        return readTuner (parameter);

    if (effect::isModifier (effectId))
    {
        // XMARK is the source's position and any other readout the curve's height there, so
        // together they mark a point on the modifier's graph.
        const auto x = readSource ((int) v ("CTRLID"));
        return symbol == "XMARK" ? x : modifierAt (v, x);
    }

    if (symbol.starts_with ("ADSR1"))
        return symbol.ends_with ("XMARK") ? fractionOf (seconds / 2) : adsrAt (v, fractionOf (seconds / 2));

    if (symbol == "YMARK")
        return compressorAt (v, level);

    // VU meters read power, with 1 at the 0 dB line; gain meters dip as the playing gets louder.
    if (symbol.starts_with ("VU"))
        return 2 * std::pow (readLevels (effectId)[symbol == "VUR" ? 3 : 2], 2.0f);

    if (symbol == "MDMON")
        return 1 + level;

    return symbol.starts_with ("GAINMON") || symbol == "VCCMON" ? 1 - 0.7f * level : level;
}

std::array<float, 4> Signals::readLevels (int effectId) const
{
    const Values v { state, effectId };
    const auto left = getPlayingLevel(), right = getPlayingLevel (0.04);
    auto decibels = 0.0f;

    // A bypass word of 0 means that the block is active. Its first parameter then counts as
    // decibels relative to its default, so an untouched block has no gain.
    if (v.has ("BYPASS") && state.getWord (effectId, param::bypass) == 0)
        decibels = state.getValue (effectId, 0) - v.type().parameters[0].valueOf (v.type().parameters[0].defaultWord);

    // The output adds the current scene's level and the amp's level, raised by 12 dB.
    if (effectId == effect::output)
        decibels += state.getValue (effectId, param::firstSceneLevel + state.getPreset().scene)
                    + Values { state, effect::amp }("LEVEL") + 12;

    const auto gain = std::pow (10.0f, decibels / 20);
    // Input left and right, then output left and right; readMeter relies on this order. Outputs
    // stop at 1.
    return { left, right, std::min (1.0f, left * gain), std::min (1.0f, right * gain) };
}

float Signals::getCpuLoad() const
{
    auto load = 4 + 0.3f * (float) std::sin (seconds);

    // A placed block costs its share even when it is bypassed, and an empty slot adds nothing.
    for (const auto effectId : state.getPreset().slots)
        if (const auto* type = findBlockType (effectId))
            load += type->cpuPercent;

    return load;
}

} // namespace qb7::sim
