/*
 * Covers the path from files on disk to the unit's memory: the scan that turns files into entries,
 * the list that orders and filters them, and the manager dialog in which they are dragged, renamed
 * and saved. Changes made by dragging or renaming are staged in the dialog and reach the unit with
 * Save, whereas an amp reset stores at once. The dialog tests therefore wait for the memory list
 * to be enabled again after each job before they check or stage anything more.
 */
#include "ManagerRig.h"

#include "formats/CabIrImporter.h"
#include "manager/browser/BrowserEntries.h"
#include "manager/browser/BrowserWorkerThread.h"
#include "manager/SearchField.h"
#include "manager/dialog/VornManageDialog.h"
#include "skin/BuiltInSkins.h"
#include "skin/SkinDrawing.h"
#include "support/FakeLauncher.h"
#include "support/Gestures.h"
#include "support/LookRig.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qb7::test
{

namespace
{
// Joins the names with commas, so that an expectation covers the number and the order of the
// entries too. No entries give an empty string.
juce::String namesOf (const std::vector<BrowserEntry>& entries)
{
    juce::StringArray names;

    for (const auto& entry : entries)
        names.add (entry.name);

    return names.joinIntoString (",");
}

// Puts the manager dialog on a stage with its commands registered, and ticks it along with the
// rig.
struct DialogRig : ManagerRig, LookRig
{
    DialogRig()
    {
        view.setSize (1538, 922);
        view.addChildComponent (dialog);
        putOnStage (view);
        dialog.addCommands (commands);
        onTick = [this] { dialog.tick(); };
    }

    void clickButton (const char* name) { click (*findDescendant (dialog, name)); }

    // Pumps and ticks once before it waits, because the list is still enabled until the job has
    // begun and the wait would otherwise end too early.
    void waitUntilEnabled()
    {
        pumpMessages();
        tick();
        ASSERT_TRUE (tickUntil ([this] { return memory.isEnabled(); }));
    }

    // The Close button comes alive when the scan has ended. Clicking it takes over what was found,
    // after which the memory list has to become usable again.
    void acceptScan()
    {
        ASSERT_TRUE (tickUntil ([this] { return findDescendant (dialog, "btnClose")->isEnabled(); }));
        clickButton ("btnClose");
        waitUntilEnabled();
    }

    CommandTable commands;
    FakeLauncher launcher;
    juce::Component view;
    VornManageDialog dialog { services, skin, commands, launcher };
    // Both lists are looked up inside the dialog, so these references must be declared after it.
    KvsScrollableListCtrl& memory = *findDescendant<KvsScrollableListCtrl> (dialog, "DeviceMemoryListCtrl");
    KvsScrollableListCtrl& browser = *findDescendant<KvsScrollableListCtrl> (dialog, "BrowserListCtrl");
};
} // namespace

TEST (Browser, FindsWhatEachScanIsLookingFor)
{
    ManagerRig rig;
    const auto name = [&] (int preset) { return juce::String (rig.unit.getPresetName (preset)); };

    // The bank gets a damaged preset between two whole ones. The scan must drop that one and still
    // find the one after it, which gives the names of 1 and 3.
    auto bank = rig.unit.getPresetDump (1), damaged = rig.unit.getPresetDump (2), cabs = rig.unit.getCabinetDump (0);
    damaged[500] ^= 1;
    append (bank, damaged);
    append (bank, rig.unit.getPresetDump (3));
    append (cabs, rig.unit.getCabinetDump (200));

    Bytes rawIr (64);
    appendU32 (rawIr, 1);
    appendU32 (rawIr, 1 << 30);
    // The second argument is the number of channels. Two channels give a left and a right entry,
    // and four give none. The capitals in this extension check that case does not matter.
    writeWav (rig.temp / "Room.WAV", 2);
    writeWav (rig.temp / "Quad.wav", 4);

    // Pairs a file and a request with the names the scan must find. Some rows write a file that
    // the rows below them use again, so those rows have to stay in this order.
    const std::tuple<juce::File, ScanRequest, juce::String> cases[] {
        { rig.write ("one.SYX", rig.unit.getPresetDump (0)), {}, name (0) },
        { rig.temp / "one.SYX", { .kind = ScanKind::cabs }, "" },
        { rig.temp / "one.SYX", { .model = ModelByte::vornThree }, "" },
        { rig.write ("damaged.syx", damaged), {}, "" },
        { rig.write ("bank.syx", bank), {}, name (1) + "," + name (3) },
        { rig.temp / "bank.syx", { .includeBanks = false }, "" },
        { rig.write ("cabs.syx", cabs), { .kind = ScanKind::cabs }, rig.unit.getCabinetName (0) + ",EMPTY" },
        { rig.temp / "cabs.syx", { .kind = ScanKind::broadtapIrs }, "" },
        { rig.write ("raw.ir", rawIr), { .kind = ScanKind::cabs }, "EMPTY" },
        { rig.write ("short.ir", Bytes (40)), { .kind = ScanKind::cabs }, "" },
        { rig.temp / "Room.WAV", { .kind = ScanKind::cabs }, "Room (L),Room (R)" },
        { rig.temp / "Room.WAV", { .kind = ScanKind::cabs, .wavMode = WavMode::right }, "Room (R)" },
        { rig.temp / "Room.WAV", {}, "" },
        { rig.temp / "Quad.wav", { .kind = ScanKind::cabs }, "" },
    };

    for (const auto& [file, request, names] : cases)
        EXPECT_EQ (namesOf (scanFile (file, request)), names) << file.getFileName();
}

TEST (Browser, AScanPassesOverPipesThatLookLikeFiles)
{
    ManagerRig rig;
    writeWav (rig.temp / "Room.wav", 2);
    const juce::StringArray pipes { "fifo_cab.wav", "fifo.syx", "fifo.ir" };

    // Opening a pipe to read from it blocks until somebody opens the other end, so a scan that
    // took one of these for a file would hang.
    for (const auto& name : pipes)
        ASSERT_EQ (mkfifo ((rig.temp / name).getFullPathName().toRawUTF8(), 0600), 0);

    auto scan = std::make_unique<BrowserWorkerThread> (
        ScanRequest { .kind = ScanKind::cabs, .paths = { rig.temp.folder.getFullPathName() } });
    // The wait has a limit and its result is kept for later, so that a scan that hangs can be
    // released before the test fails.
    const auto finished = waitUntil ([&] { return scan->hasFinished(); }, {}, 5000);

    // A scan that waits on a pipe is let go, so that the test can end.
    for (const auto& name : pipes)
        if (const auto end = open ((rig.temp / name).getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK); end >= 0)
            close (end);

    // Checked after the pipes have been opened for writing. Failing any earlier would destroy the
    // worker while it was still stuck. The open uses O_NONBLOCK, so it fails at once on a pipe
    // that nobody reads.
    ASSERT_TRUE (finished);
    EXPECT_EQ (namesOf (scan->takeEntries()), "Room (L),Room (R)");

    // The importer must turn a pipe away by itself as well, without a scan in front of it.
    for (const auto& name : pipes)
        EXPECT_EQ (CabIrImporter::loadFile (rig.temp / name).status, IrImportEntry::Status::missingFile);
}

TEST (Browser, MovesAndSortsWithoutLosingAnEntry)
{
    TempFolder temp;
    ASSERT_TRUE ((temp / "here").create());

    // Just the file "here" exists. Two entries point to it and two to a file that is missing,
    // which is what the sort by file name is tested with.
    BrowserEntries entries;
    entries.append ({ { temp / "gone", "Lead 10" },
                      { temp / "here", "lead 2" },
                      { temp / "gone", "Bass" },
                      { temp / "here", "Clean" } });

    // Entries 1 and 3 are lead 2 and Clean. They end up ahead of the other two and keep their own
    // order.
    entries.move ({ 1, 3 }, 4, true);
    EXPECT_EQ (namesOf (entries.getAll()), "lead 2,Clean,Lead 10,Bass");
    // Index 4 lies beyond the four entries, and Bass at 3 is last already, so nothing may move or
    // get lost.
    entries.move ({ 3, 4 }, 4, false);
    EXPECT_EQ (namesOf (entries.getAll()), "lead 2,Clean,Lead 10,Bass");
    // Case is ignored and numbers compare by value, so lead 2 comes before Lead 10.
    entries.sort (BrowserOrder::alphabetical);
    EXPECT_EQ (namesOf (entries.getAll()), "Bass,Clean,lead 2,Lead 10");
    // The entries whose file is missing go last, although "gone" would come before "here" in the
    // alphabet.
    entries.sort (BrowserOrder::fileName);
    EXPECT_EQ (namesOf (entries.getAll()), "Clean,lead 2,Bass,Lead 10");
    // The order of adding survives the moves and sorts. Lead 10 and lead 2 are back at 0 and 1,
    // and the filter finds both whatever their case.
    entries.sort (BrowserOrder::orderAdded);
    EXPECT_EQ (entries.filter ("LEAD", false), (std::vector<size_t> { 0, 1 }));
}

TEST (ManageDialog, SwapsByDraggingRenamesByKeyAndAsksBeforeClosing)
{
    DialogRig rig;
    auto& cells = rig.memory.cells;
    ASSERT_TRUE (rig.commands.perform (CommandId::managePresets));
    // Four slots share a letter, so index 5 is the second one of B.
    EXPECT_EQ (cells[5]->item.mainText, " B2  ");

    // Drops the first preset on the fourth slot. The image shown there marks a change that is not
    // saved yet, and it must be gone after the save further down.
    drag (*cells[0], centreOf (*cells[0]), *cells[3], centreOf (*cells[3]));
    rig.waitUntilEnabled();
    EXPECT_EQ (cells[3]->item.secondText, "Glass Porch");
    EXPECT_TRUE (cells[3]->item.showImage);

    click (*cells[6]);
    pressKey (rig.memory, juce::KeyPress::F2Key);
    auto* editor = findDescendant<juce::TextEditor> (*cells[6]);
    ASSERT_NE (editor, nullptr);
    typeText (*editor, "Solo");
    pressKey (*editor, juce::KeyPress::returnKey);
    rig.waitUntilEnabled();
    EXPECT_EQ (cells[6]->item.secondText, "Solo");

    // With changes staged, Escape asks before it closes. Cancel keeps the manager open with the
    // changes in place, so that Save can follow.
    pressKey (rig.memory, juce::KeyPress::escapeKey);
    EXPECT_TRUE (rig.prompts.press ("Cancel"));
    rig.clickButton ("btnSave");
    EXPECT_TRUE (rig.prompts.press ("OK"));
    rig.waitUntilEnabled();
    EXPECT_EQ (rig.unit.getPresetName (6), "Solo");
    EXPECT_FALSE (cells[3]->item.showImage);

    // Everything is selected first, so that the clear command is disabled because the ports went
    // and not for want of a selection.
    rig.memory.selectAll();
    rig.dialog.setPortsConnected (false);
    EXPECT_FALSE (rig.dialog.isVisible() || rig.commands.isEnabled (CommandId::manageClear));
}

TEST (ManageDialog, LightsSaveOnlyWhileSomethingIsStagedAndMarksThePlayingSoundWhereTheSavePutIt)
{
    DialogRig rig;
    ASSERT_TRUE (rig.commands.perform (CommandId::managePresets));
    rig.waitUntilEnabled();
    auto& save = *findDescendant<juce::Button> (rig.dialog, "btnSave");
    auto& cells = rig.memory.cells;
    // Gives the index of the selected cell, or -1 when there is none or more than one.
    const auto marked = [&]
    { return rig.memory.getNumSelected() == 1 ? rig.memory.getFirstSelectedCell()->getIndex() : -1; };
    EXPECT_EQ (marked(), 0);
    EXPECT_FALSE (save.isEnabled());

    // Swaps the preset that is playing, number 0, with its neighbour. The save then has to move
    // both the unit and the selection to 1, where that sound has gone.
    drag (*cells[0], centreOf (*cells[0]), *cells[1], centreOf (*cells[1]));
    rig.waitUntilEnabled();
    EXPECT_TRUE (save.isEnabled());

    rig.clickButton ("btnSave");
    ASSERT_TRUE (rig.prompts.press ("OK"));
    // Waits for the dialog and the device, since the unit may still be changing presets when the
    // list is usable again.
    ASSERT_TRUE (rig.tickUntil ([&] { return ! rig.dialog.isWorking() && ! rig.device.isBusy(); }));
    EXPECT_EQ (rig.unit.getStatus().preset, 1);
    EXPECT_EQ (cells[1]->item.secondText, "Glass Porch");
    EXPECT_EQ (marked(), 1);
    EXPECT_FALSE (save.isEnabled());
}

TEST (ManageDialog, KeysThatTheBrowserPassesOnTakeNoSlotAway)
{
    DialogRig rig;
    rig.commands.perform (CommandId::managePresets);
    auto& slot = *rig.memory.cells[2];
    rig.commands.perform (CommandId::browserOpenBankFile);
    rig.prompts.pickFile (rig.write ("bank.syx", rig.unit.getPresetDump (1)));
    rig.acceptScan();

    // The slot is clicked before the browser row, so the memory list has a selection that a stray
    // Cut, Paste or Delete could hit.
    click (slot);
    const auto name = slot.item.secondText;
    click (*rig.browser.cells[0]);

    for (const auto& key :
         { juce::KeyPress ('X', juce::ModifierKeys::commandModifier, 0),
           juce::KeyPress ('V', juce::ModifierKeys::commandModifier, 0), juce::KeyPress (juce::KeyPress::deleteKey) })
    {
        pressKey (*rig.browser.cells[0], key);
        rig.waitUntilEnabled();
        EXPECT_EQ (slot.item.secondText, name) << key.getTextDescription();
    }

    // The counterpart: pressed in the memory list itself, the same Delete key does change the
    // slot.
    click (slot);
    pressKey (slot, juce::KeyPress::deleteKey);
    rig.waitUntilEnabled();
    EXPECT_NE (slot.item.secondText, name);
}

TEST (ManageDialog, OffersAmpResetBesideTheBlockExportAndNoSaveWithoutTheUnit)
{
    DialogRig rig;
    rig.layouts.loadFromXml (*juce::parseXML (readBuiltInEntry (BuiltInSkin::editor, "__block_layout.xml").toString()));
    ASSERT_TRUE (rig.commands.perform (CommandId::managePresets));
    rig.waitUntilEnabled();

    auto& cell = *rig.memory.cells[2];
    click (cell);
    rightClick (cell);
    pumpMessages();
    juce::StringArray items;

    for (juce::PopupMenu::MenuItemIterator it (rig.prompts.menu); it.next();)
        items.add (it.getItem().text);

    // indexOf gives -1 when the item is absent, so this is checked before the row after it is
    // read.
    const auto exportRow = items.indexOf ("Save All Blocks to Library");
    ASSERT_GE (exportRow, 0) << items.joinIntoString ("|");
    EXPECT_EQ (items[exportRow + 1], "Reset Amp Blocks");

    // Forgets the earlier traffic, so that the counts below belong to the reset alone.
    rig.unit.clearMessages();
    ASSERT_TRUE (rig.prompts.chooseMenuItem ("Reset Amp Blocks"));
    rig.waitUntilEnabled();
    EXPECT_GT (rig.unit.countParameterMessages (EffectId::amp1, -1, (int) ParamAction::resetChannel), 0);
    EXPECT_EQ (rig.unit.countParameterMessages (-1, -1, (int) ParamAction::storePreset), 1);

    auto& save = *findDescendant<juce::Button> (rig.dialog, "btnSave");
    rig.dialog.tick();
    // The reset has stored its preset on the unit itself, so it leaves nothing for Save to do.
    EXPECT_FALSE (save.isEnabled()) << "nothing is staged";
    // Stages a swap to light Save, so that only the loss of the unit can put it out again.
    drag (*rig.memory.cells[0], centreOf (*rig.memory.cells[0]), *rig.memory.cells[3], centreOf (*rig.memory.cells[3]));
    rig.waitUntilEnabled();
    EXPECT_TRUE (save.isEnabled());
    rig.unit.unplug();
    ASSERT_TRUE (rig.runUntil ([&] { return ! rig.hub.isConnected(); }));
    rig.dialog.tick();
    EXPECT_FALSE (save.isEnabled());
}

TEST (ManageDialog, LeavesTheSelectionWhereTheUserWasAfterAnAmpResetAndASave)
{
    DialogRig rig;
    rig.layouts.loadFromXml (*juce::parseXML (readBuiltInEntry (BuiltInSkin::editor, "__block_layout.xml").toString()));
    ASSERT_TRUE (rig.commands.perform (CommandId::managePresets));
    rig.waitUntilEnabled();
    auto& cells = rig.memory.cells;
    // Lists the indexes of the selected cells, so that a second selected cell shows up as well as
    // a wrong one.
    const auto selected = [&]
    {
        juce::StringArray indexes;

        for (const auto* cell : rig.memory.getSelectedCells())
            indexes.add (juce::String (cell->getIndex()));

        return indexes.joinIntoString (",");
    };

    // Each job plays the presets that it works on, and the unit goes back to the one that it was on (here one that the
    // editor has not yet polled).
    rig.unit.selectPreset (3);
    // The reset works on preset 5 while the unit is on 3. Afterwards the unit must be back on 3
    // and the selection still on 5, not on the preset that is playing.
    click (*cells[5]);
    rightClick (*cells[5]);
    pumpMessages();
    ASSERT_TRUE (rig.prompts.chooseMenuItem ("Reset Amp Blocks"));
    rig.waitUntilEnabled();
    ASSERT_TRUE (rig.tickUntil ([&] { return ! rig.dialog.isWorking() && ! rig.device.isBusy(); }));
    EXPECT_EQ (rig.unit.getStatus().preset, 3);
    EXPECT_EQ (selected(), "5");

    // Read before the swap, because the name is looked for in slot 9 once the save is done.
    const juce::String moved = rig.unit.getPresetName (6);
    drag (*cells[6], centreOf (*cells[6]), *cells[9], centreOf (*cells[9]));
    rig.waitUntilEnabled();
    // Selects a slot that has no part in the swap of 6 and 9, and the unit moves to one that has
    // none either. Both must come through the save unchanged.
    click (*cells[7]);
    rig.unit.selectPreset (2);
    rig.clickButton ("btnSave");
    ASSERT_TRUE (rig.prompts.press ("OK"));
    ASSERT_TRUE (rig.tickUntil ([&] { return ! rig.dialog.isWorking() && ! rig.device.isBusy(); }));
    EXPECT_EQ (rig.unit.getStatus().preset, 2);
    EXPECT_EQ (juce::String (rig.unit.getPresetName (9)), moved);
    EXPECT_EQ (selected(), "7");
}

TEST (ManageDialog, TakesOneChannelOfAWavFileFromTheBrowserToTheUnit)
{
    DialogRig rig;
    writeWav (rig.temp / "Room.wav", 2);
    rig.commands.perform (CommandId::manageCabs);

    // What a cancelled scan had found must not turn up in the next.
    rig.commands.perform (CommandId::browserShowHide);
    // Dropping a folder starts a scan, and closing the dialog straight away cancels it.
    dropFiles (rig.browser, { 20, 20 }, { rig.temp.folder.getFullPathName() });
    rig.dialog.closeDialog();
    rig.commands.perform (CommandId::manageCabs);

    ASSERT_TRUE (rig.commands.perform (CommandId::browserOpenFolder));
    rig.clickButton ("btnBrowse");
    rig.prompts.pickFile (rig.temp.folder);
    rig.acceptScan();
    // One file with two channels gives two rows. More would mean that the cancelled scan had left
    // something behind.
    ASSERT_EQ (rig.browser.getNumItems(), 2);

    auto &row = *rig.browser.cells[0], &slot = *rig.memory.cells[30];
    // Row 0 is the left channel, so the slot must be called Room (L) after the save.
    click (row);
    drag (row, centreOf (row), slot, centreOf (slot));
    rig.waitUntilEnabled();
    EXPECT_TRUE (slot.item.secondFontAlternate);

    rig.clickButton ("btnSave");
    rig.prompts.press ("OK");
    rig.waitUntilEnabled();
    EXPECT_EQ (rig.unit.getCabinetName (30), "Room (L)");
    // The editor's own list of names must have caught up too, not just the unit.
    EXPECT_EQ (rig.device.getNameListEntry (CabBank::user, 30).type, CabIrType::lumiris);
}

TEST (ManageDialog, FiltersFavouritesAndSavesTheListAsABank)
{
    DialogRig rig;
    auto bank = rig.unit.getPresetDump (1);
    append (bank, rig.unit.getPresetDump (2));

    rig.commands.perform (CommandId::managePresets);
    rig.commands.perform (CommandId::browserOpenBankFile);
    rig.prompts.pickFile (rig.write ("bank.syx", bank));
    rig.acceptScan();

    // Selects the second entry, since the F key marks the selected row as a favourite.
    click (*rig.browser.cells[1]);
    EXPECT_TRUE (rig.commands.performKey (juce::KeyPress ('F')));
    saveSnapshot (rig.dialog, "manager-browser");
    rig.commands.perform (CommandId::browserOnlyFavorites);
    ASSERT_EQ (rig.browser.getNumItems(), 1);
    // The remaining row keeps its number from the full list, although it is now the first one
    // shown.
    EXPECT_EQ (rig.browser.cells[0]->item.mainText, "2  ");

    rig.commands.perform (CommandId::browserSaveAsBank);
    rig.prompts.pickFile (rig.temp / "copy");
    // The bank holds both presets, so the one that the filter hides is saved as well. The picked
    // name had no extension and gets .syx.
    EXPECT_TRUE (loadFile (rig.temp / "copy.syx") == bank);

    rig.commands.perform (CommandId::browserClearFavorites);
    EXPECT_EQ (rig.browser.getNumItems(), 2);
}

TEST (ManageDialog, OpensTheBrowserBesideTheMemoryAndKeepsItsListBelowTheSearch)
{
    DialogRig rig;
    // Set before the manager opens. The stored position leaves the pane no width, and showing the
    // browser must still give it some.
    rig.settings.browserSplitterPreset = 0.0;
    rig.commands.perform (CommandId::managePresets);
    auto& pane = *findDescendant (rig.dialog, "BrowserList");
    EXPECT_EQ (pane.getBounds(), juce::Rectangle<int> (27, 148, 0, 690));

    rig.commands.perform (CommandId::browserShowHide);
    ASSERT_GT (pane.getWidth(), 0);
    // The list starts 48 below the top of its pane, which leaves room for the search, and 48 + 642
    // fills the pane's height of 690.
    EXPECT_EQ (rig.browser.getBounds(), juce::Rectangle<int> (0, 48, pane.getWidth(), 642));
    EXPECT_EQ (rig.memory.getBounds().getRight(), 1513);
    EXPECT_GT (rig.memory.getX(), pane.getRight());

    rig.commands.perform (CommandId::browserShowHide);
    EXPECT_EQ (pane.getWidth(), 0);
    // The list begins at 38 and is 1475 wide, so its right edge is at 1513, the same as with the
    // browser open.
    EXPECT_EQ (rig.memory.getBounds(), juce::Rectangle<int> (25 + 13, 146, 1488 - 13, 694));
}

} // namespace qb7::test

