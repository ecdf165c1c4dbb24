/*
 * Keeps on disk the sounds that a save moves about, and brings them back when that save did not
 * end. While saving, startSaving() asks needsJournal(), has noteWhatTheSaveReplaces() fill
 * heldBefore, and calls writeJournal() before the first write to the device; endSave() clears all
 * this. On a later start, tick() leads to offerUnfinishedSave(), whose answer goes to resumeSave()
 * or keepAsFiles(). The flag journalWritten tells whose file it is: while it is false, a journal
 * found on disk belongs to an earlier run and must not be written over.
 */
#include "manager/ManageSession.h"

#include "base/Files.h"
#include "base/Version.h"
#include "device/ops/QB7DeviceManager.h"
#include "formats/CabDump.h"
#include "model/GlobalConfiguration.h"

namespace qb7
{

// True when a staged sound has lost its source location already, or will lose it in this save.
// Moving 3 to 7 stages both, and slot 7 has origin 3, which is itself staged: a journal is needed.
// Copying 3 to 7 stages only 7, so the original stays on the device and none is needed. A slot
// whose origin is its own index, as after a rename, does not count by itself.
bool ManageSession::needsJournal() const
{
    // The binary search below relies on this list being in ascending order.
    const auto staged = slots.getChangedSlots();

    return std::ranges::any_of (staged,
                                [&] (int index)
                                {
                                    const auto& slot = slots[index];
                                    return slot.originOverwritten
                                           || (slot.origin && *slot.origin != index
                                               && std::ranges::binary_search (staged, *slot.origin));
                                });
}

// Records what is staged at the moment of the call. finishJob() calls it again with saveFailed
// set, so that the next start can tell a save that failed from one that was interrupted.
juce::Result ManageSession::writeJournal (bool saveFailed) const
{
    SaveJournal journal { tab, services.device.getModelByte(), {}, saveFailed };

    for (const auto index : slots.getChangedSlots())
    {
        const auto& slot = slots[index];
        // -1 stands for a sound without an origin on the device; the range check then gives it an
        // empty old name, which resumeSave() replaces with the slot's own.
        const auto origin = slot.origin.value_or (-1);
        journal.entries.push_back (
            { index, slot, juce::isPositiveAndBelow (origin, slots.size()) ? slots.getStored (origin).name : "" });
    }

    // All of heldBefore goes in, including locations already written, since putting everything
    // back needs those too.
    for (const auto& [index, before] : heldBefore)
        journal.before.push_back (before);

    return writeSaveJournal (journalFile, journal);
}

// Looks for each location's present contents where that costs no transfer, and returns only the
// rest. If 3 and 7 are swapped, slot 7 holds the data from 3 and slot 3 the data from 7, so
// neither is read. startSaving() calls this again once the missing ones have been read, and by
// then heldBefore has them.
SlotIndexes ManageSession::noteWhatTheSaveReplaces()
{
    const auto staged = slots.getChangedSlots();
    SlotIndexes toRead;

    for (const auto index : staged)
    {
        // Noted when the save first began, before it wrote anything.
        if (heldBefore.contains (index))
            continue;

        // The stored entry gives the name as the device has it; the staged slot at this index may
        // already carry another.
        const auto& listed = slots.getStored (index);
        const auto holder = std::ranges::find_if (staged,
                                                  [&] (int other)
                                                  {
                                                      const auto& slot = slots[other];
                                                      return slot.origin == index && ! slot.data.empty();
                                                  });

        // A record without data means that the location was empty, and resumeSave() clears it when
        // putting things back.
        if (holder != staged.end())
            heldBefore[index] = { index, listed.name, slots[*holder].data };
        else if (ManageSlot::isEmptyName (listed.name))
            heldBefore[index] = { index, ManageSlot::emptyName, {} };
        else
            toRead.push_back (index);
    }

    return toRead;
}

void ManageSession::endSave()
{
    saveUnfinished = false;
    heldBefore.clear();

    // The file is deleted only if this session took charge of it. An earlier run's journal that
    // still awaits an answer is left alone.
    if (std::exchange (journalWritten, false))
        journalFile.deleteFile();
}

//==============================================================================
void ManageSession::offerUnfinishedSave()
{
    auto& device = services.device;

    // This runs at every tick, so it simply waits for a moment when the device is free and no
    // prompt is up. Staged changes also hold it back, because resuming fills the list anew.
    if (journalLookedFor || journalWritten || ! device.isDeviceReady() || device.isBusy() || isWorking()
        || services.prompts.isShowing() || (opened && slots.hasChanges()))
        return;

    // One offer per run. The flag is taken back below where the offer could not be made or acted
    // on yet, so that a later tick tries again.
    journalLookedFor = true;

    if (! journalFile.exists())
        return;

    const auto journal = readEarlierJournal();

    if (! journal)
        return;

    // The slots can only take the sounds once every name has been read.
    const auto numNames = journal->tab == ManageTab::presets ? device.getPresetNames().size()
                                                             : (int) device.getNameList (CabBank::user).size();
    const auto numSlots = journal->tab == ManageTab::presets ? device.getPresetCount() : numUserCabSlots;

    // An incomplete name list only postpones the offer: the names are requested again and the
    // journal is read afresh at a later tick.
    if (numNames != numSlots)
    {
        journalLookedFor = false;
        std::ignore = journal->tab == ManageTab::presets ? device.refreshPresetNames() : device.refreshCabinetNames();
        return;
    }

    const auto where =
        text (journal->tab == ManageTab::presets ? TextId::titlebarManagePreset : TextId::titlebarManageCabs);
    const bool sameModel = journal->model == device.getModelByte();
    juce::StringArray buttons { "Finish the Save", "Put Them Back", "Keep as Files", "Later" };

    // For another model only "Keep as Files" and "Later" remain, now at positions 0 and 1.
    if (! sameModel)
        buttons.removeRange (0, 2);

    const auto count = juce::String (journal->entries.size());
    // The answer is guarded by lifetime alone, since whileUnchanged() would drop it while the
    // session is closed, and the offer is made then too.
    services.prompts.ask (
        { Prompts::Icon::warning,
          where,
          "The last save in " + where + " did not end: "
              + (journal->saveFailed
                     ? "it could not write everything to the QB7, and the editor was closed before it was tried "
                       "again. "
                           + count + " locations were still to be written, and their sounds were kept.\n\n"
                     : "the editor was closed while it was writing to the QB7. " + count
                           + " locations were to be written, and their sounds were kept.\n\n")
              + (sameModel
                     ? "Do you want to finish the save, put the sounds back where they were, or keep them as files?"
                     : "They are for another model, so they can only be kept as files."),
          buttons,
          {} },
        lifetime.guard (
            [this, journal = *journal, buttons] (Prompts::Answer answer)
            {
                // Compared by label, because a button's position depends on whether the first two
                // were removed. JUCE gives an empty string for an index outside the array, which
                // matches nothing and so acts like "Later".
                const auto choice = buttons[answer.button];

                // Work may have begun while the question was open; the offer then comes back at a
                // later tick. "Later" changes nothing: the file stays for the next start.
                if (isWorking() || (opened && slots.hasChanges()))
                    journalLookedFor = false;
                else if (choice == "Finish the Save" || choice == "Put Them Back")
                    resumeSave (journal, choice == "Put Them Back");
                else if (choice == "Keep as Files")
                    keepAsFiles (journal);
            }));
}

std::optional<SaveJournal> ManageSession::readEarlierJournal()
{
    if (! journalFile.exists())
        return std::nullopt;

    if (auto journal = readSaveJournal (journalFile))
        return journal;

    // Moved aside under another name, the file no longer counts as a journal but is still there
    // for the user.
    const auto kept = journalFile.getSiblingFile (journalFile.getFileName() + ".damaged");
    const auto moved = journalFile.moveFileTo (kept);

    // The alert names where the file really is: when it can't be moved aside, it stays and is found again next time.
    services.prompts.showAlert (
        Prompts::Icon::warning, applicationName,
        "A save in Manage Presets or Manage Cabs did not end, but what it was writing can't be read back from\n\n"
            + (moved ? kept : journalFile).getFullPathName()
            + (moved ? juce::String()
                     : "\n\nIt could not be moved to " + kept.getFullPathName().quoted()
                           + ", so it stays where it is and this is said again at the next start.")
            + "\n\nCheck the QB7's presets and cabs.");
    return std::nullopt;
}

void ManageSession::keepEarlierJournal (Action then)
{
    const auto journal = readEarlierJournal();

    if (! journal)
        return then();

    // If the user declines, the callback does not run and the new save does not begin.
    confirm ("A save that did not end in an earlier run still holds the sounds of "
                 + juce::String (journal->entries.size())
                 + " locations. They are kept as files before this save begins.",
             [this, journal = *journal, then]
             {
                 keepAsFiles (journal);

                 // keepAsFiles() deletes the journal only after every sound has been written, so
                 // its absence is the sign of success. Going on with the file still there would
                 // bring startSaving() straight back to this question.
                 if (! journalFile.exists())
                     then();
             });
}

// Stages the journal's sounds again and starts the save without further questions. For an entry
// with index 7 and origin 3, finishing stages the sound at 7. Putting back restores 3 and 7 from
// their records of what they held before; only an origin without such a record takes the sound
// from the entry.
void ManageSession::resumeSave (const SaveJournal& journal, bool putBack)
{
    // The offer that led here was the word on the manager for this start; the introduction would only cover the save.
    hasShownIntroduction = true;
    fill (journal.tab);

    const auto isPutBackAsItWas = [&] (int index)
    { return std::ranges::any_of (journal.before, [index] (const auto& before) { return before.index == index; }); };

    for (const auto& [index, slot, oldName] : journal.entries)
    {
        if (! putBack && juce::isPositiveAndBelow (index, slots.size()))
        {
            if (slot.cleared)
                slots.clearSlot (index);
            else
                slots.setSlot (index, slot);
        }
        else if (putBack && slot.origin && juce::isPositiveAndBelow (*slot.origin, slots.size()) && ! slot.data.empty()
                 && ! isPutBackAsItWas (*slot.origin))
        {
            // Back home the sound gets the name it was listed under there, if one was kept, and
            // its origin equals its index, so by itself it no longer calls for a journal.
            slots.setSlot (*slot.origin, { .name = oldName.isNotEmpty() ? oldName : slot.name,
                                           .isLumiris = slot.isLumiris,
                                           .data = slot.data,
                                           .origin = slot.origin });
        }
    }

    // Runs for both choices. Only putting back stages anything here, but heldBefore is refilled
    // either way, so that noteWhatTheSaveReplaces() does not take a half-written device for the
    // earlier state.
    for (const auto& before : journal.before)
    {
        if (! juce::isPositiveAndBelow (before.index, slots.size()))
            continue;

        if (putBack && before.data.empty())
            slots.clearSlot (before.index);
        else if (putBack)
            slots.setSlot (before.index, { .name = before.name, .data = before.data, .origin = before.index });

        // Should this save be cut short too, its journal still says how the locations were before the first.
        heldBefore[before.index] = before;
    }

    // Until these are written, the file on disk is the only other copy of them, and stays.
    journalWritten = saveUnfinished = slots.hasChanges();
    listener.slotsChanged();

    // With journalWritten set, startSaving() treats the file on disk as its own instead of asking
    // to keep an earlier run's sounds.
    if (slots.hasChanges())
        startSaving();
    else
        endSave();
}

// Writes each sound of the journal to a new folder and deletes the journal only at the very end.
// It needs no open session and no device, as tab and model come from the journal.
void ManageSession::keepAsFiles (const SaveJournal& journal)
{
    const auto folder = juce::File (services.settings.libraryRoot)
                            .getChildFile ("Recovered")
                            .getChildFile (juce::Time::getCurrentTime().formatted ("%Y%m%d-%H%M%S"));

    struct Kept
    {
        int location;
        juce::String name;
        // Refers into the journal, which the caller keeps alive throughout, so the sounds are not
        // copied.
        const Bytes& data;
    };

    std::vector<Kept> sounds;

    // Named after where each sound came from, so that the user can put it back there; one that came from a file is
    // named after where it was going.
    for (const auto& [index, slot, oldName] : journal.entries)
        if (! slot.data.empty())
            sounds.push_back ({ slot.origin.value_or (index), slot.name, slot.data });

    // A sound that the save wrote over, and that goes nowhere else.
    for (const auto& before : journal.before)
        if (! before.data.empty()
            && std::ranges::none_of (journal.entries,
                                     [&] (const auto& entry) { return entry.slot.data == before.data; }))
            sounds.push_back ({ before.index, before.name, before.data });

    for (const auto& [cameFrom, name, sound] : sounds)
    {
        // Locations count from 0 internally, so cabinet 44 is written as "045".
        const auto location = journal.tab == ManageTab::presets ? formatPresetLocation (cameFrom)
                                                                : juce::String (cameFrom + 1).paddedLeft ('0', 3);
        // Encoded for the model that the journal names, which need not be the one connected.
        const auto data = journal.tab == ManageTab::presets
                              ? std::optional (sound)
                              : encodeSysexDump (sound, CabTarget::file, 0, journal.model);
        const auto file = makeTimestampedName (folder, makeLegalFileName (location + "_" + name), ".syx", false);
        const auto result =
            ! data || ! file ? juce::Result::fail ("The sound could not be encoded.") : saveDataToFile (*file, *data);

        // The first failure leaves the journal in place, so nothing depends on the files written
        // so far.
        if (result.failed())
            return services.prompts.showAlert (Prompts::Icon::warning, applicationName,
                                               "The sounds of the unfinished save were not all kept, so it will be "
                                               "offered again at the next start.\n\n"
                                                   + folder.getFullPathName() + ": " + result.getErrorMessage());
    }

    journalFile.deleteFile();
    services.prompts.showAlert (Prompts::Icon::info, applicationName,
                                "The sounds of the unfinished save are in\n\n" + folder.getFullPathName());
}

} // namespace qb7
