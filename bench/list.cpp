// Links: qb7_widgets

#include "support/Gestures.h"
#include "widgets/lists/KvsScrollableListCtrl.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace qb7;

// The factor spreads the numbers, so each item has its own second text: item 2 ends in 15838. With
// 50,000 items the product stays below 396 million, well within an int.
std::vector<ScrollableListItem> makeItems (int count)
{
    std::vector<ScrollableListItem> items;

    for (int i = 0; i < count; ++i)
        items.push_back (
            { .id = i, .mainText = juce::String (i), .secondText = "Glass Harbour " + juce::String (i * 7919) });

    return items;
}

/** Replaces the items of a full, showing list and paints it: what a search does. The goal is 100 ms for 5,000. */
void refillAndPaint (benchmark::State& state)
{
    const auto items = makeItems ((int) state.range (0));

    KvsScrollableListCtrl list (0, 0, 1000, 600);
    list.baseCellHeight = 24;
    test::putOnStage (list);
    list.setItems (items);

    for (auto _ : state)
    {
        list.setItems (items);
        benchmark::DoNotOptimize (list.createComponentSnapshot (list.getLocalBounds()));
    }

    // Hands the item count to Complexity(), which fits a growth curve to the times of the three
    // sizes.
    state.SetComplexityN (state.range (0));
    state.SetLabel ("goal: under 100 ms for 5000, growing linearly");
}

BENCHMARK (refillAndPaint)->Arg (500)->Arg (5000)->Arg (50000)->Unit (benchmark::kMillisecond)->Complexity();
} // namespace

int main (int argc, char** argv)
{
    // Must outlive the benchmarks, because they create and paint components.
    const juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
}
