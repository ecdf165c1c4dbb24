#pragma once

#include "device/protocol/SysExFrame.h"

#include <optional>
#include <vector>

namespace qb7
{

/** A cursor over the frames in its own copy of a blob, such as a .syx file.

    A frame runs from its prefix to the last F7 before the next prefix, so a stray F7 does not end it and bytes
    between frames are skipped. A frame that was cut short is returned as it stands, without an F7.
*/
class SysExScanner
{
public:
    SysExScanner() = default;
    SysExScanner (ByteSpan blob, uint8_t model) { setData (blob, model); }

    /** Loads a blob and rewinds. The model is one model's byte, ModelByte::anyModel or ModelByte::anySysEx. */
    void setData (ByteSpan blob, uint8_t model);

    std::optional<Bytes> readNextMessage();

    int getMessageCount() const { return messageCount; }
    size_t getReadPosition() const { return readPosition; }
    size_t getSize() const { return data.size(); }

private:
    std::optional<size_t> findFrameStart (size_t from) const;

    Bytes prefix, data;
    int messageCount = 0;
    size_t readPosition = 0;
};

/** Cuts a blob before every frame of this function (or SysExFunction::any) and model (or ModelByte::anyModel).
    No byte is lost: whatever precedes the first such frame is a piece of its own, and other frames stay attached to
    the piece before them.
*/
std::vector<Bytes> splitSysExMessages (ByteSpan blob, SysExFunction function, uint8_t model);

/** The offset of the pattern's first occurrence at or after `from`. */
std::optional<size_t> findBytePattern (ByteSpan haystack, ByteSpan pattern, size_t from = 0);

} // namespace qb7
