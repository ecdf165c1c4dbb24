// Reading all definitions on a cable that damages 5 % of the unit's replies, or drops 5 % or 10 % of them, each over
// several noise seeds and against the same read on a clean one, in one run, from a unit that answers in a millisecond
// and from one that answers at once. Every read must end with the lists of the
// clean one; the goals are at most 1.5 damaged and at most 2 dropped, for the worst seed; 10 % dropped is a figure.
// Links: qb7_ops qb7_simulator

#include "NoiseSeeds.h"
#include "SimulatedDevice.h"
#include "device/ops/DefinitionCacheFile.h"
#include "support/TestSupport.h"

int main()
{
    using namespace qb7;

    const juce::ScopedJuceInitialiser_GUI juce;
    const test::TempHome home;
    SimulatedDevice simulated { home.folder };
    auto& [link, prompts, effects, settings, library, lock, device] = simulated;

    device.setConnected (link.hub.openPorts ("QB7", "QB7", true));
    device.queryDeviceVersion();
    simulated.runOperations();

    struct Read
    {
        double ms = 0;
        int requests = 0;
        bool completed = false;
        Bytes lists; ///< All that was read, as the cache file holds it.
    };

    const auto readAll = [&] (sim::SimulatedUnit::LineNoise noise)
    {
        link.unit.setLineNoise (noise);
        link.unit.clearMessages();
        const auto start = juce::Time::getMillisecondCounterHiRes();
        device.queryAllParamDefinitions();
        simulated.runOperations();
        return Read { juce::Time::getMillisecondCounterHiRes() - start, int (link.unit.getMessages().size()),
                      device.getResult (Operation::queryAllParamDefinitions) == OperationResult::completed,
                      encodeDefinitionCache ({ .sets = effects.getStringSets() }) };
    };

    struct Row
    {
        const char* name;
        sim::SimulatedUnit::LineNoise noise;
        double goal;
    };

    const Row rows[] { { "5 % damaged", { .damaged = 0.05 }, 1.5 },
                       { "5 % dropped", { .dropped = 0.05 }, 2 },
                       { "10 % dropped", { .dropped = 0.10 }, 0 } };

    // A unit that takes a moment over each answer, and one that answers the moment it is asked, as the simulated
    // unit does when started without a latency: against the tenth of a millisecond of a clean answer, the time that
    // a lost one costs weighs far more.
    const std::pair<int, const char*> paces[] { { 1, "answering in 1 ms" }, { 0, "answering on receipt" } };
    auto allCompleted = true;

    for (const auto& [latencyMs, pace] : paces)
    {
        link.unit.setLatency (latencyMs);
        std::printf ("-- %s\n", pace);

        // Clean before and after each row, so that a change in the machine's load falls on both sides.
        auto cleanBefore = readAll ({});
        const auto cleanLists = cleanBefore.lists;
        allCompleted = allCompleted && cleanBefore.completed;
        std::printf ("clean: %d requests in %.0f ms\n", cleanBefore.requests, cleanBefore.ms);

        for (const auto& row : rows)
        {
            const auto [worst, worstSeed, numAlike] =
                runOverSeeds (row.noise, readAll,
                              [&] (const Read& read) { return read.completed && read.lists == cleanLists; });

            const auto cleanAfter = readAll ({});
            const auto clean = (cleanBefore.ms + cleanAfter.ms) / 2;
            allCompleted = allCompleted && numAlike == (int) std::size (noiseSeeds) && cleanAfter.lists == cleanLists;
            cleanBefore = cleanAfter;

            const auto goal = row.goal > 0 ? " (goal: at most " + juce::String (row.goal, 1) + ")" : juce::String();
            std::printf ("%s: %d of %d seeds read the lists of a clean read; worst (seed %u): %d requests in %.0f ms"
                         "%s; ratio %.2f%s\n",
                         row.name, numAlike, (int) std::size (noiseSeeds), worstSeed, worst.requests, worst.ms,
                         worst.completed ? "" : ", and it failed", worst.ms / clean, goal.toRawUTF8());
        }
    }

    return allCompleted ? 0 : 1;
}
