/*
 * Drives a manage session against a simulated unit and checks that staged changes to preset and
 * cab slots reach the unit whole, or are reported as not written. A typical test stages operations
 * on the session, lets the rig settle, saves, and compares the unit's memory with a copy taken
 * beforehand. Faults come mostly from interceptors, which see the messages the unit receives and
 * may put a refusal or silence in place of the normal answer. An interceptor stays until it is
 * replaced, so a test that goes on to a good save removes it first. Questions and alerts collect
 * in the rig's prompts, which a test answers by button name and empties where an old text could
 * satisfy a later check.
 */
#include "ManagerRig.h"

#include "device/link/QB7ComponentComm.h"
#include "formats/CabDump.h"
#include "formats/DumpFrames.h"
#include "formats/PresetTranslator.h"
#include "skin/BuiltInSkins.h"

namespace qb7::test
{

namespace
{
using Drop = ManageSession::Drop;
// An interceptor that returns this makes the unit refuse the message, which the session explains
// with refusedReplyExplanation. It differs from noAnswer, after which only a time-out ends the
// wait.
constexpr int refusal = 5;

// Matches the message that commits a sound to a preset slot. Its data is the slot counted from
// zero, so an interceptor can single out one store of a save: 0 is A1, 1 is A2 and 4 is B1.
bool isStore (const sim::ReceivedMessage& message) { return message.action == (int) ParamAction::storePreset; }

/** Swaps A1 and A2 and saves; the unit goes quiet at the second store and is unplugged, so the save stays half done. */
void unplugDuringASwapSave (SessionRig& rig)
{
    // Shared, since the unit keeps the interceptor after this returns.
    const auto stuck = std::make_shared<std::atomic<bool>> (false);

    // The save of this swap stores slot 0 first and slot 1 second, which the interceptor below
    // relies on.
    rig.session.drop (Drop::swap, { 0 }, 1);
    rig.unit.setInterceptor (
        [stuck] (auto& m)
        {
            *stuck = *stuck || (isStore (m) && m.dataAsInt() == 1);
            // The flag latches: the store to slot 0 is answered, the store to slot 1 and all that
            // follows it are not. A1 then holds A2's old sound, while A1's own old sound is
            // certain to exist only in the session.
            return *stuck ? std::optional (sim::SimulatedUnit::noAnswer) : std::nullopt;
        });
    rig.beginSave();
    // tickUntil leaves the clock standing, so no time-out can end the save before the unplug;
    // runUntil below moves the clock on and lets the pending request fail.
    ASSERT_TRUE (rig.tickUntil ([&] { return stuck->load(); }));
    rig.unit.unplug();
    ASSERT_TRUE (rig.runUntil ([&] { return ! rig.hub.isConnected() && ! rig.session.isWorking(); }));
    // The session hears of the loss only once the hub has disconnected and the work has ended, so
    // it deals with a save that has already failed and not with one under way.
    rig.session.deviceLost();
}

// Gathers the sounds of slots 0 to 5 without regard to their places. A multiset also counts
// duplicates, so two results are equal only if the same sounds are there equally often; a sound
// that was overwritten by a second copy of another shows up as a difference.
std::multiset<Bytes> firstPresets (const sim::SimulatedUnit& unit)
{
    // Held in one local so that both iterators below belong to the same container. The unit must
    // have at least six presets.
    const auto presets = unit.getMemory().presets;
    return { presets.begin(), presets.begin() + 6 };
}

// Reads the preset name back out of an exported file. A file that cannot be loaded is passed on as
// empty bytes, and a dump that the translator rejects gives "unreadable", so a bad export fails
// the caller's name comparison with a readable message.
juce::String nameInFile (const juce::File& file)
{
    PresetTranslator translator;
    return translator.loadSysexDump (loadFile (file).value_or (Bytes()), ModelByte::qb7) ? translator.getPresetName()
                                                                                         : "unreadable";
}
} // namespace

// Chains a swap, a move, a cut, a paste and a rename whose results depend on one another, and
// checks that the unit's presets stay as they were until the save and that each slot then gets the
// sound it had staged.
TEST (ManageSession, StagesEverythingUntilSave)
{
    SessionRig rig;
    const auto before = rig.unit.getMemory().presets;

    rig.session.drop (Drop::swap, { 0 }, 1);
    rig.settle();
    // The move overlaps itself: slots 4 and 5 go to 5 and 6. Slot 5 has to be read before slot 4's
    // sound takes its place, slot 6 loses its old sound and slot 4 ends up empty.
    rig.session.drop (Drop::move, { 4, 5 }, 5);
    rig.settle();
    // False cuts and true copies. A cut stages the source as empty, which is why slot 8 is among
    // the changed slots below.
    rig.session.cutOrCopy ({ 8 }, false);
    rig.settle();
    // One cut sound is pasted over two selected slots and fills both, which asks for confirmation
    // first.
    rig.session.paste ({ 40, 41 });
    ASSERT_TRUE (rig.prompts.press ("OK"));
    rig.session.rename (41, "Twin");
    rig.settle();

    EXPECT_EQ (rig.slots.getChangedSlots(), (SlotIndexes { 0, 1, 4, 5, 6, 8, 40, 41 }));
    EXPECT_TRUE (rig.unit.getMemory().presets == before);

    rig.save();
    const auto after = rig.unit.getMemory().presets;

    // Each pair is a target and the slot whose earlier sound it must now hold. Slots 2 and 7 are
    // neighbours that no operation touched. Slots 4 and 8 end up empty and the rename alters slot
    // 41, so those three are checked by name below.
    for (const auto& [to, from] : { std::pair (0u, 1u), { 1, 0 }, { 2, 2 }, { 5, 4 }, { 6, 5 }, { 7, 7 }, { 40, 8 } })
        EXPECT_TRUE (after[to] == before[from]) << to;

    EXPECT_EQ (rig.unit.getPresetName (4), "<EMPTY>");
    EXPECT_EQ (rig.unit.getPresetName (8), "<EMPTY>");
    EXPECT_EQ (rig.unit.getPresetName (41), "Twin");
    // The name list that the device keeps on this side has to follow the save as well: Glass Porch
    // starts in slot 0 and the swap takes it to slot 1.
    EXPECT_EQ (rig.device.getPresetNames()[1], "Glass Porch");
    EXPECT_FALSE (rig.slots.hasChanges());
    EXPECT_TRUE (rig.slots[41].written);
}

// Runs each operation once without faults to learn its messages and its result, then repeats it
// once for each of those messages with just that one refused. Whichever fails, the unit has to
// arrive at the same result after at most one more attempt at the staging and one more save, with
// nothing left staged.
TEST (ManageSession, LosesNoPresetWhicheverRequestFails)
{
    const std::function<void (ManageSession&)> operations[] {
        [] (auto& session) {
            session.drop (Drop::move, { 0, 1 }, 1);
        },
        [] (auto& session) { session.drop (Drop::swap, { 0 }, 1); },
        [] (auto& session) {
            session.sortByName ({ 0, 1, 2, 3 });
        },
    };

    for (const auto& operation : operations)
    {
        SessionRig rig;
        const auto original = rig.unit.getMemory().presets;
        // Emptied here so that the recorded requests are those of the operation and its save
        // alone, and the index of the failing one counts from the first of them.
        rig.unit.clearMessages();
        operation (rig.session);
        rig.save();

        const auto wanted = rig.unit.getMemory().presets;
        const auto requests = rig.unit.getMessages();
        // An operation that changed nothing would let the rounds below pass without testing
        // anything.
        ASSERT_FALSE (wanted == original);

        for (size_t failing = 0; failing < requests.size(); ++failing)
        {
            SCOPED_TRACE (failing);

            // Slots 0 to 5 cover all that the operations touch, since the move reaches slot 2 and
            // the sort slot 3. The image is put straight into the unit's memory, so the device's
            // name list has to be brought into line by hand.
            for (int preset = 0; preset < 6; ++preset)
            {
                rig.unit.setPresetImage (preset, original[(size_t) preset]);
                rig.device.setPresetName (preset, rig.unit.getPresetName (preset));
            }

            // Going to the other tab and back reopens the presets, so the round starts from the
            // restored names and not from the slots of the round before.
            rig.session.open (ManageTab::cabs);
            rig.session.open (ManageTab::presets);
            rig.prompts.asked.clear();
            // The count lives inside the lambda and starts at zero in each round. With failing at
            // 2, the third message is refused and all later ones pass, so a repeated attempt meets
            // no further fault.
            rig.unit.setInterceptor ([failing, seen = size_t()] (auto&) mutable
                                     { return seen++ == failing ? std::optional (refusal) : std::nullopt; });

            operation (rig.session);

            // A refused dump never comes, so only its time-out ends the wait.
            if (requests[failing].function == (int) SysExFunction::presetDumpRequest)
            {
                ASSERT_TRUE (rig.runUntil ([&] { return ! rig.session.isWorking(); }));
            }

            rig.settle();

            // With nothing staged, the refusal struck while the operation was still reading its
            // sounds. That must leave the unit untouched, and since the refusal is now spent, the
            // same operation can simply be run again.
            if (! rig.slots.hasChanges())
            {
                EXPECT_TRUE (rig.prompts.wasShown ("Unable to read") && rig.prompts.press ("OK"));
                EXPECT_TRUE (rig.unit.getMemory().presets == original);
                operation (rig.session);
            }

            // The save reads first what it would replace, and a refused dump of that ends only at its time-out too.
            rig.beginSave();
            ASSERT_TRUE (rig.runUntil ([&] { return ! rig.session.isWorking(); }));
            rig.settle();

            // A failed read of what the save would replace stops it before it writes anything.
            if (rig.slots.hasChanges())
            {
                EXPECT_TRUE (
                    (rig.prompts.wasShown ("could not be completed") || rig.prompts.wasShown ("was not started"))
                    && rig.prompts.press ("OK"));
                rig.save();
            }

            ASSERT_TRUE (rig.unit.getMemory().presets == wanted);
            ASSERT_FALSE (rig.slots.hasChanges());
        }
    }
}

// Moving slot 0 to slot 50 takes two writes: the sound into 50 and the clearing of 0. If the
// clearing went first, or went ahead after the store to 50 was refused, the unit would hold the
// sound nowhere.
TEST (ManageSession, WritesAMovedPresetBeforeItClearsTheOldPlace)
{
    SessionRig rig;
    const auto before = firstPresets (rig.unit);
    rig.session.drop (Drop::move, { 0 }, 50);
    rig.unit.setInterceptor ([] (auto& m)
                             { return isStore (m) && m.dataAsInt() == 50 ? std::optional (refusal) : std::nullopt; });
    rig.save();

    // Slot 50 lies outside the six slots compared, so equality means that slot 0 still has its
    // sound.
    EXPECT_TRUE (firstPresets (rig.unit) == before);
    EXPECT_EQ (rig.slots.getChangedSlots(), (SlotIndexes { 0, 50 }));

    // Reverting drops the staged sound from the list, and slot 50 shows again what the unit has
    // there, which is empty because its store was refused.
    rig.session.revertAll();
    rig.prompts.press ("OK");
    EXPECT_EQ (rig.slots[50].name, "<EMPTY>");
}

// After the broken save the session holds the only certain copy of A1's old sound, so it must stay
// open and editable through the unplug, ask before it closes, and be able to finish the swap once
// the unit is back.
TEST (ManageSession, KeepsAHalfSavedSwapWhileUnpluggedAndFinishesItLater)
{
    SessionRig rig;
    const auto before = rig.unit.getMemory().presets;
    ASSERT_NO_FATAL_FAILURE (unplugDuringASwapSave (rig));

    EXPECT_TRUE (rig.prompts.wasShown ("preset A1 has been overwritten, and A2 may have been")
                 && rig.prompts.press ("OK"));
    rig.session.requestClose ({});
    EXPECT_TRUE (rig.prompts.press ("Cancel"));
    ASSERT_TRUE (rig.session.canEdit());

    // The old interceptor has latched on silence, so a unit plugged in again would still answer
    // nothing with it in place.
    rig.unit.setInterceptor (nullptr);
    rig.unit.replug();
    ASSERT_TRUE (rig.runUntil ([&] { return rig.device.isConnected(); }));
    rig.save();

    // Both slots are compared with the images from before the first attempt. Slot 1 must get what
    // slot 0 held then, although the unit's slot 0 was overwritten long before the second save.
    EXPECT_TRUE (rig.unit.getPresetImage (1) == before[0] && rig.unit.getPresetImage (0) == before[1]);
}

TEST (ManageSession, AnUnplugAsksBeforeItDropsStagedChangesAndTheyCanBeSavedOnceTheUnitIsBack)
{
    SessionRig rig;
    const auto before = rig.unit.getMemory().presets;
    // A failed ASSERT returns only from the lambda, so the callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the whole test as well.
    const auto stageAndUnplug = [&]
    {
        rig.session.drop (Drop::swap, { 0 }, 1);
        rig.settle();
        rig.unit.unplug();
        ASSERT_TRUE (rig.runUntil ([&] { return ! rig.hub.isConnected(); }));
        rig.prompts.asked.clear();
        rig.session.deviceLost();
    };

    ASSERT_NO_FATAL_FAILURE (stageAndUnplug());
    EXPECT_TRUE (rig.session.isOpen());
    // The list gives the staged contents and not the unit's: Glass Porch is still in A1 on the
    // unit, but the staged swap already shows it in A2.
    EXPECT_TRUE (rig.prompts.wasShown ("have not been saved:\n\nA1  Brimstone Stack\nA2  Glass Porch"));
    ASSERT_TRUE (rig.prompts.press ("Cancel"));

    // Closing while the unit is away asks too.
    rig.session.requestClose ({});
    ASSERT_TRUE (rig.prompts.press ("Cancel"));
    EXPECT_EQ (rig.slots.getChangedSlots(), (SlotIndexes { 0, 1 }));

    rig.unit.replug();
    ASSERT_TRUE (rig.runUntil ([&] { return rig.session.canSave(); }));
    rig.save();
    EXPECT_TRUE (rig.unit.getPresetImage (0) == before[1] && rig.unit.getPresetImage (1) == before[0]);

    // The second round takes the other answer: OK accepts the loss, and the session closes.
    ASSERT_NO_FATAL_FAILURE (stageAndUnplug());
    ASSERT_TRUE (rig.prompts.press ("OK"));
    EXPECT_FALSE (rig.session.isOpen());
}

// Slot 1 holds a staged sound that the unit may no longer have. Each action that would discard or
// overwrite it has to warn of that in particular, and Cancel has to leave it staged.
TEST (ManageSession, WarnsOfTheOnlyCopyWhicheverWayAHalfSavedSwapWouldBeDropped)
{
    SessionRig rig;
    ASSERT_NO_FATAL_FAILURE (unplugDuringASwapSave (rig));
    ASSERT_TRUE (rig.prompts.press ("OK"));

    rig.prompts.asked.clear();
    rig.session.saveChanges();
    EXPECT_FALSE (rig.session.canSave() || rig.session.isWorking() || rig.prompts.isShowing())
        << "there is no unit to save to";

    // The order matters. The first three entries run while the unit is still away; from "refresh"
    // on they need a unit that answers, and the loop plugs it in again when it gets there.
    const std::pair<const char*, std::function<void()>> drops[] {
        { "Revert All", [&] { rig.session.revertAll(); } },
        { "tab", [&] { rig.session.open (ManageTab::cabs); } },
        { "close", [&] { rig.session.requestClose ({}); } },
        { "refresh", [&] { rig.session.refreshNames(); } },
        { "clear", [&] { rig.session.clear ({ 1 }); } },
        { "paste", [&] { rig.session.paste ({ 1 }); } },
        { "copy by dragging", [&] { rig.session.drop (Drop::copy, { 5 }, 1); } },
        { "import",
          [&] { rig.session.importFiles ({ rig.write ("a.syx", rig.unit.getPresetDump (6)).getFullPathName() }, 1); } },
    };

    for (const auto& [name, dropStaged] : drops)
    {
        // Reached once, after which the unit stays connected for the remaining entries. The copy
        // of slot 5 gives "paste" something to put over slot 1.
        if (juce::String (name) == "refresh")
        {
            rig.unit.setInterceptor (nullptr);
            rig.unit.replug();
            ASSERT_TRUE (rig.runUntil ([&] { return rig.device.isDeviceReady() && ! rig.device.isBusy(); }));
            rig.session.cutOrCopy ({ 5 }, true);
            rig.settle();
        }

        rig.prompts.asked.clear();
        dropStaged();
        EXPECT_TRUE (rig.prompts.wasShown ("only copy of a sound")) << name;
        EXPECT_TRUE (rig.prompts.press ("Cancel")) << name;
        // Only slot 1 is still staged, because the store to slot 0 was answered before the unit
        // went quiet.
        EXPECT_EQ (rig.slots.getChangedSlots(), (SlotIndexes { 1 })) << name;
    }

    EXPECT_TRUE (rig.session.canSave());
}

// A save uses the edit buffer to write presets and so displaces the sound that was playing. Each
// case gives the slot selected at the start, an operation, and the slot that must be selected at
// the end: a swap or a move takes the selection along, while a copy or a replacement leaves it
// where it was.
TEST (ManageSession, EndsASaveOnTheSoundThatWasPlayingWhereverItNowIs)
{
    const std::tuple<const char*, int, std::function<void (SessionRig&)>, int> cases[] {
        { "A2 stays while A3 and A4 swap", 1, [] (SessionRig& rig) { rig.session.drop (Drop::swap, { 2 }, 3); }, 1 },
        { "B3 stays while B1 and B2 swap", 10, [] (SessionRig& rig) { rig.session.drop (Drop::swap, { 8 }, 9); }, 10 },
        { "A1 follows its swap with A2", 0, [] (SessionRig& rig) { rig.session.drop (Drop::swap, { 0 }, 1); }, 1 },
        { "A1 follows its move to A6", 0, [] (SessionRig& rig) { rig.session.drop (Drop::move, { 0 }, 5); }, 5 },
        { "A1 stays when only copied", 0, [] (SessionRig& rig) { rig.session.drop (Drop::copy, { 0 }, 5); }, 0 },
        { "A2 stays when another sound replaces it", 1, [] (SessionRig& rig) { rig.session.clear ({ 1 }); }, 1 },
        { "A2 stays while B1 has its amp reset", 1, [] (SessionRig& rig) { rig.session.resetAmpBlocks ({ 4 }); }, 1 },
    };

    for (const auto& [story, current, operation, expected] : cases)
    {
        SessionRig rig;
        rig.unit.selectPreset (current);
        operation (rig);
        rig.settle();

        // An amp reset writes to the unit by itself instead of staging, so that case has nothing
        // to save.
        if (rig.slots.hasChanges())
            rig.save();

        rig.settle();
        EXPECT_EQ (rig.unit.getStatus().preset, expected) << story;
        // The right preset number could still go with a leftover sound from the save, so the edit
        // buffer is compared too.
        EXPECT_TRUE (rig.unit.getMemory().editBuffer == rig.unit.getPresetImage (expected)) << story;
    }
}

// The unit falls silent at the second store, so the sound of slot 2 cannot be loaded again right
// after the save. The session has to say so in one alert, remember the slot, and load it when it
// closes.
TEST (ManageSession, ASaveThatFailsSaysSoOnceAndGoesBackToTheSoundPlayingWhenItCloses)
{
    SessionRig rig;
    rig.unit.selectPreset (2);
    rig.session.drop (Drop::swap, { 0 }, 1);
    rig.settle();

    const auto silent = std::make_shared<std::atomic<bool>> (false);
    rig.unit.setInterceptor (
        [silent] (auto& m)
        {
            *silent = *silent || (isStore (m) && m.dataAsInt() == 1);
            return *silent ? std::optional (sim::SimulatedUnit::noAnswer) : std::nullopt;
        });
    rig.beginSave();
    rig.prompts.asked.clear();
    ASSERT_TRUE (rig.runUntil ([&] { return ! rig.session.isWorking() && ! rig.device.isBusy(); }));
    // Lets another 30 seconds pass with no work under way, so that a second alert raised by a late
    // time-out would show in the count below.
    ASSERT_TRUE (rig.runUntil ([&, end = rig.clock.nowMs() + 30000] { return rig.clock.nowMs() >= end; }));

    ASSERT_EQ (rig.prompts.asked.size(), 1u) << rig.prompts.asked.back().message;
    EXPECT_TRUE (rig.prompts.wasShown ("The save could not be completed"));
    EXPECT_TRUE (rig.prompts.wasShown ("\n\nThe QB7's edit buffer no longer holds the sound that was playing. It is "
                                       "loaded again from A3 when Manage Presets closes.\n\n"))
        << rig.prompts.asked.back().message;
    EXPECT_TRUE (rig.prompts.press ("OK"));
    EXPECT_NE (rig.unit.getStatus().preset, 2);

    rig.unit.setInterceptor (nullptr);
    // Part of the swap is still staged, so closing asks first. Once that is confirmed, the unit
    // answers again and the close can load slot 2.
    rig.session.requestClose ({});
    ASSERT_TRUE (rig.prompts.press ("OK"));
    rig.settle();
    EXPECT_EQ (rig.unit.getStatus().preset, 2);
    EXPECT_FALSE (rig.prompts.isShowing());
}

TEST (ManageSession, ASaveTheUnitNeverAnswersSaysThatTheEditBufferMayHaveChanged)
{
    SessionRig rig;
    rig.session.drop (Drop::swap, { 0 }, 1);
    rig.settle();
    // Set only after the swap has settled, so the reads for the staging succeed and the silence
    // meets the save from its first message on.
    rig.unit.setInterceptor ([] (auto&) { return std::optional (sim::SimulatedUnit::noAnswer); });
    rig.beginSave();
    ASSERT_TRUE (rig.runUntil ([&] { return ! rig.session.isWorking(); }));
    rig.unit.setInterceptor (nullptr);

    // Nothing told which sound was playing, so nothing can load it again.
    EXPECT_TRUE (rig.prompts.wasShown ("\n\nThe QB7's edit buffer may no longer hold the sound that was playing.\n\n"))
        << rig.prompts.asked.back().message;
}

// Takes the same swap through one fault after another on a single rig. The alert must give the
// cause that fits the fault, and a second save on a good line must complete the swap, which also
// leaves the rig ready for the next case.
TEST (ManageSession, ASaveThatFailsSaysWhy)
{
    // Serves both as the expected cause of the unanswered cases and as advice that must not appear
    // in the others, where the unit did reply or the link itself went.
    const auto silence = "The QB7 did not answer. Please make sure that it is connected and powered on";

    struct Case
    {
        const char* trouble;
        std::function<void (sim::SimulatedUnit&)> start;
        juce::String cause;
    };

    const Case cases[] {
        { "every store refused",
          [] (auto& unit)
          { unit.setInterceptor ([] (auto& m) { return isStore (m) ? std::optional (refusal) : std::nullopt; }); },
          refusedReplyExplanation },
        { "every answer damaged", [] (auto& unit) { unit.setLineNoise ({ .damaged = 1 }); }, damagedReplyExplanation },
        { "every store unanswered",
          [] (auto& unit)
          {
              unit.setInterceptor (
                  [] (auto& m) { return isStore (m) ? std::optional (sim::SimulatedUnit::noAnswer) : std::nullopt; });
          },
          silence },
        { "the sound's upload unanswered",
          [] (auto& unit)
          {
              unit.setInterceptor (
                  [] (auto& m)
                  {
                      return m.function == (int) SysExFunction::presetHeader
                                 ? std::optional (sim::SimulatedUnit::noAnswer)
                                 : std::nullopt;
                  });
          },
          silence },
        { "the link dropped in the sound's upload and came straight back", [] (auto& unit) { unit.dropLinkAfter (8); },
          "The QB7 was disconnected." },
    };

    SessionRig rig;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.trouble);
        // The case before has completed its swap, so this one swaps the same two sounds back;
        // there is something to write each time.
        rig.session.drop (Drop::swap, { 0 }, 1);
        rig.settle();

