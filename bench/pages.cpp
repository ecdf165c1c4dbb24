// Links: qb7_editors qb7_simulator

#include "device/protocol/ParameterNames.h"
#include "editors/pages/EffectExpertEditor.h"
#include "editors/pages/EffectStandardEditor.h"
#include "support/EditorRig.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace qb7;

/** Shows the amp's page with the most controls, with its values read. */
int showFullestAmpPage (test::EditorRig& rig, ParameterEditor& page)
{
    rig.show (page);
    // The callback refers to the page, so the rig may tick only while the page is alive.
    rig.onTick = [&page] { page.tick(); };
    page.setEffect (EffectId::amp1, true);

    // Starting from no controls in slot 0, a strict comparison keeps the first slot on a tie:
    // counts of 8, 12 and 12 select slot 1.
    std::pair<size_t, int> fullest;

    for (int slot = 0; slot < PageChoice::numSlots; ++slot)
    {
        page.selectPage (slot);

        if (page.getBindings().getControls().size() > fullest.first)
            fullest = { page.getBindings().getControls().size(), slot };
    }

    // The search leaves the last slot selected, so the winner has to be selected again.
    page.selectPage (fullest.second);
    rig.tick();
    std::ignore = rig.tickUntil ([&] { return page.getNumQueuedRequests() == 0; });
    return fullest.second;
}

/** The goal is one frame at 60 Hz, 16 ms. */
template <typename Page>
void buildAndPaint (benchmark::State& state)
{
    test::EditorRig rig;
    Page page (rig.editorContext);

    // A page that sized itself when it was built keeps that size.
    if (page.getBounds().isEmpty())
        page.setSize (1197, 415);

    const auto slot = showFullestAmpPage (rig, page);

    for (auto _ : state)
    {
        page.selectPage (slot);
        benchmark::DoNotOptimize (page.createComponentSnapshot (page.getLocalBounds()));
    }

    state.counters["controls"] = (double) page.getBindings().getControls().size();
    state.SetLabel ("goal: under 16 ms");
}

/** From a gesture until the unit has it, behind a whole round of polling. The goal is one tick, 33 ms. */
void editWhilePolling (benchmark::State& state)
{
    test::EditorRig rig;
    EffectStandardEditor page (rig.editorContext);
    page.setSize (1197, 415);
    showFullestAmpPage (rig, page);

    const auto& controls = page.getBindings().getControls();
    // The timed loop below waits for a setNormalised message, so a control of another edit kind
    // would not do.
    const auto dial = std::ranges::find (controls, KVSEffectParam::Edit::Kind::normalised,
                                         [] (auto* control) { return control->getEdit().kind; });

    if (dial == controls.end())
        return state.SkipWithError ("The page has no knob.");

    for (auto _ : state)
    {
        state.PauseTiming();
        // The queue is drained before the messages are cleared; a setNormalised left from the
        // previous iteration would end the timed wait at once.
        std::ignore = rig.tickUntil ([&] { return page.getNumQueuedRequests() == 0; });
        rig.unit.clearMessages();
        page.rebuildObjectSet();
        page.tick();
        state.ResumeTiming();

        (*dial)->setChangeCode (PARAM_CHANGE_CODE::valueChanged, true);

        // Nothing ticks here, so the edit has to reach the unit through another thread; yielding
        // avoids adding a sleep's length to the result.
        while (rig.unit.countParameterMessages (-1, -1, (int) ParamAction::setNormalised) == 0)
            juce::Thread::yield();
    }

    state.SetLabel ("goal: under 33 ms");
}

BENCHMARK (buildAndPaint<EffectStandardEditor>)->Unit (benchmark::kMillisecond);
BENCHMARK (buildAndPaint<EffectExpertEditor>)->Unit (benchmark::kMillisecond);
// Wall time counts because this thread mostly waits for others. The fixed count bounds the untimed
// preparation, which the library would ignore when choosing one.
BENCHMARK (editWhilePolling)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (100);
} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const test::TempHome home;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
}
