/*
 * Checks a file or a firmware download with the device, holds it if it is accepted, and sends it
 * through an uploader that belongs to the hub. A transfer counts as this object's own while
 * `sending` has a value, which begin() sets only after the uploader has started. From then on
 * tick() polls the uploader, and the first state other than running leads to finish(), which words
 * the result, frees the uploader and shows one message. A completed firmware transfer also starts
 * a wait, whose closing note comes from tick() when the time is up, or from interrupt() if that
 * comes first.
 */
#include "updates/tool/transfers/FileSender.h"

#include "base/Files.h"
#include "device/link/MidiProcessing.h"

namespace qb7
{

FileSender::FileSender (MidiProcessing& hub, kbDevice& deviceToServe, Prompts& promptsToUse)
    : uploader (hub.getUploader()), clock (hub.getClock()), device (deviceToServe), prompts (promptsToUse)
{
}

// Stops a transfer of its own and resets the uploader, which lives on in the hub, without showing
// a message.
FileSender::~FileSender() { interrupt (Interruption::quitting); }

void FileSender::loadFileToSend (const juce::File& file)
{
    if (! file.existsAsFile())
        return;

    if (auto data = loadFile (file))
    {
        load ({ .data = std::move (*data), .label = file.getFileName(), .file = file });
        return;
    }

    unload();
    showToolWarning (prompts, describeUnreadableFile (file));
}

bool FileSender::loadFirmware (Bytes data, const juce::String& label)
{
    const auto validation = device.validateFile (data);

    if (! validation.isFirmware || isRejected (validation.kind))
    {
        unload();
        showToolWarning (prompts, "Download error.\n\n"
                                      + (validation.isFirmware
                                             ? validation.error
                                             : "What was downloaded is not firmware for the " + device.getUnitName()
                                                   + "."));
        return false;
    }

    loaded = { .data = std::move (data), .kind = validation.kind, .label = label, .file = {} };
    return true;
}

bool FileSender::load (Loaded candidate)
{
    const auto validation = device.validateFile (candidate.data);

    // Damage is looked for only in a kind that was accepted; for a rejected one the validation
    // error is the message.
    const auto damage =
        isRejected (validation.kind) ? std::nullopt : device.findDamage (validation.kind, candidate.data);

    if (isRejected (validation.kind) || damage)
    {
        unload();
        // The file is named under the reason, so that the user knows which one to look at.
        const auto where = candidate.file == juce::File() ? juce::String() : "\n\n" + candidate.file.getFullPathName();
        showToolMessage (prompts, damage.value_or (validation.error) + where);
        return false;
    }

    loaded = std::move (candidate);
    loaded.kind = validation.kind;
    return true;
}

void FileSender::begin (uint8_t model, int intervalMs)
{
    if (isBusy())
        return;

    // The kind is captured by value, so the callback records the kind that was confirmed even if
    // another file has been loaded by then.
    device.confirmTransmit (loaded.kind, loaded.label, loaded.data,
                            [this, model, intervalMs, kind = loaded.kind] (kbTransferRecord record)
    {
        // This has to come before the start, which moves the data out of the record.
        auto dumps = device.findDumps (record.data, model);

        if (uploader.start ({ .messages = std::move (record.data),
                              .model = model,
                              .intervalMs = (uint32_t) intervalMs,
                              .expectsReplies = device.usesInputPort(),
                              .timeouts = std::move (record.timeouts) }))
        {
            sending = kind;
            dumpsSending = std::move (dumps);
            writes.add (kind);
        }
    });
}

bool FileSender::canCancel() const
{
    // An empty `sending` also differs from both kinds, so isBusy() must be asked too.
    return isBusy() && sending != ToolFileKind::preset && sending != ToolFileKind::cab;
}

// Shows nothing itself: once the uploader is no longer running, tick() sees it and calls finish().
void FileSender::cancel()
{
    // The uploader is the editor's too, and an upload of its own is not ours to stop.
    if (isBusy())
        uploader.stop();
}

void FileSender::interrupt (Interruption reason)
{
    if (isBusy())
    {
        uploader.stop();
        const auto state = uploader.getState();

        if (reason == Interruption::quitting)
        {
            uploader.resetToIdle();
            sending.reset();
        }
        else if (reason == Interruption::linkLost && state != State::done && state != State::deviceError)
        {
            // The request in flight fails as the ports go, so the uploader has often ended on its own by now.
            finish (state, device.getTransferCutShortText (*sending, getReach()));
        }
        else
        {
            finish (state);
        }
    }

    // A unit that restarts to program itself drops the link, and the note is needed most then.
    if (const auto waited = std::exchange (wait, {}); waited && reason != Interruption::quitting)
        showToolMessage (prompts, device.getFirmwareCompleteText (waited->kind));
}

void FileSender::tick()
{
    if (const auto state = uploader.getState(); isBusy() && state != State::running)
        finish (state);

    // The exchange empties `wait` before the message is shown, so the note can't come a second
    // time.
    if (wait && clock.nowMs() >= wait->until)
        showToolMessage (prompts, device.getFirmwareCompleteText (std::exchange (wait, {})->kind));
}

void FileSender::finish (State state, juce::String text)
{
    // Precondition: `sending` has a value. Taking it out first means isBusy() is already false
    // when the message is shown.
    const auto kind = *std::exchange (sending, {});

    // The wording draws on the uploader's counts and error code, so it is made before the reset.
    if (text.isEmpty())
        text = describeEnd (state, kind);

    uploader.resetToIdle();

    // With the clock at 20000 and a delay of 5000, tick() shows the note at its first call from
    // 25000 on.
    if (state == State::done && isFirmwareLike (kind))
        wait = Wait { kind, clock.nowMs() + device.getFirmwareCompleteDelay() };

    if (text.isNotEmpty())
        showToolMessage (prompts, text);
}

TransferReach FileSender::getReach() const
{
    // No lead message is sent ahead of a file, so the uploader's counts are of the file's own frames.
    return { dumpsSending, uploader.getSentCount(), uploader.getTakenCount() };
}

juce::String FileSender::describeEnd (State state, ToolFileKind kind) const
{
    switch (state)
    {
        case State::done:    return device.getTransferCompleteText (kind);
        case State::stopped: return device.getTransferCancelledText (kind);

        case State::deviceError:
            return "The connected device returned the following error status:\n"
                   + kbDevice::getStatusText (uploader.getDeviceErrorCode());

        default: break;
    }

    if (state == State::timedOut && uploader.endedOnDamagedAnswer())
        return device.getTransferDamagedText (kind, getReach());

    return "No response received.\nPlease ensure the device is connected and powered on, then try again.";
}

} // namespace qb7
