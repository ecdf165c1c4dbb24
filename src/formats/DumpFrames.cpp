#include "formats/DumpFrames.h"

#include "device/protocol/DumpRequests.h"

namespace qb7
{

std::optional<std::vector<Bytes>> splitCheckedFrames (ByteSpan dump)
{
    std::vector<Bytes> frames;

    for (auto rest = dump; ! rest.empty();)
    {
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
    return frames.size() >= 2 && hasFunction (frames.front(), header) && hasFunction (frames.back(), footer)
           && std::ranges::all_of (frames.subspan (1, frames.size() - 2),
                                   [this] (const Bytes& frame) { return hasFunction (frame, data); });
}

bool isWholeBlockDump (ByteSpan dump)
{
    using enum SysExFunction;

    const auto frames = splitCheckedFrames (dump);
    return frames && DumpFunctions { blockHeader, blockData, blockFooter }.describes (*frames)
           && collectBlockDump (*frames).has_value();
}

} // namespace qb7
