/*
 * Cuts saves short and checks that the sounds they were moving can be brought back from a journal
 * on disk. The simulated unit and the settings folder outlive the session, so a kill() followed by
 * start() shows a new session just what the old one left in memory and in the journal. A test
 * usually changes slots, settles, saves, presses OK and kills; after the restart it waits for the
 * prompt with "did not end" and answers it. Other tests put a journal in place by hand, or change
 * its bytes to check what the parser takes and refuses.
 */
#include "ManagerRig.h"

#include "formats/PresetTranslator.h"

namespace qb7::test
{

namespace
{
using Drop = ManageSession::Drop;
// The operations below touch locations 0 to 9, the highest being the paste onto 9, so these are
// restored and compared. An operation that reaches further needs a larger number here.
constexpr int numInvolved = 10;

/** A manager that can die with its save half done, as the editor would, and start again. */
struct RestartRig : ManagerRig, private ManageSession::Listener
{
    RestartRig()
    {
        // Dereferences the optional, so the clock may run only between start() and kill().
        onTick = [this] { session->tick(); };

        // Every save replaces the edit buffer anyway.
        settings.promptEdited = false;
    }

    /** As the editor does, which makes the manager at its start but opens it only when the user asks. */
    void start (bool open = true)
    {
        // The cast has to be made here: the listener is a private base, and emplace() builds the
        // session in library code that may not convert to it. A session that is still there is
        // destroyed first.
        session.emplace (services, static_cast<ManageSession::Listener&> (*this));

        if (open)
            session->open (ManageTab::presets);
    }

    void kill()
    {
        session.reset();

        // Its death would not have let the polls run again.
        device.setPollingSuspended (true);
    }

    void settle()
    {
        // The session can be done while the device still has messages under way, so both have to
        // be idle before memory is compared.
        ASSERT_TRUE (runUntil ([this] { return ! session->isWorking() && ! device.isBusy(); }));
    }

    std::optional<SaveJournal> readJournal() const
    {
        // Reads the disk at each call, so it shows what a killed session really left behind.
        return readSaveJournal (getSaveJournalFile (settings.getSettingsFile().getParentDirectory()));
    }

    void setMemory (const std::vector<Bytes>& presets)
    {
        for (int preset = 0; preset < numInvolved; ++preset)
        {
            // The device keeps its own list of names, which a new image on the unit doesn't
            // change. Both are set, or the next session would show the names of the round before.
            unit.setPresetImage (preset, presets[(size_t) preset]);
            device.setPresetName (preset, unit.getPresetName (preset));
        }
    }

