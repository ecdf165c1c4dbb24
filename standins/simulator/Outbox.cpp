#include "simulator/Outbox.h"

#include <algorithm>

namespace qb7::sim
{

Outbox::~Outbox()
{
    {
        const std::scoped_lock lock (queueLock);
        stopping = true;
    }

    changed.notify_all();

    if (thread.joinable())
        thread.join();
}

void Outbox::setOutput (SimulatedUnit::Output newOutput)
{
    const std::scoped_lock lock (outputLock);
    output = std::move (newOutput);
}

void Outbox::post (Bytes frame, std::chrono::microseconds delay)
{
    const std::scoped_lock lock (queueLock);
    const auto due = Clock::now() + delay;
    const auto later = std::ranges::upper_bound (queue, due, {}, [] (const auto& entry) { return entry.first; });
    queue.emplace (later, due, std::move (frame));

    if (delay.count() <= 0)
        return;

    if (! thread.joinable())
        thread = std::thread ([this] { run(); });

    changed.notify_all();
}

void Outbox::clear()
{
    const std::scoped_lock lock (queueLock);
    queue.clear();
    changed.notify_all();
}

std::optional<Bytes> Outbox::takeDueFrame()
{
    const std::scoped_lock lock (queueLock);

    if (queue.empty() || queue.front().first > Clock::now())
        return {};

    auto frame = std::move (queue.front().second);
    queue.pop_front();
    return frame;
}

void Outbox::deliverDueFrames()
{
    const std::scoped_lock lock (outputLock);

    while (const auto frame = takeDueFrame())
        if (output)
            output (*frame);
}

void Outbox::run()
{
    for (std::unique_lock lock (queueLock); ! stopping;)
    {
        if (queue.empty())
        {
            changed.wait (lock);
        }
        else if (const auto due = queue.front().first; due > Clock::now())
        {
            changed.wait_until (lock, due);
        }
        else
        {
            lock.unlock();
            deliverDueFrames();
            lock.lock();
        }
    }
}

} // namespace qb7::sim
