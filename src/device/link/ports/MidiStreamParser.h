#pragma once

#include "base/Bytes.h"

#include <functional>

namespace qb7
{

/** Cuts a stream of MIDI bytes, arriving in pieces of any size, into whole messages.
    A message that is cut short by the next, or that never ends, is dropped.
*/
class MidiStreamParser
{
public:
    /** Many times the size of the largest frame that a device sends. */
    static constexpr size_t maxMessageSize = 65536;

    explicit MidiStreamParser (std::function<void (ByteSpan)> onMessage);

    void push (ByteSpan bytes);

private:
    void pushByte (uint8_t);

    const std::function<void (ByteSpan)> deliver;
    Bytes message;
};

} // namespace qb7
