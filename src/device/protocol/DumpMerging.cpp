#include "device/protocol/DumpMerging.h"

#include "device/protocol/ReplyPairing.h"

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
    std::vector<std::vector<Run>> runsOf;
    std::vector<std::set<size_t>> followers;
    std::vector<int> predecessors;

    for (const auto& answer : answers)
    {
        auto runs = findRuns (answer, distinct);

        if (! runs)
            return std::nullopt;

        followers.resize (distinct.size());
        predecessors.resize (distinct.size());

        for (size_t i = 0; i + 1 < runs->size(); ++i)
            if (followers[(*runs)[i].frame].insert ((*runs)[i + 1].frame).second)
                ++predecessors[(*runs)[i + 1].frame];

        runsOf.push_back (std::move (*runs));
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

    // A dump opens with its header and ends with its closing frame, with only data between: without them, where the
    // count falls can't be told.
    const auto isData = [&] (size_t frame)
    { return continuesADump (distinct[frame]) && ! closesADump (distinct[frame]); };

    if (order.size() < 2 || expectedFrames < (int) order.size() || ! isDumpFrame (distinct[order.front()])
        || continuesADump (distinct[order.front()]) || ! closesADump (distinct[order.back()])
        || ! std::ranges::all_of (std::span (order).subspan (1, order.size() - 2), isData))
        return std::nullopt;

    // Every frame stands once at least, and the count tells how many more frames there are: the ones that stand more
    // than once, in runs. A lost frame shortens a run, or leaves it out, and a frame the line sent twice lengthens one
    // or makes one where there was none, so the answers are taken for what they most likely were: the run lengths that
    // ask the fewest frames lost or sent twice of all of them together. Each more frame in a run costs one for every
    // answer that had fewer of it, and saves one for every answer that had as many; the spare frames go where they cost
    // least. When two runs would do as well, which of them is the longer can't be told: better none than a dump the
    // unit never sent.
    const auto spare = (size_t) expectedFrames - order.size();
    std::vector<std::vector<int>> lengthsIn (distinct.size(), std::vector<int> (answers.size())); ///< 0 for none.

    for (size_t answer = 0; answer < answers.size(); ++answer)
        for (const auto& [frame, length] : runsOf[answer])
            lengthsIn[frame][answer] = length;

    struct Extra
    {
        int cost;
        int length; ///< The run's length with it.
        size_t frame;
    };

    // Beyond the longest that an answer had it, each more frame of a run costs every answer, whichever run it is in.
    std::vector<Extra> extras;
    const auto inner = std::span (order).subspan (1, order.size() - 2);

    for (const auto frame : inner)
    {
        const auto& lengths = lengthsIn[frame];

        for (int length = 2; length <= std::ranges::max (lengths); ++length)
        {
            const auto hadFewer = (int) std::ranges::count_if (lengths, [&] (int had) { return had < length; });
            extras.push_back ({ 2 * hadFewer - (int) lengths.size(), length, frame });
        }
    }

    // By cost, and within one run in order of length, as a run's costs never fall as it grows.
    std::ranges::sort (extras, {}, [] (const Extra& extra) { return std::pair (extra.cost, extra.length); });

    if (spare > 0 && spare < extras.size() && extras[spare].cost == extras[spare - 1].cost)
    {
        const auto atCost = [&] (const Extra& extra) { return extra.cost == extras[spare - 1].cost; };
        const auto first = std::ranges::find_if (extras, atCost);

        if (std::any_of (first, extras.end(),
                         [&] (const Extra& extra) { return atCost (extra) && extra.frame != first->frame; }))
            return std::nullopt;
    }

    // Frames that no answer had so many of go to the one run there is, if there is only one, and no more of them than
    // the most an answer had of it: each of them was lost by every answer.
    const auto unseen = spare - std::min (spare, extras.size());

    if (unseen > 0 && (inner.size() != 1 || unseen > (size_t) std::ranges::max (lengthsIn[inner.front()])))
        return std::nullopt;

    std::vector<int> lengths (distinct.size(), 1);

    for (const auto& extra : std::span (extras).first (spare - unseen))
        ++lengths[extra.frame];

    if (unseen > 0)
        lengths[inner.front()] += (int) unseen;

    std::vector<Bytes> merged;

    for (const auto frame : order)
        merged.insert (merged.end(), (size_t) lengths[frame], distinct[frame]);

    return merged;
}

} // namespace qb7
