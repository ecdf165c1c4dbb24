// Links: qb7_model
// The look-ups on the way of every reply, and the reading of a layout document, as the amount of data grows.

#include "model/EffectManager.h"
#include "model/layout/QB7EffectLayoutManager.h"

#include <chrono>
#include <cstdio>

namespace
{

using namespace qb7;

// Returns the mean time of one call. The work gets the index of the repeat, so that it can touch
// different data each time.
template <typename Work>
double measureNanoseconds (int repeats, Work work)
{
    const auto start = std::chrono::steady_clock::now();

    for (int i = 0; i < repeats; ++i)
        work (i);

    return std::chrono::duration<double, std::nano> (std::chrono::steady_clock::now() - start).count() / repeats;
}

double measureReply (int numBlocks, int numParams)
{
    QB7EffectManager effects;

    // Counts through the parameters of one block, then moves to the next, and wraps at the end.
    // With 2 blocks of 10, i = 13 gives effect 2, parameter 3, and i = 20 is back at effect 1,
    // parameter 0.
    const auto makeValue = [=] (int i)
    { return ParamValue { (uint16_t) (1 + i / numParams % numBlocks), (uint16_t) (i % numParams), {} }; };

    // Every pair that makeValue can give gets its list here; the timed part dereferences the
    // look-up without a test and relies on that.
    for (int i = 0; i < numBlocks * numParams; ++i)
        effects.setParameterStrings (makeValue (i).effectId, makeValue (i).paramId, { "Off", "On" });

    return measureNanoseconds (1'000'000, [&] (int i)
    {
        auto value = makeValue (i);
        value.intValue = effects.findParamStringList (value.effectId, value.paramId)->toIntegerValue (1.0f);
        effects.setParamValue (0, value);
    });
}

double measureLayout (int numControls)
{
    // The document is built once, outside the timing; each of the ten passes reads it into a new
    // manager.
    juce::XmlElement root ("CONFIG");
    auto* block = root.createNewChildElement ("EffectLayouts")->createNewChildElement ("EditorControls");
    block->setAttribute ("name", "Amp");

    auto* variant = block->createNewChildElement ("EffectVariants")->createNewChildElement ("EffectVariant");

    for (int i = 0; i < numControls; ++i)
    {
        auto* control = variant->createNewChildElement ("EditorControl");
        control->setAttribute ("type", "sliderExpert");
        control->setAttribute ("parameterName", "DISTORT_OUTBOOST");
    }

    return measureNanoseconds (10, [&] (int) { QB7EffectLayoutManager().loadFromXml (root); });
}

} // namespace

int main()
{
    const auto small = measureReply (2, 10);
    const auto full = measureReply (200, 100);

    // The full table has 1000 times the values of the small one, so a factor near 1 means that the
    // cost hardly depends on their number.
    std::printf ("storing a reply: %.0f ns among 20 values, %.0f ns among 20,000 (x%.1f)\n", small, full, full / small);
    std::printf ("reading a layout of 5,000 controls: %.1f ms\n", measureLayout (5000) / 1e6);
}
