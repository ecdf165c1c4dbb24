#pragma once

#include "base/Juce.h"

namespace qb7
{

/** Monotonic milliseconds, for time-outs and pacing. May be read on any thread. Tests pass in one that they can move.
 */
class Clock
{
public:
    virtual ~Clock() = default;
    virtual int64_t nowMs() const = 0;

    /** The same, to a fraction of a millisecond, for pacing what takes far less than one. */
    virtual double preciseNowMs() const { return (double) nowMs(); }
};

class SystemClock : public Clock
{
public:
    int64_t nowMs() const override { return (int64_t) juce::Time::getMillisecondCounterHiRes(); }
    double preciseNowMs() const override { return juce::Time::getMillisecondCounterHiRes(); }
};

/** For those that need real time by default. */
inline const Clock& getSystemClock()
{
    static const SystemClock clock;
    return clock;
}

} // namespace qb7
