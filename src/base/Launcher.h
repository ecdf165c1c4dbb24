#pragma once

#include "base/Juce.h"

namespace qb7
{

/** Hands a file, a folder or a web address to the desktop. Each call says whether the opener could be started. */
class Launcher
{
public:
    virtual ~Launcher() = default;

    /** Opens a document or a folder with whatever the desktop uses for it. */
    virtual bool openFile (const juce::File&) = 0;

    /** Opens a web address; anything but http and https is refused. */
    virtual bool openAddress (const juce::String& address) = 0;

    /** Opens a file as openFile() does, and tells later, on the message thread, whether the opener said that it had
        opened it: for when something depends on that, such as quitting for an installer. Called exactly once.
    */
    virtual void openFileAndReport (const juce::File&, std::function<void (bool opened)> onOpened) = 0;
};

/** Starts the desktop's opener by argument list. JUCE's own ways go through a shell on Linux, which would run
    whatever a file name holds.
*/
class SystemLauncher : public Launcher
{
public:
    /** An opener that still runs after this long has started a viewer that it waits for, and counts as a success. */
    explicit SystemLauncher (int openerPatienceMs = 5000) : patienceMs (openerPatienceMs) {}

    bool openFile (const juce::File&) override;
    bool openAddress (const juce::String& address) override;
    void openFileAndReport (const juce::File&, std::function<void (bool opened)>) override;

private:
    const int patienceMs;
};

} // namespace qb7
