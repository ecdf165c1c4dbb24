/*
 * Runs queued jobs on a worker thread and hands their results back through JUCE's async updates.
 * enqueue() adds a job and starts the thread on first use, serve() runs the jobs with the mutex
 * released, and handleAsyncUpdate() calls the answers.
 */
#include "base/BackgroundFetcher.h"

namespace qb7
{

BackgroundFetcher::BackgroundFetcher (Http& httpToUse) : http (httpToUse) {}

BackgroundFetcher::~BackgroundFetcher()
{
    cancelAll();
    // Assigning an empty jthread stops and joins the old one. Only after that can no new update be
    // triggered, so the pending one is cancelled last.
    thread = {};
    cancelPendingUpdate();
}

void BackgroundFetcher::fetch (HttpRequest request, std::function<void (HttpResponse)> onDone)
{
    run ([request] (Http& web, std::stop_token token) { return web.fetch (request, token); }, std::move (onDone));
}

void BackgroundFetcher::requestStop()
{
    // A fresh source takes over, so that jobs added later aren't stopped as well.
    std::exchange (stopSource, {}).request_stop();
}

void BackgroundFetcher::cancelAll()
{
    {
        const std::scoped_lock lock (mutex);
        jobs.clear();
        answers.clear();
        ++generation;
    }

    numUnanswered = 0;
    requestStop();
}

void BackgroundFetcher::enqueue (Task task)
{
    {
        const std::scoped_lock lock (mutex);
        jobs.push_back ({ std::move (task), stopSource.get_token(), generation });
    }

    ++numUnanswered;
    jobAdded.notify_one();

    if (! thread.joinable())
        thread = std::jthread ([this] (std::stop_token threadToken) { serve (threadToken); });
}

void BackgroundFetcher::serve (std::stop_token threadToken)
{
    std::unique_lock lock (mutex);

    while (jobAdded.wait (lock, threadToken, [this] { return ! jobs.empty(); }))
    {
        const auto job = std::move (jobs.front());
        jobs.pop_front();

        lock.unlock();
        auto answer = job.task (http, job.token);
        lock.lock();

        // If cancelAll() ran during the job, the generation has moved on and the answer is
        // dropped.
        if (job.generation == generation)
        {
            answers.push_back (std::move (answer));
            triggerAsyncUpdate();
        }
    }
}

// One answer for each message, because an answer may destroy this object.
void BackgroundFetcher::handleAsyncUpdate()
{
    std::unique_lock lock (mutex);

    if (answers.empty())
        return;

    const auto answer = std::move (answers.front());
    answers.pop_front();

    if (! answers.empty())
        triggerAsyncUpdate();

    lock.unlock();
    --numUnanswered;
    answer();
}

} // namespace qb7
