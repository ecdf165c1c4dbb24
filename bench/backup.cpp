// A full backup (system, all banks, cab bank) on cables that double, damage or drop 5 % of the unit's frames, and drop
// 10 %, each over several noise seeds and against the same backup on a clean cable, in one run, from a unit that
// answers in a millisecond and from one that answers at once. The goal is that every one completes whole, the worst
// seed of the 5 % cables in at most 2 times the clean time.
// Links: qb7_updates qb7_simulator

#include "NoiseSeeds.h"
#include "SimulatedLink.h"
#include "base/Files.h"
#include "device/protocol/EffectIds.h"
#include "support/FakePrompts.h"
#include "support/TestSupport.h"
#include "updates/tool/device/QB7Device.h"
#include "updates/tool/transfers/BackupRunner.h"

namespace
{
using namespace qb7;

/** A backup asks nothing. */
struct NoQuestions : SendQuestions
{
    void askAboutSystemFile (const Texts&, std::function<void()>) override {}
    void askAboutBankFile (const Texts&, const juce::StringArray&, std::function<void (int)>) override {}
    void askAboutCabFile (const Texts&, const CabChoices&, std::function<void (CabDestination)>) override {}
    void dismiss() override {}
};
} // namespace

int main()
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const test::TempHome home;
    SimulatedLink link { home.folder };
    test::FakePrompts prompts;
    NoQuestions questions;
    QB7Device device { questions, prompts };
    BackupRunner runner { link.hub, device, prompts };

    if (! link.hub.openPorts ("QB7", "QB7", true))
        return std::puts ("The simulated unit could not be reached."), 1;

    // What a whole backup holds of the banks: every dump as the unit sends it.
    Bytes allBanks, cabBank;

    for (int n = 0; n < numPresetLocations; ++n)
        append (allBanks, link.unit.getPresetDump (n));

    for (int n = 0; n < QB7Device::numUserCabs; ++n)
        append (cabBank, link.unit.getCabinetDump (n));

    struct Backup
    {
        double ms = 0;
        int requests = 0;
        bool whole = false;
        juce::String ending;
    };

    const auto backUp = [&] (sim::SimulatedUnit::LineNoise noise, double giveUpMs)
    {
        constexpr int tickMs = 10; // as the open tool ticks while it receives

        const test::TempFolder folder;
        link.unit.setLineNoise (noise);
        link.unit.clearMessages();
        const auto alertsBefore = prompts.asked.size();
        const auto start = juce::Time::getMillisecondCounterHiRes();

        runner.start ({ .system = true, .allPresetBanks = true, .cabBank = true }, folder.folder);

        while (runner.isBusy() && juce::Time::getMillisecondCounterHiRes() - start < giveUpMs)
        {
            juce::Thread::sleep (tickMs);
            runner.tick();
        }

        Backup result { juce::Time::getMillisecondCounterHiRes() - start, int (link.unit.getMessages().size()) };
        runner.interrupt (Interruption::quitting);

        const auto holds = [&] (const char* pattern, const std::optional<Bytes>& dumps)
        {
            const auto files = folder.folder.findChildFiles (juce::File::findFiles, false, pattern);
            return files.size() == 1 && (dumps ? loadFile (files[0]) == dumps : files[0].getSize() > 0);
        };

        // The system file was checked as it was written; the banks must hold what the unit holds, and no more.
        result.ending = prompts.asked.size() > alertsBefore ? prompts.asked.back().message : "gave up";
        result.whole = result.ending == "Backup complete." && holds ("*-system.syx", std::nullopt)
                       && holds ("*-allBanks.syx", allBanks) && holds ("*-user-cab-bank-1.syx", cabBank);

        return result;
    };

    // A unit that takes a moment over each answer, and one that answers the moment it is asked, as the simulated
    // unit does when started without a latency.
    const std::pair<int, const char*> paces[] { { 1, "answering in 1 ms" }, { 0, "answering on receipt" } };
    auto allWhole = true;

    for (const auto& [latencyMs, pace] : paces)
    {
        link.unit.setLatency (latencyMs);
        std::printf ("-- %s\n", pace);

        // Clean before and after each row, so that a change in the machine's load falls on both sides.
        auto cleanBefore = backUp ({}, 120000);
        allWhole = allWhole && cleanBefore.whole;
        std::printf ("clean: %d requests in %.0f ms%s\n", cleanBefore.requests, cleanBefore.ms,
                     cleanBefore.whole ? "" : ", not whole");

        struct Row
        {
            const char* name;
            sim::SimulatedUnit::LineNoise noise;
            double goal; ///< The ratio to clean; 0 when only wholeness counts.
        };

        // Like the other benches, it fails only when the work itself does: the ratios are figures to read.
        for (const auto& row :
             { Row { "5 % doubled", { .doubled = 0.05 }, 2 }, Row { "5 % damaged", { .damaged = 0.05 }, 2 },
               Row { "5 % dropped", { .dropped = 0.05 }, 2 }, Row { "10 % dropped", { .dropped = 0.10 }, 0 } })
        {
            // Long enough to see whether it completes at all.
            const auto [worst, worstSeed, numWhole] =
                runOverSeeds (row.noise, [&] (auto noise) { return backUp (noise, 30 * cleanBefore.ms + 10000); },
                              [] (const Backup& backup) { return backup.whole; });

            const auto cleanAfter = backUp ({}, 120000);
            const auto ratio = worst.ms / ((cleanBefore.ms + cleanAfter.ms) / 2);
            allWhole = allWhole && numWhole == (int) std::size (noiseSeeds) && cleanAfter.whole;
            cleanBefore = cleanAfter;

            const auto goal = row.goal > 0 ? juce::String (", at most ") + juce::String (row.goal, 0) : juce::String();
            std::printf (
                "%s: %d of %d seeds whole; worst (seed %u): %d requests in %.0f ms%s; ratio %.2f (goal: whole%s)\n",
                row.name, numWhole, (int) std::size (noiseSeeds), worstSeed, worst.requests, worst.ms,
                worst.whole ? "" : (", not whole: " + worst.ending.replace ("\n", " ")).toRawUTF8(), ratio,
                goal.toRawUTF8());
        }
    }

    return allWhole ? 0 : 1;
}
