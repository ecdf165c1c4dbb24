#pragma once

#include <atomic>

namespace qb7
{

/** Whether the unit answers the device manager: it has stopped once a request of the poller's, an operation's or a
    job's has ended with nothing heard of it, and answers again with the next request that something is heard of.

    Written by the threads that ask, read on the message thread.
*/
class AnswerWatch
{
public:
    void noteRequestEnded (bool somethingWasHeard) { silent = ! somethingWasHeard; }

    /** For a unit that has gone, or has only just come: nothing is known of its silence. */
    void forget() { silent = false; }

    bool isAnswering() const { return ! silent; }

private:
    std::atomic<bool> silent { false };
};

} // namespace qb7
