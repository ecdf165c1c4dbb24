/*
 * Holds a named lock between processes by one of two routes, chosen at each attempt: a file in the
 * folder that the environment names, or JUCE's own lock. handle and sharedHeld tell which route
 * holds it, and exit() undoes either. enter() repeats tryEnter() until the time is up.
 */
#include "base/ProcessLock.h"

#if ! JUCE_WINDOWS
#include <fcntl.h>
#include <unistd.h>
#endif

namespace qb7
{

static juce::File getOwnLockFolder()
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("QB7_LOCK_DIR", {});
    return folder.isNotEmpty() ? juce::File (folder) : juce::File();
}

ProcessLock::ProcessLock (const juce::String& lockName) : name (lockName) {}

ProcessLock::~ProcessLock() { exit(); }

bool ProcessLock::tryEnter()
{
    // Taking it twice would overwrite the open handle, or add an entry to JUCE's count that one
    // exit() doesn't undo.
    if (isHeld())
        return true;

#if ! JUCE_WINDOWS
    if (const auto folder = getOwnLockFolder(); folder != juce::File())
    {
        // The same kind of lock as JUCE's: a write lock on the whole file, which goes with the process.
        folder.createDirectory();
        handle = ::open (folder.getChildFile (name).getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);

        struct flock whole
        {
        };
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;

        // F_SETLK fails at once instead of waiting; exit() then closes the file, so that isHeld()
        // gives false.
        if (handle >= 0 && ::fcntl (handle, F_SETLK, &whole) != 0)
            exit();

        return isHeld();
    }
#endif

    if (shared == nullptr)
        shared = std::make_unique<juce::InterProcessLock> (name);

    sharedHeld = shared->enter (0);
    return sharedHeld;
}

bool ProcessLock::enter (int timeoutMs)
{
    const auto giveUpAt = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! tryEnter())
    {
        if (juce::Time::getMillisecondCounter() >= giveUpAt)
            return false;

        juce::Thread::sleep (2);
    }

    return true;
}

void ProcessLock::exit()
{
#if ! JUCE_WINDOWS
    if (handle >= 0)
        ::close (std::exchange (handle, -1));
#endif

    if (std::exchange (sharedHeld, false))
        shared->exit();
}

bool ProcessLock::isHeld() const { return handle >= 0 || sharedHeld; }

} // namespace qb7
