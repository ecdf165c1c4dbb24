#pragma once

#include <span>
#include <vector>

/** The signal processing behind the import of impulse responses. */
namespace qb7::irShaping
{

using Samples = std::vector<double>;

double findPeak (std::span<const double>);

/** What follows the silence before the onset. */
std::span<const double> skipToOnset (std::span<const double>);

/** Whether a response at this rate can be converted to the cabinet sample rate. */
bool canResampleForCab (double sourceRate);

/** The same filter at the cabinet sample rate, as far as `maxLength` samples and a little more.
    Empty when the rate is beyond the converter.
*/
Samples resampleForCab (std::span<const double>, double sourceRate, size_t maxLength);

/** Shortens the response to at most `length` samples, fading the end when something is cut off. */
void cutWithFade (Samples&, size_t length);

/** The first `length` samples of the minimum-phase filter that has the same magnitude. */
Samples makeMinimumPhase (std::span<const double>, size_t length);

/** Turns the whole response down when it would pass full scale. */
void limitPeak (Samples&);

} // namespace qb7::irShaping
