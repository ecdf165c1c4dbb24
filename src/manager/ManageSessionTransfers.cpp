#include "manager/ManageSession.h"

#include "base/Version.h"
#include "device/link/MidiProcessing.h"
#include "device/link/TransferReach.h"
#include "device/ops/QB7DeviceManager.h"
#include "formats/CabImage.h"
#include "formats/NameField.h"
#include "formats/PresetTranslator.h"
#include "model/GlobalConfiguration.h"

namespace qb7
{

namespace
{
constexpr size_t maxSlotsWithoutWarning = 10;

TextId getStopQuestion (ManageJob job)
{
    if (isWriting (job))
        return TextId::promptManagerStopSaveOperation;

    if (isReading (job))
        return TextId::promptManagerStopQueryOperation;

    return job == ManageJob::resetAmpBlocks ? TextId::promptManagerStopAmpResetOperation
                                            : TextId::promptManagerStopPresetBlockExport;
}
juce::String describeFailure (const VornManageThread& job, bool connected)
{
    if (job.failedOnRefusal())
        return refusedReplyExplanation;

    if (job.failedOnDamagedAnswer())
        return damagedReplyExplanation;

    if (! connected)
        return "The QB7 was disconnected.";

    // Only a unit that has been found on these ports can be worked on, so they are not what failed.
    if (job.failedOnSilence())
        return "The QB7 did not answer. Please make sure that it is connected and powered on, then try again.";

    return {};
}

/** The cause, as a paragraph of its own, when the device is to blame. */
juce::String describeFailureBelow (const VornManageThread& job, bool connected)
{
    const auto cause = describeFailure (job, connected);
    return cause.isNotEmpty() ? "\n\n" + cause : juce::String();
}

/** The locations that the job wrote, and those that it may have written, as every transfer cut short tells them;
    as a paragraph of its own.
*/
juce::String describeWhatWasOverwritten (const VornManageThread& job, ManageTab tab)
{
    const auto place = tab == ManageTab::presets ? SentDump::Place::preset : SentDump::Place::userCab;
    TransferReach reach;

    // As one transfer of a write each, which the unit took but for those that it may have missed, told last.
    for (const auto overwritten : { Overwritten::yes, Overwritten::perhaps })
    {
        for (const auto& item : job.getItems())
        {
            if (item.overwritten == overwritten)
            {
                reach.dumps.push_back ({ place, item.number, reach.sent, reach.sent });
                ++reach.sent;
            }
        }

        if (overwritten == Overwritten::yes)
            reach.taken = reach.sent;
    }

    const auto note = describeOverwritten (reach);
    return note ? "\n\n" + *note : juce::String();
}
} // namespace

void ManageSession::prepareOperation (const SlotIndexes& sources, std::optional<int> target, Action operation)
{
    if (! canEdit() || sources.empty())
        return;

    const auto readAndRun = [this, sources, target, operation]
    {
        std::set<int> involved (sources.begin(), sources.end());

        for (int k = 0; target && k < (int) sources.size(); ++k)
            involved.insert (*target + k);

        std::vector<ManageJobItem> items;

        for (const auto index : involved)
            if (slots.needsReading (index))
                items.push_back ({ .number = index });

        if (! items.empty())
            return startJob (tab == ManageTab::presets ? ManageJob::exportPresets : ManageJob::exportCabinets, items,
                             operation);

        operation();
        slotsWereEdited();
    };

    if (sources.size() > maxSlotsWithoutWarning && services.settings.promptManagerWaitTime)
        confirm (text (TextId::promptManagerWarnWaitTime), readAndRun);
    else
        readAndRun();
}

void ManageSession::startJob (ManageJob job, std::vector<ManageJobItem> items, Action whenRead)
{
    editBufferReplaced = editBufferReplaced || (tab == ManageTab::presets && ! isReading (job));
    pendingOperation = std::move (whenRead);
    readingBefore = false;
    numAdopted = 0;
    linkLossesAtJobStart = services.hub.getLinkLossCount();
    worker = std::make_unique<VornManageThread> (services, job, std::move (items));
}

//==============================================================================
void ManageSession::saveChanges()
{
    if (! canSave())
        return;

    if (! slots.hasChanges())
        return warn (TextId::promptManagerNothingToSave);

    confirm (text (TextId::promptManagerSave), [this] { confirmReplacingEditBuffer ([this] { startSaving(); }); });
}

void ManageSession::startSaving()
{
    // Writing a journal of its own would lose the sounds that an earlier run's holds.
    if (! journalWritten && journalFile.exists())
        return keepEarlierJournal ([this] { startSaving(); });

    if (journalWritten || needsJournal())
    {
        // Putting the locations back needs what each of them holds now.
        if (const auto toRead = noteWhatTheSaveReplaces(); ! toRead.empty())
        {
            std::vector<ManageJobItem> items;

            for (const auto index : toRead)
                items.push_back ({ .number = index });

            startJob (tab == ManageTab::presets ? ManageJob::exportPresets : ManageJob::exportCabinets, items,
                      [this] { startSaving(); });
            readingBefore = true;
            return;
        }

        if (const auto result = writeJournal(); result.failed())
            return warn ("The save was not started, because the sounds that it moves could not be kept safe first:\n\n"
                         + journalFile.getFullPathName() + ": " + result.getErrorMessage());

        journalWritten = true;
    }

    std::vector<ManageJobItem> items;
    savedOrigins.clear();

    for (const auto& [index, mustFollow] : slots.planWrites())
    {
        items.push_back ({ index, getDataToWrite (index), slots[index].name, slots[index].renamed, mustFollow });
        savedOrigins[index] = slots[index].cleared ? std::nullopt : slots[index].origin;
    }

    saveUnfinished = true;
    presetsChanged = presetsChanged || tab == ManageTab::presets;
    startJob (tab == ManageTab::presets ? ManageJob::writePresets : ManageJob::writeCabinets, std::move (items));
}

juce::String ManageSession::readSoundName (ByteSpan data) const
{
    if (tab == ManageTab::cabs)
        return isEmptyCabImage (data) ? juce::String (ManageSlot::emptyName) : getNameFromNameField (data);

    PresetTranslator translator;

    if (! translator.loadSysexDump (data, services.device.getModelByte()))
        return {};

    // The translator's word for a blank name; the lists show it as they show every empty location.
    const auto name = translator.getPresetName();
    return name == "EMPTY" ? juce::String (ManageSlot::emptyName) : name;
}

Bytes ManageSession::getDataToWrite (int index) const
{
    const auto& slot = slots[index];

    if (slots.isCabSlotEmpty (index))
        return makeBlankCabImage();

    if (slot.cleared)
    {
        PresetTranslator translator;
        translator.createEmptyPreset (services.device.getModelByte());
        return translator.writeSysexDump();
    }

    auto data = slot.data;

    if (slot.renamed && tab == ManageTab::cabs)
        writeNameField (data, slot.name);

    return data;
}

void ManageSession::saveBlocksToLibrary (const SlotIndexes& presets)
{
    startPresetJob (ManageJob::exportPresetBlocks, presets);
}
void ManageSession::resetAmpBlocks (const SlotIndexes& presets) { startPresetJob (ManageJob::resetAmpBlocks, presets); }

void ManageSession::startPresetJob (ManageJob job, const SlotIndexes& presets)
{
    if (! canEdit() || tab != ManageTab::presets || presets.empty())
        return;

    if (slots.hasChanges())
        return services.prompts.showAlert (
            Prompts::Icon::info, applicationName,
            "The operation can not be run.\n\nThere are presets marked for modifications. "
            "Please update the modified presets or revert their changes and try again.");

    std::vector<ManageJobItem> items;

    for (const auto index : presets)
        items.push_back ({ .number = index });

    confirmReplacingEditBuffer ([this, job, items] { startJob (job, items); });
}

//==============================================================================
VornManageThread::Progress ManageSession::getProgress() const
{
    if (importer != nullptr)
        return { importer->getProgress(), "Importing...", {} };

    return worker != nullptr ? worker->getProgress() : VornManageThread::Progress();
}

void ManageSession::tick()
{
    offerUnfinishedSave();

    if (importer != nullptr && importer->hasFinished())
        finishImport();

    if (worker == nullptr)
        return;

    const bool finished = worker->hasFinished();

    if (storesInDevice (worker->job))
        adoptDoneItems();

    if (finished)
        finishJob();
}

void ManageSession::adoptDoneItems()
{
    const auto done = worker->getProgress().doneNumbers;

    if (done.size() == numAdopted)
        return;

    for (; numAdopted < done.size(); ++numAdopted)
    {
        if (const auto& slot = slots[done[numAdopted]]; slot.renamed && slot.colourId)
            services.settings.colorAssignments.assign (ColorAssignmentTable::cabinetCategory, slot.name,
                                                       *slot.colourId);

        slots.markWritten (done[numAdopted]);
    }

    slotsWereEdited();
}

void ManageSession::finishJob()
{
    const auto ended = std::move (worker);
    const auto operation = std::exchange (pendingOperation, {});
    const auto closeNow = std::exchange (closeAfterJob, {});
    const auto readBefore = std::exchange (readingBefore, false);
    const auto linkHeld = services.hub.isConnected() && services.hub.getLinkLossCount() == linkLossesAtJobStart;
    SlotIndexes notDone, notWritten;

    for (auto& item : ended->getItems())
    {
        if (! item.done)
        {
            notDone.push_back (item.number);

            if (item.overwritten == Overwritten::no)
                notWritten.push_back (item.number);
            else
                slots.noteOverwritten (item.number);
        }
        else if (readBefore)
        {
            const auto name = readSoundName (item.data);
            heldBefore[item.number] = { item.number, name.isNotEmpty() ? name : slots.getStored (item.number).name,
                                        std::move (item.data) };
        }
        else if (isReading (ended->job))
        {
            const auto name = readSoundName (item.data);
            slots.setDataFromDevice (item.number, std::move (item.data), name);
        }
    }

    std::ranges::sort (notDone);
    std::ranges::sort (notWritten);

    if (loadsPresets (ended->job))
        returnToPresetBefore (*ended);

    if (ended->job == ManageJob::exportPresetBlocks)
    {
        services.device.loadBlockLibrary();

        if (const auto result = ended->getLibraryResult(); result.failed())
            warn (result.getErrorMessage());
    }

    if (ended->hasFailed() && isWriting (ended->job))
    {
        // Should the editor close before the save is tried again, the next start says how it ended.
        if (journalWritten)
            std::ignore = writeJournal (true);

        return warn (
            "The save could not be completed."
            + (notWritten.empty() ? juce::String() : " These locations were not written:\n\n" + listSlots (notWritten))
            + describeWhatWasOverwritten (*ended, tab) + describeChangedEditBuffer (*ended)
            + describeFailureBelow (*ended, linkHeld)
            + "\n\nWhat was not saved is still marked, and may be your only copy. Click Save again before "
              "closing.");
    }

    if (closeNow != nullptr)
        return closeNow();

    if (! notDone.empty() && readBefore)
        return warn ("The save was not started, because what it would replace could not be read from the QB7 first:\n\n"
                     + listSlots ({ notDone.front() }) + describeFailureBelow (*ended, linkHeld)
                     + "\n\nNothing has been changed.");

    if (! notDone.empty() && isReading (ended->job))
        return warn ("Unable to read from the QB7:\n\n" + listSlots ({ notDone.front() })
                     + describeFailureBelow (*ended, linkHeld)
                     + "\n\nThe operation was abandoned. Nothing has been changed.");

    if (! notDone.empty())
        return warn ("The operation could not be completed for these presets:\n\n" + listSlots (notDone)
                     + describeWhatWasOverwritten (*ended, tab) + describeFailureBelow (*ended, linkHeld));

    juce::NullCheckedInvocation::invoke (operation);
    slotsWereEdited();
}

juce::String ManageSession::describeChangedEditBuffer (const VornManageThread& ended) const
{
    const auto change = ended.getEditBufferChange();

    if (change == Overwritten::no)
        return {};

    auto said = juce::String ("\n\nThe QB7's edit buffer ")
                + (change == Overwritten::yes ? "no longer holds" : "may no longer hold") + " the sound that was playing.";

    // It is loaded again only when the manager closes, and only when the job found out which it was.
    if (soundToReturnTo)
        said << " It is loaded again from " << getSlotNumberText (*soundToReturnTo) << " when " << getTitle()
             << " closes.";

    return said;
}

void ManageSession::returnToPresetBefore (const VornManageThread& ended)
{
    // After a job that failed, the job before it may already have left the sound elsewhere.
    const auto before = soundToReturnTo ? soundToReturnTo : ended.getPresetBefore();
    soundToReturnTo.reset();

    if (! before)
        return;

    // The sound that was playing, where the save has put it. Where the save wrote another over it and has not put it
    // anywhere, the location that the user was on is the best that is left.
    auto target = *before;
    const auto isDone = [&] (int number)
    { return std::ranges::any_of (ended.getItems(), [&] (auto& item) { return item.done && item.number == number; }); };

    if (ended.job == ManageJob::writePresets && isDone (*before) && savedOrigins[*before] != before)
        for (const auto& [index, origin] : savedOrigins)
            if (origin == before && isDone (index))
            {
                target = index;
                break;
            }

    // A save fails where the unit stops answering, and the alert that says what was not written is the one word on it:
    // the change is left for the close or for the next job, by when the unit may answer again.
    if ((isWriting (ended.job) && ended.hasFailed()) || ! services.hub.isConnected())
        soundToReturnTo = target;
    else
        returnTo (target);

    if (target != *before && opened && tab == ManageTab::presets)
        listener.playingSoundMoved (*before, target);
}

void ManageSession::returnTo (int preset)
{
    // Loading it also makes every panel read it again, as after any change of preset.
    services.device.changePreset (preset, false);
}

void ManageSession::askToStopJob (Action closeNow)
{
    if (closeAfterJob != nullptr)
        return;

    worker->setPaused (true);

    services.prompts.ask (
        { Prompts::Icon::warning, getTitle(), text (getStopQuestion (worker->job)), { "OK", "Cancel" }, {} },
        lifetime.guard (
            [this, closeNow] (Prompts::Answer answer)
            {
                const bool stop = answer.button == 0;

                if (worker == nullptr)
                {
                    // It ended while the question was open, perhaps badly: what is staged now needs its own question.
                    if (stop && saveUnfinished)
                        confirmDropping (text (TextId::promptManagerWarnClose), closeNow);
                    else if (stop)
                        closeNow();
                }
                else if (stop)
                {
                    closeAfterJob = closeNow;
                    worker->finishEarly();
                }
                else
                {
                    worker->setPaused (false);
                }
            }));
}

} // namespace qb7
