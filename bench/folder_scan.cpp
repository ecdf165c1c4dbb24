// Links: qb7_manager qb7_simulator

#include "base/Files.h"
#include "formats/DumpFrames.h"
#include "manager/browser/BrowserEntries.h"
#include "manager/browser/BrowserWorkerThread.h"
#include "simulator/SimulatedUnit.h"
#include "support/Gestures.h"
#include "widgets/lists/KvsScrollableListCtrl.h"

#include <cstdio>

namespace
{
using namespace qb7;

// Takes the shortest of five runs, since other load on the machine can only lengthen one. The
// starting value is about eleven days in milliseconds, so the first run replaces it.
template <typename Work>
double bestMilliseconds (Work work)
{
    double best = 1.0e9;

    for (int run = 0; run < 5; ++run)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        work();
        best = std::min (best, juce::Time::getMillisecondCounterHiRes() - start);
    }

    return best;
}

// Names the folder after the count, so that folders of different sizes can share a parent. The
// contents repeat every 32 files: 33.syx holds the same dump as 1.syx.
juce::File makePresetFolder (const juce::File& parent, int count)
{
    const sim::SimulatedUnit unit;
    const auto folder = parent.getChildFile (juce::String (count));
    folder.createDirectory();

    for (int i = 0; i < count; ++i)
    {
        const auto dump = unit.getPresetDump (i % 32);
        juce::FileOutputStream (folder.getChildFile (juce::String (i) + ".syx")).write (dump.data(), dump.size());
    }

    return folder;
}

// Starts a new worker for each call and polls it every millisecond, which adds about that much at
// most to a timed scan. The entries are taken only once the worker has finished.
std::vector<BrowserEntry> scan (const juce::File& folder)
{
    BrowserWorkerThread worker ({ .paths = { folder.getFullPathName() } });

    while (! worker.hasFinished())
        juce::Thread::sleep (1);

    return worker.takeEntries();
}

// The yardstick for a scan: the same files loaded and split into checked frames, with no entries
// built. It aborts on a file that does not split, so no time is printed for a folder with bad
// dumps.
void readAndCheckFrames (const juce::File& folder)
{
    for (const auto& child : juce::RangedDirectoryIterator (folder, true))
        if (! splitCheckedFrames (loadFile (child.getFile()).value_or (Bytes())))
            std::abort();
}

/** A search that most names match. */
double timeSearch (const BrowserEntries& entries)
{
    KvsScrollableListCtrl list (0, 0, 400, 640);
    list.gridMode = ListGridMode::fixedColumns;
    list.gridFixedCount = 1;
    test::putOnStage (list);

    return bestMilliseconds (
        [&]
        {
            std::vector<ScrollableListItem> items;

            // The filter gives positions in the full list, so a match keeps its number there:
            // position 41 is shown as 42, however few items match.
            for (const auto position : entries.filter ("e", false))
                items.push_back (
                    { .mainText = juce::String (position + 1), .secondText = entries.getAll()[position].name });

            list.setItems (std::move (items));
            list.createComponentSnapshot (list.getLocalBounds());
        });
}
} // namespace

int main()
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const auto root = juce::File::createTempFile ({});
    const auto small = makePresetFolder (root, 500), large = makePresetFolder (root, 5000);

    const auto bare = bestMilliseconds ([&] { readAndCheckFrames (large); });
    const auto scanSmall = bestMilliseconds ([&] { scan (small); });
    const auto scanLarge = bestMilliseconds ([&] { scan (large); });

    BrowserEntries entries;
    // The timed scans drop their results, so one more, untimed, supplies the entries for the
    // search.
    entries.append (scan (large));
    root.deleteRecursively();

    std::printf ("%zu presets: scan %.0f ms, reading and checking %.0f ms, ratio %.2f (goal 3)\n",
                 entries.getAll().size(), scanLarge, bare, scanLarge / bare);
    // The folders hold 500 and 5000 files, so strictly linear growth would print 10.
    std::printf ("ten times the files: %.1f times the time (goal 12)\n", scanLarge / scanSmall);
    std::printf ("search shown in %.0f ms (goal 100)\n", timeSearch (entries));
}