namespace qb7::test
{

TEST (ManageDialog, EscapeLeftWithTheManagerStillOnlyStopsTheScan)
{
    // A folder typed into the chooser can leave the keyboard with the manager itself once the chooser has gone.
    DialogRig rig;
    rig.write ("one.syx", rig.unit.getPresetDump (1));
    rig.commands.perform (CommandId::managePresets);
    auto& scan = *findDescendant (rig.dialog, "BrowserDialog");
    // Gives the focus to the manager itself and not to the scan dialog, then presses Escape there.
    const auto escapeOnTheManager = [&]
    {
        rig.dialog.grabKeyboardFocus();
        pressKey (rig.dialog, juce::KeyPress::escapeKey);
    };

    ASSERT_TRUE (rig.commands.perform (CommandId::browserOpenFolder));
    rig.clickButton ("btnBrowse");
    rig.prompts.pickFile (rig.temp.folder);
    // Pressed right after the folder was picked. It must end the scan but leave its dialog up,
    // where the result can be read.
    escapeOnTheManager();
    ASSERT_TRUE (scan.isVisible());
    ASSERT_TRUE (rig.tickUntil ([&] { return findDescendant (rig.dialog, "btnClose")->isEnabled(); }));
    EXPECT_EQ (findDescendant<KVSProgressBar> (scan, {})->getText(), "Scan Canceled.");

    // Once it has ended, Escape cancels the dialog, and the manager stays.
    escapeOnTheManager();
    EXPECT_FALSE (scan.isVisible());
    EXPECT_TRUE (rig.dialog.isVisible());
}

} // namespace qb7::test

