#pragma once

#include "device/ops/OperationArguments.h"

namespace qb7
{

/** A control that shows something about the cabinet that a block plays. The page tells it the bank and the slot
    as their parameters arrive; both are -1 until then.
*/
class CabSlotControl
{
public:
    virtual ~CabSlotControl() = default;

    /** Both show the cabinet anew, also when the number is the same. */
    void setCabBank (int newBank);
    void setCabSlot (int newSlot);

    /** Reads the device manager's name list again. Changes nothing while there is no such slot. */
    virtual void refreshCabinet() = 0;

protected:
    /** The bank, if it is one of the two that can be written and has the slot. */
    std::optional<CabBank> getValidBank() const;
    int getCabSlot() const noexcept { return slot; }

private:
    int bank = -1, slot = -1;
};

} // namespace qb7
