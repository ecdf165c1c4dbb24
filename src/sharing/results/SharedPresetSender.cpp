/*
 * Sends presets to the device one at a time from a queue. audition() and store() add an upload;
 * startNext() hands the first one to the device and keeps it in running until a listener callback
 * reports its end or failure, which starts the next. An upload without a presetNumber is an
 * audition.
 */
#include "sharing/results/SharedPresetSender.h"

#include "device/ops/PresetImport.h"
#include "device/ops/QB7DeviceManager.h"
#include "formats/PresetTranslator.h"

namespace qb7
{

SharedPresetSender::SharedPresetSender (QB7DeviceManager& deviceToUse, std::function<bool()> linkReserved)
    : device (deviceToUse), isLinkReserved (std::move (linkReserved))
{
    device.addListener (this);
}

SharedPresetSender::~SharedPresetSender() { device.removeListener (this); }

std::optional<Bytes> SharedPresetSender::extractPreset (ByteSpan file) const
{
    // Loading into a temporary translator is only a test against the connected model; what is
    // returned is the extracted frames.
    auto preset = extractPresetDump (file);
    return preset && PresetTranslator().loadSysexDump (*preset, device.getModelByte()) ? preset : std::nullopt;
}

void SharedPresetSender::audition (Bytes preset)
{
    waiting.push_back ({ std::move (preset), std::nullopt });
    startNext();
}

void SharedPresetSender::store (Bytes preset, int presetNumber)
{
    waiting.push_back ({ std::move (preset), presetNumber });
    startNext();
}

bool SharedPresetSender::isAuditioning() const
{
    const auto isAudition = [] (const Upload& upload) { return ! upload.presetNumber; };
    return (running && isAudition (*running)) || std::ranges::any_of (waiting, isAudition);
}

void SharedPresetSender::startNext()
{
    constexpr int retryMs = 100;

    while (! running && ! waiting.empty() && ! device.isActive (Operation::pastePreset) && ! isLinkReserved())
    {
        // If the paste can't be started, the upload is dropped and the loop goes on to the next.
        if (device.pastePreset (waiting.front().preset, waiting.front().presetNumber))
            running = std::move (waiting.front());

        waiting.pop_front();
    }

    // No callback here tells when the link is released, so the queue is tried again every 100 ms
    // while uploads wait. After dropWaiting(), the next tick stops the timer and calls onChange.
    if (waiting.empty())
        stopTimer();
    else
        startTimer (retryMs);

    juce::NullCheckedInvocation::invoke (onChange);
}

void SharedPresetSender::deviceStatusChanged (OperationStatus status)
{
    if (status != OperationStatus::pastePresetEnded)
        return;

    // running may be empty here, if the paste was not started by this sender.
    if (const auto done = std::exchange (running, std::nullopt); done && done->presetNumber)
    {
        device.changePreset (*done->presetNumber, true);
        device.refreshNamesAfterThePage (true, false);
    }

    startNext();
}

void SharedPresetSender::deviceOperationFailed (Operation operation)
{
    if (operation != Operation::pastePreset)
        return;

    running.reset();

    // After a failure with the device still connected, the remaining uploads go out; without it
    // they are forgotten.
    if (! device.isConnected())
        waiting.clear();

    startNext();
}

} // namespace qb7
