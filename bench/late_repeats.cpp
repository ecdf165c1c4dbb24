// The first read of a fresh home behind a line that repeats 5 % and 20 % of the unit's frames on their own, 0 to 2 ms
// late, and behind one that also loses some of them, for several seeds, each against a clean first read. The goal is
// the very cache of a clean read every time; the worst time against clean is shown, for each line and in all.
// Links: qb7_ops qb7_simulator

#include "NoiseSeeds.h"
#include "SimulatedDevice.h"
#include "base/Files.h"
#include "device/ops/DefinitionCacheFile.h"
#include "support/TestSupport.h"

namespace
{
using namespace qb7;

struct Read
{
    double ms = 0;
    bool completed = false;
    std::optional<Bytes> cache;
};

/** Connects as the editor does to a unit it has never seen, and lets the first read end. */
Read readFirstTime (sim::SimulatedUnit::LineNoise noise)
{
    const test::TempHome home;
    SimulatedDevice simulated { home.folder };
    auto& [link, prompts, effects, settings, library, lock, device] = simulated;
    link.unit.setLineNoise (noise);

    const auto start = juce::Time::getMillisecondCounterHiRes();
    device.setConnected (link.hub.openPorts ("QB7", "QB7", true));
    device.queryDeviceVersion();

    // As the main window does, once the unit has said what it is: the read follows, and the names in the same
    // operation.
    simulated.runOperations();

    if (! device.isVersionKnown())
        return {};

    device.restartDevicePolling();
    constexpr double giveUpMs = 300'000;
    const auto isReading = [&]
    {
        const auto result = device.getResult (Operation::queryAllParamDefinitions);
        return device.isBusy() || result == OperationResult::neverQueued || result == OperationResult::running;
    };

    for (device.tick(); isReading() && juce::Time::getMillisecondCounterHiRes() - start < giveUpMs; device.tick())
        juce::Thread::sleep (SimulatedDevice::tickMs);

    const auto ms = juce::Time::getMillisecondCounterHiRes() - start;
    const auto firmware = effects.getFirmware();
    const auto file =
        juce::File (settings.effectDefsDir)
            .getChildFile (EffectManager::getVersionedCacheFileName (ModelByte::qb7, firmware.major, firmware.minor));

    return { ms, device.getResult (Operation::queryAllParamDefinitions) == OperationResult::completed,
             loadFile (file) };
}
/** Where a cache differs from the clean one first, so that a failure can be looked into. */
juce::String describeDifference (const Bytes& clean, const Bytes& other)
{
    const auto expected = decodeDefinitionCache (clean), found = decodeDefinitionCache (other);

    if (! expected || ! found)
        return "unreadable";

    for (const auto& set : expected->sets)
    {
        const auto same = std::ranges::find (found->sets, set.blockType, &EffectStringSet::blockType);

        if (same == found->sets.end())
            return "no lists for block type " + juce::String (set.blockType);

        for (const auto& list : set.lists)
        {
            const auto other = std::ranges::find (same->lists, list.key, &ParamStringList::key);
            const auto where = "block type " + juce::String (set.blockType) + ", parameter " + juce::String (list.key);

            if (other == same->lists.end())
                return "no list for " + where;

            if (*other == list)
                continue;

            if (other->texts == list.texts)
                return where + ": the definition";

            auto index = 0;

            while (index < list.texts.size() && index < other->texts.size() && list.texts[index] == other->texts[index])
                ++index;

            const auto around = [index] (const juce::StringArray& texts)
            {
                juce::StringArray some;

                for (auto n = std::max (0, index - 2); n < std::min (texts.size(), index + 3); ++n)
                    some.add (texts[n]);

                return some.joinIntoString (", ");
            };

            return where + ", value " + juce::String (index) + " of " + juce::String (list.texts.size()) + ": \""
                   + around (list.texts) + "\" read as \"" + around (other->texts) + "\" ("
                   + juce::String (other->texts.size()) + " texts)";
        }
    }

    return "more lists";
}
} // namespace

int main()
{
    const juce::ScopedJuceInitialiser_GUI juce;

    // Clean before and after, so that a change in the machine's load falls on both sides.
    const auto before = readFirstTime ({});

    if (! before.completed || ! before.cache)
        return std::puts ("The clean read did not complete."), 1;

    struct Line
    {
        const char* name;
        sim::SimulatedUnit::LineNoise noise;
    };

    const Line lines[] { { "5 % repeated late", { .doubledLate = 0.05 } },
                         { "20 % repeated late", { .doubledLate = 0.2 } },
                         { "1 % dropped, 5 % repeated late", { .dropped = 0.01, .doubledLate = 0.05 } },
                         { "5 % dropped, 20 % repeated late", { .dropped = 0.05, .doubledLate = 0.2 } } };

    struct Run
    {
        const Line& line;
        unsigned seed;
        Read read;
    };

    std::vector<Run> runs;

    for (const auto& line : lines)
        for (const auto seed : noiseSeeds)
        {
            auto noise = line.noise;
            noise.seed = seed;
            runs.push_back ({ line, seed, readFirstTime (noise) });
        }

    const auto after = readFirstTime ({});
    const auto clean = (before.ms + after.ms) / 2;
    auto worst = 0.0;
    auto allKept = after.cache == before.cache;

    std::printf ("clean: %.0f ms and %.0f ms, caches %s\n", before.ms, after.ms,
                 after.cache == before.cache ? "equal" : "differ");

    for (const auto& line : lines)
    {
        auto worstOfLine = 0.0;

        for (const auto& [lineOfRun, seed, read] : runs)
        {
            if (&lineOfRun != &line)
                continue;

            const auto kept = read.completed && read.cache == before.cache;
            allKept = allKept && kept;
            worstOfLine = std::max (worstOfLine, read.ms / clean);
            const auto outcome = ! read.completed ? juce::String ("the read failed")
                                 : kept           ? juce::String ("the cache of a clean read")
                                 : read.cache ? "a cache that differs at " + describeDifference (*before.cache, *read.cache)
                                              : juce::String ("no cache saved");
            std::printf ("%s, seed %u: %.0f ms, ratio %.2f, %s\n", line.name, seed, read.ms, read.ms / clean,
                         outcome.toRawUTF8());
        }

        std::printf ("%s: worst ratio %.2f\n", line.name, worstOfLine);
        worst = std::max (worst, worstOfLine);
    }

    std::printf ("worst ratio %.2f; %s (goal: the cache of a clean read every time)\n", worst,
                 allKept ? "every cache kept" : "some cache differs");

    return allKept ? 0 : 1;
}
