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
};

/** Starts the desktop's opener by argument list. JUCE's own ways go through a shell on Linux, which would run
    whatever a file name holds.
*/
class SystemLauncher : public Launcher
{
public:
    bool openFile (const juce::File&) override;
    bool openAddress (const juce::String& address) override;
};

} // namespace qb7
