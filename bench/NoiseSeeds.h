#pragma once

#include "simulator/SimulatedUnit.h"

#include <iterator>
#include <optional>

namespace qb7
{

/** Which frames the noise hits depends on the seed, and one seed can hit just the frames that matter. */
constexpr unsigned noiseSeeds[] { 1, 2, 3, 7, 11 };

template <typename Outcome>
struct WorstOfSeeds
{
    Outcome worst;
    unsigned seed = 0;
    int numGood = 0;
};

/** Runs once with each seed of the noise: the worst is one that did not end well, else the slowest. */
template <typename Run, typename IsGood>
auto runOverSeeds (sim::SimulatedUnit::LineNoise noise, Run run, IsGood isGood)
{
    using Outcome = decltype (run (noise));
    std::optional<WorstOfSeeds<Outcome>> result;
    int numGood = 0;

    for (const auto seed : noiseSeeds)
    {
        noise.seed = seed;
        const auto outcome = run (noise);
        const auto good = isGood (outcome);
        numGood += good ? 1 : 0;

        if (! result || (isGood (result->worst) && ! good)
            || (isGood (result->worst) == good && outcome.ms > result->worst.ms))
            result = WorstOfSeeds<Outcome> { outcome, seed };
    }

    result->numGood = numGood;
    return *result;
}

} // namespace qb7
