/*
 * Shows the title and picture of one block, worked out from its effect id and the device's last
 * known state. showBlock decides what is visible, then takes the text from getTitle and the
 * picture's record from getIconRecord. Neither result is kept up to date by itself, so a moved
 * block shows its old slot until showBlock runs again.
 */
#include "editors/block/BlockHeader.h"

namespace qb7
{

BlockHeader::BlockHeader (juce::Component& parent, const SkinSection& section, const QB7ImageDepot& images,
                          const DeviceState& state)
    : device (state), nameField (section.addField (parent, "fieldBlockName")), icon ({}, {}, images)
{
    section.place (parent, "blockIcon", icon);
    icon.showChannelLetter = false;
    icon.setToggleable (false);
    icon.setWantsKeyboardFocus (false);
    icon.setInterceptsMouseClicks (false, false);
}

void BlockHeader::showBlock (uint16_t effectId)
{
    const auto isBlock = effectId != EffectId::none && effectId != EffectId::patchControl;

    nameField->setVisible (isBlock);
    nameField->label.setText (isBlock ? getTitle (effectId) : juce::String(), juce::dontSendNotification);

    // The four cable method has a title but no picture.
    icon.setVisible (isBlock && effectId != EffectId::fourCableMethod);
    icon.setBlockState (getIconRecord (effectId), false);
}

juce::String BlockHeader::getTitle (uint16_t effectId) const
{
    const auto status = device.getPresetStatus();
    // Slots count from zero, so a block in slot 0 is titled "FX1: " and its name. A block without
    // a slot, or an unknown preset, gives the name alone.
    const auto slot = status ? status->findSlot (effectId) : std::nullopt;

    return (slot ? "FX" + juce::String (*slot + 1) + ": " : juce::String()) + effectIdToName (effectId, true);
}

BlockStateRecord BlockHeader::getIconRecord (uint16_t effectId) const
{
    static constexpr std::pair<uint16_t, const char*> fixedLabels[] { { EffectId::global, "GBL" },
                                                                      { EffectId::controllers, "CTL" },
                                                                      { EffectId::input1, "IN" },
                                                                      { EffectId::output1, "OUT" } };

    // These ids take their label from the table, whatever the device reports for them.
    for (const auto& [id, label] : fixedLabels)
        if (id == effectId)
            return { .effectId = id, .name = effectIdToName (id, true), .label = label };

    return device.getBlockRecord (effectId).value_or (BlockStateRecord());
}

} // namespace qb7
