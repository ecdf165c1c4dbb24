#pragma once

#include "simulator/Wire.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace qb7::sim
{

/** Hands frames to the unit's output in order, each when it is due. Any thread may use it. */
class Outbox
{
public:
    ~Outbox();

    void setOutput (SimulatedUnit::Output);

    /** Never calls the output itself, so the caller may hold its own lock. Frames due at the same time keep the
        order they were posted in; one due later lets those due before it pass. */
    void post (Bytes frame, std::chrono::microseconds delay);
    void deliverDueFrames();
    void clear();

private:
    using Clock = std::chrono::steady_clock;

    std::optional<Bytes> takeDueFrame();
    void run();

    std::mutex outputLock; // held while the output runs; taken before queueLock
    SimulatedUnit::Output output;

    std::mutex queueLock;
    std::condition_variable changed;
    std::deque<std::pair<Clock::time_point, Bytes>> queue;
    bool stopping = false;
    std::thread thread; // started by the first late frame
};

} // namespace qb7::sim
