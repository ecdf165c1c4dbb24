#pragma once

#include "formats/CabImage.h"

namespace qb7
{

/** Where a cabinet dump tells the unit to put the cabinet. */
enum class CabTarget
{
    file = 0, ///< Nowhere in particular: an export. Sent as it is, it lands in the first scratchpad.
    scratchpad = 1,
    user = 2
};

/** A place for one cabinet in the unit: a user slot or a scratchpad, from 0. */
struct CabSlot
{
    CabTarget target = CabTarget::user;
    uint16_t slot = 0;
};

/** The place that the number in a cabinet dump's header (function 0x7A) stands for; nothing for a number of none. */
std::optional<CabSlot> findCabSlot (uint32_t number);

/** Joins the frames of one cabinet dump (function 0x7A, 0x67 or 0x5A) into its image.
    Nothing when a frame is missing, out of order or damaged.
*/
[[nodiscard]] std::optional<Bytes> decodeSysexDump (ByteSpan dump);

/** Cuts a cabinet image into the frames that upload it to a slot (from 0) of a unit with this model byte.
    A short image is filled up with silence. Nothing when the image or the slot does not fit.
*/
[[nodiscard]] std::optional<Bytes> encodeSysexDump (ByteSpan image, CabTarget, uint16_t slot, uint8_t model);

/** The same cabinet, addressed to another slot or model. */
[[nodiscard]] std::optional<Bytes> retargetSysexDump (ByteSpan dump, CabTarget, uint16_t slot, uint8_t model);

/** Whether a cabinet dump or a raw .ir file is of the 65,536-sample Broadtap form. False for data too short to say. */
bool isHighResolutionCabData (ByteSpan data);

} // namespace qb7
