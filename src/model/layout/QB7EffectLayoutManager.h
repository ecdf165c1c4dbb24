#pragma once

#include "model/layout/EffectLayoutManager.h"

namespace qb7
{

/** The layout manager with the QB7's vocabulary: it knows the names of the block types, block instances, parameters
    and page layouts from the moment it is made.
*/
class QB7EffectLayoutManager final : public EffectLayoutManager
{
public:
    QB7EffectLayoutManager();

    int getEffectType (int effectId) const override;
    int getParameterId (int effectType, const juce::String& name) const override;
    std::optional<ZnEditorControl> createEditorControl (int effectType, const juce::XmlElement&,
                                                        juce::StringArray* problems = nullptr) const override;
};

} // namespace qb7
