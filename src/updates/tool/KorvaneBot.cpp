/*
 * Runs the tool's work from a regular tick(): it handles the connection's queue, looks for
 * firmware updates, and moves a send or a backup forward. Downloaded firmware takes one of two
 * paths: a single file is loaded straight into the sender, while a ZIP is checked whole and kept
 * as the package, whose files are then sent one at a time. Starting a transfer requires that
 * nothing else is running. A lost link interrupts whatever is under way and resets the connection,
 * sender and offer, but leaves the package in place.
 */
#include "updates/tool/KorvaneBot.h"

#include "base/Files.h"
#include "device/link/MidiProcessing.h"

namespace qb7
{

KorvaneBot::KorvaneBot (MidiProcessing& hubToUse, const UpdateContext& contextToUse, SendQuestions& questionsToAsk,
                        const SkinManager* skin)
    : hub (hubToUse),
      context (contextToUse),
      device (questionsToAsk, context.prompts),
      offer (context, skin, settings),
      questions (questionsToAsk)
{
}

void KorvaneBot::tellWhatWentWrongOnOpening()
{
    if (const auto& problem = settings.getReadProblem(); problem.isNotEmpty())
        showToolWarning (context.prompts, problem);
}

// The questions object belongs to the caller and outlives the tool, so a question still open has
// to be taken down here.
KorvaneBot::~KorvaneBot() { questions.dismiss(); }

void KorvaneBot::selectModel (const kbDeviceModel& model, bool forceNotice)
{
    if (isBusy())
        return;

    // Stored before the reset, which passes its modelId on to the connection.
    currentModel = model;
    bufferDelayMs = model.bufferDelayMs.value_or (0);
    device.setModel (model.modelId);
    resetTransferState();

    // Comes after the reset, which also resets the offer.
    if (forceNotice)
        offer.force (model.modelId);
}

void KorvaneBot::resetTransferState()
{
    questions.dismiss();
    connection.reset (currentModel.modelId);
    sender.unload();
    offer.reset();
}

void KorvaneBot::tick()
{
    // Handled first, so the link test below works with the latest state.
    connection.processQueue();

    if (connection.isLinkIntact())
    {
        // Nothing may come between the messages of a transfer.
        if (! isBusy())
            connection.poll();

        // While a package is being installed, no new firmware is looked for. Otherwise the version
        // may be dereferenced because isConnected() has been tested first.
        if (package)
            offer.passOver();
        else if (connection.isConnected() && device.checksFirmwareUpdates())
            offer.checkForFirmwareUpdate (*connection.getVersion());

        sender.tick();
        backup.tick();
    }
    else
    {
        // As for an unplug, also when the link is back already: the unit has dropped what it was given half of.
        interrupt (Interruption::linkLost);

        // The file goes with the unit it was checked against, so the question about it goes too, with a word.
        if (questions.isAsking())
            showToolMessage (context.prompts, device.getNotSentText (sender.getLoaded().label));

        // Last, because the message above still needs the label of the loaded file.
        resetTransferState();
    }

    // Waiting for the unit counts as progress, so a package file keeps its mark after the last
    // byte has gone out, until the sender stops waiting.
    if (! sender.isBusy() && ! sender.isWaitingForUnit())
        packageFileIndex.reset();
}

//==============================================================================
void KorvaneBot::beginSending()
{
    const auto& version = connection.getVersion();

    // Without a known version the send is addressed to any model. The pause is at least 1 ms: a
    // model that gives no bufferDelayMs has 0 here and gets 1, while one that gives 20 keeps 20.
    if (canBeginTransfer())
        sender.begin (version ? version->model : ModelByte::anyModel, std::max (1, bufferDelayMs));
}

void KorvaneBot::beginBackup (const BackupPlan& plan)
{
    if (! isBusy())
        backup.start (plan, settings.getReceiveFolder());
}

void KorvaneBot::cancelTransfer()
{
    sender.cancel();
    backup.cancel();
}

void KorvaneBot::interrupt (Interruption reason)
{
    sender.interrupt (reason);
    backup.interrupt (reason);
}

//==============================================================================
void KorvaneBot::downloadFirmware (juce::Component* centreAround)
{
    offer.download (centreAround, [this] (Bytes data) { firmwareDownloaded (std::move (data)); });
}

juce::String KorvaneBot::getFirmwareLabel (const KVSFirmwareReleaseInfo& release) const
{
    return currentModel.name + " firmware " + release.getVersionText();
}

void KorvaneBot::firmwareDownloaded (Bytes data)
{
    const auto& release = offer.getRelease();

    if (! release.isZip)
    {
        std::ignore = sender.loadFirmware (std::move (data), getFirmwareLabel (release));
        return;
    }

    // Kept in a local until it has passed the check, so a bad download leaves `package` as it was.
    FirmwarePackage downloaded { release, std::move (data) };

    // A fault can end in a line break with no error text after it, which trimEnd() removes.
    if (const auto fault = findPackageFault (downloaded))
        showToolWarning (context.prompts, ("Download error.\n\n" + *fault).trimEnd());
    else
        package = std::move (downloaded);
}

std::optional<juce::String> KorvaneBot::findPackageFault (const FirmwarePackage& downloaded) const
{
    if (! downloaded.isReadable())
        return "The firmware package can't be read: what was downloaded is not a ZIP archive.";

    // Every file is looked at now, so that a package is only offered when each of its files can be installed.
    for (const auto& asset : downloaded.release.zipAssets)
    {
        const auto content = downloaded.readZipEntry (asset.filename);

        if (! content)
            return "The file " + asset.filename.quoted() + " can't be read from the firmware package.";

        // Both tests are needed: content may not be firmware at all, or may be firmware of a kind
        // that is rejected. Only the second case adds the validator's own error to the message.
        if (const auto validation = device.validateFile (*content);
            ! validation.isFirmware || isRejected (validation.kind))
            return "The file " + asset.filename.quoted() + " of the firmware package is not firmware that can be sent."
                   + (validation.isFirmware ? "\n" + validation.error : juce::String());
    }

    return std::nullopt;
}

void KorvaneBot::saveFirmware()
{
    if (! sender.isFirmwareInMemory())
        return;

    // Suggests the file name from the address: "a/b/unit.syx?v=1/2#top" loses "#top", then
    // "?v=1/2", and what follows the last slash is "unit.syx". The query has to go before the
    // slash is looked for, as it may contain one.
    const auto name = offer.getRelease().url.upToFirstOccurrenceOf ("#", false, false)
                                            .upToFirstOccurrenceOf ("?", false, false)
                                            .fromLastOccurrenceOf ("/", false, false);

    const auto suggestion =
        settings.getReceiveFolder().getChildFile (makeLegalFileName (name, sender.getLoaded().label));
    // Taken now and carried by the callback, because the sender may hold something else by the
    // time a file is chosen.
    const auto data = sender.getLoaded().data;

    context.prompts.chooseFileToSave ("Save Firmware", suggestion, ".syx",
                                      lifetime.guard ([this, data] (const juce::File& file)
    {
        if (const auto result = saveDataToFile (file, data); result.failed())
            showToolWarning (context.prompts, result.getErrorMessage());
        else
            settings.setReceiveFolder (file.getParentDirectory());
    }));
}

//==============================================================================
std::optional<Bytes> KorvaneBot::readPackageEntry (const juce::String& name)
{
    // Callers must have made sure that there is a package. A missing entry is reported here, so
    // they can simply stop on an empty result.
    auto content = package->readZipEntry (name);

    if (! content)
        showToolWarning (context.prompts, "The file " + name.quoted() + " is missing from the firmware package.");

    return content;
}

void KorvaneBot::sendPackageFile (int index)
{
    // Tested before loading, so a refused request leaves the sender's present file alone. The
    // index must be a valid one in zipAssets; it is not checked.
    if (! package || ! canBeginTransfer())
        return;

    if (auto data = readPackageEntry (package->release.zipAssets[index].filename);
        data && sender.loadFirmware (std::move (*data), getFirmwareLabel (package->release)))
    {
        // Marked only once the file has loaded. If the send does not start, the next tick() clears
        // the mark.
        packageFileIndex = index;
        beginSending();
    }
}

void KorvaneBot::openPackageNotes (int index)
{
    const auto notes = package ? readPackageEntry (package->release.zipAssets[index].releaseNotes) : std::nullopt;

    if (! notes)
        return;

    // The viewer reads the file in its own time, so it has to stay.
    const auto file = juce::File::createTempFile ("pdf");

    if (const auto result = saveDataToFile (file, *notes); result.failed())
        showToolWarning (context.prompts, result.getErrorMessage());
    else
        context.launcher.openFile (file);
}

void KorvaneBot::closePackage()
{
    // Its last file must not stay behind looking like a whole firmware update.
    if (std::exchange (package, {}) && sender.isFirmwareInMemory())
        sender.unload();
}

} // namespace qb7
