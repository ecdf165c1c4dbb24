/*
 * Exercises the block library through the editor's own menus, dialog and commands, against a
 * simulated unit and real files on disk. The tests save a drive block under a name, then load,
 * edit, rename or delete the entry, and compare the unit's values, the library's field text, the
 * prompts asked and the file count. Choosing an entry only starts a load, so tests wait with sync
 * or runUntil before reading the result. The fixture gives each test a library folder of its own
 * and removes it afterwards.
 */
#include "BlockEditorRig.h"

#include <gtest/gtest.h>

namespace qb7::test
{

struct BlockLibraryTest : testing::Test, BlockEditorRig
{
    // Only presses the save button and checks nothing, so callers can use names that are refused
    // or questioned and then look at the dialog or the prompts themselves.
    void enterName (const juce::String& name)
    {
        get<juce::TextEditor> ("editBox").setText (name);
        click (*findDescendant (saveDialog, "btnSave"));
    }

    // A failed ASSERT here returns from this helper alone; the calling test carries on with its
    // next line.
    void saveAs (uint16_t effectId, const juce::String& name, bool entireBlock = true)
    {
        editor.setEffect (effectId);
        // Once an entry is loaded, plain Save overwrites it without opening the dialog, so Save As
        // is preferred whenever it is enabled.
        ASSERT_TRUE (
            run (commands.isEnabled (CommandId::librarySaveAs) ? CommandId::librarySaveAs : CommandId::librarySave));
        ASSERT_TRUE (saveDialog.isVisible());

        // The click toggles the box, so this relies on it being unticked when the dialog opens.
        // With entireBlock false it is left alone and a channel entry is saved.
        if (entireBlock)
            click (get ("checkEntireBlock"));

        enterName (name);
    }

    bool isShownAsUnedited()
    {
        // The label's colour is brought up to date by a tick, so reading it without one could give
        // the state before the last edit.
        tick();
        return findDescendant<RectTextButton> (libraryList())->masterLabel.colour == juce::Colours::white;
    }

    int countFiles() const
    {
        // The search is recursive because entries lie in a subfolder for their block type, not
        // directly in the library folder.
        return blockLibrary.getLibraryFolder().findChildFiles (juce::File::findFiles, true, "*.blk").size();
    }

    void SetUp() override
    {
        blockLibrary.setLibraryFolder (folder);
        folder.createDirectory();
    }

    void TearDown() override { folder.deleteRecursively(); }