namespace qb7::test
{

TEST (ManageDialog, AnImportOntoASlotBeingRenamedTakesItsRenameBoxAway)
{
    DialogRig rig;
    ASSERT_TRUE (rig.commands.perform (CommandId::managePresets));
    auto& cell = *rig.memory.cells[40];
    // The slot has to be empty at first, so that the name found at the end can only come from the
    // import.
    ASSERT_EQ (cell.item.secondText, ManageSlot::emptyName);

    click (cell);
    pressKey (rig.memory, juce::KeyPress::F2Key);
    auto* box = findDescendant<juce::TextEditor> (cell);
    ASSERT_NE (box, nullptr);

    // The box passes on the keys that it does not use.
    pressKey (*box, juce::KeyPress ('I', juce::ModifierKeys::commandModifier, 0));
    // The slot takes the name held in the dump, Funk Parade, and not that of the file, Funk.
    ASSERT_TRUE (rig.prompts.pickFile (rig.write ("Funk.syx", rig.unit.getPresetDump (2))));
    rig.waitUntilEnabled();

    EXPECT_EQ (cell.item.secondText, "Funk Parade");
    // Checks the cell's state and the widget separately, since one could be cleared and the other
    // left behind.
    EXPECT_FALSE (cell.isBeingRenamed());
    EXPECT_EQ (findDescendant<juce::TextEditor> (cell), nullptr);
}

} // namespace qb7::test

