#pragma once

#include "device/protocol/ParameterNames.h"

namespace qb7
{

/** The parameters by which one of the cabinet block's two cabinets is chosen. */
struct CabinetSlot
{
    uint16_t bank, number, pickerButton, name, copyMenu;
};

inline constexpr CabinetSlot cabinetSlots[] = {
    { ParamId::cabBank1, ParamId::cabType1, paramId ("CABINET_PICKER1"), paramId ("CABINET_NAME1"),
      paramId ("CABINET_COPY_MENU1") },
    { ParamId::cabBank2, ParamId::cabType2, paramId ("CABINET_PICKER2"), paramId ("CABINET_NAME2"),
      paramId ("CABINET_COPY_MENU2") },
};

} // namespace qb7