    std::optional<ManageSession> session;

private:
    void sessionOpened() override {}
    void sessionClosed() override {}
    void slotsChanged() override {}
    void selectSlots (const SlotIndexes&) override {}
};

} // namespace

// A first, undisturbed save gives the wanted memory and the number of messages. The same save is
// then repeated once for each message, with the unit falling silent from that one on, and the
// session killed. At each of these points a sound that the save keeps must be on the unit or in
// the journal, and the restart must bring it back.
TEST (SaveJournal, EverySoundOfAKilledSaveIsOnTheUnitOrInTheJournalAndComesBackAtTheNextStart)
{
    const std::pair<const char*, std::function<void (RestartRig&)>> operations[] {
        { "swap", [] (RestartRig& rig) { rig.session->drop (Drop::swap, { 2 }, 3); } },
        { "sort ring",
          [] (RestartRig& rig) {
              // The names set below are Bravo, Charlie and Alpha at 0, 1 and 2. Sorted, 2 goes to
              // 0, 0 to 1 and 1 to 2, so each location is both a source and a target.
              rig.session->sortByName ({ 0, 1, 2 });
          } },
        { "cut and paste",
          [] (RestartRig& rig)
          {
              rig.session->cutOrCopy ({ 5 }, false);
              rig.settle();
              rig.session->paste ({ 9 });
          } },
        { "cut and paste onto an empty one and a used one",
          [] (RestartRig& rig)
          {
              rig.session->cutOrCopy ({ 6, 7 }, false);
              rig.settle();
              rig.session->paste ({ 8 });
          } },
        { "move and clear",
          [] (RestartRig& rig)
          {
              rig.session->drop (Drop::move, { 0 }, 1);
              rig.settle();
              rig.session->clear ({ 4 });
          } },
    };

    for (const auto& [name, operation] : operations)
    {
        SCOPED_TRACE (name);
        RestartRig rig;

        // Sorting these three moves each of them: a ring that no order of writing can break.
        for (const auto& [preset, newName] : { std::pair (0, "Bravo"), { 1, "Charlie" }, { 2, "Alpha" } })
        {
            // Naming takes no location, so the preset has to be selected first, and stored
            // afterwards to reach the memory.
            rig.unit.selectPreset (preset);
            rig.unit.setPresetName (newName);
            rig.unit.storePreset (preset);
        }

        // A location that holds nothing, as a new unit's last ones do.
        rig.unit.setPresetImage (8, rig.unit.getPresetImage ((int) rig.unit.getMemory().presets.size() - 1));

        const auto original = rig.unit.getMemory().presets;
        // The unit holds these images already; this brings the device's list of names up to date
        // with them.
        rig.setMemory (original);

        rig.start();
        operation (rig);
        rig.settle();
        // Only the messages of the save itself may count as steps, not those with which the
        // operation read its sounds.
        rig.unit.clearMessages();
        rig.session->saveChanges();
        ASSERT_TRUE (rig.prompts.press ("OK"));
        ASSERT_TRUE (rig.runUntil ([&] { return ! rig.session->isWorking(); }));
        // Counted as soon as the session stops working, before settle() lets the device go on, so
        // that each step falls within the save.
        const auto numSteps = rig.unit.getMessages().size();
        rig.settle();
        const auto wanted = rig.unit.getMemory().presets;
        ASSERT_FALSE (rig.readJournal()) << "a finished save leaves no journal";

        // The sounds that the save keeps, and how the manager reads them.
        std::map<int, Bytes> keptDumps;
        // The unit now holds the saved result, so the originals go back before their dumps are
        // taken.
        rig.setMemory (original);

        // A sound that the save drops on purpose, such as the cleared one at 4, is in no wanted
        // location and needs no rescue, so it is left out here.
        for (int preset = 0; preset < numInvolved; ++preset)
            if (std::ranges::find (wanted, original[(size_t) preset]) != wanted.end())
                keptDumps[preset] = rig.unit.getPresetDump (preset);

        // The steps take turns with the answers: step 0 finishes, step 1 puts back, step 2 keeps
        // files and step 3 finishes again.
        const juce::StringArray recoveries { "Finish the Save", "Put Them Back", "Keep as Files" };
        const auto recovered = juce::File (rig.settings.libraryRoot).getChildFile ("Recovered");

        for (size_t step = 0; step < numSteps; ++step)
        {
            SCOPED_TRACE (step);
            rig.setMemory (original);
            // Replaces the session of the step before, so that no slot change of that one is
            // carried over.
            rig.start();
            operation (rig);
            rig.settle();

            std::atomic<size_t> seen = 0;
            // Messages are counted from 0. With step 2, messages 0 and 1 get through and message 2
            // and those after it get no answer.
            rig.unit.setInterceptor (
                [&] (auto&) { return seen++ >= step ? std::optional (sim::SimulatedUnit::noAnswer) : std::nullopt; });
            rig.session->saveChanges();
            ASSERT_TRUE (rig.prompts.press ("OK"));
            // True once the first unanswered message has arrived, which puts the kill at that very
            // point of the save.
            ASSERT_TRUE (rig.runUntil ([&] { return seen > step; }));
            // The session has to go before the unit answers again, or it could carry on with the
            // save. The interceptor has to go before this round ends, because it refers to the
            // local counter.
            rig.kill();
            rig.unit.setInterceptor (nullptr);

            const auto journal = rig.readJournal();
            const auto memory = rig.unit.getMemory().presets;

            // Cut short while it read what it would replace.
            if (! journal)
            {
                EXPECT_TRUE (memory == original) << "the unit was written before the journal";
                continue;
            }

            for (const auto& [preset, dump] : keptDumps)
            {
                // The unit is searched for the image and the journal for the dump, since each
                // holds the sound in its own form. Any location will do, as the save may have
                // moved the sound already.
                const bool onUnit = std::ranges::find (memory, original[(size_t) preset]) != memory.end();
                const bool inJournal =
                    std::ranges::any_of (journal->entries, [&] (const auto& entry) { return entry.slot.data == dump; });
                EXPECT_TRUE (onUnit || inJournal) << "the sound of " << formatPresetLocation (preset) << " is lost";
            }

            // The next start.
            const auto recovery = recoveries[(int) step % recoveries.size()];
            // Prompts of earlier steps would otherwise satisfy the wait below before the new
            // session has asked anything.
            rig.prompts.asked.clear();
            rig.start();
            ASSERT_TRUE (rig.runUntil ([&] { return rig.prompts.wasShown ("did not end"); }));
            ASSERT_TRUE (rig.prompts.press (recovery));
            rig.settle();
            // Whichever answer was given, the journal must be gone, or the same offer would come
            // at the next start.
            EXPECT_FALSE (rig.readJournal()) << recovery;
            const auto after = rig.unit.getMemory().presets;

            if (recovery == "Finish the Save")
            {
                // Finishing must end in the same memory as the save that nothing interrupted.
                EXPECT_TRUE (std::equal (after.begin(), after.begin() + numInvolved, wanted.begin()));
            }
            else if (recovery == "Put Them Back")
            {
                // The locations that held a copy only, or nothing, too.
                for (int preset = 0; preset < numInvolved; ++preset)
                    EXPECT_TRUE (after[(size_t) preset] == original[(size_t) preset]) << formatPresetLocation (preset);
            }
            else
            {
                const auto files = recovered.findChildFiles (juce::File::findFiles, true, "*.syx");

                // Each is named after the location that it came from, where the user would put it back.
                const auto isKeptAsFile = [&] (int preset, const Bytes& dump)
                {
                    // The location is the one the sound had before the save, so one from index 4
                    // gives a file that starts with "B1_".
                    const auto name = formatPresetLocation (preset) + "_";
                    return std::ranges::any_of (
                        files, [&] (const juce::File& file)
                        { return file.getFileName().startsWith (name) && loadFile (file) == dump; });
                };

                // Only sounds that had left the unit need a file, so the memory as it was at the
                // kill counts too.
                for (const auto& [preset, dump] : keptDumps)
                    EXPECT_TRUE (isKeptAsFile (preset, dump)
                                 || std::ranges::find (memory, original[(size_t) preset]) != memory.end())
                        << formatPresetLocation (preset);

                // The folder serves all steps of this rig; files left in it would let a later step
                // pass without writing its own.
                EXPECT_TRUE (recovered.deleteRecursively());
            }

            // Closes a last message if there is one. Not every answer need bring one, so the
            // result isn't checked.
            rig.prompts.press ("OK");
        }
    }
}

TEST (SaveJournal, NamesEachSoundByWhatItHoldsThoughTheListOfNamesIsOlder)
{
    // Something else has stored B1's sound into A1 since the names were read, so the list still says "Glass Porch".
    RestartRig rig;
    // Goes to the unit alone, without the device's list of names, which is what makes that list
    // older than the memory.
    rig.unit.setPresetImage (0, rig.unit.getPresetImage (4));
    rig.start();
    ASSERT_EQ (rig.session->getSlots()[0].name, "Glass Porch");

    rig.session->drop (Drop::swap, { 0 }, 1);
    rig.settle();
    // Location 1 now has what A1 really held, B1's sound, and not the "Glass Porch" of the list.
    EXPECT_EQ (rig.session->getSlots()[1].name, "Roadhouse Blues");
    EXPECT_EQ (rig.session->getSlots()[0].name, "Brimstone Stack");

    rig.session->saveChanges();
    ASSERT_TRUE (rig.prompts.press ("OK"));
    // Nothing settles between the answer and the kill, so the journal must be on disk by the time
    // the press returns.
    rig.kill();

    const auto journal = rig.readJournal();
    ASSERT_TRUE (journal);

    for (const auto& entry : journal->entries)
    {
        // The name inside the dump is the measure here, decoded apart from the session's own
        // lists.
        PresetTranslator held;
        ASSERT_TRUE (held.loadSysexDump (entry.slot.data, ModelByte::qb7));
        EXPECT_EQ (entry.slot.name, held.getPresetName()) << formatPresetLocation (entry.index);
        EXPECT_EQ (entry.oldName, held.getPresetName()) << "where it came from";
    }

    rig.start();
    ASSERT_TRUE (rig.runUntil ([&] { return rig.prompts.wasShown ("did not end"); }));
    ASSERT_TRUE (rig.prompts.press ("Keep as Files"));
    const auto files = juce::File (rig.settings.libraryRoot).findChildFiles (juce::File::findFiles, true, "*.syx");
    juce::StringArray names;

    for (const auto& file : files)
        names.add (file.getFileNameWithoutExtension());

    names.sort (false);
    // The swap was to bring Roadhouse Blues to A2, yet its file says A1, where it came from. The
    // names are sorted because a folder search promises no order.
    EXPECT_EQ (names.joinIntoString ("|"), "A1_Roadhouse Blues|A2_Brimstone Stack");
}

TEST (SaveJournal, TheOfferSaysThatTheSaveHadFailedBeforeTheEditorClosed)
{
    RestartRig rig;
    rig.start();
    rig.session->drop (Drop::swap, { 2 }, 3);
    rig.settle();

    const auto silent = std::make_shared<std::atomic<bool>> (false);
    // The flag stays set once the first store arrives, so that message and all later ones go
    // unanswered. Reading works until then, which lets the save get as far as its journal.
    rig.unit.setInterceptor (
        [silent] (auto& m)
        {
            *silent = *silent || m.action == (int) ParamAction::storePreset;
            return *silent ? std::optional (sim::SimulatedUnit::noAnswer) : std::nullopt;
        });
    rig.session->saveChanges();
    ASSERT_TRUE (rig.prompts.press ("OK"));
    ASSERT_TRUE (rig.runUntil ([&] { return ! rig.session->isWorking(); }));
    // The session has to notice the failure and report it before the kill; this is what sets this
    // case apart from a save cut short.
    ASSERT_TRUE (rig.prompts.wasShown ("were not written") && rig.prompts.press ("OK"));

    rig.kill();
    rig.unit.setInterceptor (nullptr);
    rig.prompts.asked.clear();
    rig.start();
    ASSERT_TRUE (rig.runUntil ([&] { return rig.prompts.wasShown ("did not end"); }));
    const auto offer = rig.prompts.asked.back().message;
    // Neither half of the swap between 2 and 3 was stored, hence 2 locations.
    EXPECT_TRUE (offer.contains ("could not write everything to the QB7, and the editor was closed before it was tried "
                                 "again. 2 locations were still to be written"))
        << offer;
    EXPECT_FALSE (offer.contains ("closed while it was writing")) << offer;
}

TEST (SaveJournal, ALaterSaveKeepsAnEarlierJournalAsFilesRatherThanWriteOverIt)
{
    RestartRig rig;
    const auto journalFile = getSaveJournalFile (rig.settings.getSettingsFile().getParentDirectory());
    const auto sound = rig.unit.getPresetDump (4);
    // A journal made by hand: the sound of index 4, B1, was on its way to index 9 when its save
    // ended.
    ASSERT_TRUE (writeSaveJournal (
        journalFile, { ManageTab::presets,
                       ModelByte::qb7,
                       { { 9, { .name = "Kept", .data = sound, .origin = 4, .changed = true }, "Kept" } } }));

    rig.start();
    ASSERT_TRUE (rig.runUntil ([&] { return rig.prompts.wasShown ("did not end"); }));
    // Leaves the journal on disk, so the save below comes upon it.
    ASSERT_TRUE (rig.prompts.press ("Later"));

    rig.session->drop (Drop::swap, { 0 }, 1);
    rig.settle();
    rig.session->saveChanges();
    ASSERT_TRUE (rig.prompts.press ("OK"));
    EXPECT_TRUE (rig.prompts.wasShown ("kept as files before this save begins"));
    // The second OK answers the warning about the older journal; the first one only confirmed the
    // save.
    ASSERT_TRUE (rig.prompts.press ("OK"));
    rig.settle();

    // Named B1 after the origin 4 and not after the target 9.
    const auto files =
        juce::File (rig.settings.libraryRoot).findChildFiles (juce::File::findFiles, true, "B1_Kept.syx");
    ASSERT_EQ (files.size(), 1);
    EXPECT_TRUE (loadFile (files[0]) == sound);
    // The old journal is in files by now and the new save removed its own when it finished, so
    // none is left.
    EXPECT_FALSE (journalFile.exists());
    EXPECT_FALSE (rig.session->getSlots().hasChanges());
}

TEST (SaveJournal, TheOfferAtTheNextStartComesAloneAndTheSaveThatItFinishesBringsNoIntroduction)
{
    RestartRig rig;
    // ManagerRig turns this off; here the introduction has to be able to appear, or its absence
    // below would prove nothing.
    rig.settings.promptManagerLoad = true;
    const auto sound = rig.unit.getPresetDump (4);
    ASSERT_TRUE (
        writeSaveJournal (getSaveJournalFile (rig.settings.getSettingsFile().getParentDirectory()),
                          { ManageTab::presets,
                            ModelByte::qb7,
                            { { 9, { .name = "Kept", .data = sound, .origin = 4, .changed = true }, "Kept" } } }));

    // The session is made but not opened, so the offer must come without the user opening the
    // manager.
    rig.start (false);
    ASSERT_TRUE (rig.runUntil ([&] { return rig.prompts.wasShown ("did not end"); }));
    ASSERT_TRUE (rig.prompts.press ("Finish the Save"));
    rig.settle();

    EXPECT_FALSE (rig.prompts.wasShown (rig.texts.getText (TextId::promptManagerInitialWarning)));
    EXPECT_FALSE (rig.prompts.isShowing());
    EXPECT_FALSE (rig.readJournal());
    EXPECT_TRUE (rig.unit.getPresetImage (9) == rig.unit.getPresetImage (4));
}

TEST (SaveJournal, AnUnreadableJournalIsNamedWhereItReallyIs)
{
    // In the first round the journal can be moved aside and the message must name the ".damaged"
    // file. In the second a folder has that name, the move fails and the message must name the
    // original place.
    for (const auto blocked : { false, true })
    {
        RestartRig rig;
        const auto journalFile = getSaveJournalFile (rig.settings.getSettingsFile().getParentDirectory());
        const auto kept = journalFile.getSiblingFile (journalFile.getFileName() + ".damaged");
        ASSERT_TRUE (journalFile.replaceWithText ("Not a journal."));

        // A folder that is not empty can't be replaced by the move.
        if (blocked)
            ASSERT_TRUE (kept.createDirectory() && kept.getChildFile ("Something.txt").replaceWithText ("Kept."));

        rig.start();
        ASSERT_TRUE (rig.runUntil ([&] { return rig.prompts.wasShown ("can't be read back"); })) << blocked;
        const auto said = rig.prompts.asked.back().message;
        const auto where = blocked ? journalFile : kept;

        EXPECT_TRUE (said.contains ("\n\n" + where.getFullPathName() + "\n\n")) << said;
        EXPECT_EQ (said.contains ("could not be moved"), blocked) << said;
        EXPECT_TRUE (where.existsAsFile()) << blocked;
        EXPECT_EQ (journalFile.exists(), blocked);

        // The home is the same for every rig of the run.
        journalFile.deleteFile();
        kept.deleteRecursively();
    }
}

TEST (SaveJournal, ReadsBackWhatItWroteAndNothingFromADamagedFile)
{
    TempFolder temp;
    const auto file = getSaveJournalFile (temp.folder);
    SaveJournal journal { ManageTab::cabs, ModelByte::qb7, {} };
    journal.entries.push_back (
        { 7, { .name = "Oak", .colourId = 3u, .data = { 1, 2, 3 }, .origin = 2, .changed = true }, "Pine" });
    // A cleared slot has no origin; it must read back as none and not as location 0.
    journal.entries.push_back ({ 2, { .name = "<EMPTY>", .cleared = true }, "" });
    ASSERT_TRUE (writeSaveJournal (file, journal));

    const auto read = readSaveJournal (file);
    ASSERT_TRUE (read);
    EXPECT_EQ (read->tab, ManageTab::cabs);
    ASSERT_EQ (read->entries.size(), 2u);
    EXPECT_EQ (read->entries[0].index, 7);
    EXPECT_EQ (read->entries[0].slot.origin, 2);
    EXPECT_EQ (read->entries[0].slot.colourId, 3u);
    EXPECT_EQ (read->entries[0].slot.data, (Bytes { 1, 2, 3 }));
    EXPECT_EQ (read->entries[0].oldName, "Pine");
    EXPECT_TRUE (read->entries[1].slot.cleared && ! read->entries[1].slot.origin);

    journal.saveFailed = true;
    ASSERT_TRUE (writeSaveJournal (file, journal));
    EXPECT_TRUE (readSaveJournal (file)->saveFailed);

    // One of the first kind, which says nothing of how the save ended, reads as one that closing the editor cut short;
    // neither it nor the second kind says what the locations held before.
    const auto whole = loadFile (file).value();
    // Both older kinds are cut from the newest: byte 22 holds the kind, and the last four bytes go
    // because they belong to the list of what was there before, empty here. The first kind also
    // loses byte 26, which tells whether the save failed.
    auto secondKind = whole, firstKind = whole;
    secondKind[22] = '2';
    secondKind.resize (secondKind.size() - 4);
    EXPECT_TRUE (parseSaveJournal (secondKind));
    firstKind[22] = '1';
    firstKind.erase (firstKind.begin() + 26);
    firstKind.resize (firstKind.size() - 4);
    const auto old = parseSaveJournal (firstKind);
    ASSERT_TRUE (old);
    // The file it was cut from said true, so false can only be what the parser assumes when
    // nothing is said.
    EXPECT_FALSE (old->saveFailed);
    EXPECT_EQ (old->entries.size(), 2u);

    auto longer = whole, wrongTab = whole, farIndex = whole, farOrigin = whole;
    // One byte too many is refused like one too few: the content must end exactly where the file
    // does.
    longer.push_back (0);
    wrongTab[24] = 9;

    // Past any unit's locations: "Keep as Files" counts a cabinet's from 1, which would overflow.
    constexpr size_t firstIndex = 31, firstOrigin = 35;
    // The lowest byte comes first, so this reads as 2147483647, the largest int, and adding 1
    // would overflow. The offset holds only for the newest kind, and has to follow any change to
    // the header.
    std::ranges::copy (Bytes { 0xff, 0xff, 0xff, 0x7f }, farIndex.begin() + firstIndex);
    std::ranges::copy (Bytes { 0xfe, 0xff, 0xff, 0x7f }, farOrigin.begin() + firstOrigin);
    const Bytes damaged[] { {},
                            { 0xef, 0xbb, 0xbf },
                            { 0xff, 0xfe, 0x80, 0x00 },
                            { whole.begin(), whole.end() - 1 },
                            { whole.begin(), whole.begin() + 30 },
                            longer,
                            wrongTab,
                            farIndex,
                            farOrigin };

    for (const auto& data : damaged)
        EXPECT_FALSE (parseSaveJournal (data)) << data.size();

    // The second location held nothing, and its empty data must survive as an entry of its own,
    // since putting things back means emptying that location again.
    journal.before = { { 7, "Maple", { 4, 5 } }, { 2, "<EMPTY>", {} } };
    ASSERT_TRUE (writeSaveJournal (file, journal));
    const auto withBefore = readSaveJournal (file);
    ASSERT_TRUE (withBefore && withBefore->before.size() == 2);
    EXPECT_EQ (withBefore->before[0].index, 7);
    EXPECT_EQ (withBefore->before[0].name, "Maple");
    EXPECT_EQ (withBefore->before[0].data, (Bytes { 4, 5 }));
    EXPECT_TRUE (withBefore->before[1].data.empty());
}

} // namespace qb7::test

namespace qb7::test
{

TEST (SaveJournal, ASaveWhoseJournalCannotBeWrittenWritesNothingToTheUnit)
{
    RestartRig rig;
    const auto before = rig.unit.getMemory().presets;
    const auto journalFile = getSaveJournalFile (rig.settings.getSettingsFile().getParentDirectory());

    // A link to a place that can never hold a file, as a full or failing disk would refuse it.
    ASSERT_TRUE (juce::File ("/proc/qb7-nowhere/journal").createSymbolicLink (journalFile, true));

    rig.start();
    rig.session->drop (Drop::swap, { 0 }, 1);
    rig.settle();
    rig.session->saveChanges();
    ASSERT_TRUE (rig.prompts.press ("OK"));
    // Gives the session time to send whatever it would send, so that the unchanged memory below
    // means something.
    rig.settle();

    EXPECT_TRUE (rig.prompts.wasShown ("could not be kept safe"));
    EXPECT_TRUE (rig.unit.getMemory().presets == before);
    // The swap stays pending in the list, so the user can save again once the disk allows it.
    EXPECT_TRUE (rig.session->getSlots().hasChanges());
}

} // namespace qb7::test
