/*
 * Plays whole user sessions against a simulated unit: commands, keys, clicks and drags go into the
 * editor, and the results are mostly read back from the unit's own memory and status. Journey
 * holds the steps that the sessions share, and its four tests cover moving a saved preset,
 * resuming a broken swap, export and import, and clicking through all menus. MenuCommands builds
 * on it with a table of rows, each naming a command, an optional preparation and a check. For each
 * row the state is reset, prepared and recorded, then the menu item's action runs and the check is
 * polled until it holds. The rows share one unit, one folder and one set of files, so their order
 * matters. At the end, the commands that the menus offered are compared with those that were
 * performed.
 */
#include "UserRig.h"

#include "device/protocol/ParameterNames.h"
#include "editors/block/ChannelMenus.h"
#include "editors/pages/EffectStandardEditor.h"
#include "widgets/dials/KVSRotaryKnob.h"

#include <set>

namespace qb7::test
{

// The helpers are void so that they can use ASSERT, and a fatal failure inside one leaves only
// that helper. A caller that has to stop as well wraps the call in ASSERT_NO_FATAL_FAILURE, as
// MenuCommands does with run.
struct Journey : testing::Test, UserRig
{
    // Waits for the editor and the unit to settle before returning, so the next line can read the
    // unit at once. The command's number is added to the failure text, because many tests go
    // through here.
    void act (CommandId id, int argument = 0)
    {
        ASSERT_TRUE (perform (id, argument)) << (int) id;
        ASSERT_TRUE (settle()) << (int) id;
    }

    /** Takes the first button of every question until the work is done. */
    void agree()
    {
        // The wait comes before the first look, so a question or a transfer has a second to appear
        // before the work can count as done. Pressing a button always leads to another round,
        // since the answer may start new work or raise a further question. The loop ends only when
        // no button was there to press and both the manager and the device are idle.
        do
            runFor (1000);
        while (prompts.pressAt (0) || panels().manageDialog.isWorking() || device().isBusy());
    }

    // Relies on the command putting the focus in the name field. The old name is selected first,
    // so that the typed text replaces it instead of being added to it, and Return confirms.
    void rename (const juce::String& name)
    {
        ASSERT_TRUE (perform (CommandId::renamePreset));
        press ('a', Keys::command);
        typeText (window(), name);
        press (juce::KeyPress::returnKey);
        ASSERT_TRUE (settle());
    }

