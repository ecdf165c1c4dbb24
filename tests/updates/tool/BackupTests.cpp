/*
 * Runs the whole tool against a simulated unit and compares the files it writes with the unit's
 * own dumps. A test opens the tool, starts a backup through the options panel or directly through
 * bot(), waits with tickUntil or runUntil, and reads the outcome with awaitAlert. Trouble is set
 * up between the two sides: an interceptor decides how a request is answered, while setOutput and
 * setLineNoise act on the frames that the unit sends. Either must be in place before the request
 * it is meant for goes out.
 */
#include "ToolRig.h"

#include "device/protocol/EffectIds.h"
#include "formats/DumpFrames.h"

namespace qb7::test
{

namespace
{
constexpr int presetRequest = 0x03, systemRequest = 0x43, presetData = 0x78;

struct ToolBackup : ToolTest
{
    /** Starts a backup of all presets that gets no answer for the sixth. */
    void beginBackupThatStalls()
    {
        unit.setInterceptor ([count = 0] (const sim::ReceivedMessage& message) mutable
        {
            // The count rises only for preset requests, since && stops at other messages. Requests
            // one to five return nullopt and are answered as usual; the sixth and all later ones,
            // repeats included, get no answer.
            return message.function == presetRequest && ++count > 5 ? std::optional (sim::SimulatedUnit::noAnswer)
                                                                    : std::nullopt;
        });

        open();
        bot().beginBackup ({ .allPresetBanks = true });
        // The sixth request goes out after the fifth dump has come in, so from here on exactly
        // five presets are there to be saved.
        ASSERT_TRUE (tickUntil ([&] { return unit.countFrames (presetRequest) >= 6; }));
    }