        c.start (rig.unit);
        rig.beginSave();

        // Ports that have gone are open again before anyone looks.
        ASSERT_TRUE (
            rig.runUntil ([&] { return (rig.hub.isConnected() || rig.openPorts()) && ! rig.session.isWorking(); }));
        // Takes off each kind of fault, whichever of them the case had set, so that the second
        // save below runs undisturbed.
        rig.unit.dropLinkAfter (0);
        rig.unit.setInterceptor (nullptr);
        rig.unit.setLineNoise ({});

        ASSERT_TRUE (rig.prompts.isShowing());
        const auto alert = rig.prompts.asked.back().message;
        EXPECT_TRUE (alert.contains ("These locations were not written")) << alert;
        EXPECT_TRUE (alert.contains (c.cause)) << alert;
        // Compared in both directions: the advice to check the unit has to be there after silence
        // and has to be missing after a refusal, damage or a disconnection.
        EXPECT_EQ (alert.contains (silence), c.cause == silence) << alert;
        EXPECT_FALSE (alert.contains ("Check the connection") || alert.contains ("selected ports")) << alert;

        // Only a store that went unanswered may have written A1; one that was refused, or never sent, did not.
        EXPECT_EQ (alert.contains ("preset A1 may have been overwritten"),
                   juce::String (c.trouble) == "every store unanswered")
            << alert;

