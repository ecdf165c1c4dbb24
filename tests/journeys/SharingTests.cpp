/*
 * Drives the Vorn-Change window as a user would, against a test server and a simulated unit, and
 * compares the labels, the requests the server logged and the unit's memory. SetUp() connects,
 * opens the window and rests, so a test begins with the first of 108 results selected and two
 * searches already counted. The helpers push(), choose() and enter() end in rest(), which lets the
 * whole chain of request, reply and transfer run out before anything is checked. Tests that need
 * the moment in between call click() themselves and wait for a condition instead.
 */
#include "base/Files.h"
#include "sharing/view/VornChange.h"
#include "support/ProgramRig.h"
#include "widgets/lists/KvsScrollableListCtrl.h"

namespace qb7::test
{

namespace
{
    using services::Trouble;

    constexpr auto searchPath = "/vorn/search", countPath = "/vorn/count";
    // The columns are table column ids, which count from 1. b2 is both the picker's cell id and an
    // index into the unit's presets, so a new value has to be valid for both.
    constexpr int idColumn = 1, nameColumn = 2, downloadsColumn = 9, presetHeader = 0x77, b2 = 5;

    struct Sharing : testing::Test, ProgramRig
    {
        void SetUp() override
        {
            ASSERT_TRUE (connect());
            open();
            rest();
        }

        VornChangeWindow& sharing() { return panels().sharingWindow; }
        VornChange& dialog() { return *sharing().getDialog(); }
        VornChangeTableListBox& table() { return find<VornChangeTableListBox> ("tableListBoxPresets"); }

        void open()
        {
            ASSERT_TRUE (perform (CommandId::vornChange));
            ASSERT_TRUE (sharing().isVisible());

            // Giving a component a parent takes it off the desktop, so this runs just when the
            // window stands on its own. The qualified call uses Component's own version, past
            // anything the window's class declares under that name.
            if (sharing().isOnDesktop())
            {
                // Inside the main window it can be searched with the rest, and keeps the focus among parallel tests.
                window().juce::Component::addAndMakeVisible (sharing());
                sharing().setTopLeftPosition (0, 0);
            }
        }

        /** Runs until the service has answered and the unit has done what followed. */
        void rest()
        {
            // Queued messages go first. A click that has not yet led to its request could
            // otherwise find the dialog idle and end the wait at once.
            pumpMessages();
            ASSERT_TRUE (waitUntil ([this] { return ! dialog().isWaitingForService(); }));
            ASSERT_TRUE (settle());
        }

        void push (const juce::String& name)
        {
            click (find (name));
            rest();
        }

        void choose (const juce::String& dropDown, const juce::String& item)
        {
            push (dropDown);
            ASSERT_TRUE (prompts.chooseMenuItem (item));
            rest();
        }

        void enter (const juce::String& boxName, const juce::String& text)
        {
            auto& box = find (boxName);
            click (box);
            typeText (box, text);
            pressKey (box, juce::KeyPress::returnKey);
            rest();
        }

        // Rows count from 0 within the page, so row 14 is the fifteenth. The position is relative
        // to the table's top left corner, as click (table(), ...) needs it.
        juce::Point<int> rowCentre (int row) { return table().getRowPosition (row, true).getCentre(); }
        // Reads the selected row. With nothing selected JUCE reports row -1, and that is passed on
        // as it is, as happens when expectAt ("0 of 0") runs.
        juce::String cell (int column) { return table().rows.getCellText (table().getSelectedRow(), column); }
        int selectedId() { return cell (idColumn).getIntValue(); }
        juce::String text (const juce::String& name) { return findDescendant<juce::Label> (dialog(), name)->getText(); }

        // Filters its own copy of the log, so the server's counts stay as they were. At least one
        // search must have been made, or back() has nothing to return.
        juce::String lastSearch()
        {
            auto requests = services.server.getRequests();
            std::erase_if (requests, [] (auto& request) { return request.path != searchPath; });
            return requests.back().body;
        }

        // Checks the position label, then that the name label agrees with the selected row, so
        // details left over from an earlier selection are noticed too.
        void expectAt (const juce::String& position)
        {
            EXPECT_EQ (text ("labelSelectedItemIndex"), position);
            EXPECT_EQ (text ("labelName"), cell (nameColumn)) << position;
        }

        void serve (const std::string& path, const std::string& body)
        {
            services::Reply reply;
            reply.body = body;
            services.server.publish (path, reply);
        }

