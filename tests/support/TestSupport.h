#pragma once

#include "base/Clock.h"

namespace qb7::test
{

/** Delivers the messages that are waiting now, and those that they post. */
void pumpMessages();

/** Delivers messages, and calls the tick if there is one, until the condition holds. False after the time-out. */
[[nodiscard]] bool waitUntil (const std::function<bool()>& condition, const std::function<void()>& tick = {},
                              int timeoutMs = 20000);

/** Paints a component into build/snapshots/<name>.png, for a person to look at, and returns the picture. At normal
    size, each text in it that is too small to read is reported to onUnreadableText. */
juce::Image saveSnapshot (juce::Component&, const juce::String& name, float scale = 1.0f);

/** The test programs fail the test that left such a picture. */
inline std::function<void (const juce::String&)> onUnreadableText;

/** A folder that is deleted, with its content, at the end of the test. */
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();

    juce::File operator/ (const juce::String& relativePath) const { return folder.getChildFile (relativePath); }

    const juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (TempFolder)
};

/** Points HOME at a new, empty folder for as long as it lives. Every test runs inside one. */
class TempHome : public TempFolder
{
public:
    TempHome();
    ~TempHome();

private:
    const juce::String previousHome = juce::SystemStats::getEnvironmentVariable ("HOME", {});
    const std::optional<juce::String> previousLockFolder =
        getenv ("QB7_LOCK_DIR") != nullptr ? std::optional<juce::String> (getenv ("QB7_LOCK_DIR")) : std::nullopt;
};

/** A clock that only moves when it is told to. */
class ManualClock : public Clock
{
public:
    int64_t nowMs() const override { return now; }
    void advance (int64_t milliseconds) { now += milliseconds; }

private:
    std::atomic<int64_t> now { 1'000'000 };
};

/** Real time until a test stops it, and from then on only moved by the test: for timing that must run on its own in
    most tests, as a unit's answers take real time to come.

    Given a test clock to follow, it also moves on, while it runs, as far as the test moves that: time that passes for
    the pollers passes on the line as well, or a rig whose test clock runs far ahead would see polls pile up faster than
    the line is let to carry them, as no unit could ask of it.
*/
class StoppableClock : public Clock
{
public:
    StoppableClock() = default;
    explicit StoppableClock (const Clock& testClock) : followed (&testClock), followedFrom (testClock.nowMs()) {}

    int64_t nowMs() const override { return (int64_t) preciseNowMs(); }

    double preciseNowMs() const override
    {
        const auto stopped = stoppedAt.load();
        return stopped >= 0 ? stopped : runningNowMs();
    }

    void stop() { stoppedAt = runningNowMs(); }
    void advance (double milliseconds) { stoppedAt = stoppedAt.load() + milliseconds; }

private:
    double runningNowMs() const
    {
        const auto ahead = followed != nullptr ? (double) (followed->nowMs() - followedFrom) : 0.0;
        return juce::Time::getMillisecondCounterHiRes() + ahead;
    }

    const Clock* followed = nullptr;
    int64_t followedFrom = 0;
    std::atomic<double> stoppedAt { -1 };
};

} // namespace qb7::test

namespace juce
{
inline void PrintTo (const String& text, std::ostream* stream) { *stream << text.quoted(); }
inline void PrintTo (const File& file, std::ostream* stream) { *stream << file.getFullPathName(); }
inline void PrintTo (const StringArray& texts, std::ostream* stream) { *stream << texts.joinIntoString (" | "); }
} // namespace juce
