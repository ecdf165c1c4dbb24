#pragma once

#include "base/ProcessLock.h"

#include <memory>

namespace qb7
{

class Prompts;

/** Marks a device as this application's, so that the maker's other applications leave it alone.
    It only keeps out other processes. Use a holder from one thread at a time.
*/
class DeviceLock
{
public:
    /** Lets go of any device held, then takes this one without waiting. */
    [[nodiscard]] bool acquire (int model, const juce::String& inputName, const juce::String& outputName);
    void release() { lock.reset(); }
    bool isHeld() const { return lock != nullptr; }

    /** The name that all of the maker's applications use for this device. */
    static juce::String makeName (int model, const juce::String& inputName, const juce::String& outputName);

private:
    std::unique_ptr<ProcessLock> lock;
};

/** DeviceLock::acquire(), which on failure also tells the user if given the prompts to do so. */
[[nodiscard]] bool acquireDeviceLock (DeviceLock& holder, int model, const juce::String& inputName,
                                      const juce::String& outputName, Prompts* alertThrough = nullptr);

} // namespace qb7
