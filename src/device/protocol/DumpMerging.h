#pragma once

#include "device/protocol/SysExFrame.h"

#include <optional>
#include <vector>

namespace qb7
{

/** Puts one dump together from several answers to the same request, each of which lost some of its frames.

    A frame carries no number, so where a frame was lost can't be told from one answer. But the frames that did come
    came in order, so answers that lost different frames can be laid over each other: every frame that is unlike the
    others takes the one place that all the answers agree on. Runs of alike frames (the data of an empty cabinet, two
    alike chunks of a preset) are what the announced count leaves over: each run is as long as asks the fewest frames
    lost or sent twice of all the answers, so a frame sent twice is outvoted by the answers that had it once, and a
    run that most answers cut short is made whole by those that had all of it.

    Gives nothing while the answers leave any doubt: two frames that no answer puts in order, a frame that stands in
    two places, a count that does not come out, or two runs that would take up the count as well as each other. What
    it gives must still be checked as a dump: it is only the one arrangement that the answers allow.
*/
std::optional<std::vector<Bytes>> mergeDumpAnswers (std::span<const std::vector<Bytes>> answers, int expectedFrames);

} // namespace qb7