        /** Leaves the picker's answer undelivered. */
        void pickLocation (int presetNumber)
        {
            auto& picker = *findDescendant<PickerWindow> (dialog(), "PickerWindowVornChange");
            // The picker must have been opened first, by pushing btnSaveToDevice.
            ASSERT_TRUE (picker.isVisible());
            click (*picker.getList()->findCellById (presetNumber));
            // The choice of the cell is handled before Save is clicked. No such call follows the
            // second click, so the caller decides what happens before the answer arrives.
            pumpMessages();
            click (*findDescendant<juce::Component> (picker, "btnSave"));
        }
    };
} // namespace

TEST_F (Sharing, TheDetailsAndThePositionFollowTheSelectionThroughSearchesSortsAndPages)
{
    EXPECT_EQ (services.server.countRequests (searchPath), 2);
    expectAt ("1 of 108");

    // Choosing a field sends nothing by itself: the count stays at 2 until enter() presses return.
    choose ("ddSearchFields", "Author");
    EXPECT_EQ (services.server.countRequests (searchPath), 2);
    enter ("searchBox", "Rock & Roll");
    expectAt ("1 of 42");

    const auto unsorted = selectedId();
    // The header wants an index from 0 where the column id counts from 1, so id 9 becomes index 8.
    click (table().getHeader(), table().getHeader().getColumnPosition (downloadsColumn - 1).getCentre());
    rest();
    EXPECT_TRUE (lastSearch().endsWith ("sortBy=downloads&isSortedForwards=1"));
    EXPECT_NE (selectedId(), unsorted);
    expectAt ("1 of 42");

    // With 15 results a page, row 14 is the last of page 1. Next therefore has to fetch page 2 and
    // select its first row, 16, and Previous has to come back to the last row of page 1.
    click (table(), rowCentre (14));
    expectAt ("15 of 42");
    push ("btnNextPreset");
    expectAt ("16 of 42");
    push ("btnPreviousPreset");
    expectAt ("15 of 42");
    // Going to page 2 selects its first result, 16, so one step on gives 17.
    push ("btn2");
    push ("btnNextPreset");
    expectAt ("17 of 42");
    EXPECT_EQ (find<KVSPaginationComponent> ("PaginationWidget").getCurrentPage(), 2);

    const auto seventeenth = selectedId();

    // Result 17 is row 16 of the first page at 30 or All, but row 1 of page 2 at 15. Each change
    // of size must find the right page and keep the same preset selected.
    for (const auto* size : { "30", "All", "15" })
    {
        choose ("ddResultsPerPage", size);
        expectAt ("17 of 42");
        EXPECT_EQ (selectedId(), seventeenth);
    }

    saveSnapshot (sharing(), "sharing");
    // At 15 a page, 42 results leave 31 to 42 for page 3, so row 11 is the very last and Next has
    // nowhere to go.
    push ("btnLast");
    click (table(), rowCentre (11));
    push ("btnNextPreset");
    expectAt ("42 of 42");

    // Closing by hand keeps results and selection, so opening again must show the same place
    // without another search.
    const auto searches = services.server.countRequests (searchPath);
    pressKey (dialog(), juce::KeyPress::escapeKey);
    EXPECT_FALSE (sharing().isVisible());
    EXPECT_TRUE (context->settings.vornChangeWindowState.isNotEmpty());
    open();
    rest();
    expectAt ("42 of 42");
    EXPECT_EQ (services.server.countRequests (searchPath), searches);
}

TEST_F (Sharing, AFilterThatWasClearedCanBeTypedAgain)
{
    choose ("ddResultsPerPage", "All");

    for (int round = 0; round < 2; ++round)
    {
        enter ("filterBox", "no such thing");
        push ("btnNextPreset");
        expectAt ("0 of 0");

        click (*findDescendant<juce::Component> (find ("filterBox"), "btnClear"));
        rest();
        expectAt ("1 of 108");
    }

    // Two searches come from opening, one from choosing All, and two from each round, for the
    // filter and for clearing it: 2 + 1 + 2 * 2 = 7. Next on an empty list adds none.
    EXPECT_EQ (services.server.countRequests (searchPath), 7);
}

TEST_F (Sharing, AnAuditionChangesOnlyTheEditBufferAndIsCountedOnce)
{
    const auto stored = unit.getMemory().presets;
    const auto id = table().rows.getCellText (3, idColumn).getIntValue();
    const auto downloads = services.sharing.getDownloads (id);

    doubleClick (table(), rowCentre (3));
    // The table is disabled while an audition runs, which makes this the sign that one is under
    // way. push() would have waited past it.
    ASSERT_TRUE (waitUntil ([this] { return ! table().isEnabled(); }));
    EXPECT_FALSE (find ("btnAudition").isEnabled());
    saveSnapshot (sharing(), "sharing-auditioning");
    rest();

    EXPECT_EQ (juce::String (unit.getStatus().presetName), cell (nameColumn));
    EXPECT_EQ (cell (downloadsColumn).getIntValue(), downloads + 1);
    EXPECT_TRUE (table().hasKeyboardFocus (true));
    expectAt ("4 of 108");

    click (table(), rowCentre (13));
    // Ticked after row 13 is selected, so that click sends nothing and the counts below go on from
    // the one audition made so far.
    push ("autoAuditionCheckbox");

    // From result 14 the two steps lead to 15 and then to 16 on the next page, so an audition must
    // also follow a selection that had to wait for a search.
    for (const auto auditions : { 2, 3 })
    {
        push ("btnNextPreset");
        // push() has rested once already. This covers an audition that begins only after the
        // selection has moved.
        rest();
        EXPECT_EQ (juce::String (unit.getStatus().presetName), cell (nameColumn));
        EXPECT_EQ (unit.countFrames (presetHeader), auditions);
        EXPECT_EQ (services.server.countRequests (countPath), auditions);
    }

    // The new page size reloads the table with the same preset selected, which must not count as a
    // new choice and send it again.
    choose ("ddResultsPerPage", "30");
    EXPECT_EQ (unit.countFrames (presetHeader), 3);

    // A row that is scrolled out of view can't be hit by a click at its centre.
    table().scrollToEnsureRowIsOnscreen (2);
    click (table(), rowCentre (2));
    rest();
    EXPECT_EQ (unit.countFrames (presetHeader), 4);
    EXPECT_TRUE (unit.getMemory().presets == stored);
}

TEST_F (Sharing, AStoreWaitsForAPendingPasteAndTheMainWindowThenShowsIt)
{
    auto expected = unit.getMemory().presets;
    context->settings.promptEdited = false;
    push ("btnSaveToDevice");

    const auto other = unit.getPresetDump (9);
    // The paste is started before the picker's answer is delivered, so the store arrives while the
    // paste is still pending. rest() then runs both to their end.
    ASSERT_TRUE (device().pastePreset (other));
    pickLocation (b2);
    rest();

    EXPECT_EQ (juce::String (unit.getPresetName (b2)), cell (nameColumn));
    EXPECT_EQ (device().getPresetNames()[b2], cell (nameColumn));
    EXPECT_EQ (device().getCurrentPresetNumber(), b2);

    // The stored slot is taken from the unit itself and was checked by name above, so this
    // comparison is about the other presets: none of them may have changed.
    expected[b2] = unit.getPresetImage (b2);
    EXPECT_TRUE (unit.getMemory().presets == expected);
}

TEST_F (Sharing, AnAuditionWaitsWhileAnotherTransferHasTheLink)
{
    // While this returns true the audition has to hold back its frames. Clearing the callback
    // releases it without another push, and the table is enabled again once it is done.
    sharing().isLinkReserved = [] { return true; };
    push ("btnAudition");
    EXPECT_EQ (unit.countFrames (presetHeader), 0);

    sharing().isLinkReserved = nullptr;
    ASSERT_TRUE (runUntil ([this] { return table().isEnabled(); }));
    EXPECT_EQ (juce::String (unit.getStatus().presetName), cell (nameColumn));
}

TEST_F (Sharing, AStoreThatFailsChangesNoPresetAndAFailedAuditionGivesTheControlsBack)
{
    push ("btnSaveToDevice");
    unit.refuseFrame (1, 3, presetHeader);
    pickLocation (b2);
    rest();
    EXPECT_EQ (unit.getStatus().preset, 0);

    // Set anew, so that the audition meets a refusal of its own after the one meant for the store.
    unit.refuseFrame (1, 3, presetHeader);
    push ("btnAudition");
    EXPECT_TRUE (table().isEnabled());
}

TEST_F (Sharing, SavingToDiskGivesTheServedBytesUnderALegalName)
{
    const TempFolder folder;
    const auto served = services.sharing.getFile (selectedId());

    // The listed file name holds a folder, a tilde and a space, and the file is served under
    // exactly that name, so the fetch has to cope with all three.
    serve (searchPath, R"({"totalResults":1,"results":[{"id":1001,"filename":"deep/~a b"}]})");
    serve ("/presets/deep/~a b", served);
    push ("btnSearch");
    push ("btnSaveToDisk");
    EXPECT_EQ (prompts.fileRequest.start.getParentDirectory(), juce::File (context->settings.mruDirectory));

    // The name is given without an extension, and the file must appear as kept.syx.
    ASSERT_TRUE (prompts.pickFile (folder / "kept"));
    EXPECT_EQ (loadFile (folder / "kept.syx"), Bytes (served.begin(), served.end()));
    EXPECT_EQ (juce::File (context->settings.mruDirectory), (folder / "kept.syx").getParentDirectory());

    EXPECT_EQ (services.server.countRequests (countPath), 1);
}

TEST_F (Sharing, ADownloadThatFailsSaysWhyAndWhatWasNotDone)
{
    const auto served = services.sharing.getFile (selectedId());
    const auto size = (int64_t) served.size();
    // The expected text assumes that a download cut short ends after half of the bytes.
    const auto cut = "The download stopped after " + juce::File::descriptionOfSizeInBytes (size / 2) + " of "
                     + juce::File::descriptionOfSizeInBytes (size)
                     + ": the connection ended before the whole file had arrived. Please try again.";

    serve (searchPath, R"({"totalResults":1,"results":[{"id":1001,"name":"Dotted Skyline","filename":"cut.syx"}]})");
    serve ("/presets/cut.syx", served);
    push ("btnSearch");
    const auto before = unit.getMemory();

    // Both reasons are juce::String because the elements of a braced list in a range-for must
    // share one type. Two troubles and three buttons make six failing downloads.
    for (const auto& [trouble, why] : { std::pair { Trouble::cutShort, cut },
                                        std::pair { Trouble::notFound, juce::String ("The server answered with "
                                                                                     "status 404.") } })
    {
        services.server.setTrouble ("/presets/cut.syx", trouble);

        for (const auto& [button, undone] : { std::pair { "btnSaveToDisk", "was not saved." },
                                              std::pair { "btnSaveToDevice", "was not sent to the QB7." },
                                              std::pair { "btnAudition", "was not sent to the QB7." } })
        {
            SCOPED_TRACE (button);
            push (button);
            ASSERT_TRUE (prompts.isShowing());
            EXPECT_EQ (prompts.asked.back().title, "Vorn-Change");
            EXPECT_EQ (prompts.asked.back().message, "Download error.\n\n\"Dotted Skyline\" " + juce::String (undone)
                                                         + " " + why);
            EXPECT_TRUE (prompts.press ("OK"));
            // After the error the action must stop: no file chooser, no location picker, and the
            // controls usable again.
            EXPECT_FALSE (prompts.isChoosingFiles());
            EXPECT_FALSE (findDescendant<PickerWindow> (dialog(), "PickerWindowVornChange")->isVisible());
            EXPECT_TRUE (table().isEnabled());
        }
    }

    // A file that can't be asked for is told as one that failed, and nothing is fetched.
    for (const auto& [fileName, why] :
         { std::pair { "../up.syx", "The service lists its file as \"../up.syx\", which is not a name that can be "
                                    "fetched." },
           std::pair { "", "The service lists no file for it." } })
    {
        SCOPED_TRACE (fileName);
        // The raw string ends just after the quote that opens the file name, and the last piece
        // closes it, which completes the JSON.
        serve (searchPath, R"({"totalResults":1,"results":[{"id":1001,"name":"Dotted Skyline","filename":")"
                               + std::string (fileName) + "\"}]}");
        push ("btnSearch");
        push ("btnSaveToDevice");
        ASSERT_TRUE (prompts.isShowing());
        EXPECT_EQ (prompts.asked.back().message,
                   "Download error.\n\n\"Dotted Skyline\" was not sent to the QB7. " + juce::String (why));
        EXPECT_TRUE (prompts.press ("OK"));
        EXPECT_TRUE (table().isEnabled());
    }