    // Quitting takes time, so connecting has to wait until hasQuit is set. The unit is not touched
    // here, so its memory carries over to the new session.
    void restart()
    {
        shell->requestQuit();
        ASSERT_TRUE (runUntil ([this] { return hasQuit; }));
        ASSERT_TRUE (connect());
    }
};

// Slot 0 is edited and saved, moved to slot 50 in the manager, and then looked for after a
// restart.
TEST_F (Journey, AnEditedPresetIsSavedMovedInTheManagerAndFoundAgainAfterARestart)
{
    ASSERT_TRUE (connect());
    // Taken before any edit, as the base from which the expected memory is built at the end.
    const auto before = unit.getMemory();

    act (CommandId::selectEffect, amp);
    // The channel commands have consecutive ids, so adding 2 selects the channel with index 2,
    // which is what getChannel has to return after the restart.
    act (CommandId::selectChannelA + 2);
    rename ("Night Train");
    perform (CommandId::savePreset);
    agree();
    ASSERT_EQ (unit.getPresetName (0), "Night Train");
    // Read after the save has ended, so it holds the new name and channel. This is the image that
    // must turn up in slot 50.
    const auto saved = unit.getPresetImage (0);

    ASSERT_TRUE (perform (CommandId::managePresets));
    agree();
    auto* list = findDescendant<DeviceMemoryList> (panels().manageDialog, {});
    ASSERT_NE (list, nullptr);

    // The cut must be finished before the paste, so each step selects its own slot, performs its
    // command and is driven to its end before the next one begins.
    for (const auto& [slot, command] : { std::pair (0, CommandId::manageCut), { 50, CommandId::managePaste } })
    {
        list->selectSlots ({ slot });
        ASSERT_TRUE (perform (command));
        agree();
    }

    // Cut and paste have so far changed only the manager's list. The unit must still hold the
    // preset in slot 0 until the button below is clicked.
    EXPECT_EQ (unit.getPresetImage (0), saved) << "Nothing is written before Save";
    click (*findDescendant<juce::Component> (panels().manageDialog, "btnSave"));
    agree();
    ASSERT_TRUE (returnToMainView());

    restart();
    act (CommandId::loadRecentPreset, 50);
    EXPECT_EQ (unit.getStatus().presetName, "Night Train");
    EXPECT_EQ (unit.getChannel (amp), 2);
    EXPECT_EQ (unit.getPresetName (0), "<EMPTY>");

    // Slot 0 takes over whatever the unit holds now, because its emptiness was already checked by
    // name. The comparison therefore proves that slot 50 holds the saved image and that no other
    // preset changed.
    auto expected = before;
    expected.presets[0] = unit.getPresetImage (0);
    expected.presets[50] = saved;
    EXPECT_TRUE (unit.getMemory().presets == expected.presets);
    EXPECT_TRUE (unit.getMemory().cabinets == expected.cabinets);
}

// Slots 2 and 3 are swapped, and the unit falls silent between the two stores. A new editor then
// has to complete the swap from what the first one left behind.
TEST_F (Journey, ASwapThatTheEditorDiedInTheMiddleOfIsFinishedAtTheNextStart)
{
    ASSERT_TRUE (connect());
    const auto before = unit.getMemory().presets;

    ASSERT_TRUE (perform (CommandId::managePresets));
    agree();
    auto* list = findDescendant<DeviceMemoryList> (panels().manageDialog, {});
    ASSERT_NE (list, nullptr);
    // Dropping one cell on another exchanges the two presets in the list. Slot 2 should end with
    // the image of slot 3 and the other way round.
    drag (*list->cells[2], centreOf (*list->cells[2]), *list->cells[3], centreOf (*list->cells[3]));
    agree();

    // The first store puts the sound of A4 over A3, whose own sound is then held by the editor alone.
    std::atomic<int> stores = 0;
    // Counts the store messages and lets the first one through. From the second on, every message
    // goes unanswered, not just stores, so the editor loses the unit in the middle of the swap.
    // The lambda refers to a local counter, so it is removed again before the test ends.
    unit.setInterceptor (
        [&] (const sim::ReceivedMessage& m)
        {
            stores += m.action == (int) ParamAction::storePreset ? 1 : 0;
            return stores >= 2 ? std::optional (sim::SimulatedUnit::noAnswer) : std::nullopt;
        });
    click (*findDescendant<juce::Component> (panels().manageDialog, "btnSave"));
    // Questions may come up before the first store, so OK is pressed at every poll until the
    // second store has been sent.
    ASSERT_TRUE (runUntil (
        [&]
        {
            prompts.press ("OK");
            return stores >= 2;
        }));
    // Confirms the half-done state: both slots hold the old image of slot 3, and the old image of
    // slot 2 is in neither of them. Without this check, the test could pass on a swap that was
    // never interrupted.
    ASSERT_TRUE (unit.getPresetImage (2) == before[3] && unit.getPresetImage (3) == before[3]);

    // Starts the editor again without a quit, as after a crash. The interceptor goes only after
    // that, so that the earlier session cannot get an answer and finish the swap itself.
    launch();
    unit.setInterceptor (nullptr);
    ASSERT_TRUE (runUntil ([&] { return prompts.wasShown ("did not end"); }));
    ASSERT_TRUE (prompts.press ("Finish the Save"));
    agree();

    // The image of slot 2 was no longer in either slot when the new editor started, so finding it
    // in slot 3 shows that the editor had kept it elsewhere.
    EXPECT_TRUE (unit.getPresetImage (2) == before[3]);
    EXPECT_TRUE (unit.getPresetImage (3) == before[2]);
}

// The exported file has to be enough to bring a sound back once the unit has lost it.
TEST_F (Journey, AnExportedPresetOutlivesARestartAndAWipedUnit)
{
    const TempFolder folder;
    ASSERT_TRUE (connect());
    act (CommandId::nextPreset);
    rename ("Keeper");
    // Taken from the edit buffer, because the new name has not been saved to a slot at this point.
    const auto sound = unit.getPresetImage (sim::SimulatedUnit::editBuffer);

    ASSERT_TRUE (perform (CommandId::exportPreset));
    // Polled, because the file chooser may open some time after the command; pickFile is tried
    // until it succeeds.
    ASSERT_TRUE (runUntil ([&] { return prompts.pickFile (folder / "Keeper.syx"); }));
    agree();

    // Wiping the unit before the restart leaves the file as the source of the sound, so the new
    // session cannot simply read it back from a slot.
    unit.wipe();
    restart();

    ASSERT_TRUE (perform (CommandId::importPreset));
    ASSERT_TRUE (runUntil ([&] { return prompts.pickFile (folder / "Keeper.syx"); }));
    agree();
    ASSERT_TRUE (settle());
    perform (CommandId::savePreset);
    agree();
    // The save goes to whichever preset the unit is on after the restart, so the slot is taken
    // from its status and not assumed.
    EXPECT_EQ (unit.getPresetImage (unit.getStatus().preset), sound);
}

// Checks only that the editor survives each item and returns to its main view. What the commands
// do is checked row by row in MenuCommands.
TEST_F (Journey, EveryMenuCommandLeadsBackToAWorkingEditor)
{
    ASSERT_TRUE (connect());
    const auto cabinets = unit.getMemory().cabinets;
    std::set<juce::String> done;

    // One command may enable another, so the menus are read again after each.
    const auto findNewItem = [&]() -> std::optional<juce::PopupMenu::Item>
    {
        // insert reports true only for a key it has not seen, so an item is marked as done in the
        // moment it is returned. The key joins menu and item id: id 12 in menu 0 gives "0/12" and
        // in menu 3 gives "3/12", so an id found in two menus is tried in both.
        for (int menu = 0; menu < countMenus(); ++menu)
            for (const auto& item : listItems (getMenu (menu)))
                if (done.insert (juce::String (menu) + "/" + juce::String (item.itemID)).second)
                    return item;

        return {};
    };

    // Ends when a full pass over the menus finds no new key. Items that appear along the way are
    // still picked up, and those already tried are not repeated.
    while (const auto item = findNewItem())
    {
        SCOPED_TRACE (item->text);
        ASSERT_NE (item->action, nullptr);
        item->action();
        // Gives the command a moment to open something, then Escape and returnToMainView close it
        // again, so that the next item starts from the same place.
        runFor (300);
        press (juce::KeyPress::escapeKey);
        ASSERT_TRUE (returnToMainView());

        // A command may have emptied the preset, which leaves all four slots at 0, or have edited
        // it. Loading preset 0 again gives the following commands blocks to work on.
        if (unit.getStatus().slots == std::array<int, 4> {} || unit.getStatus().edited)
        {
            unit.selectPreset (0);
            ASSERT_TRUE (settle());
        }
    }

    // The loop would also pass if the menus were empty, so a minimum number of items is required.
    EXPECT_GT (done.size(), 50u);
    EXPECT_TRUE (unit.getMemory().cabinets == cabinets);
    RecordProperty ("commands", (int) done.size());
}

//==============================================================================
/** Performs each command of the menu bar once, from its menu item, and looks for what it should have done. */
struct MenuCommands : Journey, DeviceManagerListener
{
    static constexpr int cab = EffectId::cab1;

