#pragma once

#include "base/Bytes.h"

#include <optional>
#include <vector>

namespace qb7
{

/** One dump of a transfer: the place in the unit that it writes, and which of the frames sent carry it. */
struct SentDump
{
    enum class Place
    {
        preset,     ///< A stored preset's location, from 0.
        editBuffer, ///< The number is 0.
        userCab,    ///< A user cab slot, from 0.
        scratchpad  ///< From 0.
    };

    Place place = Place::preset;
    int number = 0;
    int firstFrame = 0, lastFrame = 0; ///< Counted from 0 among the frames that the uploader sends.
};

/** The dumps that an upload of these frames sends (only the frames for the model count, as the uploader sends them),
    each with the place that its header names. A dump whose header names no place that the unit has is left out.
*/
std::vector<SentDump> findSentDumps (ByteSpan frames, uint8_t model);

/** How far a transfer came before it stopped. */
struct TransferReach
{
    std::vector<SentDump> dumps;
    int sent = 0;  ///< Frames that went out...
    int taken = 0; ///< ...and those of them that the unit took. The rest may have reached it or not.
};

/** Names the places that the dumps begun have overwritten, and the one that the unit may or may not have taken
    whole: "Note that presets A1 to B3 have been overwritten, and B4 may have been." Nothing when no dump was begun.

    A dump counts as overwritten once the unit has taken each of its frames. One that was sent only in part, or whose
    last frame went without an answer, counts as perhaps overwritten: a unit may keep what it was given of a dump, and
    the answer to the last frame may have been lost on its way back. Places in a row are told as a range.
*/
std::optional<juce::String> describeOverwritten (const TransferReach&);

/** What a transfer that ended before its time leaves on the unit: describeOverwritten(), or "Nothing on the QB7 had
    been overwritten yet." when it sent nothing or began no dump. Nothing when frames went that belong to no dump of a
    known place, since what those wrote can't be told.
*/
std::optional<juce::String> describeWhatWasWritten (const TransferReach&, const juce::String& unitName);

} // namespace qb7