namespace qb7::test
{

TEST (ManageDialog, TheSearchBoxWithoutAMagnifierSaysWhatItIsForWhileEmpty)
{
    DialogRig rig;
    ASSERT_TRUE (rig.commands.perform (CommandId::managePresets));
    // The manager's own, beside its title bar buttons; the browser's has a magnifier.
    SearchField* found = nullptr;

    // Looks at the dialog's direct children only and keeps the first search field among them.
    for (auto* child : rig.dialog.getChildren())
        found = found != nullptr ? found : dynamic_cast<SearchField*> (child);

    ASSERT_NE (found, nullptr);
    auto& box = *found;

    // The hint is in the secondary text colour, whose blue tint the white of typed text has nowhere, even where it
    // is blended into the box. The clear button, drawn in it too, is left out.
    const auto countHintPixels = [&]
    {
        const auto image = box.createComponentSnapshot (box.getLocalBounds().withTrimmedRight (box.getHeight()));
        int count = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (const auto pixel = image.getPixelAt (x, y);
                    pixel.getBrightness() > 0.5f && pixel.getBlue() - pixel.getRed() > 10)
                    ++count;

        return count;
    };

    // The margin of 20 keeps a few stray pixels from passing for a hint.
    EXPECT_GT (countHintPixels(), 20) << "an empty box is a bare bar";

    box.startEditing();
    auto* editor = findDescendant<juce::TextEditor> (box);
    ASSERT_NE (editor, nullptr);
    typeText (*editor, "Porch");
    pressKey (*editor, juce::KeyPress::returnKey);
    // The text is read after the messages have been pumped, so that whatever Return put off is
    // done.
    pumpMessages();
    ASSERT_EQ (box.getText(), "Porch");
    EXPECT_EQ (countHintPixels(), 0) << "what was typed stands alone";
}

} // namespace qb7::test