    /** What could be seen before a command. */
    struct Before
    {
        sim::UnitStatus status;
        sim::MemorySnapshot memory;
        // The number of questions shown so far. The answers method accepts only a question that
        // came after this count.
        size_t asked = 0;
        int files = 0, addresses = 0, syx = 0, blk = 0, ampCommands = 0;
        juce::Rectangle<int> bounds;
        const EffectPage* page = nullptr;
        // The default initialiser reads the library whenever a Before is built, so look gets it
        // without naming it.
        juce::StringArray library = readLibrary();
    };

    using Check = std::function<bool (MenuCommands&, const Before&, int argument)>;

    // One command with the way to tell that it worked. The check is polled, so it may run many
    // times, may press buttons along the way, and must return false for as long as the result is
    // not there.
    struct Row
    {
        CommandId id;
        Check check;
        std::function<void (MenuCommands&)> prepare = {};
        std::function<bool (const juce::PopupMenu::Item&)> pick = {}; ///< Which item; else the first with the id.
    };

    /** Of each channel: the amp's level and its cabinet's first type. */
    using Channels = std::array<std::pair<float, float>, 4>;

    static constexpr auto gain = paramId ("DISTORT_DRIVE");

    // Collects the reports of the device while run has this fixture registered as a listener;
    // hasEnded then searches them.
    void deviceStatusChanged (OperationStatus status) override { statuses.push_back (status); }

    bool hasEnded (OperationStatus status) const { return std::ranges::find (statuses, status) != statuses.end(); }

    // Searches all folders below the home directory, so a check need not know where the editor
    // puts its files. Only the difference between two counts has a meaning.
    static int countFilesBelow (const juce::String& pattern)
    {
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory)
            .findChildFiles (juce::File::findFiles, true, pattern)
            .size();
    }

    /** Each block library file with its content. */
    static juce::StringArray readLibrary()
    {
        juce::StringArray files;

        for (const auto& file : juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                                    .findChildFiles (juce::File::findFiles, true, "*.blk"))
        {
            // The content goes into the entry along with the path, so that an overwritten file
            // shows up as a change even though the number of files and their names stay the same.
            juce::MemoryBlock content;
            file.loadFileAsData (content);
            files.add (file.getFullPathName() + " " + content.toBase64Encoding());
        }

        // The search promises no order of files. Without sorting, two readings of an unchanged
        // library could compare as different.
        files.sort (false);
        return files;
    }

    // Called after a row's preparation and directly before its action, so that any difference
    // found later comes from the command and not from the setup.
    Before look()
    {
        return { .status = unit.getStatus(),
                 .memory = unit.getMemory(),
                 .asked = prompts.asked.size(),
                 .files = launcher.files.size(),
                 .addresses = launcher.addresses.size(),
                 .syx = countFilesBelow ("*.syx"),
                 .blk = countFilesBelow ("*.blk"),
                 .ampCommands = unit.countParameterMessages (amp, -1, ampCommand),
                 .bounds = window().getBounds(),
                 .page = panels().effectEditor.getStandardEditor().getCurrentPage() };
    }

    /** Preset A1 with its amp on show, as the unit was after the last command that kept anything. */
    void goHome()
    {
        // Loading preset 0 drops unsaved edits and is skipped when nothing has moved. Whatever an
        // earlier row saved to that slot stays in force for the rows after it.
        if (unit.getStatus().preset != 0 || unit.getStatus().edited || unit.getStatus().scene != 0)
        {
            unit.selectPreset (0);
            ASSERT_TRUE (settle());
        }

        if (panels().effectEditor.getEffectId() != amp)
            act (CommandId::selectEffect, amp);
    }

    /** Changes what the unit plays, so that a command that puts it back can be told from one that does nothing. */
    void edit()
    {
        // nextFloat lies between 0 and just under 1, so the value stays between 0.05 and 0.95,
        // clear of both ends; a draw of 0.5 gives 0.5. A new draw each time makes it differ from
        // the value that an earlier row may have saved.
        unit.setParameter (amp, gain, 0.05f + 0.9f * random.nextFloat());
        ASSERT_TRUE (settle());
    }

    Channels readChannels() const
    {
        Channels read;

        for (int channel = 0; channel < 4; ++channel)
            read[(size_t) channel] = { unit.getParameter (amp, ParamId::level, channel),
                                       unit.getParameter (cab, ParamId::cabType1, channel) };

        return read;
    }

    /** Makes every channel of amp and cabinet different, and remembers them; the amp stays on A. */
    void makeChannelsDiffer()
    {
        // Counts down so that the last channel selected is 0. Channel 2, for example, gets level
        // -3 and cabinet type 7, and no two channels share a value in either half, so a copy from
        // the wrong channel is noticed.
        for (int channel = 3; channel >= 0; --channel)
        {
            unit.setChannel (amp, channel);
            unit.setParameter (amp, ParamId::level, -1.0f - float (channel));
            unit.setParameter (cab, ParamId::cabType1, 5.0f + float (channel));
        }

        ASSERT_TRUE (settle());
        // Read back from the unit after settling, so that later comparisons use the values as the
        // unit holds them.
        channels = readChannels();
    }

    /** Each channel holds, of the halves in scope, what channel sources[channel] held before; the rest is as it was. */
    bool channelsAre (std::array<int, 4> sources, bool ampHalf, bool cabHalf) const
    {
        // Sources are looked up in the remembered channels and never in expected, so that a swap
        // does not read a value it has just replaced. With sources 1, 1, 2, 3 and only the amp
        // half in scope, channel 0 is expected to have level -2 and to keep cabinet type 5.
        auto expected = channels;

        for (size_t channel = 0; channel < 4; ++channel)
        {
            const auto& source = channels[(size_t) sources[channel]];

            if (ampHalf)
                expected[channel].first = source.first;

            if (cabHalf)
                expected[channel].second = source.second;
        }

        return readChannels() == expected;
    }

