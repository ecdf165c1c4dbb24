#pragma once

#include <cstdint>

namespace qb7
{

/** Keeps a repeated query down to one outstanding request. */
struct PollState
{
    bool busy = false;
    int64_t sentAtMs = 0;
    int timeoutMs = 3000;

    /** True when nothing is outstanding, or the answer is overdue. */
    bool isFree (int64_t nowMs) const { return ! busy || nowMs - sentAtMs > timeoutMs; }

    void markSent (int64_t nowMs)
    {
        busy = true;
        sentAtMs = nowMs;
    }

    /** Marks the query as sent if it may be sent now, and says whether it may. */
    bool tryBegin (int64_t nowMs)
    {
        if (! isFree (nowMs))
            return false;

        markSent (nowMs);
        return true;
    }
};

} // namespace qb7
