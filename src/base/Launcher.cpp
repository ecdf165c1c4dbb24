#include "base/Launcher.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace qb7
{

namespace
{
/** The opener's exit status, or -1 when it could not be started or did not exit normally. */
using OnExit = std::function<void (int status)>;

bool startOpener (const juce::String& argument, OnExit onExit = {})
{
#if JUCE_MAC
    std::string program = "open";
#else
    std::string program = "xdg-open";
#endif

    auto text = argument.toStdString();
    char* arguments[] { program.data(), text.data(), nullptr };
    pid_t child = 0;

    if (posix_spawnp (&child, program.c_str(), nullptr, nullptr, arguments, environ) != 0)
        return false;

    // The opener may live as long as the viewer that it starts, and so outlive the editor: nothing can join this.
    std::thread (
        [child, onExit = std::move (onExit)]
        {
            int status = 0;
            const auto waited = waitpid (child, &status, 0) == child;

            if (onExit)
                onExit (waited && WIFEXITED (status) ? WEXITSTATUS (status) : -1);
        })
        .detach();

    return true;
}
} // namespace

bool SystemLauncher::openFile (const juce::File& file)
{
    return file.exists() && startOpener (file.getFullPathName());
}

bool SystemLauncher::openAddress (const juce::String& address)
{
    return (address.startsWithIgnoreCase ("https://") || address.startsWithIgnoreCase ("http://"))
           && startOpener (address);
}

void SystemLauncher::openFileAndReport (const juce::File& file, std::function<void (bool opened)> onOpened)
{
    // Whichever comes first tells: the opener's exit, or its patience running out while it waits on a viewer.
    struct Report
    {
        std::function<void (bool)> callback;
        bool isTold = false;

        void tell (bool opened)
        {
            if (! std::exchange (isTold, true))
                callback (opened);
        }
    };

    const auto report = std::make_shared<Report> (Report { std::move (onOpened) });
    const auto onExit = [report] (int status)
    { juce::MessageManager::callAsync ([report, status] { report->tell (status == 0); }); };

    if (! file.exists() || ! startOpener (file.getFullPathName(), onExit))
        return (void) juce::MessageManager::callAsync ([report] { report->tell (false); });

    juce::Timer::callAfterDelay (patienceMs, [report] { report->tell (true); });
}

} // namespace qb7