    /** The halves in scope of these channels have changed, and nothing else. */
    bool channelsReset (std::vector<int> reset, bool ampHalf, bool cabHalf) const
    {
        const auto now = readChannels();

        for (size_t channel = 0; channel < 4; ++channel)
        {
            const auto wasReset = std::ranges::find (reset, (int) channel) != reset.end();
            const auto& [ampThen, cabThen] = channels[channel];

            // Each half must have changed exactly when it was due to, so a missing reset fails as
            // much as one too many. For a reset of channel 0 with only the amp in scope, its level
            // must no longer be -1 while its cabinet type must still be 5.
            if ((now[channel].first != ampThen) != (wasReset && ampHalf)
                || (now[channel].second != cabThen) != (wasReset && cabHalf))
                return false;
        }

        return true;
    }

    /** Asks the unit in each scene, and comes back to the first. */
    bool inEveryScene (const std::function<bool()>& holds)
    {
        auto all = true;

        // Stops at the first scene that fails. Scene 0 is selected again in either case, so that
        // the next poll and the next row start from there.
        for (int scene = 0; scene < 4 && all; ++scene)
        {
            unit.selectScene (scene);
            all = holds();
        }

        unit.selectScene (0);
        return all;
    }

    // An item id carries the command in its low 16 bits and the argument above them. Masking finds
    // the first item of a command whatever its argument; a row that needs a certain argument, or
    // an item with id -1, brings its own pick.
    std::optional<juce::PopupMenu::Item> findItem (const Row& row)
    {
        for (int menu = 0; menu < countMenus(); ++menu)
            for (const auto& item : listItems (getMenu (menu)))
                if (row.pick != nullptr ? row.pick (item) : (item.itemID & 0xffff) == (int) row.id)
                    return item;

        return {};
    }

    /** Every command that any menu lists now, enabled or not. */
    std::set<int> listCommands()
    {
        std::set<int> ids;
        // A std::function, because the lambda calls itself for submenus. Ids of 0 or below are
        // left out, as they carry no command. The argument is masked off, so a command listed with
        // many arguments counts once.
        std::function<void (const juce::PopupMenu&)> visit = [&] (const juce::PopupMenu& menu)
        {
            for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
                if (const auto& item = it.getItem(); item.subMenu != nullptr)
                    visit (*item.subMenu);
                else if (item.itemID > 0)
                    ids.insert (item.itemID & 0xffff);
        };

        for (int menu = 0; menu < countMenus(); ++menu)
            visit (getMenu (menu));

        return ids;
    }

    // Takes one row from reset to result. The fatal checks stop the row, whereas a check that
    // never comes true is only recorded, so the rows after it still run.
    void run (const Row& row)
    {
        SCOPED_TRACE ("command " + std::to_string ((int) row.id));
        ASSERT_NO_FATAL_FAILURE (goHome());

        if (row.prepare != nullptr)
            ASSERT_NO_FATAL_FAILURE (row.prepare (*this));

        // Gathered after the preparation, because some commands may be listed only in the state
        // that it creates. The item is looked up after it for the same reason.
        offered.merge (listCommands());
        const auto item = findItem (row);
        ASSERT_TRUE (item.has_value()) << "No menu offers it now";
        ASSERT_NE (item->action, nullptr);

        device().addListener (this);
        // Reports from the preparation are dropped here. Otherwise a row that copies or settles
        // beforehand could find its ending among old entries.
        statuses.clear();
        const auto before = look();
        item->action();

        // The part above the low 16 bits, such as the preset number of a recent preset or the
        // effect of an inserted block. Most checks ignore it.
        const auto argument = item->itemID >> 16;
        EXPECT_TRUE (runUntil ([&] { return row.check (*this, before, argument); })) << item->text;

        // After the quit command the device that was listened to has gone with its editor, so
        // there is nothing to deregister from.
        if (! hasQuit)
            device().removeListener (this);

        ASSERT_TRUE (returnToMainView()) << item->text;
    }

    /** Takes the first button of a question, so that a command that asks first goes on. */
    bool agreeing()
    {
        // Returns true even when no question is open, so that it can stand in a chain of
        // conditions. A question that comes up late is answered at a later poll.
        prompts.pressAt (0);
        return true;
    }

    bool holds (int effect) const
    {
        const auto slots = unit.getStatus().slots;
        return std::ranges::find (slots, effect) != slots.end();
    }

