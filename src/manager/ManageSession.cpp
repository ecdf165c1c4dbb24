/*
 * Runs one managing session on a staged copy of the device's presets or user cabs, where edits
 * change the slots held here first. Opening fills the slots from the names that the device manager
 * already has and suspends polling; closing drops everything staged and lets polling go on. The
 * editing methods share one path: check that editing is allowed, ask the user where something
 * could be lost, then change the slots in a callback that may run later. An unfinished save makes
 * those questions stricter, as the staged slots may then be the only copy of a sound.
 */
#include "manager/ManageSession.h"

#include "device/link/MidiProcessing.h"
#include "device/ops/QB7DeviceManager.h"
#include "model/GlobalConfiguration.h"
#include "model/LanguageStrings.h"

namespace qb7
{

ManageSession::ManageSession (const ManageServices& s, Listener& listenerToTell)
    : services (s), listener (listenerToTell),
      journalFile (getSaveJournalFile (services.settings.getSettingsFile().getParentDirectory()))
{
    services.device.addListener (this);
}

ManageSession::~ManageSession()
{
    services.device.removeListener (this);

    // A session destroyed while still open has not been through close(), so the polling that
    // fill() suspended is released here.
    if (opened)
        services.device.setPollingSuspended (false);
}

// The gate for the editing methods. It also closes while the device manager is busy, so an edit
// can be refused although no job of this session is running.
bool ManageSession::canEdit() const { return opened && ! isWorking() && ! services.device.isBusy(); }

bool ManageSession::canSave() const
{
    return canEdit() && services.hub.isConnected() && services.device.isDeviceReady();
}

juce::String ManageSession::getTitle() const
{
    return text (tab == ManageTab::presets ? TextId::titlebarManagePreset : TextId::titlebarManageCabs);
}

juce::String ManageSession::getSlotNumberText (int index) const
{
    // Numbers count from 1 and are padded to the width of the slot count: with 128 slots, index 4
    // gives "005".
    return tab == ManageTab::presets ? formatPresetLocation (index)
                                     : juce::String (index + 1).paddedLeft ('0', juce::String (slots.size()).length());
}

//==============================================================================
void ManageSession::open (ManageTab newTab)
{
    // While a job is working, the tab cannot change. The comparison with the current tab counts
    // only when open, since close() leaves the old tab value in place and the same tab must be
    // able to open again.
    if (opened && (newTab == tab || isWorking()))
        return;

    if (! slots.hasChanges())
        return fill (newTab);

    confirmDropping (
        "Warning: your unsaved changes will be discarded when switching tabs.\n\nDo you want to switch tabs?",
        [this, newTab] { fill (newTab); });
}

void ManageSession::fill (ManageTab newTab)
{
    tab = newTab;
    opened = true;
    endSave();
    // Raised whenever the slots are replaced by a new set, here or when a refresh brings a
    // different number of them.
    ++numFills;
    slots.reset (tab, readStoredSlots());
    services.device.setPollingSuspended (true);

    // A count other than the expected one means that the device manager does not hold the full
    // list yet. The session opens with what there is, and deviceStatusChanged() takes in the rest
    // when the read ends.
    if (slots.size() != (tab == ManageTab::presets ? services.device.getPresetCount() : numUserCabSlots))
        queueNameRefresh();

    listener.sessionOpened();

    // The flag is set before the setting is looked at, so the introduction gets one chance, at the
    // first fill, even if the prompt is turned on later.
    if (! std::exchange (hasShownIntroduction, true) && services.settings.promptManagerLoad)
        services.prompts.showAlert (Prompts::Icon::none, getTitle(), text (TextId::promptManagerInitialWarning));
}

std::vector<ManageSlot> ManageSession::readStoredSlots() const
{
    std::vector<ManageSlot> stored;

    // Presets bring only their name. A cab also gets the colour assigned to its name, and one that
    // bears the empty name is not marked as Lumiris whatever its type says.
    if (tab == ManageTab::presets)
        for (const auto& name : services.device.getPresetNames())
            stored.push_back ({ .name = name });
    else
        for (const auto& cab : services.device.getNameList (CabBank::user))
            stored.push_back ({ .name = cab.name,
                                .colourId = services.settings.colorAssignments.findIdForName (
                                    ColorAssignmentTable::cabinetCategory, cab.name),
                                .isLumiris = cab.type == CabIrType::lumiris && cab.name != ManageSlot::emptyName });

    return stored;
}

void ManageSession::refreshNames()
{
    if (! canEdit() || ! services.hub.isConnected())
        return;

    if (! slots.hasChanges())
        return queueNameRefresh();

    confirmDropping ("Warning: your unsaved changes will be discarded.\n\nDo you want to refresh?",
                     [this]
                     {
                         // The staged edits go at once, back to the names known so far, so the
                         // list already shows them dropped while the new names are being read.
                         slots.reset (tab, readStoredSlots());
                         slotsWereEdited();
                         queueNameRefresh();
                     });
}

void ManageSession::queueNameRefresh()
{
    if (tab == ManageTab::presets)
        services.device.refreshPresetNames();
    else
        services.device.refreshCabinetNames();
}

void ManageSession::deviceStatusChanged (OperationStatus status)
{
    // Holds until the session closes: confirmReplacingEditBuffer() then asks no more, and
    // loadPreset() passes false as its second argument.
    if (status == OperationStatus::changePresetEnded && opened)
        editBufferReplaced = true;

    const auto awaited = tab == ManageTab::presets ? OperationStatus::refreshPresetNamesEnded
                                                   : OperationStatus::refreshCabinetNamesEnded;

    // Only the end of a read for the tab on show counts. A read of the other kind, or one that
    // ends during a job, leaves the slots as they are.
    if (status == awaited && opened && ! isWorking())
    {
        auto stored = readStoredSlots();

        if ((int) stored.size() != slots.size())
            ++numFills;

        slots.updateStored (std::move (stored));
        listener.slotsChanged();
    }
}

//==============================================================================
void ManageSession::requestClose (Action whenClosed)
{
    // Holds its own copy of whenClosed, because it may run from a prompt's answer after this
    // method has returned.
    const auto closeNow = [this, whenClosed]
    {
        close();
        juce::NullCheckedInvocation::invoke (whenClosed);
    };

    // With nothing open, close() does nothing but whenClosed still runs. With the link gone and
    // neither changes nor an unfinished save to lose, there is nothing to ask.
    if (! opened || (! services.hub.isConnected() && ! saveUnfinished && ! slots.hasChanges()))
        return closeNow();

    importer.reset();

    // A running job comes first, as it has to be stopped before the session can go; the question
    // about unsaved changes is asked only when no job runs.
    if (worker != nullptr)
        askToStopJob (closeNow);
    else if (slots.hasChanges())
        confirmDropping (text (TextId::promptManagerWarnClose), closeNow);
    else
        closeNow();
}

void ManageSession::deviceLost()
{
    // A save that was cut short has said what it did not write, and waits for the unit.
    if (saveUnfinished)
        return;

    // Without staged changes there is nothing to keep for a later save, so the session closes
    // without a question.
    if (! opened || ! slots.hasChanges())
        return close();

    // The changes can still be saved once the unit is back, so the user decides whether they go.
    services.prompts.ask ({ Prompts::Icon::warning,
                            getTitle(),
                            "The QB7 was disconnected, so these changes have not been saved:\n\n"
                                + listSlots (slots.getChangedSlots()) + "\n\n" + text (TextId::promptManagerWarnClose)
                                + "\n\nCancel keeps them marked, to be saved once the QB7 is back.",
                            { "OK", "Cancel" },
                            {} },
                          lifetime.guard (
                              [this] (Prompts::Answer answer)
                              {
                                  // A save begun since then, once the unit was back, has the changes in hand.
                                  if (answer.button == 0 && ! saveUnfinished)
                                      close();
                              }));
}

void ManageSession::close()
{
    // Clearing the flag first makes a second call return here, even one made from within the steps
    // below, so the listener hears of each closing once.
    if (! std::exchange (opened, false))
        return;

    worker.reset();
    importer.reset();
    pendingOperation = closeAfterJob = nullptr;
    readingBefore = false;
    slots.reset (tab, {});
    clipboards = {};

    // The remembered preset is forgotten even when the link is down; it is only returned to when
    // connected.
    if (const auto preset = std::exchange (soundToReturnTo, std::nullopt); preset && services.hub.isConnected())
        returnTo (*preset);

    if (presetsChanged && services.hub.isConnected())
        services.device.refreshNamesAfterThePage (true, false);

    presetsChanged = editBufferReplaced = false;
    endSave();
    // Polling resumes only after the session's own state is cleared, and the listener is told
    // last, so it finds the session fully closed.
    services.device.setPollingSuspended (false);
    services.device.resetPollClock();
    listener.sessionClosed();
}

//==============================================================================
void ManageSession::cutOrCopy (const SlotIndexes& sources, bool copy)
{
    // The flag passed to take() is true for a cut and false for a copy. Each tab has a clipboard
    // of its own, indexed by the tab's value, and close() empties both.
    prepareOperation (sources, {}, [this, sources, copy] { clipboards[(size_t) tab] = slots.take (sources, ! copy); });
}

void ManageSession::paste (const SlotIndexes& selection)
{
    if (! canEdit())
        return;

    const auto& clipboard = clipboards[(size_t) tab];

    // The clipboard is captured by value, so a cut or copy made while a question is open does not
    // change what gets pasted.
    const auto pasteAtEach = [this, selection, clipboard]
    {
        SlotIndexes targets;

        // Gathers every slot that would be overwritten: a clipboard of 3 pasted at index 5 covers
        // 5, 6 and 7.
        for (const auto index : selection)
            std::ranges::copy (getRange (index, clipboard.size()), std::back_inserter (targets));

        confirmReplacing (targets,
                          [this, selection, clipboard]
                          {
                              for (const auto index : selection)
                                  slots.place (clipboard, index);

                              slotsWereEdited();
                          });
    };

    // One slot may go to many places after a question. Several slots need exactly one place to
    // start from, and enough room after it; checkRoom() gives its own warning when there is too
    // little.
    if (clipboard.size() == 1 && selection.size() > 1)
        confirm (text (TextId::promptManagerPasteOneToMany), pasteAtEach);
    else if (clipboard.empty() || selection.size() != 1)
        warn (TextId::promptManagerWarnPasteSelCount);
    else if (checkRoom (selection.front(), clipboard.size(), TextId::promptManagerWarnClipboardTooFewTargets))
        pasteAtEach();
}

void ManageSession::drop (Drop kind, const SlotIndexes& sources, int target)
{
    const auto count = (int) sources.size();
    // Counts the sources that already lie within the target range. Sources 3 and 4 dropped at 4
    // cover 4 and 5, so the overlap is 1.
    const auto overlap =
        std::ranges::count_if (sources, [&] (int index) { return index >= target && index < target + count; });

    // If all sources lie in the target range, as 3 and 4 dropped at 3, nothing would move; an
    // empty selection ends here too, as both counts are 0. The room is checked last because that
    // check can show a warning.
    if (! canEdit() || overlap == count || ! checkRoom (target, sources.size(), TextId::promptManagerWarnTooFewTargets))
        return;

    if (kind == Drop::swap && overlap > 0)
        return warn (TextId::promptManagerWarnTargetOverlaps);

    // A swap only moves what is staged; a copy or a move replaces what the targets hold.
    confirmReplacing (kind == Drop::swap ? SlotIndexes() : getRange (target, sources.size()),
                      [this, kind, sources, target] { dropNow (kind, sources, target); });
}

void ManageSession::dropNow (Drop kind, const SlotIndexes& sources, int target)
{
    prepareOperation (sources, target,
                      [this, kind, sources, target]
                      {
                          if (kind == Drop::swap)
                              return slots.swap (sources, target);

                          // All sources are taken before the first is placed, so overlapping
                          // ranges work: moving 3 and 4 to 4 does not read slot 4 after it was
                          // overwritten.
                          slots.place (slots.take (sources, kind == Drop::move), target);
                          listener.selectSlots ({});
                      });
}

void ManageSession::clear (const SlotIndexes& selection)
{
    if (! canEdit())
        return;

    confirmReplacing (selection,
                      [this, selection]
                      {
                          // Cab slots that are empty already are skipped, so they do not become
                          // staged changes.
                          for (const auto index : selection)
                              if (! slots.isCabSlotEmpty (index))
                                  slots.clearSlot (index);

                          slotsWereEdited();
                      });
}

// An unchanged name is dropped before anything is prepared. An empty name is refused for a cab,
// but a preset goes on and gets the empty name instead.
void ManageSession::rename (int index, const juce::String& typedName)
{
    const auto name = typedName.trim();

    // A cabinet without a name would be listed, and from then on treated, as an empty slot.
    if (name == slots[index].name || (tab == ManageTab::cabs && (name.isEmpty() || name == ManageSlot::emptyName)))
        return;

    prepareOperation ({ index }, {},
                      [this, index, name]
                      {
                          if (slots.isCabSlotEmpty (index))
                              return warn (TextId::promptManagerWarnCabRename);

                          // A cleared slot is first given data again, so that the name has a sound
                          // to belong to. The renaming must follow, since this replaces the slot's
                          // whole entry.
                          if (slots[index].cleared)
                              slots.setSlot (index, { .data = getDataToWrite (index) });

                          slots.rename (index, name.isEmpty() ? ManageSlot::emptyName : name);
                      });
}

// Only the first index and the count are used, so the run must be consecutive, ascending and not
// empty: 4, 5, 6 sorts three slots from 4.
void ManageSession::sortByName (const SlotIndexes& run)
{
    prepareOperation (run, {}, [this, run] { slots.sortByName (run.front(), (int) run.size()); });
}

void ManageSession::revert (const SlotIndexes& selection)
{
    if (! canEdit())
        return;

    const auto revertNow = [this, selection]
    {
        for (const auto index : selection)
            slots.revert (index);

        slotsWereEdited();
    };

    // Reverting needs no question as a rule. It asks only after an unfinished save, and only if a
    // selected slot is staged.
    if (saveUnfinished && std::ranges::any_of (selection, [this] (int index) { return slots[index].isStaged(); }))
        confirm ("The last save was not completed, so the selection may hold the only copy of a sound.\n\n"
                 "Do you want to revert it?",
                 revertNow);
    else
        revertNow();
}

void ManageSession::revertAll()
{
    if (canEdit() && slots.hasChanges())
        confirmDropping (text (TextId::promptManagerWarnUndoAll),
                         [this]
                         {
                             for (int index = 0; index < slots.size(); ++index)
                                 slots.revert (index);

                             slotsWereEdited();
                         });
}

void ManageSession::loadPreset (int index)
{
    // A changed slot is not loaded, because the device still holds the old preset at that
    // location, not the one on show.
    if (canEdit() && tab == ManageTab::presets && ! slots[index].changed && services.hub.isConnected())
        services.device.changePreset (index, ! editBufferReplaced);
}

void ManageSession::auditionCab (int index)
{
    if (tab == ManageTab::cabs)
        prepareOperation ({ index }, {},
                          [this, index]
                          {
                              // The cab goes to the scratchpad bank, so its user slot is not
                              // written. An empty slot is never sent, and gives the same warning
                              // as a failed import.
                              if (slots.isCabSlotEmpty (index)
                                  || ! services.device.importUserCab (
                                      CabBank::scratchpad, services.settings.browserScratchpad, slots[index].data))
                                  warn ("Unable to audition this User Cab.");
                          });
}

void ManageSession::slotsWereEdited()
{
    // Once the last change is gone, for instance by reverting, nothing is left for an unfinished
    // save to complete, so it is ended before the listener updates.
    if (! slots.hasChanges())
        endSave();

    listener.slotsChanged();
}

//==============================================================================
juce::String ManageSession::text (TextId id) const { return services.texts.getText (id); }

void ManageSession::warn (TextId id) { warn (text (id)); }

void ManageSession::warn (const juce::String& message)
{
    services.prompts.showAlert (Prompts::Icon::warning, getTitle(), message);
}

void ManageSession::confirm (const juce::String& message, Action onOk)
{
    // Button 0 is OK; any other answer leaves everything as it was. The action runs after this
    // method has returned or not at all, so it must capture what it needs by value.
    services.prompts.ask ({ Prompts::Icon::warning, getTitle(), message, { "OK", "Cancel" }, {} },
                          whileUnchanged (
                              [onOk] (Prompts::Answer answer)
                              {
                                  if (answer.button == 0)
                                      onOk();
                              }));
}

// Always asks, unlike confirmReplacing(); an unfinished save only puts a stronger warning before
// the question.
void ManageSession::confirmDropping (const juce::String& question, Action onOk)
{
    if (saveUnfinished)
        confirm ("The last save was not completed, so the marked locations may hold the only copy of a sound.\n\n"
                     + question,
                 std::move (onOk));
    else
        confirm (question, std::move (onOk));
}

// Runs the edit at once in the usual case, and asks only when an unfinished save left one of the
// targets staged.
void ManageSession::confirmReplacing (const SlotIndexes& targets, Action edit)
{
    if (saveUnfinished && std::ranges::any_of (targets, [this] (int index) { return slots[index].isStaged(); }))
        confirm ("The last save was not completed, so the selection may hold the only copy of a sound.\n\n"
                 "Do you want to replace it?",
                 std::move (edit));
    else
        edit();
}

// Stops at the last slot: of 128 slots, a range of 3 from 126 gives only 126 and 127. A negative
// start is not cut off, so callers must pass a valid first index.
SlotIndexes ManageSession::getRange (int first, size_t count) const
{
    SlotIndexes range;

    for (auto index = first; index < first + (int) count && index < slots.size(); ++index)
        range.push_back (index);

    return range;
}

void ManageSession::confirmReplacingEditBuffer (Action onOk)
{
    // The device is not polled while the manager is open, so its "edited" mark is only true of the first preset.
    if (tab == ManageTab::presets && ! editBufferReplaced && services.device.isPresetEdited()
        && services.settings.promptEdited)
        confirm (text (TextId::promptManagerWarnPresetMod), std::move (onOk));
    else
        onOk();
}

bool ManageSession::checkRoom (int target, size_t count, TextId warning)
{
    // An exact fit passes: with 128 slots, 3 fit at 125 but not at 126.
    const bool fits = target >= 0 && target + (int) count <= slots.size();

    if (! fits)
        warn (warning);

    return fits;
}

juce::String ManageSession::listSlots (const SlotIndexes& indexes) const
{
    constexpr size_t maxListed = 8;
    juce::StringArray lines;

    // The count is limited first because a span must not be asked for more than it has. Eleven
    // slots give eight lines and then "and 3 more".
    for (const auto index : std::span (indexes).first (std::min (indexes.size(), maxListed)))
        lines.add (getSlotNumberText (index) + "  " + slots[index].name);

    if (indexes.size() > maxListed)
        lines.add ("and " + juce::String (indexes.size() - maxListed) + " more");

    return lines.joinIntoString ("\n");
}

} // namespace qb7