        // Saved again on a good line, the swap is whole.
        ASSERT_TRUE (rig.prompts.press ("OK") && rig.slots.hasChanges());
        rig.prompts.asked.clear();
        rig.save();
        ASSERT_FALSE (rig.slots.hasChanges() || rig.prompts.isShowing());
    }
}

// Lets the unit fall silent for good at a chosen message and checks how the alert sorts the slots:
// those surely written, the one whose write was under way and may have happened, and those not
// written, which are listed.
TEST (ManageSession, AWriteThatTheUnitStopsAnsweringSaysWhatItWroteWhatItMayHaveAndWhatNot)
{
    struct Case
    {
        const char* story;
        ManageTab tab;
        std::function<void (SessionRig&)> start;

        /** The first message that the unit leaves unanswered, as it falls silent for good. */
        std::function<bool (const sim::ReceivedMessage&)> fallsSilentAt;
        juce::String note, listed;
        // Starts of list lines that must not appear. The leading newline ties each to the
        // beginning of a line, so the same place named inside the note does not count as a match.
        std::vector<juce::String> unlisted;
        std::optional<int> onlyCopy {}; ///< A slot whose sound the unit may no longer hold where it came from.
    };

    // Makes a start function that dumps the given sounds of the rig's own unit to files, imports
    // them from the target slot on, and begins the save. Sounds 20, 21 and 22 with target 10 are
    // staged in slots 10 to 12.
    const auto stage = [] (ManageTab tab, std::vector<int> sounds, int target)
    {
        return [tab, sounds, target] (SessionRig& rig)
        {
            juce::StringArray files;

            for (const auto sound : sounds)
                files.add (rig.write ("sound" + juce::String (sound) + ".syx", tab == ManageTab::cabs
                                                                                   ? rig.unit.getCabinetDump (sound)
                                                                                   : rig.unit.getPresetDump (sound))
                               .getFullPathName());

            rig.session.importFiles (files, target);
            rig.settle();
            rig.beginSave();
        };
    };

    // True for the nth message with this function and for no other, so the interceptor has to
    // remember the match itself. With nth at 2, the first sound gets through before the unit falls
    // silent.
    const auto nthOf = [] (int function, int nth)
    { return [function, nth, seen = 0] (auto& m) mutable { return m.function == function && ++seen == nth; }; };
    const auto storeOf = [] (int preset)
    { return [preset] (auto& m) { return isStore (m) && m.dataAsInt() == (uint32_t) preset; }; };
    const auto place = [] (int preset) { return formatPresetLocation (preset); };

    // What the note may say depends on how a sound is written. A cab's upload goes to its slot, so
    // a cut in the middle leaves that slot in doubt. A preset goes to the edit buffer first and
    // only its store touches the slot, so a cut upload leaves the slot surely unwritten.
    const Case cases[] {
        { "a cab cut in its upload",
          ManageTab::cabs,
          stage (ManageTab::cabs, { 10, 11, 12 }, 0),
          [headers = 0, frames = 0] (auto& m) mutable
          {
              // A header sets the frame count back to 0 and each other message adds one. The
              // header of the second cab gives headers 2 and frames 0, and the second message
              // after it gives frames 2, so the silence begins inside slot 2's upload with slot 1
              // already done.
              headers += m.function == (int) SysExFunction::cabHeader;
              frames = m.function == (int) SysExFunction::cabHeader ? 0 : frames + 1;
              return headers == 2 && frames == 2;
          },
          "Note that user cab slot 1 has been overwritten, and slot 2 may have been.",
          "These locations were not written:\n\n003  ",
          { "\n001  ", "\n002  " } },
        { "a cab whose clearing goes unanswered",
          ManageTab::cabs,
          [] (SessionRig& rig)
          {
              rig.session.clear ({ 0, 1, 2 });
              rig.beginSave();
          },
          nthOf ((int) SysExFunction::clearCab, 2),
          "Note that user cab slot 1 has been overwritten, and slot 2 may have been.",
          "These locations were not written:\n\n003  ",
          { "\n002  " } },
        { "a preset whose store goes unanswered",
          ManageTab::presets,
          stage (ManageTab::presets, { 20, 21, 22 }, 10),
          storeOf (11),
          "Note that preset " + place (10) + " has been overwritten, and " + place (11) + " may have been.",
          "These locations were not written:\n\n" + place (12) + "  ",
          { "\n" + place (11) + "  " } },
        { "a preset cut in its upload to the edit buffer",
          ManageTab::presets,
          stage (ManageTab::presets, { 20, 21, 22 }, 10),
          nthOf ((int) SysExFunction::presetHeader, 2),
          "Note that preset " + place (10) + " has been overwritten.",
          "These locations were not written:\n\n" + place (11) + "  ",
          { "\n" + place (10) + "  " } },
        { "a swap whose first store goes unanswered",
          ManageTab::presets,
          [] (SessionRig& rig)
          {
              rig.session.drop (Drop::swap, { 0 }, 1);
              rig.beginSave();
          },
          storeOf (0),
          "Note that preset A1 may have been overwritten.",
          "These locations were not written:\n\nA2  ",
          { "\nA1  " },
          1 },
        { "an amp reset whose store goes unanswered",
          ManageTab::presets,
          [] (SessionRig& rig)
          {
              rig.layouts.loadFromXml (
                  *juce::parseXML (readBuiltInEntry (BuiltInSkin::editor, "__block_layout.xml").toString()));
              rig.session.resetAmpBlocks ({ 0, 1 });
          },
          storeOf (1),
          "Note that preset A1 has been overwritten, and A2 may have been.",
          "could not be completed for these presets:\n\nA2  ",
          { "\nA1  " } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.story);
        SessionRig rig { c.tab };
        const auto silent = std::make_shared<std::atomic<bool>> (false);
        // The predicates count in their own state, so each interceptor works on its own copy. Once
        // the flag is set, the short-circuit no longer asks the predicate and the unit stays
        // silent.
        rig.unit.setInterceptor (
            [silent, fallsSilentAt = c.fallsSilentAt] (auto& m) mutable
            {
                *silent = *silent || fallsSilentAt (m);
                return *silent ? std::optional (sim::SimulatedUnit::noAnswer) : std::nullopt;
            });

        c.start (rig);
        ASSERT_TRUE (rig.runUntil ([&] { return ! rig.session.isWorking(); }));
        rig.unit.setInterceptor (nullptr);

        // Other prompts may have been asked as well, so the alert is picked out by its text. The
        // assertion after it protects the dereference of the iterator.
        const auto alert = std::ranges::find_if (rig.prompts.asked, [] (auto& q)
                                                 { return q.message.contains ("could not be completed"); });
        ASSERT_NE (alert, rig.prompts.asked.end());
        const auto message = alert->message;
        EXPECT_TRUE (message.contains (c.note)) << message;
        EXPECT_TRUE (message.contains (c.listed)) << message;

        for (const auto& line : c.unlisted)
            EXPECT_FALSE (message.contains (line)) << message;

        // If the unanswered store to slot 0 did happen, A2's sound has replaced A1's, and the one
        // waiting for slot 1 no longer exists where it came from.
        if (c.onlyCopy)
            EXPECT_TRUE (rig.slots[*c.onlyCopy].originOverwritten);

        // Only a preset save waits for the manager's close to load the sound that was playing again.
        const auto savedPresets = c.tab == ManageTab::presets && message.startsWith ("The save could not be completed");
        // An amp reset works on presets too, but its alert opens with other words, so neither it
        // nor the cab cases may promise a reload at the close.
        EXPECT_EQ (message.contains ("edit buffer no longer holds the sound that was playing"), savedPresets)
            << message;

        // The unit had answered on these ports until it fell silent, so they are not to blame.
        EXPECT_TRUE (message.contains ("The QB7 did not answer.")) << message;
        EXPECT_FALSE (message.contains ("selected ports")) << message;
    }
}

