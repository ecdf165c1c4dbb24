#pragma once

#include "device/ops/DeviceState.h"

namespace qb7
{

class DeviceSession;

/** Reads the picture of the preset that the device is playing, part by part, for the poller and for the operations
    that bring another sound into the edit buffer. Each part gives false, and may be left half read, when a request of
    it went unanswered; a value is written into the picture only once it has come, never a stand-in before it, as a
    status read while it waits publishes the picture. On the thread of the session.

    A part alone is asked one request at a time, so that what the pages ask comes between: the poller's rounds keep a
    picture up to date that nobody waits for. What every panel waits for after a change of preset, the status and the
    block records, is asked for in two turns with nothing between their requests: the status, and then the blocks
    that it names. The routing, colours and bypass states are left to the poller, behind the pages' own reads, but
    for an operation that failed: the alert says what it found.
*/
namespace PresetStateReading
{
/** The status block. */
bool readStatus (DeviceSession&, PresetState&);

/** The routing and the amp's colours. */
bool readPresetValues (DeviceSession&, PresetState&);

/** The records of the blocks in the status's slots, and of the controllers. */
bool readBlocks (DeviceSession&, PresetState&);

bool readBypassStates (DeviceSession&, PresetState&);

/** Any of the three parts above, with nothing else between their requests: what completes a picture that a change of
    preset left partly read, which the grid and the swatches wait for. It gives false as the parts alone would.
*/
using Read = bool (*) (DeviceSession&, PresetState&);
bool readTogether (DeviceSession&, PresetState&, std::span<const Read>);

/** All of it, with nothing else between its requests; nothing when any part went unanswered. */
std::optional<PresetState> readAll (DeviceSession&);

/** The status and the block records, with nothing else between their requests, in a picture marked partly read;
    nothing when any of it went unanswered.
*/
std::optional<PresetState> readStatusAndBlocks (DeviceSession&);
} // namespace PresetStateReading

} // namespace qb7
