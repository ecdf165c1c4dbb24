#pragma once

#include "device/ops/DeviceServices.h"
#include "device/ops/DeviceState.h"

namespace qb7
{

/** Keeps the definitions and names on disk, in one file per model and firmware version, since reading them from the
    device takes minutes. Only complete definitions are ever saved or trusted. Lives on the message thread.
*/
class DefinitionCache
{
public:
    explicit DefinitionCache (const DeviceServices&);

    enum class Load
    {
        trusted,
        noneSaved, ///< Nothing is saved for this model and firmware.
        untrusted  ///< What is saved is not for this device as it is now, or for another editor version.
    };

    /** Gives the effect manager what is cached for this device, and says whether that can be trusted. */
    [[nodiscard]] Load load (const DeviceIdentity&);

    /** Does nothing unless the definitions are complete and some list has changed. */
    void save();

    /** Definitions are complete after a trusted load or a full read, and not while they are being replaced. */
    void setComplete (bool isComplete) { complete = isComplete; }

private:
    juce::File getFile (int major, int minor) const;
    /** False when there is no file to read. */
    bool readFile (const FirmwareVersionInfo&);
    void discardIfNotFor (const DeviceIdentity&);

    const DeviceServices services;
    uint8_t model = ModelByte::qb7;
    bool complete = false;
};

} // namespace qb7
