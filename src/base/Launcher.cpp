#include "base/Launcher.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace qb7
{

namespace
{
bool startOpener (const juce::String& argument)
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
    std::thread ([child] { waitpid (child, nullptr, 0); }).detach();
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

} // namespace qb7
