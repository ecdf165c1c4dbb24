#include "formats/DumpFileCheck.h"

#include "device/protocol/DumpRequests.h"

namespace qb7
{

namespace
{
using Fault = DumpFileCheck::Fault;
using enum SysExFunction;

/** A kind of dump: a header, data and a footer, and for some a check of what they hold. */
struct DumpKind
{
    SysExFunction header, data, footer;
    bool (*isWhole) (std::span<const Bytes>);
};

constexpr DumpKind dumpKinds[] {
    { presetHeader, presetData, presetFooter,
      [] (std::span<const Bytes> dump)
      {
          // A lost frame of zeros leaves the checksum as it was, so the size counts too.
          const auto image = collectPresetDump (dump);
          return image && image->words.size() == image->header.wordCount;
      } },
    { cabHeader, cabData, cabFooter, [] (std::span<const Bytes> dump) { return collectDump7A (dump).has_value(); } },
    { systemHeader, systemData, systemFooter,
      [] (std::span<const Bytes> dump) { return collectSystemDump (dump).has_value(); } },
    { blockHeader, blockData, blockFooter,
      [] (std::span<const Bytes> dump) { return collectBlockDump (dump).has_value(); } },
    { altCabHeader, altCabData, altCabFooter, nullptr },
    { bulkHeader, bulkData, bulkFooter, nullptr },
    { firmwareHeader, firmwareData, firmwareFooter, nullptr },
};

const DumpKind* findKind (ByteSpan frame, SysExFunction DumpKind::*role)
{
    const auto* kind =
        std::ranges::find_if (dumpKinds, [&] (const DumpKind& k) { return hasFunction (frame, k.*role); });
    return kind != std::end (dumpKinds) ? kind : nullptr;
}

/** Keeps the first fault found, and counts the frames that have it. */
struct Findings
{
    void note (Fault found, int count = 1)
    {
        if (check.fault == Fault::none)
            check.fault = found;

        if (check.fault == found)
            check.numFaulty += count;
    }

