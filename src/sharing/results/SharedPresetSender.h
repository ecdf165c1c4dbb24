#pragma once

#include "base/Bytes.h"
#include "device/ops/DeviceManagerListener.h"

namespace qb7
{

class QB7DeviceManager;

/** Takes downloaded presets to the device, each after the paste before it. Message thread only. */
class SharedPresetSender : private DeviceManagerListener, private juce::Timer
{
public:
    /** Uploads also wait while the link is reserved, by someone who sends past the device manager's queue. */
    SharedPresetSender (QB7DeviceManager&, std::function<bool()> isLinkReserved);
    ~SharedPresetSender() override;

    /** The frames of the file's first preset and no others; nothing unless it is sound and for the connected model. */
    [[nodiscard]] std::optional<Bytes> extractPreset (ByteSpan file) const;

    /** Loads an extracted preset into the edit buffer. */
    void audition (Bytes preset);

    /** Stores an extracted preset and, once that has worked, changes to it and reads the names again. */
    void store (Bytes preset, int presetNumber);

    /** Forgets what has not been started. */
    void dropWaiting() { waiting.clear(); }

    bool isAuditioning() const;

    /** Called whenever isAuditioning() may have changed. */
    std::function<void()> onChange;

private:
    struct Upload
    {
        Bytes preset;
        std::optional<int> presetNumber;
    };

    void startNext();
    void timerCallback() override { startNext(); }
    void deviceStatusChanged (OperationStatus) override;
    void deviceOperationFailed (Operation) override;

    QB7DeviceManager& device;
    const std::function<bool()> isLinkReserved;
    std::deque<Upload> waiting;
    std::optional<Upload> running;
};

} // namespace qb7