// Two swaps are staged, slot 0 with 2 and slot 1 with 3. Stopping during the first has to let both
// of its stores through, since half a swap would lose a sound, and must not begin the second.
TEST (ManageSession, StoppingASaveCompletesTheSwapUnderWayAndNoMore)
{
    SessionRig rig;
    const auto before = firstPresets (rig.unit);
    rig.session.drop (Drop::swap, { 0, 1 }, 2);
    rig.settle();
    // Drops the messages of the staging, so that the wait below sees only what the save sends.
    rig.unit.clearMessages();
    rig.beginSave();

    // The upload cannot get on without the message thread, so the job is still at its first preset.
    while (std::ranges::none_of (rig.unit.getMessages(),
                                 [] (auto& m) { return m.action != (int) ParamAction::queryPresetStatus; }))
        juce::Thread::yield();

    bool closed = false;
    rig.session.requestClose ([&] { closed = true; });
    ASSERT_TRUE (rig.prompts.wasShown ("save operation in progress") && rig.prompts.press ("OK"));
    rig.settle();

    EXPECT_TRUE (closed);
    EXPECT_EQ (std::ranges::count_if (rig.unit.getMessages(), isStore), 2);
    // The places have changed but the sounds have not: a swap cut in half would leave one sound
    // twice and another missing.
    EXPECT_TRUE (firstPresets (rig.unit) == before);
}

