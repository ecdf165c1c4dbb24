#pragma once

#include "controls/tile/QB7BlockComponent.h"
#include "device/ops/DeviceState.h"
#include "widgets/SkinSection.h"

namespace qb7
{

/** The title and the picture of the edited block. The widgets are children of the block editor, which owns this. */
class BlockHeader
{
public:
    BlockHeader (juce::Component& parent, const SkinSection&, const QB7ImageDepot&, const DeviceState&);

    /** Call it again when the preset's slots have changed. */
    void showBlock (uint16_t effectId);

    bool hasTitle() const { return nameField->isVisible(); }

private:
    juce::String getTitle (uint16_t effectId) const;
    BlockStateRecord getIconRecord (uint16_t effectId) const;

    const DeviceState& device;
    std::unique_ptr<KVSControlField> nameField;
    QB7BlockComponent icon;
};

} // namespace qb7
