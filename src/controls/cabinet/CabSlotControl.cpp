/*
 * Keeps the bank and slot as plain numbers and has the subclass redraw after either one arrives,
 * so a refresh can meet a half-updated pair.
 */
#include "controls/cabinet/CabSlotControl.h"

namespace qb7
{

void CabSlotControl::setCabBank (int newBank)
{
    bank = newBank;
    refreshCabinet();
}

void CabSlotControl::setCabSlot (int newSlot)
{
    slot = newSlot;
    refreshCabinet();
}

std::optional<CabBank> CabSlotControl::getValidBank() const
{
    // The range check also rejects the initial slot of -1.
    if (bank == (int) CabBank::user && juce::isPositiveAndBelow (slot, numUserCabSlots))
        return CabBank::user;

    if (bank == (int) CabBank::scratchpad && juce::isPositiveAndBelow (slot, numScratchpadSlots))
        return CabBank::scratchpad;

    return {};
}

} // namespace qb7
