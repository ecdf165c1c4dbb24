#include "updates/tool/transfers/BackupRunner.h"

#include "base/Files.h"
#include "device/link/MidiProcessing.h"
#include "device/protocol/DumpMerging.h"
#include "device/protocol/ReplyPairing.h"
#include "formats/CabDump.h"
#include "formats/DumpFrames.h"
#include "formats/PresetTranslator.h"

namespace qb7
{

namespace
{
/** Whether the frames are a whole dump of the kind that the request asks for. */
bool holdsWholeDump (SysExFunction request, std::span<const Bytes> frames, int expectedFrames)
{
    using enum SysExFunction;

    switch (request)
    {
        case presetDumpRequest: return collectPresetDump (frames).has_value();
        case cabDumpRequest:    return collectDump7A (frames).has_value();
        default:                return (int) frames.size() == expectedFrames && collectSystemDump (frames).has_value();
    }
}

bool wasRefused (const SysExTransaction& request)
{
    return std::ranges::any_of (request.getReplies(), [] (const Bytes& reply)
    {
        const auto acknowledge = parseAcknowledge (reply);
        return acknowledge && acknowledge->code != 0;
    });
}

Bytes joinFrames (std::span<const Bytes> frames)
{
    Bytes joined;

    for (const auto& frame : frames)
        append (joined, frame);

    return joined;
}
/** Why the last try at a request failed, naming what was asked for, as the message that ends the backup. */
juce::String describeFailure (const SysExTransaction& request, const juce::String& item)
{
    // A frame that fails its checksum is set aside, so a damaged dump ends as a time-out after its first frames.
    if (! request.isComplete() && request.getNumReplies() == 0)
        return "Message timeout: " + item;

    if (wasRefused (request))
        return "Refused: " + item + "\nThe QB7 refused to send it each time it was asked.";

    return "Damaged reply: " + item
           + "\nWhat the QB7 sent arrived damaged each time it was asked (a wrong checksum, or frames missing or "
             "repeated).";
}

juce::String readNameFromDump (ByteSpan dump)
{
    if (PresetTranslator preset; preset.loadSysexDump (dump, getFrameModel (dump)))
        return preset.getPresetName().trim();

    const auto image = decodeSysexDump (dump);

    if (! image || isEmptyCabImage (*image))
        return {};

    auto name = getNameFromNameField (*image).toStdString();
    std::ranges::replace_if (name, [] (char c) { return (uint8_t) c > 0x7F; }, ' ');
    return name;
}

juce::File findFreeFile (const juce::File& folder, const juce::String& name)
{
    auto file = folder.getChildFile (name + ".syx");

    for (int number = 2; file.exists(); ++number)
        file = folder.getChildFile (name + " (" + juce::String (number) + ").syx");

    return file;
}
} // namespace

BackupRunner::BackupRunner (MidiProcessing& hubToUse, kbDevice& deviceToBackUp, Prompts& promptsToUse)
    : hub (hubToUse), device (deviceToBackUp), prompts (promptsToUse)
{
}

BackupRunner::~BackupRunner() { interrupt (Interruption::quitting); }

void BackupRunner::start (const BackupPlan& plan, const juce::File& folder)
{
    if (isBusy())
        return;

    // Every file of the backup would fail alike, each with an alert of its own, after the unit had sent it all.
    if (const auto made = createFolder (folder); made.failed())
    {
        unusableFolder = folder;
        showToolWarning (prompts, "The backup was not started, because no file can be saved in "
                                      + folder.getFullPathName().quoted() + ".\n" + made.getErrorMessage()
                                      + "\n\nChoose another folder for the backup files.");
        return;
    }

    unusableFolder = juce::File();
    receiveFolder = folder;
    isAnyFileLost = false;
    receivedData.clear();
    dumpsReceived = 0;
    device.startBackup (plan, juce::Time::getCurrentTime());
    requestNext();
}

void BackupRunner::requestNext()
{
    current = device.getNextBackupRequest();
    tries.reset();
    answers.clear();
    announcedFrames.reset();

    if (current)
        sendRequest();
}

void BackupRunner::sendRequest()
{
    retryAt.reset();
    receiveRequest = hub.send (current->request);
}

void BackupRunner::tick()
{
    if (! isBusy())
        return;

    if (retryAt)
    {
        if (hub.getClock().nowMs() >= *retryAt)
            sendRequest();
    }
    else if (receiveRequest->isFinished())
    {
        if (holdsWholeAnswer (*receiveRequest))
            return dumpReceived (receiveRequest->getAllReplyData());

        if (auto merged = mergeWithEarlierAnswers())
            return dumpReceived (joinFrames (*merged));

        if (! tries.shouldTryAgain (*receiveRequest))
            return endTimedOut (describeFailure (*receiveRequest, current->itemName));

        // The unit is there and answering, so a damaged answer is asked for again without a pause.
        if (tries.lastCameDamaged())
            sendRequest();
        else
            retryAt = hub.getClock().nowMs() + retryDelayMs;
    }
}

std::optional<std::vector<Bytes>> BackupRunner::mergeWithEarlierAnswers()
{
    // With the repeats that the line seemed to add: in a run of alike frames, they may be what the dump needs.
    std::vector<Bytes> frames;
    std::ranges::copy_if (receiveRequest->getRepliesAsReceived(), std::back_inserter (frames),
                          [] (const Bytes& reply) { return isDumpFrame (reply); });

    // Only a header that came whole tells how many frames the dump has.
    if (! frames.empty() && ! continuesADump (frames.front()))
        announcedFrames = receiveRequest->getExpectedReplyCount();

    if (frames.empty())
        return std::nullopt;

    // One that lost its header still tells where its frames stand, once another has told the count.
    answers.push_back (std::move (frames));

    if (! announcedFrames)
        return std::nullopt;

    auto merged = mergeDumpAnswers (answers, *announcedFrames);

    if (merged && holdsWholeDump (receiveRequest->getRequestFunction(), *merged, *announcedFrames))
        return merged;

    return std::nullopt;
}

void BackupRunner::dumpReceived (const Bytes& dump)
{
    append (receivedData, dump);
    ++dumpsReceived;

    if (current->endsFile && ! writeReceivedDump (false))
        isAnyFileLost = true;

    if (cancelPending)
        return endCancelled();

    requestNext();

    if (! isBusy() && ! isAnyFileLost)
        showToolMessage (prompts, "Backup complete.");
}

void BackupRunner::interrupt (Interruption reason)
{
    if (! isBusy())
        return;

    // A request that has gone out already is the hub's to finish.
    hub.dropTransactions ({ &receiveRequest, 1 });

    switch (reason)
    {
        case Interruption::linkLost:   return endDisconnected();
        case Interruption::toolClosed: return endCancelled();
        case Interruption::quitting:   break;
    }

    const juce::ScopedValueSetter silence (isQuitting, true);
    endEarly();
}

void BackupRunner::endCancelled() { showToolMessage (prompts, "Backup has been cancelled." + endEarly()); }

void BackupRunner::endTimedOut (const juce::String& failure)
{
    showToolMessage (prompts, failure + endEarly());
}

void BackupRunner::endDisconnected()
{
    const auto item = current->itemName;
    showToolMessage (prompts, device.getDisconnectedText ("the backup") + "\nIt stopped at " + item + "." + endEarly());
}

juce::String BackupRunner::endEarly()
{
    const auto wasSaved = ! receivedData.empty() && writeReceivedDump (true);
    current.reset();
    cancelPending = false;
    return wasSaved ? "\nPartial backup file written to disk." : "";
}

bool BackupRunner::writeReceivedDump (bool isPartial)
{
    const auto data = std::exchange (receivedData, {});
    const auto numDumps = std::exchange (dumpsReceived, 0);

    auto file = current->fileName.isNotEmpty()
                    ? receiveFolder.getChildFile (current->fileName)
                    : findFreeFile (receiveFolder,
                                    current->filePrefix + makeLegalFileName (readNameFromDump (data), "Unnamed"));

    if (isPartial)
        file = file.getSiblingFile (file.getFileNameWithoutExtension() + "-partial.syx");

    // A failed save names the file and what stood in the way, so the warning is its text alone.
    auto result = saveDataToFile (file, data);

    // A whole file is only called complete once what is on the disk has been read back as the dumps that were sent.
    if (const auto written = result.wasOk() && ! isPartial ? loadFile (file) : std::nullopt;
        result.wasOk() && ! isPartial && (written != data || countWholeDumps (*written) != numDumps))
        result = juce::Result::fail ("Unable to save " + file.getFullPathName().quoted()
                                     + ": what was read back from the file is not what was received.");

    if (result.failed() && ! isQuitting)
        showToolWarning (prompts, result.getErrorMessage());

    return result.wasOk();
}

double BackupRunner::getProgress() const
{
    if (! isBusy())
        return 0.0;

    const auto expected = std::max (1, receiveRequest->getExpectedReplyCount());
    return current->progress.value_or (std::min (1.0, (double) receiveRequest->getNumReplies() / expected));
}

juce::String BackupRunner::getProgressText() const
{
    return isBusy() ? "Now receiving: " + current->itemName + (cancelPending ? " (Cancel pending)" : "")
                    : juce::String();
}

} // namespace qb7
