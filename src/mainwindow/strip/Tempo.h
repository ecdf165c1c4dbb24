#pragma once

#include <cstdint>
#include <optional>

namespace qb7
{

/** Turns pairs of taps into a tempo. */
class TapTempo
{
public:
    /** The first tap arms; a second within two seconds gives the beats per minute and disarms. */
    std::optional<int> tap (int64_t nowMs);

private:
    std::optional<int64_t> armedAtMs;
};

/** Says when the beat LED is lit: at the start of every beat, and all the time while no tempo is known. */
class BeatLight
{
public:
    /** A tempo of 0 is ignored. */
    void setTempo (int beatsPerMinute);
    bool update (int64_t nowMs);

private:
    int64_t beatPeriodMs = 0, beatStartMs = 0;
};

} // namespace qb7
