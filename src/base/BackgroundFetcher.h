#pragma once

#include "base/Http.h"

namespace qb7
{

/** Runs web requests on a thread of its own, one at a time and in order, and answers on the message thread.

    Make it a member of whoever wants the answers: destroying it stops the work, and nothing is called afterwards, so
    the callbacks may capture `this`. A callback may destroy it. Use it from the message thread only.
*/
class BackgroundFetcher : private juce::AsyncUpdater
{
public:
    explicit BackgroundFetcher (Http&);
    ~BackgroundFetcher() override;

    void fetch (HttpRequest, std::function<void (HttpResponse)> onDone);

    /** For several requests in a row, or slow work on a reply. `work (Http&, std::stop_token)` runs on the fetching
        thread, and its result goes to `onDone`.
    */
    template <typename Work, typename Callback>
    void run (Work work, Callback onDone)
    {
        enqueue ([work, onDone] (Http& web, std::stop_token token) -> Answer
                 { return [onDone, result = work (web, token)]() mutable { onDone (std::move (result)); }; });
    }

    /** Asks everything started so far to stop. It still answers, a request with the outcome "cancelled". */
    void requestStop();

    /** Stops everything started so far, which then never answers. Doesn't wait. */
    void cancelAll();

    /** True while an answer is still to come. */
    bool isBusy() const { return numUnanswered > 0; }

private:
    using Answer = std::function<void()>;
    using Task = std::function<Answer (Http&, std::stop_token)>;

    struct Job
    {
        Task task;
        std::stop_token token;
        int generation = 0;
    };

    void enqueue (Task);
    void serve (std::stop_token threadToken);
    void handleAsyncUpdate() override;

    Http& http;
    std::stop_source stopSource;
    int numUnanswered = 0;

    std::mutex mutex; ///< Guards the next three.
    std::deque<Job> jobs;
    std::deque<Answer> answers;
    int generation = 0; ///< Tells a cancelled job's answer from those that are still wanted.

    std::condition_variable_any jobAdded;
    std::jthread thread;

    JUCE_DECLARE_NON_COPYABLE (BackgroundFetcher)
};

} // namespace qb7