    void expectFivePresetsSaved()
    {
        ASSERT_EQ (backupFiles().size(), 1);
        EXPECT_TRUE (backupFiles()[0].getFileName().endsWith ("-allBanks-partial.syx"));
        // The dump of preset 0 stands for all five, as preset dumps are equally long.
        EXPECT_EQ (backupFiles()[0].getSize(), 5 * (int) unit.getPresetDump (0).size());
    }
};
} // namespace

TEST_F (ToolBackup, RestoresTheUnitByteForByte)
{
    // Changed before the copy is taken, so that the backup has to carry a value that was set by
    // hand.
    unit.setParameter (1, 60, 1.0f);
    const auto original = unit.getMemory();

    open();
    EXPECT_EQ (textOf ("labelConnected"), "Connected (FW: 1.04)");
    snapshot ("send");
    openBackupPanel();
    snapshot ("backup-options");
    press ("btnOkay");
    ASSERT_EQ (awaitAlert(), "Backup complete.");
    snapshot ("receive");
    // One file each for the system, the preset banks and the cabinet bank.
    ASSERT_EQ (backupFiles().size(), 3);

    unit.wipe();
    // Makes sure that the wipe changed something, or the comparison at the end would prove
    // nothing.
    ASSERT_NE (unit.getMemory().system, original.system);
    press ("btnTabSend");

    for (const auto* part : { "system", "allBanks", "user-cab-bank-1" })
    {
        browseTo (backupFiles ("QB7-??????" "-??????" "-" + juce::String (part) + ".syx")[0]);
        press ("btnBegin");
        snapshot (part);
        press ("btnSend");
        EXPECT_TRUE (awaitAlert().startsWith ("Transfer complete!")) << part;
    }

    const auto restored = unit.getMemory();
    // Compared inside EXPECT_TRUE, as EXPECT_EQ would print the memory contents on a mismatch.
    EXPECT_TRUE (restored.system == original.system);
    EXPECT_TRUE (restored.presets == original.presets);
    EXPECT_TRUE (restored.cabinets == original.cabinets);
}

TEST_F (ToolBackup, SingleDumpsAreNamedAfterTheirContentAndNeverReplaceEachOther)
{
    open();

    // Takes one backup through the panel and returns the text of the alert that follows. The panel
    // must be closed beforehand. After an input error it is still open, which is why the failing
    // calls below are followed by Cancel.
    const auto backUp = [&] (const char* option, const char* spin = nullptr, const char* text = "")
    {
        openBackupPanel();
        press (option);

        if (spin != nullptr)
            widget<KVSSpinControl> (spin).getTextEditor().setText (text);

        press ("btnOkay");
        return awaitAlert();
    };

    EXPECT_EQ (backUp ("PresetCurrentToggle"), "Backup complete.");
    EXPECT_EQ (backUp ("PresetCurrentToggle"), "Backup complete.");
    // Banks hold four presets, so C3 is 2 * 4 + 3 = the 11th, which is index 10 below. The letter
    // may be small.
    EXPECT_EQ (backUp ("PresetToggle", "PresetSpinControl", "c3"), "Backup complete.");
    EXPECT_EQ (backUp ("UserCabToggle", "UserCabSlotSpin", "2"), "Backup complete.");
    // The last valid slot. Its cabinet has no name, which gives the file "QB7-Unnamed.syx".
    EXPECT_EQ (backUp ("UserCabToggle", "UserCabSlotSpin", "256"), "Backup complete.");

    EXPECT_TRUE ((backups / "QB7-Glass Porch.syx").exists());
    EXPECT_TRUE ((backups / "QB7-Glass Porch (2).syx").exists());
    EXPECT_EQ (loadFile (backups / ("QB7-" + unit.getPresetName (10) + ".syx")), unit.getPresetDump (10));
    EXPECT_EQ (loadFile (backups / ("QB7-" + unit.getCabinetName (1) + ".syx")), unit.getCabinetDump (1));
    EXPECT_TRUE ((backups / "QB7-Unnamed.syx").exists());

    // The first number past the end. Of the two presets further down, "AB" has no patch number and
    // "Z9" has one above 4.
    EXPECT_EQ (backUp ("UserCabToggle", "UserCabSlotSpin", "257"),
               "Please enter a valid user cab number between 1 and 256");
    press ("btnCancel");
    EXPECT_EQ (backUp ("PresetToggle", "PresetSpinControl", "AB"),
               "Please enter a valid preset number between A1 and Z4");
    press ("btnCancel");
    EXPECT_EQ (backUp ("PresetToggle", "PresetSpinControl", "Z9"),
               "Please enter a valid preset number between A1 and Z4");
    press ("btnCancel");
    EXPECT_EQ (backUp ("deselectAllButton"), "Please choose one or more options under \"Back up the QB7.\"");
    // The five successful backups; the refused inputs left no file behind.
    EXPECT_EQ (backupFiles().size(), 5);
}

TEST_F (ToolBackup, CancellingKeepsWhatHasArrived)
{
    open();
    openBackupPanel();
    // This part is on when the panel opens, as a full backup includes it. Pressing it leaves the
    // system out, so the partial preset file is the only one.
    press ("SystemToggle");
    // Slow answers keep the backup running long enough to be cancelled midway.
    unit.setLatency (50);
    press ("btnOkay");
    ASSERT_TRUE (tickUntil ([&] { return unit.countFrames (presetRequest) >= 5; }));
    snapshot ("receiving");
    press ("btnCancel");

    EXPECT_EQ (awaitAlert(), "Backup has been cancelled.\nPartial backup file written to disk.");
    ASSERT_EQ (backupFiles ("*-allBanks-partial.syx").size(), 1);
    // Measured against every request sent, so the dump that was under way when Cancel was pressed
    // must be in the file as well.
    EXPECT_EQ (backupFiles()[0].getSize(), unit.countFrames (presetRequest) * (int) unit.getPresetDump (0).size());
}

TEST_F (ToolBackup, AFolderThatBecameAFileIsToldOnceAndAsksTheUnitForNothing)
{
    open();
    ASSERT_TRUE ((files / "plain file").create().wasOk());
    // This folder can't be created, because a plain file stands where its parent should be.
    bot().settings.setReceiveFolder (files / "plain file/below");
    press ("btnTabRecv");
    EXPECT_TRUE (shows ("btnRecvHelp"));
    // From here on the counts cover only what the attempted backup sends.
    unit.clearMessages();

    press ("btnBegin");
    press ("btnOkay");
    const auto warning = awaitAlert();
    EXPECT_TRUE (warning.startsWith ("The backup was not started, because no file can be saved in "
                                     + (files / "plain file/below").getFullPathName().quoted()))
        << warning;
    EXPECT_TRUE (
        warning.contains ((files / "plain file").getFullPathName().quoted() + " is a file, where a folder is needed."))
        << warning;
    // One more round, in which a second warning or a late request would show up.
    tick();
    EXPECT_FALSE (bot().isBusy());
    EXPECT_EQ (prompts.asked.size(), 1u);
    EXPECT_EQ (unit.countFrames (presetRequest) + unit.countFrames (systemRequest), 0);
    EXPECT_FALSE (shows ("btnRecvHelp")) << "it is not ready to receive files";

    // A usable folder brings the help back on the next tick, without the tab being opened again.
    bot().settings.setReceiveFolder (backups.folder);
    tick();
    EXPECT_TRUE (shows ("btnRecvHelp"));
}

TEST_F (ToolBackup, IsNotCompleteWhenAFileCannotBeWritten)
{
    open();
    const auto folder = files / "folder";
    ASSERT_TRUE (folder.createDirectory().wasOk());
    bot().settings.setReceiveFolder (folder);

    // The folder is there when the backup starts, and a file by the time that the first dump has come.
    unit.setInterceptor (
        [folder] (const sim::ReceivedMessage& message)
        {
            // The folder is swapped for a file on the first system request; after that it is no
            // directory any more, so a repeated request leaves it alone. The empty optional lets
            // the unit answer normally, so only the writing fails.
            if (message.function == systemRequest && folder.isDirectory())
            {
                folder.deleteRecursively();
                std::ignore = folder.create();
            }

            return std::optional<int>();
        });
    // Two parts go to two files, and each of them fails with its own warning, which makes the two
    // prompts counted below.
    bot().beginBackup ({ .system = true, .currentPreset = true });

    ASSERT_TRUE (tickUntil ([&] { return ! bot().isBusy(); }));
    EXPECT_FALSE (prompts.wasShown ("Backup complete."));

    // Each file that can't be written is named once, with what stands in the way.
    ASSERT_EQ (prompts.asked.size(), 2u);

    for (const auto& warning : prompts.asked)
    {
        const auto& text = warning.message;
        // The text between the first two quotation marks, which is the full path of the file. Its
        // first and last position in the message must be the same, meaning that it appears once.
        const auto name = text.fromFirstOccurrenceOf ("\"", false, false).upToFirstOccurrenceOf ("\"", false, false);
        EXPECT_TRUE (text.startsWith ("Unable to save \"" + folder.getFullPathName())) << text;
        EXPECT_TRUE (text.contains (folder.getFullPathName().quoted() + " is a file, where a folder is needed."))
            << text;
        EXPECT_EQ (text.indexOf (name), text.lastIndexOf (name)) << text;
    }
}

TEST_F (ToolBackup, ADamagedDumpIsAskedForAgainAndARefusalIsNeverSaved)
{
    open();
    unit.damageChecksum (2, presetData);
    bot().beginBackup ({ .presetNumber = 0 });
    ASSERT_TRUE (runUntil ([&] { return ! bot().isBusy(); }));
    EXPECT_EQ (awaitAlert(), "Backup complete.");
    EXPECT_EQ (loadFile (backups / "QB7-Glass Porch.syx"), unit.getPresetDump (0));

    // Every request gets this code back in place of data, which the tool reports as a refusal.
    unit.setInterceptor ([] (const auto&) { return 14; });
    bot().beginBackup ({ .system = true });
    ASSERT_TRUE (runUntil ([&] { return ! bot().isBusy(); }));
    EXPECT_EQ (awaitAlert(),
               "Refused: System + Global Blocks + LT\nThe QB7 refused to send it each time it was asked.");
    // All of these come from the refused backup, as the one before asked for a preset only.
    EXPECT_EQ (unit.countFrames (systemRequest), 4);
    EXPECT_EQ (backupFiles().size(), 1);

    // A dump damaged every time is no time-out: the unit did answer.
    unit.setInterceptor (nullptr);

    // Each dump is a header, its data frames and a footer.
    const auto dataFrames = (int) std::ranges::count (unit.getPresetDump (0), (uint8_t) 0xF0) - 2;

    // It is asked for again at once a number of times, which use up none of the tries that a silent unit gets.
    const auto timesAsked = RequestTries::maxDamagedAnswers + BackupRunner::maxRetries + 1;

    for (int attempt = 0; attempt < timesAsked; ++attempt)
        unit.damageChecksum (2 + attempt * dataFrames, presetData);

    unit.clearMessages();
    bot().beginBackup ({ .presetNumber = 0 });

    // Those asked at once come while the clock stands still, and may well be followed by more before the next look:
    // the count is checked only at the end.
    ASSERT_TRUE (tickUntil ([&] { return unit.countFrames (presetRequest) >= RequestTries::maxDamagedAnswers + 1; }));
    ASSERT_TRUE (runUntil ([&] { return ! bot().isBusy(); }));
    const auto alert = awaitAlert();
    EXPECT_TRUE (alert.startsWith ("Damaged reply: Preset\nWhat the QB7 sent arrived damaged")) << alert;
    EXPECT_EQ (unit.countFrames (presetRequest), timesAsked);
    // Still just the file from the first backup; neither the refusal nor the damaged dumps added
    // one.
    EXPECT_EQ (backupFiles().size(), 1);
}

TEST_F (ToolBackup, ClosingTheWindowSavesThePartialFileAndLeavesTheLinkWorking)
{
    beginBackupThatStalls();
    // Escape closes the window while the sixth request is still waiting for its answer.
    pressKey (front(), juce::KeyPress::escapeKey);

    EXPECT_EQ (awaitAlert(), "Backup has been cancelled.\nPartial backup file written to disk.");
    EXPECT_EQ (timesClosed, 1);
    expectFivePresetsSaved();

    // A request through the same hub shows that the abandoned backup does not keep the link
    // occupied.
    const auto request = hub.send (buildFirmwareVersionRequest (ModelByte::qb7), 60000);
    ASSERT_TRUE (runUntil ([&] { return request->isFinished(); }));
    EXPECT_TRUE (request->isComplete());
}

TEST_F (ToolBackup, PullingThePlugSavesThePartialFileAndTheToolWaitsForTheUnit)
{
    beginBackupThatStalls();
    unit.unplug();

    // The sixth preset has index 5. With four to a bank that is bank 5 / 4 = 1, or B, and patch 5
    // % 4 + 1 = 2.
    EXPECT_EQ (awaitAlert(), "The QB7 was disconnected before the backup had finished.\nIt stopped at Bank B, patch 2 "
                             "(6 of 104).\nPartial backup file written to disk.");
    expectFivePresetsSaved();

    unit.replug();
    ASSERT_TRUE (runUntil ([&] { return bot().connection.isConnected(); }));
    EXPECT_TRUE (host.isOpen());
    // The window stays open, and after the unit is back no prompt beyond the one about the lost
    // connection has appeared.
    EXPECT_EQ (timesClosed, 0);
    EXPECT_EQ (prompts.asked.size(), 1u);
}

TEST_F (ToolBackup, TheOptionsExcludeEachOtherAndWhatShowsIsWhatIsBackedUp)
{
    open();
    openBackupPanel();

    const char* options[] { "BackUpAllToggle", "PresetToggle", "PresetCurrentToggle", "UserCabToggle" };

    // Starts and ends with the single preset, with the full backup just before the end. The parts
    // are thus seen being enabled and then disabled again, and the backup below must follow the
    // last choice.
    for (const auto* chosen : { options[1], options[2], options[3], options[0], options[1] })
    {
        press (chosen);

        for (const auto* option : options)
            EXPECT_EQ (widget<juce::Button> (option).getToggleState(), option == chosen) << chosen << ", " << option;

        // The separate parts can be chosen only under the full backup.
        for (const auto* part : { "PresetBankAllToggle", "CabBank1Toggle", "SystemToggle" })
            EXPECT_EQ (widget (part).isEnabled(), chosen == options[0]) << chosen << ", " << part;
    }

    snapshot ("backup-one-preset");
    press ("btnOkay");
    EXPECT_EQ (awaitAlert(), "Backup complete.");
    ASSERT_EQ (backupFiles().size(), 1);
    // The number field was left alone, so it stands at the first preset, index 0.
    EXPECT_EQ (loadFile (backupFiles()[0]), unit.getPresetDump (0));
}

TEST_F (ToolBackup, ReturnPressesTheOptionsOKAlsoAfterAClickOnAnOption)
{
    open();
    openBackupPanel();
    press ("PresetCurrentToggle");
    // After the click the option may hold the keyboard focus, and Return must still reach the
    // panel's OK button.
    ASSERT_TRUE (pressKey (front(), juce::KeyPress::returnKey));

    EXPECT_EQ (awaitAlert(), "Backup complete.");
    ASSERT_EQ (backupFiles().size(), 1);
    EXPECT_EQ (backupFiles()[0].getFileName(), "QB7-Glass Porch.syx");
}

TEST_F (ToolBackup, ADumpThatCameWithAFrameTwiceIsWholeWithoutAskingAgain)
{
    // An empty preset sums to 0, so a doubled data frame in place of its footer once passed for whole; the repeat is
    // now set aside, and its data frames being alike, taken back where the dump needs it.
    unit.setPresetImage (0, {});
    open();
    unit.setOutput (
        [this, doubled = false] (std::span<const uint8_t> frame) mutable
        {
            ports.deliver (frame);

            // The size is tested before the byte is read. exchange is reached only for preset data
            // and returns false only once, so exactly one data frame goes out twice.
            if (frame.size() > SysExFrame::functionOffset && frame[SysExFrame::functionOffset] == presetData
                && ! std::exchange (doubled, true))
                ports.deliver (frame);
        });

    bot().beginBackup ({ .presetNumber = 0 });
    ASSERT_TRUE (runUntil ([&] { return ! bot().isBusy(); }));
    EXPECT_EQ (awaitAlert(), "Backup complete.");
    ASSERT_EQ (backupFiles().size(), 1);
    EXPECT_EQ (loadFile (backupFiles()[0]), unit.getPresetDump (0));
    // One request proves that the dump was repaired from what had come and not fetched a second
    // time.
    EXPECT_EQ (unit.countFrames (presetRequest), 1);
}

TEST_F (ToolBackup, AnEmptyCabinetThatLostOneOfItsAlikeFramesEachTimeIsPutTogetherAllTheSame)
{
    // The data frames of an empty cabinet are all alike, so the line takes one of them for a repeat of the one
    // before, whichever of them it loses: the one run of alike frames is as long as the rest of the dump leaves.
    constexpr int emptyCab = 200, cabData = 0x7B, lostFrame = 3;
    open();
    unit.setOutput (
        [this, dataFrames = 0] (std::span<const uint8_t> frame) mutable
        {
            const auto function = frame.size() > SysExFrame::functionOffset ? frame[SysExFrame::functionOffset] : 0;
            // Any other frame, such as the header of the next dump, sets the count back to 0.
            // Every dump therefore loses its third data frame, also when it is asked for again.
            dataFrames = function == cabData ? dataFrames + 1 : 0;

            if (dataFrames != lostFrame)
                ports.deliver (frame);
        });

    // The option counts cabinets from 1 and the unit from 0, so index 200 is asked for as 201.
    bot().beginBackup ({ .userCabNumber = emptyCab + 1 });
    ASSERT_TRUE (runUntil ([&] { return ! bot().isBusy(); }));
    EXPECT_EQ (awaitAlert(), "Backup complete.");
    ASSERT_EQ (backupFiles().size(), 1);
    EXPECT_EQ (loadFile (backupFiles()[0]), unit.getCabinetDump (emptyCab));
}

TEST_F (ToolBackup, BehindALineThatDoublesFramesEveryFileSaidToBeCompleteIsWhole)
{
    open();
    // The fixed seed makes the same frames double in every run.
    unit.setLineNoise ({ .doubled = 0.05, .seed = 7 });
    bot().beginBackup ({ .allPresetBanks = true });
    ASSERT_TRUE (runUntil ([&] { return ! bot().isBusy(); }));

    const auto outcome = awaitAlert();
    // The pattern matches the complete file as well as the partial one, as either outcome is
    // allowed here.
    const auto file = backupFiles ("*-allBanks*.syx")[0];

    if (outcome == "Backup complete.")
        EXPECT_EQ (countWholeDumps (*loadFile (file)), 104);
    else
        EXPECT_TRUE (outcome.startsWith ("Message timeout: ") && file.getFileName().endsWith ("-partial.syx"))
            << outcome;
}

TEST_F (ToolBackup, OnACableThatDoublesDamagesOrDropsFramesAFullBackupCompletesWhole)
{
    // The expected files are the unit's dumps in order of their number, joined with nothing in
    // between.
    Bytes allBanks, cabBank;

    for (int n = 0; n < numPresetLocations; ++n)
        append (allBanks, unit.getPresetDump (n));

    for (int n = 0; n < QB7Device::numUserCabs; ++n)
        append (cabBank, unit.getCabinetDump (n));

    open();

    struct Trouble
    {
        const char* name;
        sim::SimulatedUnit::LineNoise noise;
        unsigned seed;
    };

    // Seed 1 loses one of the alike frames of an empty cabinet's dump at 5 % dropped.
    for (const auto& [trouble, noise, seed] : { Trouble { "doubled", { .doubled = 0.05 }, 7 },
                                                Trouble { "damaged", { .damaged = 0.05 }, 7 },
                                                Trouble { "dropped", { .dropped = 0.05 }, 7 },
                                                Trouble { "dropped", { .dropped = 0.05 }, 1 },
                                                Trouble { "dropped", { .dropped = 0.10 }, 1 } })
    {
        SCOPED_TRACE (juce::String (trouble) + ", seed " + juce::String (seed));
        // A new folder for each round, so that the patterns below find only the files of that
        // round. It has to outlive the checks at the end of the loop.
        const TempFolder folder;
        bot().settings.setReceiveFolder (folder.folder);
        // Built field by field to put the seed of this round in with the rates from the table.
        unit.setLineNoise ({ noise.damaged, noise.doubled, noise.dropped, seed });

        bot().beginBackup ({ .system = true, .allPresetBanks = true, .cabBank = true });
        ASSERT_TRUE (runUntil ([&] { return ! bot().isBusy(); }));
        EXPECT_EQ (awaitAlert(), "Backup complete.");

        const auto content = [&] (const char* pattern)
        {
            const auto found = folder.folder.findChildFiles (juce::File::findFiles, false, pattern);
            // No match, several matches or an unreadable file all give empty bytes, which fail
            // each of the three checks below.
            return found.size() == 1 ? loadFile (found[0]).value_or (Bytes {}) : Bytes {};
        };

        EXPECT_TRUE (content ("*-allBanks.syx") == allBanks);
        EXPECT_TRUE (content ("*-user-cab-bank-1.syx") == cabBank);
        // No expected bytes are put together for the system, so this only asks for a file with
        // something in it.
        EXPECT_FALSE (content ("*-system.syx").empty());
    }
}

TEST_F (ToolBackup, WithNoFolderChosenBackupsGoToTheLibraryWhereShowOpens)
{
    {
        KorvaneBotSettings earlier;
        // Nothing here creates this folder, so the tool starts with a remembered choice that does
        // not exist. The block ends before the launch, so the two settings objects are not alive
        // together.
        earlier.setReceiveFolder (files / "since deleted");
    }

    // Set before the launch, so that the tool knows its fallback from the start.
    host.defaultBackupFolder = files / "Library/backups";
    host.launch();
    // Waits for the update check too, so that it can't interfere with the steps below.
    ASSERT_TRUE (tickUntil ([&] { return bot().connection.isConnected() && ! bot().offer.isChecking(); }));

    press ("btnTabRecv");
    EXPECT_EQ (bot().settings.getReceiveFolder(), host.defaultBackupFolder);
    press ("btnShowFile");
    EXPECT_EQ (launcher.files.getLast(), host.defaultBackupFolder);

    bot().beginBackup ({ .currentPreset = true });
    ASSERT_TRUE (runUntil ([&] { return ! bot().isBusy(); }));
    EXPECT_EQ (awaitAlert(), "Backup complete.");
    EXPECT_EQ (host.defaultBackupFolder.getNumberOfChildFiles (juce::File::findFiles, "*.syx"), 1);
}

TEST_F (ToolBackup, AFolderTooLongForItsFieldLosesItsStartAFolderAtATimeAndShowsWholeInTheTooltip)
{
    open();
    press ("btnTabRecv");
    auto& field = widget<juce::TextEditor> ("editorDirectory");
    // Whether a text fits between the borders, with the indent taken off on both sides.
    const auto fits = [&] (const juce::String& text)
    {
        return juce::GlyphArrangement::getStringWidth (field.getFont(), text)
            <= (float) (field.getWidth() - field.getBorder().getLeftAndRight() - 2 * field.getLeftIndent());
    };

    // One path that fits, one that can lose whole folders from its start, and one that is a single
    // long name and has to be cut inside it.
    for (const auto* path : { "/short", "/a very long folder name/that goes on and on/and on/into QB7 backups",
                              "/one folder whose name alone is far too long to be shown whole in this field at all" })
    {
        bot().settings.setReceiveFolder (juce::File (path));
        tick();
        const auto shown = field.getText();

        EXPECT_TRUE (fits (shown)) << shown;
        // Checked in both directions: a path that fits must not be shortened, and one that does
        // not fit must be.
        EXPECT_EQ (shown == path, fits (path)) << shown;
        EXPECT_EQ (field.getTooltip(), shown == path ? juce::String() : juce::String (path));

        // The three bytes are the UTF-8 form of the ellipsis, which is one character. substring
        // (1) drops just that, and the rest must be the unchanged end of the path.
        if (shown != path)
            EXPECT_TRUE (shown.startsWith (juce::String::fromUTF8 ("\xe2\x80\xa6"))
                         && juce::String (path).endsWith (shown.substring (1)))
                << shown;
    }

    snapshot ("long-folder");
}

} // namespace qb7::test
