#pragma once

#include "base/Juce.h"

#include <memory>

namespace qb7
{

/** A named lock that keeps out other processes, taken without waiting.

    It lies where JUCE's InterProcessLock keeps its files, so that every application built on JUCE sees it, unless
    QB7_LOCK_DIR names a folder of its own: tests keep theirs there, so that a run leaves none behind on the machine.
    Use it from one thread at a time.
*/
class ProcessLock
{
public:
    explicit ProcessLock (const juce::String& name);
    ~ProcessLock();

    /** Takes the lock unless it is held already, here or by another process. */
    [[nodiscard]] bool tryEnter();

    /** Tries for at most this long while another process holds the lock. */
    [[nodiscard]] bool enter (int timeoutMs);
    void exit();
    bool isHeld() const;

private:
    const juce::String name;
    std::unique_ptr<juce::InterProcessLock> shared;
    bool sharedHeld = false;
    int handle = -1; // in a folder of its own
};

} // namespace qb7
