#pragma once

#include "model/PollState.h"

#include <optional>
#include <vector>

namespace qb7
{

class KVSEffectParam;

/** The blocks that a component shows, each with the change count that the device last reported for it.

    The component polls the counts, re-reads a block's parameters only while its count differs from the one it has
    seen, and calls markAllSeen() after each such pass. Message thread only.

    A block that has not been seen yet (after reset(), or when its picture has moved on) has no count that its reads
    could be compared with. So its count is asked just ahead of its first read (see QB7ComponentComm), and the answer
    to that is what the reads have seen: were the count asked after them, as on every later round, its first answer
    would look like a change, and every value would be read twice.
*/
class ObjectSetCnt
{
public:
    struct Record
    {
        static constexpr uint32_t neverSeen = 0xffffffff;

        uint16_t id = 0;
        uint32_t reportedCount = 0, seenCount = neverSeen;
        PollState poll {};

        /** Whether a count has been asked ahead of the block's reads since it was last seen, and not yet answered:
            the next count answered is then taken as seen.
        */
        bool countAhead = false;

        /** Where the answer to the count last taken as seen came in the order of the hub's answers (see
            SysExTransaction::getAnswerOrder()), 0 if none: a read answered before it may show what the count counts
            past, and is asked again.
        */
        uint64_t countTakenAs = 0;

        /** When the component last sent an edit of the block, and when the count that it last heard was asked, on
            the hub's clock.
        */
        std::optional<int64_t> lastEditSentMs, lastCountAskedMs;

        /** Whether every move of the count since the block was last seen may be the component's own edits. */
        bool movedByOwnEdits = false;

        bool hasChanged() const { return reportedCount != seenCount; }

        /** Whether the block has changed, but only as far as the component's own edits may have moved it: what its
            values are read again for is then a look for anything else changed on the unit meanwhile, which the user
            does not wait for, and no read of it need go before the live readings.
        */
        bool hasChangedByOwnEditsOnly() const { return hasChanged() && ! isUnseen() && movedByOwnEdits; }

        bool isUnseen() const { return seenCount == neverSeen; }

        /** Makes the block due for a refresh and for a poll. */
        void reset() { *this = { id }; }
    };

    /** Does nothing when the block is watched already. */
    void addObject (uint16_t id);
    void clear() { records.clear(); }

    Record* find (uint16_t id);
    auto begin() { return records.begin(); }
    auto end() { return records.end(); }
    auto begin() const { return records.begin(); }
    auto end() const { return records.end(); }
    int size() const { return (int) records.size(); }

    /** Takes the reply to a poll, answered as the hub's answerOrder'th (see countTakenAs). A count of 0 means that
        the device keeps none, so the block is always due.
    */
    void setReportedCount (uint16_t id, uint32_t count, uint64_t answerOrder = 0);

    /** The component sent an edit of the block at that moment (see Record::movedByOwnEdits). */
    void noteEditSent (uint16_t id, int64_t nowMs);

    void markAllSeen();
    void resetAll();

    /** True while a modifier moves the parameter, or when its block has changed, which also frees its value poll. */
    bool isRefreshDue (KVSEffectParam* binding);

    /** True when the block is watched and has changed, which also frees the given poll. */
    bool isRefreshDueForId (uint16_t id, PollState&);

private:
    std::vector<Record> records;
};

} // namespace qb7