    DumpFileCheck check;
};

/** Cuts the bytes into frames, noting whatever lies outside them or breaks one off. */
std::vector<ByteSpan> splitFrames (ByteSpan data, Findings& findings)
{
    std::vector<ByteSpan> frames;
    bool strayBytesNoted = false;

    for (size_t start = 0; start < data.size();)
    {
        if (data[start] != SysExFrame::start)
        {
            if (! std::exchange (strayBytesNoted, true))
                findings.note (Fault::strayBytes);

            ++start;
            continue;
        }

        const auto statusByte =
            std::find_if (data.begin() + (long) start + 1, data.end(), [] (uint8_t byte) { return byte >= 0x80; });
        const auto end = (size_t) (statusByte - data.begin());

        if (statusByte == data.end())
        {
            findings.note (Fault::cutShort);
            break;
        }

        if (*statusByte != SysExFrame::end)
        {
            findings.note (Fault::brokenMessage);
            start = end;
            continue;
        }

        const auto frame = data.subspan (start, end + 1 - start);

        if (frame.size() < SysExFrame::minimumSize || ! hasMakerPrefix (frame))
            findings.note (Fault::strayBytes);
        else if (! hasValidChecksum (frame))
            findings.note (Fault::badChecksum);
        else if (getFrameModel (frame) != getFrameModel (data))
            findings.note (Fault::mixedModels);

        frames.push_back (frame);
        start = end + 1;
    }

    return frames;
}

bool isRepeat (std::span<const ByteSpan> frames, size_t index)
{
    return index > 0 && std::ranges::equal (frames[index], frames[index - 1]);
}

std::vector<Bytes> copyFrames (std::span<const ByteSpan> frames, const std::vector<bool>& keep)
{
    std::vector<Bytes> copies;

    for (size_t i = 0; i < frames.size(); ++i)
        if (keep[i])
            copies.emplace_back (frames[i].begin(), frames[i].end());

    return copies;
}

/** A dump between its header and its footer that is not whole. */
void checkDump (const DumpKind& kind, std::span<const ByteSpan> frames, Findings& findings)
{
    const std::vector<bool> all (frames.size(), true);

    if (kind.isWhole == nullptr || kind.isWhole (copyFrames (frames, all)))
        return;

    // The same frame twice in a row is what a noisy link leaves. A dump may well hold frames of zeros one after
    // another, though, so a run of alike frames is tried at half its length as well as once.
    std::vector<bool> once (frames.size()), halved (frames.size());

    for (size_t i = 0, runStart = 0; i < frames.size(); ++i)
    {
        if (! isRepeat (frames, i))
            runStart = i;

        once[i] = i == runStart;
        halved[i] = (i - runStart) % 2 == 0;
    }

    for (const auto* keep : { &once, &halved })
    {
        if (kind.isWhole (copyFrames (frames, *keep)))
            return findings.note (Fault::repeatedFrames, (int) std::ranges::count (*keep, false));
    }

    findings.note (Fault::incompleteDump);
}

void checkDumps (std::span<const ByteSpan> frames, Findings& findings)
{
    const DumpKind* open = nullptr;
    size_t first = 0;

    const auto misplaced = [&] (size_t index)
    { findings.note (isRepeat (frames, index) ? Fault::repeatedFrames : Fault::outOfOrder); };

    for (size_t i = 0; i < frames.size(); ++i)
    {
        const auto frame = frames[i];

        if (const auto* kind = findKind (frame, &DumpKind::header))
        {
            // A header twice is counted with the rest of its dump.
            if (open != nullptr && isRepeat (frames, i))
                continue;

            if (open != nullptr)
                findings.note (Fault::outOfOrder);

            open = kind;
            first = i;
        }
        else if (const auto* dataOf = findKind (frame, &DumpKind::data))
        {
            if (dataOf != open)
                misplaced (i);
        }
        else if (const auto* footerOf = findKind (frame, &DumpKind::footer))
        {
            if (footerOf != open)
            {
                misplaced (i);
                continue;
            }

            checkDump (*open, frames.subspan (first, i - first + 1), findings);
            open = nullptr;
        }
        else if (open != nullptr && ! hasFunction (frame, acknowledge))
        {
            findings.note (Fault::outOfOrder);
        }
    }

    if (open != nullptr)
        findings.note (Fault::cutShort);
}

juce::String countOf (int count, const char* one, const char* many)
{
    return count == 1 ? juce::String (one) : juce::String (count) + " " + many;
}
} // namespace

DumpFileCheck checkDumpFile (ByteSpan data)
{
    Findings findings;

    if (data.size() < SysExFrame::minimumSize || ! hasMakerPrefix (data))
    {
        findings.note (Fault::notSysEx);
        return findings.check;
    }

    const auto frames = splitFrames (data, findings);
    findings.check.numFrames = (int) frames.size();

    // A frame that can't be trusted may be anything, so the dumps are only looked into once every frame is sound.
    if (findings.check.isWhole())
        checkDumps (frames, findings);

    return findings.check;
}

juce::String DumpFileCheck::describe() const
{
    switch (fault)
    {
        case Fault::none: return {};
        case Fault::notSysEx: return "The file is not a SysEx file.";
        case Fault::strayBytes: return "The file is damaged: it holds bytes that belong to no message.";
        case Fault::brokenMessage:
            return "The file is damaged: " + countOf (numFaulty, "one of its messages is", "of its messages are")
                   + " broken off before the end.";
        case Fault::badChecksum:
            return "The file is damaged: " + countOf (numFaulty, "one of its", "of its") + " "
                   + juce::String (numFrames) + " messages "
                   + (numFaulty == 1 ? "has a wrong checksum." : "have wrong checksums.");
        case Fault::mixedModels: return "The file is damaged: its messages are for more than one model.";
        case Fault::repeatedFrames:
            return "The file is damaged: " + countOf (numFaulty, "one of its messages comes", "of its messages come")
                   + " twice in a row.";
        case Fault::outOfOrder: return "The file is damaged: its messages are out of order.";
        case Fault::incompleteDump: return "The file is damaged: a dump in it lacks some of its data.";
        case Fault::cutShort: return "The file is cut short: it ends before its last message.";
    }

    return {};
}

} // namespace qb7
