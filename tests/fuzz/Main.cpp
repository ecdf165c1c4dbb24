/*  libFuzzer targets for everything that reads bytes from outside. scripts/fuzz runs them.

    QB7_FUZZ names the target. With QB7_FUZZ_SEEDS set, its well-formed samples are first written to that folder.
*/
#include "fuzz/Targets.h"

#include "base/Files.h"

#include <cerrno>
#include <csignal>
#include <iostream>
#include <unistd.h>

namespace qb7::fuzz
{
namespace
{
    const Target* chosen = nullptr;

    std::vector<Target> getTargets()
    {
        std::vector<Target> all;

        for (const auto group : { getUnitTargets(), getFileTargets(), getSettingsTargets(), getBrowserTargets(),
                                  getDeviceTargets(), getSkinTargets(), getLineTargets() })
            all.insert (all.end(), group.begin(), group.end());

        return all;
    }

    const juce::File& getSandboxRoot()
    {
        // The settings are written and read again for every input, which a folder in memory makes quick.
        const juce::File memory ("/dev/shm");
        const auto folder = memory.isDirectory() ? memory : juce::File::getSpecialLocation (juce::File::tempDirectory);
        static const auto root = folder.getChildFile ("qb7-fuzz-" + juce::String ((int) getpid()));
        return root;
    }

    /** A run that found something ends without its exit handlers, and leaves its sandbox behind for the next. */
    void removeSandboxesOfEndedRuns()
    {
        const auto prefix = getSandboxRoot().getFileName().upToLastOccurrenceOf ("-", true, false);

        for (const auto& folder : getSandboxRoot().getParentDirectory().findChildFiles (
                 juce::File::findDirectories, false, prefix + "*"))
            if (const auto pid = folder.getFileName().fromLastOccurrenceOf ("-", false, false).getIntValue();
                pid > 0 && kill (pid, 0) != 0 && errno == ESRCH)
                use (folder.deleteRecursively());
    }

    /** The readers write beside what they read and into the user's folders, which for them lie in the sandbox. */
    void enterSandbox()
    {
        removeSandboxesOfEndedRuns();
        const auto locks = getSandboxRoot().getChildFile ("locks");
        use (getSandbox().createDirectory(), locks.createDirectory());
        setenv ("HOME", getSandbox().getFullPathName().toRawUTF8(), 1);
        setenv ("QB7_LOCK_DIR", locks.getFullPathName().toRawUTF8(), 1);
        std::atexit ([] { getSandboxRoot().deleteRecursively(); });
    }
} // namespace

juce::File getSandbox() { return getSandboxRoot().getChildFile ("home"); }

} // namespace qb7::fuzz

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    using namespace qb7;
    using namespace qb7::fuzz;

    static const auto targets = getTargets();
    const auto name = juce::SystemStats::getEnvironmentVariable ("QB7_FUZZ", {});
    const auto found = std::ranges::find_if (targets, [&] (auto& target) { return name == target.name; });

    if (found == targets.end())
    {
        for (const auto& target : targets)
            std::cout << target.name << '\n';

        std::exit (name.isEmpty() ? 0 : 1);
    }

    chosen = &*found;
    enterSandbox();

    if (const auto* folder = std::getenv ("QB7_FUZZ_SEEDS"))
    {
        const juce::File seeds (folder);
        use (seeds.createDirectory());

        for (int index = 0; const auto& sample : chosen->makeSamples())
            use (saveDataToFile (seeds.getChildFile ("sample" + juce::String (++index)), sample));
    }

    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    qb7::fuzz::chosen->read ({ data, size });
    return 0;
}
