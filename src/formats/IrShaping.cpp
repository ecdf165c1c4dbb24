#include "formats/IrShaping.h"

#include "formats/CabImage.h"

#include <algorithm>
#include <cmath>
#include <complex>

#include <juce_dsp/juce_dsp.h>
#include <samplerate.h>

namespace qb7::irShaping
{

namespace
{
constexpr double onsetLevel = 1.0e-3;      // -60 dB from the peak
constexpr double negligibleLevel = 1.0e-5; // -100 dB
constexpr float magnitudeFloor = 1.0e-6f;  // -120 dB, just above the transform's own noise
constexpr size_t fadeOutLength = 128;
constexpr size_t leadInLength = 32;
constexpr size_t converterTailLength = 256;

// Eight times the longest response that is analysed, so that the cepstrum has died away before it wraps round.
constexpr int fftOrder = 16;

/** Rises from just above 0 at position 0 to just below 1 at the last position. */
double raisedCosine (size_t position, size_t length)
{
    const auto phase = static_cast<double> (position + 1) / static_cast<double> (length + 1);
    return 0.5 - 0.5 * std::cos (juce::MathConstants<double>::pi * phase);
}

/** The converter rings ahead of a sharp onset, and cutting that off would colour the sound. So the lead-in is kept,
    faded, unless the response has enough silence of its own to hold the ringing.
*/
void settleLeadIn (Samples& samples, size_t length)
{
    if (findPeak (std::span (samples).first (length)) <= negligibleLevel * findPeak (samples))
        samples.erase (samples.begin(), samples.begin() + static_cast<std::ptrdiff_t> (length));
    else
        for (size_t i = 0; i < length; ++i)
            samples[i] *= raisedCosine (i, length);
}
} // namespace

double findPeak (std::span<const double> samples)
{
    double peak = 0.0;

    for (const auto sample : samples)
        peak = std::max (peak, std::abs (sample));

    return peak;
}

std::span<const double> skipToOnset (std::span<const double> samples)
{
    const auto threshold = onsetLevel * findPeak (samples);
    const auto onset = std::ranges::find_if (samples, [=] (double sample) { return std::abs (sample) >= threshold; });
    return { onset, samples.end() };
}

bool canResampleForCab (double sourceRate)
{
    return sourceRate > 0.0 && std::isfinite (sourceRate) && src_is_valid_ratio (cabSampleRate / sourceRate) != 0;
}

Samples resampleForCab (std::span<const double> source, double sourceRate, size_t maxLength)
{
    if (! canResampleForCab (sourceRate))
        return {};

    const auto ratio = cabSampleRate / sourceRate;
    const auto toSourceLength = [=] (size_t length) { return (size_t) std::ceil ((double) length / ratio); };
    const auto toCabLength = [=] (size_t length) { return (size_t) std::floor ((double) length * ratio); };

    source = source.first (std::min (source.size(), toSourceLength (maxLength + converterTailLength)));

    if (juce::exactlyEqual (sourceRate, cabSampleRate))
        return { source.begin(), source.end() };

    // The ringing lasts a number of samples of the lower of the two rates.
    const auto leadIn = std::max (leadInLength, toSourceLength (leadInLength));
    const auto tail = std::max (converterTailLength, toSourceLength (converterTailLength));

    std::vector<float> input (leadIn + source.size() + tail, 0.0f);
    std::ranges::transform (source, input.data() + leadIn, [] (double sample) { return (float) sample; });
    std::vector<float> output (toCabLength (input.size()) + 1);

    SRC_DATA job {};
    job.data_in = input.data();
    job.input_frames = (long) input.size();
    job.data_out = output.data();
    job.output_frames = (long) output.size();
    job.src_ratio = ratio;

    if (src_simple (&job, SRC_SINC_BEST_QUALITY, 1) != 0 || (size_t) job.output_frames_gen <= toCabLength (leadIn))
        return {};

    // The converter keeps the waveform's height; a filter's gain is the sum of its samples.
    Samples result ((size_t) job.output_frames_gen);

    for (size_t i = 0; i < result.size(); ++i)
        result[i] = output[i] / ratio;

    settleLeadIn (result, toCabLength (leadIn));
    return result;
}

void cutWithFade (Samples& samples, size_t length)
{
    if (samples.size() <= length)
        return;

    samples.resize (length);
    const auto fadeLength = std::min (fadeOutLength, length);

    for (size_t i = 0; i < fadeLength; ++i)
        samples[length - 1 - i] *= raisedCosine (i, fadeLength);
}

Samples makeMinimumPhase (std::span<const double> samples, size_t length)
{
    using Complex = std::complex<float>;

    const juce::dsp::FFT fft (fftOrder);
    const auto size = (size_t) fft.getSize();
    std::vector<Complex> time (size), spectrum (size);

    for (size_t i = 0; i < std::min (samples.size(), size); ++i)
        time[i] = (float) samples[i];

    fft.perform (time.data(), spectrum.data(), false);

    float highest = 0.0f;

    for (auto& bin : spectrum)
    {
        bin = std::abs (bin);
        highest = std::max (highest, bin.real());
    }

    for (auto& bin : spectrum)
        bin = std::log (std::max (bin.real() / highest, magnitudeFloor));

    // Folding the cepstrum's second half onto its first moves every zero inside the unit circle.
    fft.perform (spectrum.data(), time.data(), true);

    for (size_t i = 0; i < size; ++i)
        time[i] = time[i].real() * (i == 0 || i == size / 2 ? 1.0f : (i < size / 2 ? 2.0f : 0.0f));

    fft.perform (time.data(), spectrum.data(), false);

    for (auto& bin : spectrum)
        bin = std::exp (bin);

    fft.perform (spectrum.data(), time.data(), true);

    Samples result (std::min (length, size));

    for (size_t i = 0; i < result.size(); ++i)
        result[i] = (double) time[i].real() * highest;

    return result;
}

void limitPeak (Samples& samples)
{
    if (const auto peak = findPeak (samples); peak > 1.0)
        for (auto& sample : samples)
            sample /= peak;
}

} // namespace qb7::irShaping
