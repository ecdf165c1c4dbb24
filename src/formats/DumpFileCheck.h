#pragma once

#include "base/Bytes.h"
#include "base/Juce.h"

namespace qb7
{

/** What is wrong with a file of dumps (a .syx file), told apart from what it holds.

    Every place that reads such a file asks this first, so that a damaged file is refused as damaged, in the same
    words everywhere, rather than taken for another kind of file: a preset whose frames all came twice is not a bank,
    and one with a wrong checksum is not a file without presets. Whether the contents fit is left to each place.
*/
struct DumpFileCheck
{
    enum class Fault
    {
        none,
        notSysEx,       ///< It does not begin as the maker's frames do.
        strayBytes,     ///< Bytes between or inside frames that belong to none.
        brokenMessage,  ///< A frame that a new one, or the end of the file, breaks off.
        badChecksum,    ///< Frames whose checksum is wrong.
        mixedModels,    ///< Frames for more than one model.
        repeatedFrames, ///< Frames of a dump that come twice in a row.
        outOfOrder,     ///< A dump's frames out of their order.
        incompleteDump, ///< A dump that does not hold what its header announces.
        cutShort        ///< It ends inside a dump.
    };

    Fault fault = Fault::none;

    /** How many frames have the fault, where that is counted; the whole file's frames. */
    int numFaulty = 0, numFrames = 0;

    bool isWhole() const { return fault == Fault::none; }

    /** Frames that can't be trusted, or that come twice: counted as they stand, they would pass for other contents
        than the file holds.
    */
    bool hasFaultyFrames() const
    {
        return fault == Fault::strayBytes || fault == Fault::brokenMessage || fault == Fault::badChecksum
               || fault == Fault::mixedModels || fault == Fault::repeatedFrames;
    }

    /** What is wrong, in one sentence for the user, such as "The file is cut short: it ends before its last
        message."; empty for a whole file.
    */
    juce::String describe() const;
};

/** Reads the frames and the preset, cabinet, system, block and firmware dumps that they make up. Frames of other
    kinds, such as an acknowledgement or a request, may lie between the dumps.
*/
[[nodiscard]] DumpFileCheck checkDumpFile (ByteSpan);

} // namespace qb7