    EXPECT_EQ (services.server.countRequests (countPath), 0);
    EXPECT_TRUE (unit.getMemory() == before);
}

TEST_F (Sharing, UnpluggingDuringAnAuditionClosesTheWindowWhichThenStartsAfresh)
{
    // Each setting is moved off its default first, so that the defaults expected after replugging
    // prove a fresh start. Closing by hand keeps them instead.
    choose ("ddSearchFields", "Author");
    choose ("ddResultsPerPage", "30");
    push ("btn2");

    click (find ("btnAudition"));
    ASSERT_TRUE (waitUntil ([this] { return ! table().isEnabled(); }));
    unit.unplug();
    ASSERT_TRUE (runUntil ([this] { return ! sharing().isVisible(); }));
    EXPECT_FALSE (perform (CommandId::vornChange));

    unit.replug();
    ASSERT_TRUE (settle());
    open();
    rest();

    EXPECT_EQ (lastSearch(), "terms=&field=0&setup=0&product=0&searchType=preset&itemsPerPage=15&pageNumber=1");
    EXPECT_EQ (find<RectTextButton> ("ddSearchFields").getShownText(), "All Fields");
    EXPECT_EQ (find<RectTextButton> ("ddResultsPerPage").getShownText(), "15");
    expectAt ("1 of 108");

    push ("btnAudition");
    EXPECT_EQ (juce::String (unit.getStatus().presetName), cell (nameColumn));
}

