/*
 * A device is claimed by holding a process lock whose name is built from its model and port names;
 * having a lock object at all stands for holding the device.
 */
#include "device/link/DeviceLock.h"

#include "base/Prompts.h"

namespace qb7
{

bool DeviceLock::acquire (int model, const juce::String& inputName, const juce::String& outputName)
{
    // The device held before is given up even if the new one then cannot be had.
    release();
    lock = std::make_unique<ProcessLock> (makeName (model, inputName, outputName));

    // A lock that was not entered must go, as isHeld() only looks for the object.
    if (! lock->tryEnter())
        release();

    return isHeld();
}

juce::String DeviceLock::makeName (int model, const juce::String& inputName, const juce::String& outputName)
{
    // The name becomes that of a file, so a port's name must not lead into another folder.
    const auto portNames = (inputName + "." + outputName).replaceCharacters (" /\\", "---");
    // Model 0x2a with ports "In 1" and "Out/2" gives "KVS.2A.In-1.Out-2".
    return "KVS." + juce::String::toHexString (model & 0xffff).toUpperCase() + "." + portNames;
}

bool acquireDeviceLock (DeviceLock& holder, int model, const juce::String& inputName, const juce::String& outputName,
                        Prompts* alertThrough)
{
    if (holder.acquire (model, inputName, outputName))
        return true;

    if (alertThrough != nullptr)
        alertThrough->showAlert (Prompts::Icon::info, "QB7-Edit",
                                 "The device you selected is in use by another Korvane Audio application.\n\n"
                                 "Please quit that application before continuing with QB7-Edit.");

    return false;
}

} // namespace qb7
