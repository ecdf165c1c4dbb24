/*
 * Keeps each file and address that it is asked to open, opens nothing, and answers with the result
 * the test has set.
 */
#pragma once

#include "base/Launcher.h"

namespace qb7::test
{

class FakeLauncher : public Launcher
{
public:
    bool openFile (const juce::File& file) override
    {
        files.add (file);
        return succeeds;
    }

    bool openAddress (const juce::String& address) override
    {
        addresses.add (address);
        return succeeds;
    }

    void openFileAndReport (const juce::File& file, std::function<void (bool)> onOpened) override
    {
        // Reports before this call returns; an empty callback would throw.
        onOpened (openFile (file));
    }

    juce::Array<juce::File> files;
    juce::StringArray addresses;
    bool succeeds = true;
};

} // namespace qb7::test