TEST_F (Sharing, OnlyOneSoundPresetOfAStrangersFileReachesTheUnit)
{
    const auto before = unit.getMemory();
    const auto path = services.sharing.getPath (selectedId());
    const auto good = services.sharing.getFile (selectedId());
    const auto cab = services.sharing.getFile (5001);

    auto damaged = good;
    // Flipping the lowest bit keeps a data byte below 128, so the file still looks like MIDI data
    // and only its content is wrong.
    damaged[damaged.size() / 2] ^= 1;

    // Two texts, a cabinet, a preset with one changed bit and one cut off at 5000 bytes. Each must
    // end in one prompt for either button and send nothing.
    for (const auto& file :
         { std::string ("x"), std::string ("<html>Sorry</html>"), cab, damaged, good.substr (0, 5000) })
    {
        serve (path, file);

        for (const auto* button : { "btnAudition", "btnSaveToDevice" })
        {
            push (button);
            EXPECT_TRUE (prompts.press ("OK"));
        }
    }

    EXPECT_TRUE (prompts.wasShown ("Import Preset Error: Unable to convert preset data."));
    EXPECT_EQ (unit.countFrames (presetHeader), 0);

    // Three valid dumps in one file: only the first, the selected preset, may reach the unit, and
    // neither the cabinet nor the second preset may be stored.
    serve (path, good + cab + services.sharing.getFile (1002));
    push ("btnAudition");
    EXPECT_EQ (juce::String (unit.getStatus().presetName), cell (nameColumn));
    EXPECT_TRUE (unit.getMemory().presets == before.presets);
    EXPECT_TRUE (unit.getMemory().cabinets == before.cabinets);
}

