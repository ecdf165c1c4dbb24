#pragma once

#include "device/ops/DeviceState.h"

namespace qb7
{

class DeviceSession;

/** Reads the picture of the preset that the device is playing, part by part, for the poller and for the operations
    that bring another sound into the edit buffer. Each part gives false, and may be left half read, when a request of
    it went unanswered. On the thread of the session.

    A part alone is asked one request at a time, so that what the pages ask comes between: the poller's rounds keep a
    picture up to date that nobody waits for. The whole picture is asked for in two turns with nothing between their
    requests, as everything that a change of preset brings waits for it: the status with what depends on nothing, and
    then what goes by the blocks that the status names.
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

/** All of it, with nothing else between its requests; nothing when any part went unanswered. */
std::optional<PresetState> readAll (DeviceSession&);
} // namespace PresetStateReading

} // namespace qb7
