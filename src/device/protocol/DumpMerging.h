#pragma once

#include "device/protocol/SysExFrame.h"

#include <optional>
#include <vector>

namespace qb7
{

/** Puts one dump together from several answers to the same request, each of which lost some of its frames.

    A frame carries no number, so where a frame was lost can't be told from one answer. But the frames that did come
    came in order, so answers that lost different frames can be laid over each other: every frame that is unlike the
    others takes the one place that all the answers agree on, and a frame sent twice is outvoted by the answers that
    had it once. The one run of alike frames that a dump may have (the data of an empty cabinet) takes up what the
    other frames leave of the announced count.

    Gives nothing while the answers leave any doubt: two frames that no answer puts in order, a frame that stands in
    two places, or a count that does not come out. What it gives must still be checked as a dump: it is only the one
    arrangement that the answers allow.
*/
std::optional<std::vector<Bytes>> mergeDumpAnswers (std::span<const std::vector<Bytes>> answers, int expectedFrames);

} // namespace qb7