TEST_F (Sharing, ASlowServiceHoldsNothingUpAndItsLateRepliesAreDropped)
{
    const auto awaitRequest = [this] (const std::string& path, int count)
    { return waitUntil ([&] { return services.server.countRequests (path) == count; }); };

    services.server.setTrouble (searchPath, Trouble::silence);
    // push() would wait for an answer that does not come while the server is silent. The counts go
    // from the 2 of opening to 3 and 4, so the second request does not wait for the first.
    click (find ("btn3"));
    ASSERT_TRUE (awaitRequest (searchPath, 3));
    click (find ("btn2"));
    ASSERT_TRUE (awaitRequest (searchPath, 4));
    expectAt ("1 of 108");
    services.server.setTrouble (searchPath, Trouble::none);
    rest();
    // Page 2 begins at 15 + 1 = 16. A late reply for page 3 would have shown 31.
    expectAt ("16 of 108");

    const auto path = services.sharing.getPath (selectedId());
    services.server.setTrouble (path, Trouble::stall);
    click (find ("btnAudition"));
    ASSERT_TRUE (awaitRequest (path, 1));
    // Closed in the middle of the download. The file may arrive after the window is open again,
    // but must no longer be sent.
    sharing().closeButtonPressed();
    services.server.setTrouble (path, Trouble::none);
    open();
    rest();
    EXPECT_EQ (unit.countFrames (presetHeader), 0);

    services.server.stop();
    // With the server gone the search leaves an empty list and no prompt, and an audition with
    // nothing selected does nothing.
    push ("btnSearch");
    push ("btnAudition");
    expectAt ("0 of 0");
    EXPECT_FALSE (prompts.isShowing());
    saveSnapshot (sharing(), "sharing-empty");
}

} // namespace qb7::test
