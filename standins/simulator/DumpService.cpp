/*
 * Turns the unit's images into series of frames, and incoming series back into images. A dump, in
 * either direction, is a header frame with target and length, data frames with counted words, and
 * an end frame, under three consecutive function numbers; a Format describes each family. serve()
 * answers requests for dumps directly, and passes uploaded frames to beginUpload(),
 * continueUpload() and finishUpload(), which share one pending upload. An upload doesn't change
 * the state before its end frame has passed the checks.
 */
#include "simulator/DumpService.h"

#include <algorithm>
#include <utility>

namespace qb7::sim
{

// The layout of one family of dumps. A word takes wordSize bytes in an image and groupsPerWord
// groups of seven bits in a frame: 16 bits need three groups, 32 bits five.
struct DumpService::Format
{
    int header;
    std::size_t wordSize, wordsPerFrame;
    int groupsPerWord, targetGroups, lengthGroups;
    bool hasChecksum;
};

namespace
{
using Format = DumpService::Format;

constexpr Format presetFormat { fn::presetDump, 2, 1024, 3, 2, 3, true };
constexpr Format cabinetFormat { fn::cabinetDump, 4, 256, 5, 2, 2, true };
constexpr Format blockFormat { fn::blockDump, 2, 256, 3, 2, 2, false };
constexpr Format systemFormat { fn::systemDump, 2, 1024, 3, 0, 3, true };

constexpr int framesPerFamily = 3, editBufferMark = 0x7F, presetsPerBank = 4;

std::uint32_t checksumOf (const Format& format, ByteView image)
{
    // The image must be a whole number of words, as each step reads a full one.
    std::uint32_t sum = 0;

    for (std::size_t i = 0; i < image.size(); i += format.wordSize)
        sum ^= readInt (image, i, format.wordSize);

    return sum;
}

Frames makeDump (int model, const Format& format, int target, ByteView image)
{
    Frames frames;
    Bytes payload;
    const auto flush = [&] (int function)
    { frames.push_back (makeFrame (model, function, std::exchange (payload, {}))); };
    const auto numWords = image.size() / format.wordSize;

    appendGroups (payload, (std::uint32_t) target, format.targetGroups);
    appendGroups (payload, (std::uint32_t) numWords, format.lengthGroups);
    flush (format.header);

    for (std::size_t first = 0; first < numWords; first += format.wordsPerFrame)
    {
        // The last frame takes what is left: 600 words at 256 a frame go as 256, 256 and 88.
        const auto count = std::min (format.wordsPerFrame, numWords - first);
        appendGroups (payload, (std::uint32_t) count, 2);

        for (auto i = first; i < first + count; ++i)
            appendGroups (payload, readInt (image, i * format.wordSize, format.wordSize), format.groupsPerWord);

        flush (format.header + 1);
    }

    if (format.hasChecksum)
        appendGroups (payload, checksumOf (format, image), format.groupsPerWord);

    flush (format.header + 2);
    return frames;
}

/** Presets are addressed as (0, number) or as (bank, position); one sum serves both. */
std::optional<int> readPresetNumber (ByteView payload)
{
    if (payload.size() < 2)
        return {};

    if (payload[0] == editBufferMark)
        return SimulatedUnit::editBuffer;

    // (0, 5) and (1, 1) both give 5.
    const auto number = presetsPerBank * payload[0] + payload[1];
    return number < SimulatedUnit::numPresets ? std::optional (number) : std::nullopt;
}
} // namespace

Frames DumpService::dumpPreset (int model, int number) const
{
    // number << 7 puts 0 in the lower group and the number in the upper, the (0, number) form; the
    // edit buffer has the mark in both.
    const auto location = number == SimulatedUnit::editBuffer ? editBufferMark | (editBufferMark << 7) : number << 7;
    return makeDump (model, presetFormat, location, state.getPresetImage (number));
}

Frames DumpService::dumpCabinet (int model, int slot) const
{
    return makeDump (model, cabinetFormat, slot, state.getCabinetImage (slot));
}

Frames DumpService::serve (int model, const ReceivedMessage& message)
{
    const auto acknowledge = [&] (Code code) { return Frames { makeAcknowledge (model, message.function, code) }; };
    const auto& payload = message.data;
    const auto target = (int) readGroups (payload, 0, 2);

    switch (message.function)
    {
        case fn::getPreset:
            if (const auto number = readPresetNumber (payload))
                return dumpPreset (model, *number);

            return acknowledge (badData);

        case fn::getCabinet:
            return target < SimulatedUnit::numCabinets ? dumpCabinet (model, target) : acknowledge (badData);

        case fn::getBlock:
            if (const auto* block = state.findBlock (target))
                return makeDump (model, blockFormat, target, toBytes (block->words));

            return acknowledge (unknownEffect);

        case fn::getSystem: return makeDump (model, systemFormat, 0, state.getSystemImage());

        case fn::clearCabinet:
        {
            // The first group is a bank of numUserCabinets slots, the next two the position in it.
            const auto slot =
                (int) (readGroups (payload, 0, 1) * SimulatedUnit::numUserCabinets + readGroups (payload, 1, 2));

            if (payload.size() < 3 || slot >= SimulatedUnit::numCabinets)
                return acknowledge (badData);

            state.clearCabinet (slot);
            return acknowledge (ok);
        }

        default: break;
    }

    for (const auto* format : { &presetFormat, &cabinetFormat, &blockFormat, &systemFormat })
    {
        // The distance from the family's header tells the kind of frame: 0 opens, 1 continues and
        // 2 ends an upload. Any other distance moves on to the next format.
        switch (message.function - format->header)
        {
            case 0: return acknowledge (beginUpload (*format, payload));
            case 1: return acknowledge (continueUpload (*format, payload));
            case 2: return acknowledge (finishUpload (*format, payload));
            default: break;
        }
    }

    // There is nothing here to update, so these are taken without a look.
    for (const auto header : { fn::firmwareDump, fn::tavikDump, fn::bootDump, fn::panelDump })
        if (isInRange (message.function, header, framesPerFamily))
            return acknowledge (ok);

    // An unknown function gets no reply at all, not even a refusal.
    return {};
}

Code DumpService::beginUpload (const Format& format, ByteView payload)
{
    // A new header drops an unfinished upload, even if it is then refused itself.
    upload.reset();
    auto target = (int) readGroups (payload, 0, format.targetGroups);
    const std::size_t numWords = readGroups (payload, (std::size_t) format.targetGroups, format.lengthGroups);
    const auto isWholeImage = numWords * format.wordSize == SimulatedUnit::imageSize;

    // Formats are compared by address, so pass the constants themselves, not copies.
    if (&format == &presetFormat)
    {
        const auto number = readPresetNumber (payload);

        if (! number || ! isWholeImage)
            return badData;

        target = *number;
    }

    if (&format == &cabinetFormat && (target >= SimulatedUnit::numCabinets || ! isWholeImage))
        return badData;

    if (&format == &blockFormat && state.findBlock (target) == nullptr)
        return unknownEffect;

    upload = Upload { &format, target, numWords, {} };
    return ok;
}

Code DumpService::continueUpload (const Format& format, ByteView payload)
{
    // A frame of another family is refused but leaves the pending upload open, unlike bad data
    // below.
    if (! upload || upload->format != &format)
        return outOfSequence;

    const std::size_t count = readGroups (payload, 0, 2), groups = (std::size_t) format.groupsPerWord;
    const auto start = upload->image.size();

    // A block frame that announces 256 words needs 2 + 256 * 3 = 770 bytes. The second test stops
    // the image from outgrowing the length in the header.
    if (payload.size() < 2 + count * groups || start / format.wordSize + count > upload->numWords)
    {
        upload.reset();
        return badData;
    }

    upload->image.resize (start + count * format.wordSize);

    for (std::size_t i = 0; i < count; ++i)
        writeInt (upload->image, start + i * format.wordSize,
                  readGroups (payload, 2 + i * groups, format.groupsPerWord), format.wordSize);

    return ok;
}

Code DumpService::finishUpload (const Format& format, ByteView payload)
{
    // Taken out first, so that the upload is over whatever the outcome; after a failure, the
    // sender must start again from the header.
    const auto whole = std::exchange (upload, std::nullopt);

    if (! whole || whole->format != &format)
        return outOfSequence;

    // Missing data frames show here, before the checksum is looked at.
    if (whole->image.size() != whole->numWords * format.wordSize)
        return badData;

    if (format.hasChecksum && readGroups (payload, 0, format.groupsPerWord) != checksumOf (format, whole->image))
        return badChecksum;

    switch (format.header)
    {
        case fn::presetDump: state.setPresetImage (whole->target, whole->image); return ok;
        case fn::cabinetDump: state.setCabinetImage (whole->target, whole->image); return ok;
        case fn::systemDump: state.setSystemImage (whole->image); return ok;
        // For a block, the state's own verdict is the reply; the other kinds answer ok once handed
        // over.
        default: return state.setBlockWords (whole->target, toWords (whole->image));
    }
}

} // namespace qb7::sim