TEST (ManageSession, ImportsRenamesAndExportsAPreset)
{
    SessionRig rig;
    auto expected = rig.unit.getMemory().presets;

    rig.session.importFromFile (5);
    rig.prompts.pickFile (rig.write ("one.syx", rig.unit.getPresetDump (20)));
    rig.settle();
    rig.session.rename (5, "A/B");
    rig.session.exportSlots ({ 5 });
    EXPECT_TRUE (rig.prompts.wasShown ("must be saved before exporting") && rig.prompts.press ("OK"));
    rig.save();

    const auto image = rig.unit.getPresetImage (5);
    // The rename to "A/B" changes the image within its first 40 bytes, so the comparison with the
    // imported sound starts after them.
    EXPECT_TRUE (std::equal (image.begin() + 40, image.end(), expected[20].begin() + 40));
    // Slot 5 takes the unit's own image, which leaves the comparison below to show that no other
    // preset was touched.
    expected[5] = image;
    EXPECT_TRUE (rig.unit.getMemory().presets == expected);

    // Occupies the name that slot 5 would be exported under. The export has to step aside to
    // "B2_AB(2).syx" instead of overwriting it. The slash is left out of the file name, while the
    // preset inside the file keeps it.
    rig.write ("B2_AB.syx", Bytes { 1 });
    rig.session.exportSlots ({ 0, 5 });
    rig.settle();
    rig.prompts.pickFile (rig.temp.folder);
    EXPECT_EQ (nameInFile (rig.temp / "A1_Glass Porch.syx"), "Glass Porch");
    EXPECT_EQ (nameInFile (rig.temp / "B2_AB(2).syx"), "A/B");
    EXPECT_EQ (rig.host.bubbles, juce::StringArray ("Export complete."));

    // A file where the folder should be is named once, with what is wrong.
    const auto blocking = rig.write ("plain", Bytes { 1 });
    rig.session.exportSlots ({ 0 });
    rig.settle();
    rig.prompts.asked.clear();
    ASSERT_TRUE (rig.prompts.pickFile (blocking.getChildFile ("A1.syx")));
    rig.settle();
    ASSERT_FALSE (rig.prompts.asked.empty());
    const auto warning = rig.prompts.asked.back().message;
    const auto path = blocking.getChildFile ("A1.syx").getFullPathName();
    EXPECT_TRUE (warning.contains ("is a file, where a folder is needed")) << warning;
    // Equal positions when searched from both ends mean that the path comes up no more than once.
    EXPECT_EQ (warning.indexOf (path), warning.lastIndexOf (path)) << warning;
    ASSERT_TRUE (rig.prompts.press ("OK"));

    // One damaged frame is asked for again; a line that damages everything is not.
    rig.unit.damageChecksum (1, (int) SysExFunction::presetData);
    rig.session.exportSlots ({ 0 });
    ASSERT_TRUE (rig.runUntil ([&] { return ! rig.session.isWorking(); }));
    EXPECT_FALSE (rig.prompts.wasShown ("Unable to read"));
    EXPECT_TRUE (rig.prompts.isChoosingFiles());
    // An empty choice dismisses the chooser; left open, it would upset the later check that a
    // failed export opens none.
    EXPECT_TRUE (rig.prompts.pickFiles ({}));

    // A share of 1 damages each answer, so asking again cannot help and the export has to give up.
    rig.unit.setLineNoise ({ .damaged = 1 });
    rig.session.exportSlots ({ 0 });
    ASSERT_TRUE (rig.runUntil ([&] { return ! rig.session.isWorking(); }));
    EXPECT_TRUE (rig.prompts.wasShown ("Unable to read"));
    EXPECT_FALSE (rig.prompts.isChoosingFiles());
    rig.unit.setLineNoise ({});

    // The alert says why: damaged answers, a refusal, or silence, which alone is worth checking the unit for.
    const auto unit = "Please make sure that it is connected and powered on";
    EXPECT_TRUE (rig.prompts.wasShown (damagedReplyExplanation) && ! rig.prompts.wasShown (unit));
    ASSERT_TRUE (rig.prompts.press ("OK"));
    // Emptied after each cause, so that the checks for the next one cannot match this alert.
    rig.prompts.asked.clear();

    rig.unit.setInterceptor ([] (auto&) { return std::optional (refusal); });
    rig.session.exportSlots ({ 0 });
    ASSERT_TRUE (rig.runUntil ([&] { return ! rig.session.isWorking(); }));
    rig.unit.setInterceptor (nullptr);
    EXPECT_TRUE (rig.prompts.wasShown (refusedReplyExplanation) && ! rig.prompts.wasShown (unit));
    ASSERT_TRUE (rig.prompts.press ("OK"));
    rig.prompts.asked.clear();

    rig.unit.setSilent (true);
    rig.session.exportSlots ({ 0 });
    ASSERT_TRUE (rig.runUntil ([&] { return ! rig.session.isWorking(); }));
    rig.unit.setSilent (false);
    EXPECT_TRUE (rig.prompts.wasShown ("The QB7 did not answer") && rig.prompts.wasShown (unit));
}

