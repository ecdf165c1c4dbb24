#pragma once

#include "device/link/ComponentComm.h"
#include "updates/tool/device/kbDevice.h"

namespace qb7
{

/** Finds out whether a unit of the chosen model answers, and which firmware it runs. */
class ToolConnection : private ComponentComm
{
public:
    static constexpr int64_t pollIntervalMs = 3000;

    ToolConnection (MidiProcessing&, Prompts&, const kbDevice&);

    /** Forgets the unit, so that a unit of this model is asked afresh, and takes the link as it is now. */
    void reset (uint8_t modelToFind);

    /** True while the hub runs and the ports that the device needs are open. */
    bool isLinkReady() const;

    /** As isLinkReady(), and the ports have not gone since the last reset(). A link that drops and comes straight
        back can be open again by the next look, while the unit has lost whatever it was in the middle of.
    */
    bool isLinkIntact() const;

    /** Asks for what the unit hasn't told yet. */
    void poll();
    using ComponentComm::processQueue;

    bool isConnected() const { return version.has_value() && version->model == model; }

    /** The last answer, which may be another model's. */
    const std::optional<FirmwareVersionInfo>& getVersion() const { return version; }

private:
    void firmwareVersionReceived (const FirmwareVersionInfo&, bool decoded) override;
    void deviceStatusReceived (const DeviceStatusInfo&, bool decoded) override;

    MidiProcessing& hub;
    const kbDevice& device;
    uint8_t model = ModelByte::anyModel;
    std::optional<FirmwareVersionInfo> version;
    bool isStatusKnown = false;
    std::optional<int64_t> lastPoll;
    int linkLossesSeen = 0;
};

} // namespace qb7
