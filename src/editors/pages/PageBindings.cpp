/*
 * Stores bindings in two groups of the same shape, one for controls and one for hidden bindings.
 * Each group owns its objects, lists them in order and indexes them by a key made of effect and
 * parameter. find() joins what both indexes hold, while addHiddenBinding() looks at the hidden
 * index alone, so a parameter may have a control and a hidden binding.
 */
#include "editors/pages/PageBindings.h"

namespace qb7
{
namespace
{

struct HiddenBinding final : KVSEffectParam_Impl
{
    void nameChanged() override {}
};

// Effect 2 with parameter 5 gives 0x00020005, so no two pairs share a key.
constexpr uint32_t makeKey (uint16_t effectId, uint16_t paramId) { return (uint32_t) effectId << 16 | paramId; }

} // namespace

// The ids are read here once for the index, so they must be set before the binding is added; a
// later change would leave it under its old key.
KVSEffectParam& PageBindings::Group::add (std::unique_ptr<KVSEffectParam> newBinding)
{
    auto& binding = *owned.emplace_back (std::move (newBinding));
    list.push_back (&binding);

    if (binding.parameterId != KVSEffectParam::noParameter)
        byParameter[makeKey (binding.effectId, binding.parameterId)].push_back (&binding);

    if (binding.secondaryParameterId != KVSEffectParam::noParameter)
        if (auto* secondary = binding.getSwitchParam())
            byParameter[makeKey (binding.effectId, binding.secondaryParameterId)].push_back (secondary);

    return binding;
}

void PageBindings::Group::clear()
{
    // Deleting a component can move the focus and so call back; by then nothing may lead to it.
    list.clear();
    byParameter.clear();
    // The exchange empties the member before the old vector is destroyed, so a callback from a
    // destructor finds an empty group and not one half deleted.
    std::exchange (owned, {});
}

KVSEffectParam& PageBindings::addControl (std::unique_ptr<KVSEffectParam> control)
{
    return controls.add (std::move (control));
}

bool PageBindings::addHiddenBinding (uint16_t effectId, uint16_t paramId)
{
    if (hasHiddenBinding (effectId, paramId))
        return false;

    auto binding = std::make_unique<HiddenBinding>();
    binding->effectId = effectId;
    binding->parameterId = paramId;
    hidden.add (std::move (binding));
    return true;
}

void PageBindings::clearControls() { controls.clear(); }

void PageBindings::clearHiddenBindings() { hidden.clear(); }

PageBindings::List PageBindings::find (uint16_t effectId, uint16_t paramId) const
{
    List found;

    for (const auto* group : { &controls, &hidden })
        if (const auto entry = group->byParameter.find (makeKey (effectId, paramId)); entry != group->byParameter.end())
            found.insert (found.end(), entry->second.begin(), entry->second.end());

    return found;
}

bool PageBindings::hasHiddenBinding (uint16_t effectId, uint16_t paramId) const
{
    return hidden.byParameter.contains (makeKey (effectId, paramId));
}

} // namespace qb7