// Each import has to be refused with a text of its own and stage nothing. A drop of several files
// is taken whole or not at all: one cab among presets, or one damaged file, refuses the good ones
// with it.
TEST (ManageSession, RefusesFilesAndDropsThatDoNotFit)
{
    SessionRig rig;
    const auto preset = rig.unit.getPresetDump (0), cab = rig.unit.getCabinetDump (0);
    auto bank = preset, damaged = preset;
    append (bank, preset);
    // Flips one bit inside a message, so its checksum no longer fits while the file still splits
    // into six messages.
    damaged[500] ^= 1;
    Bytes everyFrameTwice;

    // The initialiser keeps the split frames alive for the whole loop; looping directly over
    // value() of the temporary could leave the range pointing at a destroyed object. Each of the
    // six frames is written twice running, which gives the 6 repeats named in the expected text.
    for (const auto frames = splitCheckedFrames (preset).value(); const auto& frame : frames)
        for (int copy = 0; copy < 2; ++copy)
            append (everyFrameTwice, frame);

    // Writes the file and returns its full path. The cases call it again to build the expected
    // text, which rewrites the same file with the same bytes and gives the same path.
    const auto path = [&] (const char* name, ByteSpan data) { return rig.write (name, data).getFullPathName(); };
    const auto expectRefusal = [&] (const juce::String& text)
    {
        rig.settle();
        EXPECT_TRUE (rig.prompts.wasShown (text) && rig.prompts.press ("OK")) << text;
        EXPECT_FALSE (rig.slots.hasChanges()) << text;
        rig.prompts.asked.clear();
    };

    // Two files dropped on slot 103 would need a slot after it, which the presets do not have.
    const std::tuple<ManageTab, juce::StringArray, int, juce::String> cases[] {
        { ManageTab::presets, { path ("cab.syx", cab) }, 0, "is a User Cab" },
        { ManageTab::presets, { path ("bank.syx", bank) }, 0, "use the Browser pane" },
        { ManageTab::presets, { path ("x.kvsBundle", preset) }, 0, "Preset+Cab Bundles" },
        { ManageTab::presets, { path ("a.syx", preset), path ("cab.syx", cab) }, 0, "are not Presets" },
        { ManageTab::presets,
          { path ("a.syx", preset), path ("damaged.syx", damaged) },
          0,
          "Unable to import.\nThe file is damaged: one of its 6 messages has a wrong checksum.\n\n"
              + path ("damaged.syx", damaged) },
        { ManageTab::presets,
          { path ("twice.syx", everyFrameTwice) },
          0,
          "The file is damaged: 6 of its messages come twice in a row.\n\n" + path ("twice.syx", everyFrameTwice) },
        { ManageTab::presets, { path ("cab.syx", cab) }, 0, "\n\n" + path ("cab.syx", cab) },
        { ManageTab::presets, { path ("a.syx", preset), rig.temp.folder.getFullPathName() }, 0, "not supported" },
        { ManageTab::presets, { path ("a.syx", preset), path ("b.syx", preset) }, 103, "greater than the available" },
        { ManageTab::cabs, { path ("a.syx", preset) }, 0, "is a Preset" },
        { ManageTab::cabs, { path ("a.wav", Bytes (99)) }, 0, "use the Browser pane" },
        { ManageTab::cabs, { path ("empty.syx", rig.unit.getCabinetDump (200)) }, 0, "It holds an empty cabinet slot" },
        { ManageTab::cabs, { (rig.temp / "missing.syx").getFullPathName() }, 0, "missing.syx\" could not be found" },
    };

    for (const auto& [tab, paths, target, text] : cases)
    {
        rig.session.open (tab);
        rig.session.importFiles (paths, target);
        expectRefusal (text);
    }

    // Slots 0 and 1 would change places with 1 and 2, which gives slot 1 two partners. A move may
    // overlap in this way, a swap may not.
    rig.session.drop (Drop::swap, { 0, 1 }, 1);
    expectRefusal ("target overlaps");
    // The last case left the cabs tab open, and user cab 200 is the empty slot whose dump was
    // refused above.
    rig.session.exportSlots ({ 200 });
    expectRefusal ("Nothing to export");
    rig.session.saveChanges();
    expectRefusal ("Nothing to save.");
}

