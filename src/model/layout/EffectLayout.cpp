/*
 * Answers questions about a layout already read: whether a value meets a condition, which control
 * carries a parameter, and which variant suits a firmware and a selector value.
 */
#include "model/layout/EffectLayout.h"

#include <algorithm>

namespace qb7
{

bool ValueCondition::accepts (int value) const
{
    // The cast brings the value to the width of the list's entries, so 65535 matches a stored -1.
    return ! isConditional() || std::ranges::find (values, (int16_t) value) != values.end();
}

const ZnEditorControl* EffectPage::findControl (int controlParamId) const
{
    // The order of the lists decides between several controls of one parameter.
    for (const auto* controls : { &pageControls, &parameterControls, &mixerControls })
        for (const auto& control : *controls)
            if (control.hasParameter() && control.paramId == controlParamId)
                return &control;

    return nullptr;
}

const EffectVariant* EffectLayout::chooseVariant (VersionControl::Version firmware, int selectorValue) const
{
    const EffectVariant* first = nullptr;
    const EffectVariant* general = nullptr;

    for (const auto& variant : variants)
    {
        if (! variant.appliesTo (firmware))
            continue;

        if (std::ranges::find (variant.values, selectorValue) != variant.values.end())
            return &variant;

        if (first == nullptr)
            first = &variant;

        // The loop goes on after this, since a later variant that lists the value beats both
        // fallbacks.
        if (general == nullptr && variant.values.empty())
            general = &variant;
    }

    return general != nullptr ? general : first;
}

} // namespace qb7
