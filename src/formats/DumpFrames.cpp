/*
 * Cuts stored bytes into SysEx frames and judges whether they make up whole dumps. Both judgements
 * start from splitCheckedFrames(), which refuses everything at the first bad frame, so the later
 * steps see only frames with right checksums and one model. countWholeDumps() then walks from
 * header to footer, dump by dump, while isWholeBlockDump() wants one dump to span all the frames.
 */
#include "formats/DumpFrames.h"

#include "device/protocol/DumpRequests.h"

namespace qb7
{

std::optional<std::vector<Bytes>> splitCheckedFrames (ByteSpan dump)
{
    std::vector<Bytes> frames;

    for (auto rest = dump; ! rest.empty();)
    {
        // Data bytes stay below 0x80, so the next byte at or above it has to be the end byte; any
        // other there means a frame broken off.
        const auto last = std::find_if (rest.begin() + 1, rest.end(), [] (uint8_t byte) { return byte >= 0x80; });

        if (last == rest.end() || *last != SysExFrame::end)
            return std::nullopt;

        const ByteSpan frame { rest.begin(), last + 1 };

        if (frame.size() < SysExFrame::minimumSize || ! hasMakerPrefix (frame) || ! hasValidChecksum (frame)
            || getFrameModel (frame) != getFrameModel (dump))
            return std::nullopt;

        frames.emplace_back (frame.begin(), frame.end());
        rest = rest.subspan (frame.size());
    }

    return frames;
}

bool DumpFunctions::describes (std::span<const Bytes> frames) const
{
    // The size test comes first because size() - 2 would wrap round for a shorter list. A header
    // and footer with no data between them pass.
    return frames.size() >= 2 && hasFunction (frames.front(), header) && hasFunction (frames.back(), footer)
           && std::ranges::all_of (frames.subspan (1, frames.size() - 2),
                                   [this] (const Bytes& frame) { return hasFunction (frame, data); });
}

std::optional<int> countWholeDumps (ByteSpan data)
{
    using enum SysExFunction;

    struct Kind
    {
        SysExFunction header, footer;
        bool (*isWhole) (std::span<const Bytes>);
    };

    static constexpr Kind kinds[] {
        { presetHeader, presetFooter,
          [] (std::span<const Bytes> dump) { return collectPresetDump (dump).has_value(); } },
        { cabHeader, cabFooter, [] (std::span<const Bytes> dump) { return collectDump7A (dump).has_value(); } },
        { systemHeader, systemFooter,
          [] (std::span<const Bytes> dump) { return collectSystemDump (dump).has_value(); } }
    };

    auto frames = splitCheckedFrames (data);

    if (! frames)
        return std::nullopt;

    // Acknowledgements are dropped before the walk, as one between two dumps would be taken for a
    // header of no known kind.
    std::erase_if (*frames, [] (const Bytes& frame) { return hasFunction (frame, acknowledge); });
    const std::span<const Bytes> all (*frames);
    int count = 0;

    for (size_t first = 0; first < all.size(); ++count)
    {
        const auto* kind =
            std::ranges::find_if (kinds, [&] (const Kind& k) { return hasFunction (all[first], k.header); });

        if (kind == std::end (kinds))
            return std::nullopt;

        const auto footer = std::find_if (all.begin() + (long) first, all.end(),
                                          [kind] (const Bytes& frame) { return hasFunction (frame, kind->footer); });

        if (footer == all.end())
            return std::nullopt;

        const auto last = (size_t) (footer - all.begin());

        if (! kind->isWhole (all.subspan (first, last - first + 1)))
            return std::nullopt;

        // A dump in frames 0 to 4 leaves last at 4, so frame 5 must be a header. Empty input never
        // enters the loop and counts as 0.
        first = last + 1;
    }

    return count;
}

bool isWholeBlockDump (ByteSpan dump)
{
    using enum SysExFunction;

    const auto frames = splitCheckedFrames (dump);
    return frames && DumpFunctions { blockHeader, blockData, blockFooter }.describes (*frames)
           && collectBlockDump (*frames).has_value();
}

} // namespace qb7
