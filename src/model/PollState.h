#pragma once

#include <cstdint>
#include <limits>

namespace qb7
{

/** The hub's clock as the pollers read it, with the last moment at which the hub ended every read waiting in its queue
    unanswered, as it does once the unit has left requests in a row unanswered (see MidiProcessing::noteTimeOut).
    A poll can only be begun with one (see QB7ComponentComm::getCommTime()), so no poller can go on taking a read
    that the hub has ended for one still on its way.
*/
struct PollTime
{
    int64_t nowMs = 0;
    int64_t readsEndedAtMs = std::numeric_limits<int64_t>::min();

    operator int64_t() const noexcept { return nowMs; }
};

/** Keeps a repeated query down to one outstanding request. */
struct PollState
{
    bool busy = false;
    int64_t sentAtMs = 0;
    int timeoutMs = 3000;

    /** True when nothing is outstanding, the answer is overdue, or the hub has ended the request unanswered since it
        was asked. The hub then asks one request at a time, so asking again at once is no faster than the unit answers.
    */
    bool isFree (PollTime now) const
    {
        return ! busy || now.nowMs - sentAtMs > timeoutMs || sentAtMs <= now.readsEndedAtMs;
    }

    void markSent (int64_t nowMs)
    {
        busy = true;
        sentAtMs = nowMs;
    }

    /** Marks the query as sent if it may be sent now, and says whether it may. */
    bool tryBegin (PollTime now)
    {
        if (! isFree (now))
            return false;

        markSent (now.nowMs);
        return true;
    }
};

} // namespace qb7
