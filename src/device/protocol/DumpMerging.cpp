#include "device/protocol/DumpMerging.h"

#include <map>
#include <numeric>
#include <set>

namespace qb7
{

namespace
{
struct Run
{
    size_t frame; ///< An index into the distinct frames.
    int length;
};

/** The answer as runs of alike frames, or nothing when a frame stands in two places in it. */
std::optional<std::vector<Run>> findRuns (const std::vector<Bytes>& answer, std::vector<Bytes>& distinct)
{
    std::vector<Run> runs;
    std::set<size_t> seen;

    for (const auto& frame : answer)
    {
        const auto found = std::ranges::find (distinct, frame);
        const auto index = (size_t) std::distance (distinct.begin(), found);

        if (found == distinct.end())
            distinct.push_back (frame);

        if (! runs.empty() && runs.back().frame == index)
        {
            ++runs.back().length;
            continue;
        }

        if (! seen.insert (index).second)
            return std::nullopt;

        runs.push_back ({ index, 1 });
    }

    return runs;
}
} // namespace

std::optional<std::vector<Bytes>> mergeDumpAnswers (std::span<const std::vector<Bytes>> answers, int expectedFrames)
{
    std::vector<Bytes> distinct;
    std::vector<std::set<size_t>> followers;
    std::vector<std::map<int, int>> lengthsSeen; ///< How often each length was seen, by frame.
    std::vector<int> predecessors;

    for (const auto& answer : answers)
    {
        const auto runs = findRuns (answer, distinct);

        if (! runs)
            return std::nullopt;

        followers.resize (distinct.size());
        lengthsSeen.resize (distinct.size());
        predecessors.resize (distinct.size());

        for (size_t i = 0; i < runs->size(); ++i)
        {
            const auto [frame, length] = (*runs)[i];
            ++lengthsSeen[frame][length];

            if (i + 1 < runs->size() && followers[frame].insert ((*runs)[i + 1].frame).second)
                ++predecessors[(*runs)[i + 1].frame];
        }
    }

    // Only one order will do: at every step, exactly one frame that nothing left over comes before.
    std::vector<size_t> order;

    for (std::set<size_t> ready; order.size() < distinct.size();)
    {
        ready.clear();

        for (size_t frame = 0; frame < distinct.size(); ++frame)
            if (predecessors[frame] == 0 && std::ranges::find (order, frame) == order.end())
                ready.insert (frame);

        if (ready.size() != 1)
            return std::nullopt;

        order.push_back (*ready.begin());

        for (const auto next : followers[order.back()])
            --predecessors[next];
    }

    // A frame sent twice makes a run where there was none, and a lost one shortens a run, so each frame gets the
    // length that most answers agree on, the longer one of a tie.
    std::vector<int> lengths;

    for (const auto& seen : lengthsSeen)
        lengths.push_back (std::ranges::max_element (seen, {}, [] (const auto& entry)
                                                     { return std::pair (entry.second, entry.first); })->first);

    // The one run of alike frames, if there is one, takes up whatever the rest leaves of the announced count.
    if (std::ranges::count_if (lengths, [] (int length) { return length > 1; }) == 1)
    {
        auto& run = *std::ranges::find_if (lengths, [] (int length) { return length > 1; });
        run = 0;
        run = std::max (1, expectedFrames - std::accumulate (lengths.begin(), lengths.end(), 0));
    }

    if (std::accumulate (lengths.begin(), lengths.end(), 0) != expectedFrames)
        return std::nullopt;

    std::vector<Bytes> merged;

    for (const auto frame : order)
        merged.insert (merged.end(), (size_t) lengths[frame], distinct[frame]);

    return merged;
}

} // namespace qb7