// Takes user cabs through import, clearing, sorting, renaming, export and audition, and ends with
// a refused upload. Unlike presets, cabs are cleared with a message of their own, which is counted
// here.
TEST (ManageSession, ImportsClearsSortsAndExportsCabinets)
{
    SessionRig rig { ManageTab::cabs };
    rig.settings.irProcessingMode = (int) IrProcessingMode::none;
    // The colour is assigned by name, so the rename of slot 3 below has to carry the 7 over to the
    // new name.
    rig.settings.colorAssignments.assign (ColorAssignmentTable::cabinetCategory, rig.slots[3].name, 7);
    rig.session.open (ManageTab::presets);
    rig.session.open (ManageTab::cabs);

    rig.session.importFiles ({ rig.write ("cab.syx", rig.unit.getCabinetDump (10)).getFullPathName() }, 44);
    rig.settle();
    const auto staged = rig.slots[44].data;
    rig.session.clear ({ 0, 100 });
    // The sort puts the cleared slot behind the named ones: the emptiness of slot 0 ends in slot
    // 2, and the two remaining cabs fill 0 and 1. The one clear message is the one for slot 2, as
    // clearing slot 100 leads to no write.
    rig.session.sortByName ({ 0, 1, 2 });
    rig.settle();
    rig.session.rename (3, "Renamed");
    rig.save();

    EXPECT_FALSE (rig.slots[100].written);
    EXPECT_EQ (rig.unit.countFrames ((int) SysExFunction::clearCab), 1);
    EXPECT_EQ (rig.unit.getCabinetName (2), "");
    EXPECT_EQ (rig.device.getNameListEntry (CabBank::user, 2).name, "<EMPTY>");
    EXPECT_EQ (rig.unit.getCabinetName (3), "Renamed");
    EXPECT_EQ (rig.settings.colorAssignments.findIdForName (ColorAssignmentTable::cabinetCategory, "Renamed"), 7u);

    rig.session.exportSlots ({ 44 });
    rig.settle();
    // The chosen name has no extension; the export adds ".syx" to it.
    rig.prompts.pickFile (rig.temp / "mine");
    EXPECT_TRUE (decodeSysexDump (loadFile (rig.temp / "mine.syx").value()) == staged);

    rig.session.auditionCab (44);
    rig.settle();
    // The audition puts the staged data at cab index 256, apart from slot 44 that it was taken
    // from.
    EXPECT_TRUE (rig.unit.getCabinetImage (256) == staged);

    rig.session.rename (3, "Refused");
    rig.unit.refuseFrame (1, refusal, (int) SysExFunction::cabData);
    rig.save();
    // With a data frame refused, the new name must not count as saved: the slot stays staged and
    // the device's name list keeps the last name that was written.
    EXPECT_TRUE (rig.slots[3].isStaged());
    EXPECT_EQ (rig.device.getNameListEntry (CabBank::user, 3).name, "Renamed");
}

// A staged change is discarded only after an OK. Names that change on the unit meanwhile still
// have to come into the list without disturbing what is staged.
TEST (ManageSession, AsksBeforeARefreshOrATabDiscardsChanges)
{
    SessionRig rig;
    rig.session.clear ({ 0 });
    rig.session.open (ManageTab::cabs);
    EXPECT_TRUE (rig.prompts.press ("Cancel"));
    rig.session.refreshNames();
    EXPECT_TRUE (rig.prompts.press ("Cancel"));

    // Changes slot 60 on the unit without the session's doing. Refreshing the device's names,
    // unlike the session's own refresh, must show the new name and keep the staged clearing of
    // slot 0.
    rig.unit.setPresetImage (60, rig.unit.getPresetImage (0));
    rig.device.refreshPresetNames();
    rig.settle();
    EXPECT_EQ (rig.slots[60].name, "Glass Porch");
    EXPECT_TRUE (rig.slots[0].cleared);

    rig.session.refreshNames();
    EXPECT_TRUE (rig.prompts.press ("OK"));
    // Editing is barred while the names are read anew and comes back once the rig has settled.
    EXPECT_FALSE (rig.session.canEdit());
    rig.settle();
    EXPECT_TRUE (rig.session.canEdit() && ! rig.slots.hasChanges());
}

TEST (ManageSession, NamesEachLocationInItsProgressAsTheListsDo)
{
    SessionRig rig;
    rig.settings.presetNumberOffset = 1;
    rig.layouts.loadFromXml (*juce::parseXML (readBuiltInEntry (BuiltInSkin::editor, "__block_layout.xml").toString()));

    // The progress is sampled on ticks. So that no step goes by unseen, however the threads are scheduled, each answer
    // of the unit waits until a tick has looked at the progress since the answer was given.
    struct Gate
    {
        std::mutex mutex;
        std::condition_variable looked;
        // Answers are numbered as they arrive, and seen is the number reached at the last look.
        // Answer 3 is held until a look has set seen to 3 or higher. The open flag lets all
        // answers through without a look.
        int arrived = 0, seen = 0;
        bool open = false;
    };

    const auto gate = std::make_shared<Gate>();
    juce::StringArray shown;

    rig.unit.setOutput (
        [gate, &ports = rig.ports] (ByteSpan answer)
        {
            {
                std::unique_lock lock (gate->mutex);
                const auto number = ++gate->arrived;
                // The lock is released during the wait, so a look can take it and update the
                // counts. The limit of 20 seconds lets a test that has stopped ticking go on to
                // fail instead of hanging.
                gate->looked.wait_for (lock, std::chrono::seconds (20),
                                       [&] { return gate->open || gate->seen >= number; });
            }

            // Delivered after the lock is gone, so that a look is not blocked while the answer is
            // being handled.
            ports.deliver (answer);
        });

    const auto look = [&] (bool andOpen)
    {
        {
            // The text is sampled and seen is set under the same lock. An answer that arrives just
            // afterwards gets a higher number and so waits for the next look.
            const std::scoped_lock lock (gate->mutex);
            shown.addIfNotAlreadyThere (rig.session.getProgress().text);
            gate->seen = gate->arrived;
            gate->open = andOpen;
        }

        gate->looked.notify_all();
    };

    // The session ticks first and the look follows, so the text sampled is the one that takes in
    // the answers so far, before the next answer is let go.
    rig.onTick = [&]
    {
        rig.session.tick();
        look (false);
    };

    // The expected text need only be part of what was shown. "Writing preset A" fits either half
    // of the swap, A3 or A4.
    const std::pair<std::function<void()>, const char*> jobs[] {
        { [&] { rig.session.exportSlots ({ 2 }); }, "Exporting preset A3" },
        { [&]
          {
              rig.session.drop (Drop::swap, { 2 }, 3);
              rig.beginSave();
          },
          "Writing preset A" },
        { [&] { rig.session.resetAmpBlocks ({ 4 }); }, "Preset B1: Updating AMP1 channel" },
        { [&] { rig.session.saveBlocksToLibrary ({ 7 }); }, "Exporting Blocks: B4 " },
    };

    for (const auto& [start, expected] : jobs)
    {
        rig.settle();
        shown.clear();
        start();
        ASSERT_TRUE (rig.tickUntil ([&] { return ! rig.session.isWorking(); }));

        EXPECT_TRUE (shown.joinIntoString ("|").contains (expected)) << shown.joinIntoString ("|");
        // Answers the file chooser of an export; the result is not checked, so a job that opens
        // none may pass here too.
        rig.prompts.pickFile (rig.temp / "Exported.syx");
    }

    // No more looks come after the last job, so the gate is opened for good before the output is
    // replaced. Otherwise an answer still waiting would hold up the unit until the time limit.
    look (true);
    rig.unit.setOutput ([&ports = rig.ports] (ByteSpan answer) { ports.deliver (answer); });
}

