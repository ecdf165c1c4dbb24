/*
 * Finds SysEx frames in a blob by searching for a byte prefix, either the bare start byte or the
 * maker's bytes with an optional model byte. The scanner counts the frames on loading, then hands
 * them out one by one as its read position moves on. Splitting works on the caller's blob instead
 * and keeps the bytes between frames. Both rely on the same pattern search, which reports a
 * missing match as an empty optional.
 */
#include "device/protocol/SysExScanner.h"

namespace qb7
{

static Bytes makePrefix (uint8_t model)
{
    if (model == ModelByte::anySysEx)
        return { SysExFrame::start };

    Bytes prefix (std::begin (SysExFrame::makerPrefix), std::end (SysExFrame::makerPrefix));

    if (model != ModelByte::anyModel)
        prefix.push_back (model);

    return prefix;
}

void SysExScanner::setData (ByteSpan blob, uint8_t model)
{
    prefix = makePrefix (model);
    data.assign (blob.begin(), blob.end());
    readPosition = 0;
    messageCount = 0;

    for (auto start = findFrameStart (0); start; start = findFrameStart (*start + prefix.size()))
        ++messageCount;
}

std::optional<size_t> SysExScanner::findFrameStart (size_t from) const
{
    // A prefix with nothing after it starts no frame.
    return data.empty() ? std::nullopt : findBytePattern (ByteSpan (data).first (data.size() - 1), prefix, from);
}

std::optional<Bytes> SysExScanner::readNextMessage()
{
    const auto start = findFrameStart (readPosition);

    if (! start)
        return {};

    // This searches all the data, so a bare prefix at the very end still closes the frame before
    // it, though it starts none itself.
    readPosition = findBytePattern (data, prefix, *start + prefix.size()).value_or (data.size());
    auto frame = ByteSpan (data).subspan (*start, readPosition - *start);

    // The reverse distance counts the F7 too: in F0 01 F7 00 it is 3, which drops only the
    // trailing 00.
    if (const auto last = std::find (frame.rbegin(), frame.rend(), SysExFrame::end); last != frame.rend())
        frame = frame.first ((size_t) (frame.rend() - last));

    return Bytes (frame.begin(), frame.end());
}

std::vector<Bytes> splitSysExMessages (ByteSpan blob, SysExFunction function, uint8_t model)
{
    const auto prefix = makePrefix (model);
    std::vector<Bytes> pieces;
    size_t cut = 0;

    const auto cutAt = [&] (size_t end)
    {
        // Nothing is added when the blob opens with a matching frame, or is empty.
        if (const auto piece = blob.subspan (cut, end - cut); ! piece.empty())
            pieces.emplace_back (piece.begin(), piece.end());

        cut = end;
    };

    for (auto at = findBytePattern (blob, prefix); at; at = findBytePattern (blob, prefix, *at + prefix.size()))
        if (function == SysExFunction::any || hasFunction (blob.subspan (*at), function))
            cutAt (*at);

    cutAt (blob.size());
    return pieces;
}

std::optional<size_t> findBytePattern (ByteSpan haystack, ByteSpan pattern, size_t from)
{
    // Callers step past a match without checking the size, and subspan() must not start beyond the
    // end.
    if (from >= haystack.size())
        return {};

    const auto match = std::ranges::search (haystack.subspan (from), pattern);

    if (match.empty())
        return {};

    return (size_t) (match.begin() - haystack.begin());
}

} // namespace qb7