    // Picked while the fixture is constructed, when the library still points at its default
    // folder; SetUp redirects it later. The name is one that does not exist yet, so the recursive
    // delete in TearDown removes only what the test made.
    const juce::File folder = blockLibrary.getLibraryFolder().getNonexistentChildFile ("Library", "");
};

TEST_F (BlockLibraryTest, SavedBlockIsEditedSavedAgainAndLoadedIntoTheOtherDrive)
{
    unit.setParameter (drive1, gainParam, 0.9f);
    saveAs (drive1, "Lead");
    EXPECT_FALSE (saveDialog.isVisible());
    EXPECT_EQ (libraryList().getFieldText(), "Lead");

    // A text editor keeps JUCE polling the mouse for as long as it exists, so the closed dialog keeps none.
    pumpMessages();
    EXPECT_EQ (findDescendant<juce::TextEditor> (saveDialog), nullptr);
    EXPECT_TRUE (isShownAsUnedited());

    ASSERT_TRUE (choose (typeList(), "Rust Box"));
    EXPECT_FALSE (isShownAsUnedited());

    // With "Lead" loaded, Save writes over its file without asking for a name, hence still one
    // file below.
    ASSERT_TRUE (run (CommandId::librarySave));
    EXPECT_FALSE (saveDialog.isVisible());
    EXPECT_TRUE (isShownAsUnedited());
    EXPECT_EQ (countFiles(), 1);

    ASSERT_TRUE (run (CommandId::libraryRefresh));
    editor.setEffect (drive2);
    EXPECT_EQ (libraryList().getFieldText(), "");
    ASSERT_TRUE (choose (libraryList(), "Lead") && sync());
    EXPECT_EQ (unit.getParameterText (drive2, typeParam), "Rust Box");
    EXPECT_NEAR (unit.getParameter (drive2, gainParam), 0.9f, 0.001f);
    EXPECT_TRUE (isShownAsUnedited());

    // With one entry in both drives, an edit marks only its own.
    editor.setEffect (drive1);
    ASSERT_TRUE (choose (libraryList(), "Lead") && sync());
    ASSERT_TRUE (choose (typeList(), "Honeycomb"));
    EXPECT_FALSE (isShownAsUnedited());
    editor.setEffect (drive2);
    EXPECT_TRUE (isShownAsUnedited());

    ASSERT_TRUE (device.revertPreset() && sync());
    EXPECT_EQ (libraryList().getFieldText(), "");
}

TEST_F (BlockLibraryTest, AnEmptyLibrarySaysSoUntilABlockIsSaved)
{
    editor.setEffect (drive1);
    tick();
    EXPECT_EQ (libraryList().getFieldText(), "");
    EXPECT_EQ (libraryList().getEmptyHint(), "Nothing saved yet");

    // The hint depends on whether the library has entries, not on the block shown: drive 2 has
    // nothing loaded, yet its hint is gone.
    saveAs (drive1, "Lead");
    editor.setEffect (drive2);
    tick();
    EXPECT_EQ (libraryList().getFieldText(), "");
    EXPECT_EQ (libraryList().getEmptyHint(), "");
}

TEST_F (BlockLibraryTest, ChannelEntryLoadsIntoTheCurrentChannelOnly)
{
    unit.setParameter (drive1, gainParam, 0.9f);
    saveAs (drive1, "Hot", false);

    editor.setEffect (drive2);
    // Channel commands have consecutive ids, so A + 2 is channel C, which is index 2 in the unit
    // reads below. Index 0, channel A, must keep its 0.5.
    ASSERT_TRUE (run (CommandId::selectChannelA + 2));
    ASSERT_TRUE (choose (libraryList(), "Hot") && sync());

    EXPECT_NEAR (unit.getParameter (drive2, gainParam, 2), 0.9f, 0.001f);
    EXPECT_NEAR (unit.getParameter (drive2, gainParam, 0), 0.5f, 0.001f);
    EXPECT_EQ (libraryList().getFieldText(), "Hot");

    // The loaded entry is remembered for the channel it went into, so going back to channel A
    // shows an empty field.
    ASSERT_TRUE (run (CommandId::selectChannelA));
    EXPECT_EQ (libraryList().getFieldText(), "");
}

TEST_F (BlockLibraryTest, TakenNamesAreAskedAboutOrRefused)
{
    saveAs (drive1, "Lead");
    // Both drives share one set of names, so "Lead" saved from drive 1 is already taken for drive
    // 2. Cancel returns to the open dialog.
    saveAs (drive2, "Lead");
    ASSERT_TRUE (prompts.press ("Cancel"));
    ASSERT_TRUE (saveDialog.isVisible());
    saveSnapshot (window, "block-library-dialog");

    // A blank name is refused and leaves the dialog open, so only "Rhythm" adds a second file.
    enterName ("  ");
    ASSERT_TRUE (saveDialog.isVisible());
    enterName ("Rhythm");
    EXPECT_EQ (countFiles(), 2);

    ASSERT_TRUE (run (CommandId::libraryRename));
    EXPECT_FALSE (get ("checkEntireBlock").isVisible());
    // Unlike saving, renaming to a taken name offers no replacement: it is refused and the dialog
    // stays for another try.
    enterName ("Lead");
    EXPECT_TRUE (prompts.wasShown ("Please enter a new name.") && prompts.press ("OK"));
    ASSERT_TRUE (saveDialog.isVisible());
    enterName ("Crunch");
    EXPECT_EQ (libraryList().getFieldText(), "Crunch");

    // Confirming replaces the existing "Lead", so the files are still "Lead" and "Crunch".
    saveAs (drive2, "Lead");
    ASSERT_TRUE (prompts.press ("OK"));
    EXPECT_EQ (libraryList().getFieldText(), "Lead");
    EXPECT_EQ (countFiles(), 2);

    ASSERT_TRUE (run (CommandId::libraryDelete) && prompts.press ("No"));
    EXPECT_EQ (countFiles(), 2);
    ASSERT_TRUE (run (CommandId::libraryDelete) && prompts.press ("Yes"));
    EXPECT_EQ (countFiles(), 1);
    // Deleting the entry leaves the block with none loaded, so there is nothing further to delete.
    EXPECT_FALSE (commands.isEnabled (CommandId::libraryDelete));
}

TEST_F (BlockLibraryTest, ReturnInTheNameFieldAsksAboutATakenNameOnce)
{
    saveAs (drive1, "Lead");
    saveAs (drive2, "Rhythm");

    // Saving under a taken name, then renaming to one: each asks one question, which one answer settles.
    const std::pair<CommandId, const char*> cases[] { { CommandId::librarySaveAs, "Lead" },
                                                      { CommandId::libraryRename, "Rhythm" } };

    // The order matters: the first case leaves drive 2 holding "Lead", which makes "Rhythm"
    // another entry's name when the second case renames.
    for (const auto& [command, takenName] : cases)
    {
        SCOPED_TRACE (takenName);
        ASSERT_TRUE (run (command));
        ASSERT_TRUE (saveDialog.isVisible());
        auto& field = get<juce::TextEditor> ("editBox");
        field.setText (takenName);
        const auto askedBefore = prompts.asked.size();
        pressKey (field, juce::KeyPress::returnKey);
        // Lets messages posted by the key press run, so a second question would be counted here.
        pumpMessages();
        EXPECT_EQ (prompts.asked.size(), askedBefore + 1);
        ASSERT_TRUE (prompts.press ("OK") && sync());
        EXPECT_FALSE (prompts.isShowing());
    }
}

TEST_F (BlockLibraryTest, ANameBeingTypedIsDroppedWhenThePresetChanges)
{
    saveAs (drive1, "Lead");

    const std::function<bool()> waysToLeave[] = {
        [&] { return device.revertPreset() && sync(); },
        [&]
        {
            unit.selectPreset (1);
            return runUntil ([&] { return device.getPresetStatus()->presetNumber == 1; });
        },
    };

    // Each round loads "Lead" afresh and ends back on preset 0, so both ways of leaving start from
    // the same state.
    for (const auto& leave : waysToLeave)
    {
        editor.setEffect (drive1);
        ASSERT_TRUE (choose (libraryList(), "Lead") && sync());
        ASSERT_TRUE (run (CommandId::libraryRename));
        get<juce::TextEditor> ("editBox").setText ("Meant for A1");

        ASSERT_TRUE (leave());
        tick();
        EXPECT_FALSE (saveDialog.isVisible());
        // The entry still answers to its old name, so the typed text was not applied.
        EXPECT_TRUE (blockLibrary.findEntryByName (effectIdToType (drive1), "Lead").has_value());
        unit.selectPreset (0);
        ASSERT_TRUE (runUntil ([&] { return device.getPresetStatus()->presetNumber == 0; }));
    }
}

TEST_F (BlockLibraryTest, SaveAllReplacesItsOwnEntriesAndReportsOnlySuccess)
{
    // The second round meets the names of the first and must replace them, so both counts stay at
    // 4 instead of reaching 8.
    for (int round = 0; round < 2; ++round)
    {
        ASSERT_TRUE (run (CommandId::saveAllBlocksToLibrary));
        EXPECT_EQ (blockLibrary.getNumEntries(), 4);
        EXPECT_EQ (countFiles(), 4);
    }

    EXPECT_FALSE (blockLibrary.isNameAvailable (BlockType::drive, "Glass Porch-Drive 2"));
    EXPECT_EQ (panels.bubbles.size(), 2);

    const auto alertsBefore = prompts.asked.size();

    // A file stands where the library's folder should be.
    ASSERT_TRUE (folder.deleteRecursively() && folder.create());
    // The command still runs when nothing can be written; failure shows as one more prompt and no
    // third bubble.
    ASSERT_TRUE (run (CommandId::saveAllBlocksToLibrary));
    EXPECT_EQ (panels.bubbles.size(), 2);
    EXPECT_EQ (prompts.asked.size(), alertsBefore + 1);
}

TEST_F (BlockLibraryTest, ASaveThatCannotBeWrittenSaysWhereAndWhyAndShowsNothingAsSaved)
{
    saveAs (drive1, "Lead");
    const auto typeFolder = blockLibrary.findEntryByName (BlockType::drive, "Lead")->file.getParentDirectory();
    // A copy taken while the file is intact, for comparison after the failed overwrite.
    const auto lead = blockLibrary.findEntryByName (BlockType::drive, "Lead").value();

    // A plain file stands where the drives' folder was.
    ASSERT_TRUE (typeFolder.deleteRecursively() && typeFolder.replaceWithText ("in the way"));
    // Cleared so that the count below covers the failed save alone.
    prompts.asked.clear();
    saveAs (drive1, "FailTest");

    ASSERT_EQ (prompts.asked.size(), 1u);
    const auto message = prompts.asked.back().message;
    EXPECT_TRUE (message.contains (typeFolder.getFullPathName().quoted() + " is a file, where a folder is needed"))
        << message;
    EXPECT_TRUE (message.contains ("FailTest")) << message;
    EXPECT_FALSE (blockLibrary.findEntryByName (BlockType::drive, "FailTest"));
    EXPECT_EQ (libraryList().getFieldText(), "Lead");
    ASSERT_TRUE (prompts.press ("OK"));

    // Saved over, the entry keeps what its file held, and the block still shows that it differs from it.
    ASSERT_TRUE (choose (typeList(), "Rust Box"));
    ASSERT_TRUE (run (CommandId::librarySave));
    EXPECT_TRUE (prompts.wasShown ("is a file, where a folder is needed"));
    EXPECT_TRUE (blockLibrary.findEntryByName (BlockType::drive, "Lead")->channelData == lead.channelData);
    EXPECT_FALSE (blockLibrary.findEntryByName (BlockType::drive, "Lead")->changed);
    EXPECT_FALSE (isShownAsUnedited());
}

TEST_F (BlockLibraryTest, FailedPasteLeavesNoEntryLoaded)
{
    saveAs (drive1, "Lead");
    editor.setEffect (drive2);
    unit.setSilent (true);

    // Choosing succeeds even with a silent unit; the failure arrives later as an operation status,
    // and only then must the field be empty.
    ASSERT_TRUE (choose (libraryList(), "Lead"));
    ASSERT_TRUE (runUntil ([&] { return hasSeen (OperationStatus::failed); }));
    EXPECT_EQ (libraryList().getFieldText(), "");
}

} // namespace qb7::test
