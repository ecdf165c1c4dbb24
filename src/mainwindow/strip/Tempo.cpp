/*
 * Measures the time between two taps to get a tempo, and works out from a tempo whether a moment
 * falls in the first 100 ms of a beat. Both classes are handed the time by their caller.
 */
#include "mainwindow/strip/Tempo.h"

#include <cmath>
#include <utility>

namespace qb7
{

namespace
{
constexpr int64_t millisecondsPerMinute = 60000, longestTapIntervalMs = 2000, flashMs = 100;
}

std::optional<int> TapTempo::tap (int64_t nowMs)
{
    const auto previous = std::exchange (armedAtMs, nowMs);

    if (! previous || nowMs - *previous >= longestTapIntervalMs)
        return std::nullopt;

    armedAtMs.reset();
    const auto interval = nowMs - *previous;
    // Taps 500 ms apart give 60000 / 500 = 120. Two in the same millisecond give 0, which setTempo
    // ignores.
    return interval > 0 ? (int) std::nearbyint ((double) millisecondsPerMinute / (double) interval) : 0;
}

void BeatLight::setTempo (int beatsPerMinute)
{
    if (beatsPerMinute > 0)
        beatPeriodMs = millisecondsPerMinute / beatsPerMinute;
}

bool BeatLight::update (int64_t nowMs)
{
    if (beatPeriodMs == 0)
        return true;

    // Whole periods are added, so that the tick's lateness doesn't build up into a slower tempo.
    const auto sinceBeat = (nowMs - beatStartMs) % beatPeriodMs;
    beatStartMs = nowMs - sinceBeat;
    return sinceBeat < flashMs;
}

} // namespace qb7