    /** A text field has the focus, and starts with this text. */
    static bool isTyping (const juce::String& text)
    {
        // The cast gives null both when nothing has the focus and when something other than a text
        // field has it; either way the answer is false.
        const auto* field = dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent());
        return field != nullptr && field->getText().startsWith (text);
    }

    // For an export the file appears only once it has been written. For an import it exists from
    // the start, so this returns true even before the chooser opens, and the row needs a further
    // condition to wait for.
    bool answersFileChooser (const juce::File& file)
    {
        if (prompts.isChoosingFiles())
            prompts.pickFile (file);

        return file.existsAsFile();
    }

    bool unitPlaysOtherwise (const Before& before) const
    {
        return unit.getMemory().editBuffer != before.memory.editBuffer;
    }

    static bool windowShows (const juce::String& title)
    {
        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
            if (auto* shown = juce::TopLevelWindow::getTopLevelWindow (i);
                shown->getName() == title && shown->isVisible())
                return true;

        return false;
    }

    bool showsComponent (const juce::String& name)
    {
        // isShowing also asks for visible parents, so a component inside a hidden panel does not
        // count.
        auto* found = findDescendant (window(), name);
        return found != nullptr && found->isShowing();
    }

    /** The newest question since the command, if it has this title and does not tell of a failure. */
    bool answers (const Before& before, const juce::String& title) const
    {
        // The size is compared first, which also guarantees that back has an element to return.
        return prompts.asked.size() > before.asked && prompts.asked.back().title == title
               && ! prompts.asked.back().message.contains ("failed");
    }

    int countCabinetsNamed (const juce::String& name) const
    {
        // The names can be null, which counts as none, so a polled check goes on waiting instead
        // of failing.
        const auto names = context->effectManager.getCabNames();
        return names == nullptr ? 0 : (int) std::ranges::count (names->texts, name);
    }

    /** The page's first knob, changed from the keyboard as a user would. */
    void turnKnob()
    {
        auto* knob = findDescendant<KVSRotaryKnob> (panels().effectEditor, {});
        ASSERT_NE (knob, nullptr);
        knob->grabKeyboardFocus();
        pressKey (*knob, juce::KeyPress::upKey);
        pressKey (*knob, juce::KeyPress::upKey);
        ASSERT_TRUE (settle());
    }

    static constexpr int ampCommand = 65;

    // The fixed seed gives the same sequence of edits in each run, so a failure can be repeated.
    juce::Random random { 7 };
    std::vector<OperationStatus> statuses;
    // Filled by a row's preparation for its check, for state that lies further back than what look
    // records. gainThen below serves the same purpose.
    sim::MemorySnapshot remembered;
    float gainThen = 0.0f;
    Channels channels {};
    // Grows over all rows and is compared at the end with the commands that were performed.
    std::set<int> offered;
    // Shared by all rows, so that a file exported by one row can be imported by a later one.
    const TempFolder folder;
};

