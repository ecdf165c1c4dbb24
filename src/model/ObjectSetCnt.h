#pragma once

#include "model/PollState.h"

#include <vector>

namespace qb7
{

class KVSEffectParam;

/** The blocks that a component shows, each with the change count that the device last reported for it.

    The component polls the counts, re-reads a block's parameters only while its count differs from the one it has
    seen, and calls markAllSeen() after each such pass. Message thread only.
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

        bool hasChanged() const { return reportedCount != seenCount; }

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

    /** Takes the reply to a poll. A count of 0 means that the device keeps none, so the block is always due. */
    void setReportedCount (uint16_t id, uint32_t count);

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
