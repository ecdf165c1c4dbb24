/*
 * Converts cabinet dumps to images and back. Decoding accepts three kinds of dump, joins the words
 * of their data frames and checks them against the header's length and the footer's checksum.
 * Encoding writes the 0x7A kind only, so retargetSysexDump(), which does one after the other, also
 * turns the other kinds into that one.
 */
#include "formats/CabDump.h"

#include "device/protocol/DumpMessages.h"
#include "formats/DumpFrames.h"
#include "formats/RawIrFile.h"

namespace qb7
{

namespace
{
constexpr uint32_t numUserSlots = 256, firstScratchpadNumber = 256, numScratchpads = 2;
// A 32-bit word takes five groups of 7 bits, as four would carry only 28.
constexpr size_t bytesPerWord = 4, groupsPerCount = 2, groupsPerWord = 5;

/** The three kinds of cabinet dump differ in their headers only. */
struct CabDumpKind
{
    DumpFunctions functions;
    uint32_t (*readLength) (ByteSpan header);
};

using enum SysExFunction;

// Each readLength dereferences the parsed header directly, so decodeSysexDump() calls it only
// after describes() has matched the frames to that kind.
constexpr CabDumpKind cabDumpKinds[] = {
    { { cabHeader, cabData, cabFooter }, [] (ByteSpan frame) { return parseDump7AHeader (frame)->length; } },
    { { bulkHeader, bulkData, bulkFooter }, [] (ByteSpan frame) { return parseDump67Header (frame)->length; } },
    { { altCabHeader, altCabData, altCabFooter }, [] (ByteSpan frame) { return parseDump5AHeader (frame)->length; } },
};

bool appendWords (std::vector<uint32_t>& words, ByteSpan frame)
{
    const size_t count = readPacked7BitValue (frame, SysExFrame::payloadOffset, groupsPerCount);

    // The frame gives its own word count, which must fit its size before any word is read: 32
    // words need 2 + 160 bytes beyond the minimum.
    if (frame.size() < SysExFrame::minimumSize + groupsPerCount + count * groupsPerWord)
        return false;

    for (size_t i = 0; i < count; ++i)
        words.push_back (
            readPacked7BitValue (frame, SysExFrame::payloadOffset + groupsPerCount + i * groupsPerWord, groupsPerWord));

    return true;
}

std::optional<Bytes> joinImage (std::span<const Bytes> frames, uint32_t length)
{
    std::vector<uint32_t> words;

    // Header and footer are left out, so there must be at least two frames.
    for (const auto& frame : frames.subspan (1, frames.size() - 2))
        if (! appendWords (words, frame))
            return std::nullopt;

    if (words.empty() || words.size() != length
        || xorOf32BitWords (words) != readPacked7BitValue (frames.back(), SysExFrame::payloadOffset, groupsPerWord))
        return std::nullopt;

    Bytes image;

    for (const auto word : words)
        appendU32 (image, word);

    return image;
}

// The slot is ignored for a file, which gets 256. Scratchpad 1 gives 257, and scratchpad 2 gives
// nothing.
std::optional<uint32_t> getCabNumber (CabTarget target, uint16_t slot)
{
    if (target == CabTarget::file)
        return firstScratchpadNumber;

    if (target == CabTarget::scratchpad && slot < numScratchpads)
        return firstScratchpadNumber + slot;

    if (target == CabTarget::user && slot < numUserSlots)
        return slot;

    return std::nullopt;
}
} // namespace

std::optional<CabSlot> findCabSlot (uint32_t number)
{
    if (number < numUserSlots)
        return CabSlot { CabTarget::user, (uint16_t) number };

    // Smaller numbers have returned above, so the unsigned subtraction can't wrap. 257 gives
    // scratchpad 1, and 258 is refused.
    if (number - firstScratchpadNumber < numScratchpads)
        return CabSlot { CabTarget::scratchpad, (uint16_t) (number - firstScratchpadNumber) };

    return std::nullopt;
}

std::optional<Bytes> decodeSysexDump (ByteSpan dump)
{
    auto frames = splitCheckedFrames (dump);

    if (! frames)
        return std::nullopt;

    // What a unit sends in answer to a request may have an acknowledgement in it.
    std::erase_if (*frames, [] (const Bytes& frame) { return hasFunction (frame, acknowledge); });

    for (const auto& kind : cabDumpKinds)
        if (kind.functions.describes (*frames))
            return joinImage (*frames, kind.readLength (frames->front()));

    return std::nullopt;
}

std::optional<Bytes> encodeSysexDump (ByteSpan image, CabTarget target, uint16_t slot, uint8_t model)
{
    const auto number = getCabNumber (target, slot);

    if (! number || image.size() <= nameFieldSize || image.size() > cabImageSize)
        return std::nullopt;

    // Always 8192 / 4 = 2048 words, however short the image is.
    std::vector<uint32_t> words (cabImageSize / bytesPerWord);

    for (size_t i = 0; i < words.size(); ++i)
        words[i] = readU32 (image, i * bytesPerWord);

    auto dump = buildDump7AHeader ({ *number, (uint32_t) words.size() }, model);

    // subspan() doesn't shorten its count at the end, so the chunk size has to divide 2048.
    for (size_t start = 0; start < words.size(); start += getCabChunkWords (model))
        append (dump, buildDump7AChunk (std::span (words).subspan (start, getCabChunkWords (model)), model));

    append (dump, buildDump7AFooter (xorOf32BitWords (words), model));
    return dump;
}

std::optional<Bytes> retargetSysexDump (ByteSpan dump, CabTarget target, uint16_t slot, uint8_t model)
{
    const auto image = decodeSysexDump (dump);
    return image ? encodeSysexDump (*image, target, slot, model) : std::nullopt;
}

bool isHighResolutionCabData (ByteSpan data)
{
    if (hasMakerPrefix (data))
        return hasFunction (data, altCabHeader);

    // Without a count the optional is empty and compares unequal, which gives false.
    return rawIr::readSampleCount (data) == broadtapSampleCount;
}

} // namespace qb7