TEST (ManageSession, SavesEveryBlockToTheLibrary)
{
    SessionRig rig;
    // The modifier and the name go into the edit buffer, and the store then copies both into slot
    // 7. The store has to come last, since the blocks are read from that slot.
    ASSERT_NE (rig.unit.attachModifier (EffectId::delay1, ParamId::mix, 1), 0);
    rig.unit.setPresetName ("A/B");
    rig.unit.storePreset (7);

    rig.session.saveBlocksToLibrary ({ 7 });
    rig.settle();

    const auto library = rig.blockLibrary.getLibraryFolder();
    const auto files = library.findChildFiles (juce::File::findFiles, true, "*.blk");
    ASSERT_EQ (files.size(), 6);
    // The library has to be three folders up from the file. Taking the slash in "A/B" as a
    // separator would make the path one folder deeper.
    EXPECT_EQ (files[0].getParentDirectory().getParentDirectory().getParentDirectory(), library);
    EXPECT_TRUE (rig.prompts.asked.empty());
    EXPECT_FALSE (rig.slots[7].written) << "reading a preset writes nothing to it";

    // Loads another sound over the one with the modifier, so that a modifier found after the paste
    // has come from the library's file.
    rig.unit.selectPreset (0);
    const auto delay = rig.blockLibrary.getSortedEntriesForType (BlockType::delay).at (0);
    rig.device.pasteBlock (EffectId::delay1, &delay);
    rig.settle();
    EXPECT_NE (rig.unit.getModifier (EffectId::delay1, ParamId::mix), 0);

    // Makes the job fail at its status query. A job that only reads has to report the failure
    // without marking slot 1 as written or staged.
    rig.unit.setInterceptor (
        [] (auto& m)
        { return m.action == (int) ParamAction::queryPresetStatus ? std::optional (refusal) : std::nullopt; });
    rig.session.saveBlocksToLibrary ({ 1 });
    rig.settle();
    EXPECT_TRUE (! rig.slots[1].written && ! rig.slots.hasChanges() && rig.prompts.wasShown ("could not be completed"));
}

// An edit in the edit buffer is lost when a manager action loads another sound over it. Each
// action has to ask first, also when the device has only sent the edit and got no confirmation.
TEST (ManageSession, EveryActionThatReplacesTheEditBufferAsksAboutAnEditTheUnitConfirmedOrMayHaveTaken)
{
    const char* const managerQuestion = "unsaved changes, which Manage operations will discard";
    const char* const presetQuestion = "Do you want to discard unsaved changes?";

    struct Edit
    {
        const char* what;
        // With the answer lost, the unit has taken the edit but the device's own status does not
        // show it. The question then has to rest on the mere possibility of an edit.
        bool answerIsLost;
    };

    struct Action
    {
        const char* what;
        std::function<void (SessionRig&)> start;
        const char* question;
    };

    // The manager holds the unit's status polls while it is open, so no status comes to tell of the edit.
    const Edit edits[] { { "confirmed", false }, { "whose answer was lost", true } };
    const Action actions[] {
        { "load", [] (SessionRig& rig) { rig.session.loadPreset (3); }, presetQuestion },
        { "reset amp blocks", [] (SessionRig& rig) { rig.session.resetAmpBlocks ({ 3 }); }, managerQuestion },
        { "save blocks", [] (SessionRig& rig) { rig.session.saveBlocksToLibrary ({ 3 }); }, managerQuestion },
        { "save",
          [] (SessionRig& rig)
          {
              // A save needs something staged, and it asks for its own confirmation first; the
              // question about the edit comes after that OK.
              rig.session.rename (5, "Renamed");
              rig.settle();
              rig.session.saveChanges();
              ASSERT_TRUE (rig.prompts.press ("OK"));
          },
          managerQuestion },
    };

    for (const auto& edit : edits)
    {
        SCOPED_TRACE (edit.what);
        SessionRig rig;
        rig.unit.setLatency (30);

        struct Panel : QB7ComponentComm
        {
            explicit Panel (const CommContext& context) : QB7ComponentComm (context, nullptr) {}
        } panel { rig.makeContext (rig.device) };

        // setParameter only queues the edit, so the panel's queue has to be worked off on each
        // tick or the wait below would not end.
        rig.onTick = [&]
        {
            rig.session.tick();
            panel.processRequestQueue();
        };

        ASSERT_FALSE (rig.device.isPresetEdited());
        // The loss is limited to the edit itself: the line is good again before the actions start,
        // so their questions cannot come from a failed request.
        rig.unit.setLineNoise ({ .dropped = edit.answerIsLost ? 1.0 : 0.0 });
        panel.setParameter ({ EffectId::amp1, ParamId::level, ParamAction::setNormalised, 0.3f }, false, nullptr);
        // A lost answer ends with the time-out; a confirmation comes with the clock standing still.
        const auto ended = [&] { return panel.getNumQueuedRequests() == 0 && ! rig.device.isBusy(); };
        ASSERT_TRUE (edit.answerIsLost ? rig.runUntil (ended) : rig.tickUntil (ended));
        rig.unit.setLineNoise ({});
        ASSERT_TRUE (rig.unit.getStatus().edited);
        ASSERT_EQ (rig.device.getPresetStatus()->edited, ! edit.answerIsLost);

        for (const auto& action : actions)
        {
            SCOPED_TRACE (action.what);
            rig.prompts.asked.clear();
            action.start (rig);
            EXPECT_TRUE (rig.prompts.wasShown (action.question));
            std::ignore = rig.prompts.press ("Cancel");
            rig.settle();
            // Cancel has to stop the action before it loads anything. The edit is then still in
            // the unit, and the next action is tested on the same one.
            EXPECT_EQ (rig.unit.getStatus().preset, 0);
            EXPECT_TRUE (rig.unit.getStatus().edited);
        }
    }
}

} // namespace qb7::test