TEST_F (MenuCommands, EveryMenuCommandIsSeenToAct)
{
    using enum CommandId;
    using S = OperationStatus;
    using B = const Before&;
    using T = MenuCommands&;

    ASSERT_TRUE (connect());
    // Taken before any row can resize the window, as the size that the normalSize command has to
    // bring back.
    const auto normalBounds = window().getBounds();

    // Takes a pointer to a member of the panels and builds a check from it. The helpers below do
    // the same for titles, texts, statuses and effects, which keeps most rows to one line.
    const auto shows = [] (auto member) { return [member] (T t, B, int) { return (t.panels().*member).isVisible(); }; };
    const auto opens = [] (const char* title) { return [title] (T, B, int) { return windowShows (title); }; };
    const auto types = [] (const char* text) { return [text] (T, B, int) { return isTyping (text); }; };
    const auto ended = [] (S status) { return [status] (T t, B, int) { return t.hasEnded (status); }; };
    const auto edits = [] (T t) { t.edit(); };
    const auto edited = [] (uint16_t effect)
    { return [effect] (T t, B, int) { return t.panels().effectEditor.getEffectId() == effect; }; };
    const auto writes = [] (const char* name)
    { return [name] (T t, B, int) { return t.answersFileChooser (t.folder / name); }; };
    const auto writesText = [] (const char* name)
    {
        // The file may exist before its content is complete, so the text is read again at each
        // poll until the preset's name is in it.
        return [name] (T t, B, int) {
            return t.answersFileChooser (t.folder / name)
                   && (t.folder / name).loadFileAsString().contains ("Glass Porch");
        };
    };
    // The file must already be in the shared folder, so the row that writes it has to come earlier
    // in the table. The edit made beforehand means that the imported sound differs from what the
    // unit is playing.
    const auto chooses = [] (const char* name)
    {
        return [name] (T t, B b, int)
        { return t.answersFileChooser (t.folder / name) && t.agreeing() && t.unitPlaysOtherwise (b); };
    };
    const auto sceneRow = [] (CommandId id, S status, int source, std::array<bool, 4> bypassed)
    {
        // Bypasses the amp in the source scene and engages it in the other three, so the bypass
        // state alone shows where the source went. It ends in the source scene, because the
        // commands copy or swap the current one.
        const auto bypassedOnlyInSource = [source] (T t)
        {
            for (int scene = 0; scene < 4; ++scene)
            {
                t.unit.selectScene (scene);
                t.unit.setBypassed (amp, scene == source);
            }

            t.unit.selectScene (source);
            ASSERT_TRUE (t.settle());
        };

        const auto check = [status, bypassed] (T t, B, int)
        {
            // The counter starts at 0 for each poll and steps once per scene, in the order in
            // which inEveryScene visits them. A copy from scene 0 to scene 2 has to read true,
            // false, true, false. hasEnded is asked first, so that the scene is not switched while
            // the command is still at work.
            int scene = 0;
            return t.hasEnded (status)
                   && t.inEveryScene ([&] { return t.unit.isBypassed (amp) == bypassed[(size_t) scene++]; });
        };

        return Row { id, check, bypassedOnlyInSource };
    };
    const auto ampOn = [] (int channel)
    { return [channel] (T t, B, int) { return t.unit.getChannel (amp) == channel; }; };
    const auto sceneIs = [] (int scene) { return [scene] (T t, B, int) { return t.unit.getStatus().scene == scene; }; };

    // Scenes 1 and 2 are made to differ from the first, so that a command for all scenes has something to do.
    const auto ampDiffersInLaterScenes = [] (T t)
    {
        for (const auto scene : { 1, 2 })
        {
            t.unit.selectScene (scene);
            // Moves the amp on by one channel in scene 1 and by two in scene 2, wrapping after the
            // fourth: from channel 3 they go to 0 and 1.
            t.unit.setChannel (amp, (t.unit.getChannel (amp) + scene) % 4);
            t.unit.setBypassed (amp, ! t.unit.isBypassed (amp));
        }

        t.unit.selectScene (0);
        ASSERT_TRUE (t.settle());
    };
    // Waits for the command's own ending before it steps through the scenes, since those steps
    // would otherwise change the scene under it.
    const auto everyScene = [] (S status, std::function<bool (T)> holds) {
        return [status, holds] (T t, B, int)
        { return t.hasEnded (status) && t.inEveryScene ([&] { return holds (t); }); };
    };

    // Rows run from top to bottom, and what they save, export or store in the library stays for
    // the later ones. Exports stand before the imports that read their files, and blocks are saved
    // to the library before an entry is inserted or deleted.
    std::vector<Row> rows {
        // Preset
        { displayPresetList, shows (&MainPanels::pickerWindow) },
        { goToPreset, types ("A1") },
        { nextPreset, [] (T t, B b, int) { return t.unit.getStatus().preset == b.status.preset + 1; } },
        { previousPreset,
          [] (T t, B, int) { return t.unit.getStatus().preset == sim::SimulatedUnit::numPresets - 1; } },
        { loadRecentPreset,
          [] (T t, B, int preset) { return preset != 0 && t.unit.getStatus().preset == preset; },
          {},
          [] (auto& item) { return (item.itemID & 0xffff) == (int) loadRecentPreset && item.itemID >> 16 != 0; } },
        { savePreset,
          [] (T t, B b, int)
          { return ! t.unit.getStatus().edited && t.unit.getMemory().presets[0] != b.memory.presets[0]; },
          edits },
        { savePresetCopy, shows (&MainPanels::pickerWindow) },
        { renamePreset, types ("Glass Porch") },
        { revertPreset,
          [] (T t, B, int)
          {
              t.agreeing();
              // One copy of the memory serves both sides, so the edit buffer and the slot are
              // compared as they were at the same moment.
              const auto memory = t.unit.getMemory();
              return t.hasEnded (S::revertPresetEnded) && memory.editBuffer == memory.presets[0];
          },
          edits },
        { clearPreset, [] (T t, B, int) { return t.agreeing() && t.unit.getStatus().slots == std::array<int, 4> {}; } },

        // Preset > Scenes
        { selectScene1 + 1, sceneIs (1) },
        { selectScene1 + 2, sceneIs (2) },
        { selectScene1 + 3, sceneIs (3) },
        { selectScene1, sceneIs (0),
          [] (T t)
          {
              // Every row begins in scene 0, where selecting the first scene would change nothing
              // that can be seen.
              t.unit.selectScene (2);
              ASSERT_TRUE (t.settle());
          } },
        { renameScene, types ("Clean") },
        { bypassAllBlocks, [] (T t, B b, int)
          { return std::ranges::all_of (b.status.slots, [&] (int e) { return e == 0 || t.unit.isBypassed (e); }); } },
        // The amp is bypassed only in the scene that is copied or swapped.
        sceneRow (copyToScene1, S::copySceneEnded, 1, { true, true, false, false }),
        sceneRow (copyToScene1 + 1, S::copySceneEnded, 0, { true, true, false, false }),
        sceneRow (copyToScene1 + 2, S::copySceneEnded, 0, { true, false, true, false }),
        sceneRow (copyToScene1 + 3, S::copySceneEnded, 0, { true, false, false, true }),
        sceneRow (copySceneToAll, S::copySceneEnded, 2, { true, true, true, true }),
        sceneRow (copySceneToEnd, S::copySceneEnded, 1, { false, true, true, true }),
        sceneRow (swapWithScene1, S::swapScenesEnded, 1, { true, false, false, false }),
        sceneRow (swapWithScene1 + 1, S::swapScenesEnded, 0, { false, true, false, false }),
        sceneRow (swapWithScene1 + 2, S::swapScenesEnded, 0, { false, false, true, false }),
        sceneRow (swapWithScene1 + 3, S::swapScenesEnded, 0, { false, false, false, true }),
        { manageScenes, shows (&MainPanels::sceneManager) },
        { sceneMidi, edited (EffectId::patchControl) },

        // Preset: files
        { exportPreset, writes ("exported.syx") },
        { saveAsTemplate, writes ("template.syx") },
        { importPreset, chooses ("exported.syx"), edits },
        { newFromTemplate, chooses ("template.syx"), edits },
        { saveSnapshot, [] (T, B b, int) { return countFilesBelow ("*.syx") > b.syx; } },
        { loadSnapshot, [] (T t, B b, int) { return t.agreeing() && t.unitPlaysOtherwise (b); }, edits },

        // Block
        { undo, [] (T t, B, int) { return t.unit.getMemory().editBuffer == t.remembered.editBuffer; },
          [] (T t)
          {
              // The state before the knob is turned. What look records comes after the turn and
              // would not show whether undo went back.
              t.remembered = t.unit.getMemory();
              t.turnKnob();
          } },
        { redo, [] (T t, B, int) { return t.unit.getMemory().editBuffer != t.remembered.editBuffer; },
          [] (T t)
          {
              // Leaves a change made and undone, so the unit plays the remembered sound again and
              // redo has to move it away from that.
              t.remembered = t.unit.getMemory();
              t.turnKnob();
              ASSERT_TRUE (t.perform (CommandId::undo));
              ASSERT_TRUE (t.settle());
          } },
        { cutBlock,
          [] (T t, B b, int) {
              return t.unit.getStatus().slots != b.status.slots
                     && t.device().getBlockClipboard().effectType == BlockType::amp;
          } },
        { copyBlock, [] (T t, B, int)
          { return t.hasEnded (S::blockCopyEnded) && t.device().getBlockClipboard().effectType == BlockType::amp; } },
        { pasteBlock,
          [] (T t, B, int) { return t.hasEnded (S::blockPasteEnded) && t.unit.getParameter (amp, gain) == t.gainThen; },
          [] (T t)
          {
              // The copy is made with the old gain and the edit then changes it, so the old value
              // can return only through the paste.
              t.gainThen = t.unit.getParameter (amp, gain);
              t.act (CommandId::copyBlock);
              t.edit();
          } },
        { deleteBlock, [] (T t, B, int) { return ! t.holds (amp); } },
        { insertBlock,
          [] (T t, B, int effect) { return t.agreeing() && effect == EffectId::chorus1 && t.holds (effect); },
          {},
          [] (auto& item) { return item.itemID == (int) insertBlock + (EffectId::chorus1 << 16); } },
        { saveAllBlocksToLibrary, [] (T, B b, int) { return countFilesBelow ("*.blk") > b.blk; } },
        { libraryRefresh, ended (S::libraryLoadEnded) },
        // An entry's item finds or makes a block for it before it performs the command.
        { insertLibraryEntry, [] (T t, B b, int) { return t.unitPlaysOtherwise (b); }, edits,
          [] (auto& item) { return item.itemID == -1 && item.text.startsWith ("Glass Porch"); } },
        { librarySave,
          [] (T t, B b, int)
          {
              // If the command opens the dialog, a name is entered and confirmed at the poll that
              // finds it. If it saves without asking, only the comparison below counts, and that
              // sees changed content under an old name too.
              if (t.panels().blockLibrarySaveDlg.isVisible())
              {
                  auto* name = findDescendant<juce::TextEditor> (t.panels().blockLibrarySaveDlg, "editBox");
                  name->setText ("Menu Amp");
                  click (*findDescendant (t.panels().blockLibrarySaveDlg, "btnSave"));
              }

              return readLibrary() != b.library;
          },
          edits },
        { librarySaveAs, shows (&MainPanels::blockLibrarySaveDlg) },
        { libraryRename, shows (&MainPanels::blockLibrarySaveDlg) },
        { libraryDelete, [] (T t, B b, int) { return t.agreeing() && countFilesBelow ("*.blk") < b.blk; } },
        { libraryShowFolder, [] (T t, B b, int) { return t.launcher.files.size() > b.files; } },
        { toggleBypass, [] (T t, B, int) { return t.unit.isBypassed (amp); } },
        { bypassBlock, everyScene (S::bypassEnded, [] (T t) { return t.unit.isBypassed (amp); }),
          ampDiffersInLaterScenes },
        { engageBlock, everyScene (S::bypassEnded, [] (T t) { return ! t.unit.isBypassed (amp); }),
          ampDiffersInLaterScenes },
        { nextChannel, ampOn (1) },
        { previousPage,
          [] (T t, B b, int) { return t.panels().effectEditor.getStandardEditor().getCurrentPage() != b.page; } },
        { nextPage,
          [] (T t, B b, int) { return t.panels().effectEditor.getStandardEditor().getCurrentPage() != b.page; } },
        { showExpertEdit, shows (&MainPanels::expertEditor) },
        { quickBuild, shows (&MainPanels::quickBuild) },
        { mixRouting,
          [] (T t, B, int) { return t.panels().effectEditor.getMixPage() == EffectEditorContent::MixPage::mix; } },
        { routingOptions,
          [] (T t, B, int) { return t.panels().effectEditor.getMixPage() == EffectEditorContent::MixPage::routing; } },
        { controllers, edited (EffectId::controllers) },
        { focusGrid,
          [] (T t, B, int)
          {
              auto* focused = juce::Component::getCurrentlyFocusedComponent();
              return focused != nullptr && t.panels().gridUnit.isParentOf (focused);
          } },

        // Tools
        { tuner, [] (T t, B, int) { return t.panels().tuner.isVisible() && t.unit.getStatus().tunerOn; } },
        { presetLeveling, shows (&MainPanels::levelingWindow) },
        { managePresets,
          [] (T t, B, int)
          {
              auto* list = findDescendant<DeviceMemoryList> (t.panels().manageDialog, {});
              // The search is repeated at each poll, so names that reach the list after the dialog
              // has opened are still found.
              list->applySearch ("Glass Porch", false);
              return t.panels().manageDialog.isVisible() && list->getNumMatches() > 0;
          } },
        { manageCabs,
          [] (T t, B, int)
          {
              auto* list = findDescendant<DeviceMemoryList> (t.panels().manageDialog, {});
              list->applySearch (t.unit.getCabinetName (0), false);
              return t.panels().manageDialog.isVisible() && list->getNumMatches() > 0;
          } },
        { vornChange, shows (&MainPanels::sharingWindow) },
        { exportPresetNames, writesText ("names.txt") },
        { exportPresetAndSceneNames, writesText ("scenes.txt") },
        { korvaneBot, opens ("Korvane-Bot") },

        // Settings
        { preferences, [] (T t, B, int) { return t.showsComponent ("PreferencesDialog"); } },
        { setup, edited (EffectId::global) },
        { showAvailableDevices, shows (&MainPanels::deviceEnumerator) },
        { pauseCommunications,
          [] (T t, B, int) { return t.panels().pausedComm.isVisible() && t.content().getConnection().isPaused(); } },
        { refreshPresetNames, [] (T t, B, int) { return t.device().getPresetNames()[40] == "Glass Porch"; },
          [] (T t) { t.unit.setPresetImage (40, t.unit.getPresetImage (0)); } },
        { refreshCabinetNames,
          [] (T t, B, int)
          { return t.hasEnded (S::refreshCabinetNamesEnded) && t.countCabinetsNamed (t.unit.getCabinetName (0)) == 2; },
          [] (T t) { t.unit.setCabinetImage (100, t.unit.getCabinetImage (0)); } },
        { refreshDefinitions, ended (S::queryAllParamDefinitionsEnded) },
        { fullScreen, [] (T t, B b, int) { return t.window().getBounds() != b.bounds; } },
        { CommandId::normalSize,
          [normalBounds] (T t, B, int)
          {
              const auto now = t.window().getBounds();
              // Only the size is compared; the window may come back at another position.
              return now.getWidth() == normalBounds.getWidth() && now.getHeight() == normalBounds.getHeight();
          },
          [] (T t) { t.perform (CommandId::fullScreen); } },

        // Help
        { help,
          [] (T t, B b, int) {
              // The earlier count is the index of the first address opened since the command: with
              // 2 before, there must be at least 3 now, and index 2 is read. The size is tested
              // first, so the index is in range.
              return t.launcher.addresses.size() > b.addresses && t.launcher.addresses[b.addresses].endsWith ("/help");
          } },
        { checkForEditorUpdates,
          [] (T t, B b, int) { return windowShows ("Software Update") || t.answers (b, "Software Update"); } },
        { checkForFirmwareUpdates, [] (T t, B b, int) { return t.answers (b, "Firmware Update"); } },
        { about, opens ("About QB7-Edit") },
    };

    // Block > Channel, for the amp with its cabinet, and for each of them alone.
    const auto identity = std::array { 0, 1, 2, 3 };

    // The same set of rows is built three times. The two flags tell the checks which halves may
    // change, so a command for the amp alone fails if it touches the cabinet.
    for (const auto [scope, ampHalf, cabHalf] : { std::tuple (ChannelScope::wholeBlock, true, true),
                                                  { ChannelScope::ampOnly, true, false },
                                                  { ChannelScope::cabOnly, false, true } })
    {
        const auto& ids = ChannelCommandIds::of (scope);
        const auto differ = [] (T t) { t.makeChannelsDiffer(); };
        // Everything is captured by value, because the rows run only after this loop has ended and
        // its variables are gone.
        const auto moves = [=] (std::array<int, 4> sources)
        { return [=] (T t, B, int) { return t.channelsAre (sources, ampHalf, cabHalf); }; };
        const auto resets = [=] (std::vector<int> channels)
        {
            return [=] (T t, B, int)
            { return t.hasEnded (S::resetChannelsEnded) && t.channelsReset (channels, ampHalf, cabHalf); };
        };

        // Only channel 0 is due to change, as makeChannelsDiffer leaves the amp on it.
        rows.push_back ({ ids.resetCurrent, resets ({ 0 }), differ });
        rows.push_back ({ ids.resetAll, resets ({ 0, 1, 2, 3 }), differ });
        rows.push_back ({ ids.copyToClipboard, [=] (T t, B, int)
                          {
                              // The clipboard is marked as an amp whenever the amp is in scope,
                              // with or without its cabinet, and as a cabinet only when that is
                              // copied alone.
                              const auto copied = t.device().getChannelClipboard().entry;
                              return t.hasEnded (S::channelCopyEnded)
                                     && copied.effectType == (ampHalf ? BlockType::amp : BlockType::cab);
                          } });
        // Copies channel 1 and pastes on channel 0, so channel 0 takes the values of channel 1 and
        // the other three stay as they were.
        rows.push_back ({ ids.paste, moves ({ 1, 1, 2, 3 }),
                          [ids] (T t)
                          {
                              t.makeChannelsDiffer();
                              t.unit.setChannel (amp, 1);
                              ASSERT_TRUE (t.settle());
                              t.act (ids.copyToClipboard);
                              t.unit.setChannel (amp, 0);
                              ASSERT_TRUE (t.settle());
                          } });

        // Each source gives one copy to all channels, then a copy and a swap for each of the other
        // three: 7 rows, so 28 for each scope.
        for (int source = 0; source < 4; ++source)
        {
            rows.push_back ({ ids.getCopyId (source, ChannelCommandIds::allChannels),
                              moves ({ source, source, source, source }), differ });

            for (int target = 0; target < 4; ++target)
            {
                if (target == source)
                    continue;

                auto copied = identity, swapped = identity;
                // For source 2 and target 0, the copy expects 2, 1, 2, 3 and the swap expects 2,
                // 1, 0, 3.
                copied[(size_t) target] = source;
                std::swap (swapped[(size_t) source], swapped[(size_t) target]);

                rows.push_back ({ ids.getCopyId (source, target), moves (copied), differ });
                rows.push_back ({ ids.getSwapId (source, target), moves (swapped), differ });
            }
        }
    }

    for (int channel = 0; channel < 4; ++channel)
    {
        rows.push_back ({ selectChannelA + channel, ampOn (channel),
                          [channel] (T t)
                          {
                              // Starts on the following channel, with 3 wrapping to 0, so that the
                              // command always has a change to make.
                              t.unit.setChannel (amp, (channel + 1) % 4);
                              ASSERT_TRUE (t.settle());
                          } });
        rows.push_back (
            { setAllScenesToA + channel,
              everyScene (S::setChannelEnded, [channel] (T t) { return t.unit.getChannel (amp) == channel; }),
              ampDiffersInLaterScenes });
    }

    for (const auto [id, channels] : { std::pair (ampSoftResetChannel, 1), { ampSoftResetAll, 4 } })
        rows.push_back ({ id, [channels] (T t, B b, int) {
                             // An exact count: one message for the current channel, four for all
                             // of them. While only some have arrived, the check goes on polling.
                             return t.unit.countParameterMessages (amp, -1, ampCommand) == b.ampCommands + channels;
                         } });

    // It goes last, as it starts the editor afresh.
    rows.push_back ({ quit, [] (T t, B, int) { return t.hasQuit; } });

    std::set<int> performed;

    for (const auto& row : rows)
    {
        // A fatal failure ends the whole table here, since the rows after it could not rely on the
        // state it leaves.
        ASSERT_NO_FATAL_FAILURE (run (row));
        performed.insert ((int) row.id);
    }

    std::vector<int> missed;
    // set_difference needs both ranges sorted, which std::set provides. With 3, 5 and 8 offered
    // and 3 and 8 performed, 5 is left over, so a command newly added to a menu fails here until
    // it gets a row.
    std::ranges::set_difference (offered, performed, std::back_inserter (missed));
    EXPECT_TRUE (missed.empty()) << "Offered but never performed: " << ::testing::PrintToString (missed);
    RecordProperty ("commands", (int) performed.size());
}

} // namespace qb7::test
