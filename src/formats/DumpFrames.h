#pragma once

#include "device/protocol/SysExFrame.h"

namespace qb7
{

/** Cuts a stored dump into its frames. Nothing unless it is whole frames of one model, with right checksums, and
    no other bytes: a file has had none of the checks that the link gives to what a device sends.
*/
[[nodiscard]] std::optional<std::vector<Bytes>> splitCheckedFrames (ByteSpan dump);

/** How many preset, cabinet and system dumps the bytes hold, each of them whole, or nothing when anything else is in
    them.
*/
[[nodiscard]] std::optional<int> countWholeDumps (ByteSpan data);

/** Whether the bytes are one block dump and nothing else. */
bool isWholeBlockDump (ByteSpan dump);

/** The function codes of one kind of dump. */
struct DumpFunctions
{
    SysExFunction header, data, footer;

    /** Whether the frames are one header, then data, then one footer. */
    bool describes (std::span<const Bytes> frames) const;
};

} // namespace qb7
