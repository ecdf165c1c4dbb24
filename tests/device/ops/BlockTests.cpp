/*
 * Runs block operations (copy, paste, swap, reset, move) through the device against a simulated
 * unit and compares what the unit holds afterwards with what was read before. The fixture gives
 * the amp and cabinet channels differing contents, so a comparison shows which channel ended up
 * where. A test takes its readings, starts an operation, lets it run to its end and reads the unit
 * again. Failures come from an interceptor set on the unit, which answers in its place or keeps it
 * silent; one that would also stop the read-back has to be taken off first.
 */
#include "Interceptors.h"
#include "device/protocol/SysExCodec.h"
#include "support/DeviceRig.h"

#include <gtest/gtest.h>

namespace qb7::test
{

struct Blocks : testing::Test,
                DeviceRig
{
    static constexpr auto amp = EffectId::amp1, cab = EffectId::cab1, delay = EffectId::delay1;
    // Parameter of patchControl that holds the colour of amp channel A; those of B to D follow it,
    // up to 116.
    static constexpr int firstAmpColour = 113;

    using Channels = std::array<std::vector<uint16_t>, 4>;

    /** Makes every channel of amp and cabinet different. */
    Blocks()
    {
        // Counts down so that channel A is selected last and each test starts on it. Channel D,
        // for example, gets level -4, cabinet type 8 and colour 4. Only the amp's channel is
        // selected: the cabinet's goes along with it.
        for (int channel = 3; channel >= 0; --channel)
        {
            unit.setChannel (amp, channel);
            unit.setParameter (amp, ParamId::level, -1.0f - float (channel));
            unit.setParameter (cab, ParamId::cabType1, 5.0f + float (channel));
            unit.setParameter (EffectId::patchControl, firstAmpColour + channel, float (channel + 1));
        }

        // The values were set on the unit directly, so the device has to read them before a test
        // relies on its picture, as getColours() does.
        sync();
    }

    // Asks the unit itself over the hub instead of using the device's picture, so it shows what
    // was really written. It also reads modifiers, which are dumped by their id as blocks are.
    std::vector<uint16_t> getWords (uint16_t effectId)
    {
        const auto request = hub.send (buildBlockDumpRequest (effectId));
        await (request);
        return collectBlockDump (*request).value().words;
    }

    Channels getChannels (uint16_t effectId)
    {
        const auto words = getWords (effectId);
        Channels channels;

        // Relies on the dump holding the four channels one after another at equal length. With 8
        // words, words 0 and 1 go to channel A and words 6 and 7 to D; the index stays below 4
        // because i is below the size.
        for (size_t i = 0; i < words.size(); ++i)
            channels[i * 4 / words.size()].push_back (words[i]);

        return channels;
    }

    // Comes from the device's picture, unlike getChannels(), so a colour set directly on the unit
    // needs a sync() before it shows here.
    std::array<int, 4> getColours() const { return device.getPresetState()->ampColours; }

    int findModifiableParam (uint16_t effectId) const
    {
        // Ends only by finding a parameter, so call it only for a block that has one that can
        // carry a modifier, at id 10 or above.
        for (int paramId = 10;; ++paramId)
            if (const auto list = effects.findParamStringList (effectId, paramId); list && list->canCarryModifier())
                return paramId;
    }
};

TEST_F (Blocks, AnAmpWithCabinetAndModifierSurvivesCopyingSavingAndReloading)
{
    const auto paramId = findModifiableParam (amp);
    const auto modifier = getWords (uint16_t (unit.attachModifier (amp, paramId, 7)));
    const auto ampChannels = getChannels (amp), cabChannels = getChannels (cab);

    // Only the amp is named, yet the cabinet is compared at the end as well: the copy has to take
    // both.
    device.copyBlock (amp);
    device.changePreset (1, false);
    sync();
    // If the other preset held the same amp, the comparison after the paste would prove nothing.
    ASSERT_NE (getChannels (amp), ampChannels);

    device.pasteBlock (amp);
    device.savePreset (60);
    ASSERT_TRUE (finish (Operation::savePreset));
    // Going to another preset and back makes the unit load what was saved, so the comparisons see
    // the stored preset and not the one being edited.
    unit.selectPreset (2);
    unit.selectPreset (60);

    EXPECT_TRUE (failedOperations.empty());
    EXPECT_EQ (getChannels (amp), ampChannels);
    EXPECT_EQ (getChannels (cab), cabChannels);
    // The modifier is looked up anew, since the paste may have attached another one than that of
    // the copied block.
    EXPECT_EQ (getWords (uint16_t (unit.getModifier (amp, paramId))), modifier);
}

TEST_F (Blocks, ABlockPastesIntoAnotherOfItsType)
{
    constexpr uint16_t secondDrive = EffectId::drive1 + 1;
    unit.setSlot (0, EffectId::drive1);
    sync();
    EXPECT_EQ (device.findFreeEffectIdOfType (BlockType::drive), secondDrive);
    // The amp and the cabinet already in the preset leave no other id of their type free.
    EXPECT_FALSE (device.findFreeEffectIdOfType (BlockType::amp) || device.findFreeEffectIdOfType (BlockType::cab));

    unit.setSlot (2, secondDrive);
    // Sets the first drive apart from the second, so that equal words after the paste can only
    // come from the paste.
    unit.setParameter (EffectId::drive1, 10, 3);
    const auto paramId = findModifiableParam (EffectId::drive1);
    unit.attachModifier (EffectId::drive1, paramId, 7);

    device.queryAllBlocksForLibrary();
    ASSERT_TRUE (finish (Operation::libraryQueryAllBlocks));
    const auto entries = device.getEffectRecords();
    ASSERT_EQ (entries.size(), 5u);
    EXPECT_EQ (entries.back().effectId, EffectId::controllers);

    // The first entry is the drive in slot 0. It goes to another id than the one it was read from.
    device.pasteBlock (secondDrive, &entries.front());
    ASSERT_TRUE (finish (Operation::blockPaste));
    EXPECT_EQ (getWords (secondDrive), getWords (EffectId::drive1));
    EXPECT_NE (unit.getModifier (secondDrive, paramId), 0);
    // The second drive has to get a modifier of its own: sharing the first drive's would tie the
    // two blocks together.
    EXPECT_NE (unit.getModifier (secondDrive, paramId), unit.getModifier (EffectId::drive1, paramId));
}

TEST_F (Blocks, ChannelsSwapAndCopyWithTheirCabinetsAndColours)
{
    const auto a = getChannels (amp), c = getChannels (cab);

    device.swapChannels (amp, 0, 3);
    ASSERT_TRUE (finish (Operation::swapChannels));
    EXPECT_EQ (getChannels (amp), (Channels { a[3], a[1], a[2], a[0] }));
    EXPECT_EQ (getChannels (cab), (Channels { c[3], c[1], c[2], c[0] }));
    EXPECT_EQ (getColours(), (std::array { 4, 2, 3, 1 }));

    // With true as the last argument the cabinet's channels stay as they are, while the colour
    // still goes with the amp: 4, 2, 3, 1 becomes 4, 2, 2, 1.
    device.copyChannelToAnother (amp, 1, 2, true);
    ASSERT_TRUE (finish (Operation::copyChannelToAnother));
    EXPECT_EQ (getChannels (amp), (Channels { a[3], a[1], a[1], a[0] }));
    EXPECT_EQ (getChannels (cab), (Channels { c[3], c[1], c[2], c[0] }));
    EXPECT_EQ (getColours(), (std::array { 4, 2, 2, 1 }));

    // Channel C of the cabinet still holds c[2], as the amp copy above left it alone, so that is
    // what all four end up with.
    device.copyChannelToAll (cab, 2);
    ASSERT_TRUE (finish (Operation::channelCopyToAll));
    EXPECT_EQ (getChannels (cab), (Channels { c[2], c[2], c[2], c[2] }));
}

TEST_F (Blocks, ASwapCutShortPutsBackWhatItWroteOverOrSaysWhichChannelHoldsWhat)
{
    constexpr int ampPasteNotice = 151;
    const auto a = getChannels (amp), c = getChannels (cab);
    const auto colours = getColours();

    // The unit stops answering as the swap begins on the second channel: for one request, however often the hub asks
    // it, or from then on.
    const auto silenceFromSecondPaste = [this] (bool forGood)
    {
        // The state is shared through pointers because the interceptor outlives this call and, not
        // being mutable, could not change plain copies.
        auto notices = std::make_shared<int> (0);
        auto silent = std::make_shared<bool> (false);
        auto last = std::make_shared<Bytes>();

        unit.setInterceptor ([=] (const sim::ReceivedMessage& message) -> std::optional<int>
        {
            const auto notice = message.effect == amp && message.parameter == ampPasteNotice;
            // Has to run for every message, not just for notices: a message counts as asked again
            // only if it equals the one directly before it.
            const auto askedAgain = std::exchange (*last, message.bytes) == message.bytes;

            // Repeats are not counted, so the count stays at 2 while the hub repeats the second
            // notice, and each repeat goes unanswered too. The next notice makes it 3 and is
            // answered, unless the silence is for good.
            if (notice && ! askedAgain)
                ++*notices;

            if (notice && *notices == 2)
                return *silent = true, sim::SimulatedUnit::noAnswer;

            // With forGood, everything after the second notice is left unanswered, including
            // whatever would put the channels back.
            return forGood && *silent ? std::optional (sim::SimulatedUnit::noAnswer) : std::nullopt;
        });
    };

    const auto swapFails = [this]
    {
        // True only if the swap ended and ended as failed; one still active when runUntil gives up
        // yields false.
        device.swapChannels (amp, 0, 3);
        return runUntil ([&] { return ! device.isActive (Operation::swapChannels); })
            && device.getResult (Operation::swapChannels) == OperationResult::failed;
    };

    // Silent from the start, it has written nothing, and says so.
    unit.setInterceptor ([] (const sim::ReceivedMessage&) { return std::optional (sim::SimulatedUnit::noAnswer); });
    ASSERT_TRUE (swapFails());
    EXPECT_TRUE (prompts.wasShown ("Swap Channels : channel_swap\n\nNothing was swapped.\n\n"));
    unit.setInterceptor (nullptr);
    // The next swap must start from a device that is idle and has read the unit again, or it could
    // fail for another reason than the silence set up for it.
    ASSERT_TRUE (runUntil ([this] { return ! device.isBusy() && device.isStateFresh(); }));
    prompts.asked.clear();

    // Only the one request goes unanswered, so the unit can still take the old settings back.
    silenceFromSecondPaste (false);
    ASSERT_TRUE (swapFails());
    unit.setInterceptor (nullptr);
    sync();
    EXPECT_EQ (getChannels (amp), a);
    EXPECT_EQ (getChannels (cab), c);
    EXPECT_EQ (getColours(), colours);
    EXPECT_TRUE (prompts.wasShown ("Swap Channels : channel_swap\n\nNothing was swapped: channels A and D hold their "
                                   "own settings again.\n\nPlease check the selected ports"));

    prompts.asked.clear();
    silenceFromSecondPaste (true);
    ASSERT_TRUE (swapFails());
    unit.setInterceptor (nullptr);
    // Moves the clock past the timeout, so that requests still waiting for an answer have run out
    // before the device syncs with the unit again.
    clock.advance (SysExTransaction::defaultTimeoutMs + 1);
    sync();
    // The swap had written A's settings to D before it was cut off at the second channel, hence
    // a[0] in both. The colours are still untouched because they are written last.
    EXPECT_EQ (getChannels (amp), (Channels { a[0], a[1], a[2], a[0] }));
    EXPECT_EQ (getChannels (cab), (Channels { c[0], c[1], c[2], c[0] }));
    EXPECT_EQ (getColours(), colours);
    EXPECT_TRUE (prompts.wasShown ("Swap Channels : channel_swap\n\nNot all of it could be put back as it was:\n"
                                   "Amp 1 channel D holds channel A's settings.\n"
                                   "Cab channel D holds channel A's settings.\n\nPlease check the selected ports"))
        << prompts.asked.back().message;

    // What was read before writing is kept, and offered back once the unit answers again and the alert has been read.
    EXPECT_FALSE (prompts.wasShown ("The QB7 answers again."));
    while (prompts.press ("OK"))
        continue;

    ASSERT_TRUE (tickUntil ([this] { return prompts.wasShown ("The QB7 answers again."); }));
    EXPECT_TRUE (prompts.wasShown ("The QB7 answers again. Not all of what Swap Channels wrote over could be put back "
                                   "as it was:\nAmp 1 channel D holds channel A's settings.\n"))
        << prompts.asked.back().message;
    ASSERT_TRUE (prompts.press ("Put Back"));
    ASSERT_TRUE (finish (Operation::swapChannels));
    EXPECT_EQ (getChannels (amp), a);
    EXPECT_EQ (getChannels (cab), c);
    // Once everything is back in place, nothing may be left on offer.
    EXPECT_FALSE (device.getHeldPutBack().has_value());
}

TEST_F (Blocks, AFailureThatCouldNotPutBackTheChannelOrColoursSaysWhatTheReadBackFound)
{
    unit.setChannel (amp, 2);
    sync();
    const auto colours = getColours();

    // The unit refuses the nth message of a kind, and all of that kind after it.
    const auto refuseFrom = [this] (int nth, int effect, int parameter, ParamAction action)
    {
        // The count goes up only for messages that match, because && skips the increment for
        // others. With nth 2 the first one passes and each later one is refused.
        unit.setInterceptor ([nth, matches = intercept (effect, parameter, action),
                              seen = std::make_shared<int> (0)] (const sim::ReceivedMessage& message)
                             { return matches (message) && ++*seen >= nth ? std::optional (refusal) : std::nullopt; });
    };

    // The colours are written last, and put back if they can be: here, only the first is written, or none.
    for (const auto& [nth, said] :
         { std::pair { 2, "\nThe colours of channels A and D are not as they were.\n\n" }, std::pair { 1, "\n\n" } })
    {
        // With nth 2 one colour is written, and putting it back is refused as well, so the alert
        // mentions the colours. With nth 1 none is written and there is nothing to tell.
        refuseFrom (nth, EffectId::patchControl, anything, ParamAction::setValue);
        device.swapChannels (amp, 0, 3);
        EXPECT_FALSE (finish (Operation::swapChannels));
        EXPECT_TRUE (prompts.wasShown ("Nothing was swapped: channels A and D hold their own settings again."
                                       + juce::String (said)))
            << prompts.asked.back().message;

        unit.setInterceptor (nullptr);
        // The one colour the swap could change is that of channel A, so setting it again is enough
        // to start the next case alike; the check below confirms it.
        unit.setParameter (EffectId::patchControl, firstAmpColour, float (colours[0]));
        sync();
        ASSERT_EQ (getColours(), colours);
    }

    // A reset of every channel that fails on the third, and can select no channel after it: the block stays on C.
    for (const auto& [channelBefore, said] :
         { std::pair { 0, "\nThe block is now on channel C rather than channel A.\n\n" }, std::pair { 2, "\n\n" } })
    {
        unit.setChannel (amp, channelBefore);
        sync();
        unit.setInterceptor (
            [reset = intercept (amp, anything, ParamAction::resetChannel),
             select = intercept (amp, ParamId::channel, ParamAction::setValue),
             resets = std::make_shared<int> (0)] (const sim::ReceivedMessage& message) -> std::optional<int>
            {
                // The first two resets go through, so there are settings to put back when the
                // third is refused.
                if (reset (message) && ++*resets == 3)
                    return refusal;

                // Until the third reset, channels can be selected freely; from then on each
                // selection is refused, including the one back to the channel the block was on.
                return *resets >= 3 ? select (message) : std::nullopt;
            });
        device.resetBlockChannels (amp, true);
        EXPECT_FALSE (finish (Operation::resetChannels));
        // The block is stuck on C in both cases. That is worth telling only if it was on A before;
        // if it began on C, the alert stays silent about it.
        EXPECT_EQ (unit.getChannel (amp), 2);
        EXPECT_TRUE (
            prompts.wasShown ("Nothing was reset: every channel holds its settings as before." + juce::String (said)))
            << prompts.asked.back().message;
        unit.setInterceptor (nullptr);
    }
}

TEST_F (Blocks, OnlyAnAmpChannelFromTheClipboardBringsItsColour)
{
    const auto a = getChannels (amp);
    device.copyChannel (amp, 1);
    device.queryBlockForLibrary (delay);
    sync();
    EXPECT_EQ (device.describeAmpCabMode(), "Amp+Cab - B");

    const auto libraryEntry = device.getEffectRecords().at (0);
    // The library entry was read with the delay on channel A, so C of the delay becomes like its
    // A. The amp colours must not move.
    device.pasteChannel (delay, 2, &libraryEntry);
    ASSERT_TRUE (finish (Operation::channelPaste));
    EXPECT_EQ (getChannels (delay)[2], getChannels (delay)[0]);
    EXPECT_EQ (getColours(), (std::array { 1, 2, 3, 4 }));

    // Without an entry the clipboard is used, which the library query left alone: amp channel B
    // goes to D and takes colour 2 along.
    device.pasteChannel (amp, 3);
    ASSERT_TRUE (finish (Operation::channelPaste));
    EXPECT_EQ (getChannels (amp), (Channels { a[0], a[1], a[2], a[1] }));
    EXPECT_EQ (getColours(), (std::array { 1, 2, 3, 2 }));
}

TEST_F (Blocks, ResettingOnlyTheAmpKeepsTheCabinetOrDoesNothing)
{
    unit.setChannel (amp, 2);
    const auto a = getChannels (amp), c = getChannels (cab);

    // If the cabinet cannot be read, it cannot be kept, so the reset has to fail before it changes
    // the amp. Only this query is intercepted, so the amp can still be read below.
    unit.setInterceptor (intercept (cab, ParamId::blockState, ParamAction::query));
    device.resetBlockChannels (amp, true, true);
    EXPECT_FALSE (finish (Operation::resetChannels));
    EXPECT_EQ (getChannels (amp), a);

    unit.setInterceptor (nullptr);
    // Here the second argument is false, so only the selected channel C is reset.
    device.resetBlockChannels (amp, false, true);
    ASSERT_TRUE (finish (Operation::resetChannels));
    const auto defaults = getChannels (amp)[2];
    EXPECT_NE (defaults, a[2]);
    EXPECT_EQ (getChannels (amp), (Channels { a[0], a[1], defaults, a[3] }));
    EXPECT_EQ (getChannels (cab), c);

    device.resetBlockChannels (cab, true);
    ASSERT_TRUE (finish (Operation::resetChannels));
    // The fixture gave these channels cabinet types 5 and 8, so they are equal only if both were
    // reset.
    EXPECT_EQ (getChannels (cab)[0], getChannels (cab)[3]);
    EXPECT_EQ (unit.getChannel (amp), 2);
}

TEST_F (Blocks, AResetOrAShiftThatFailsPartWayLeavesEverythingAsItWas)
{
    // Parameter of patchControl for the first slot; slot n is at 15 + n, so the refusals below aim
    // at slot 2 and slot 0.
    constexpr int firstSlot = 15;
    unit.setChannel (amp, 2);
    const auto a = getChannels (amp), c = getChannels (cab);
    const auto slots = unit.getStatus().slots;

    unit.setInterceptor (interceptNth (3, amp, anything, ParamAction::resetChannel));
    device.resetBlockChannels (amp, true);
    EXPECT_FALSE (finish (Operation::resetChannels));
    EXPECT_EQ (getChannels (amp), a);
    EXPECT_EQ (getChannels (cab), c);
    EXPECT_EQ (unit.getChannel (amp), 2);
    EXPECT_TRUE (prompts.wasShown ("Nothing was reset: every channel holds its settings as before."));

    // Refuses only the first write to slot 2, so the way back stays open and the blocks can return
    // to their places.
    unit.setInterceptor (interceptNth (1, EffectId::patchControl, firstSlot + 2, ParamAction::setValue));
    device.moveBlock (0, 3, true);
    EXPECT_FALSE (finish (Operation::blockMove));
    EXPECT_EQ (unit.getStatus().slots, slots);
    EXPECT_TRUE (prompts.wasShown ("Nothing was moved: every block is in its place again."));

    // Nor can it walk the block back: the read-back shows that it stays where it got to.
    unit.setInterceptor (
        [refused = std::array { intercept (EffectId::patchControl, firstSlot + 2, ParamAction::setValue),
                                intercept (EffectId::patchControl, firstSlot, ParamAction::setValue) }] (
            const sim::ReceivedMessage& message)
        { return refused[0](message) ? refused[0](message) : refused[1](message); });
    // A shift walks the block along slot by slot: it reaches slot 1, is refused at slot 2, and the
    // write to slot 0 that would take it back is refused too.
    device.moveBlock (0, 3, true);
    EXPECT_FALSE (finish (Operation::blockMove));
    EXPECT_EQ (unit.getStatus().slots[1], slots[0]);
    EXPECT_TRUE (prompts.wasShown ("Not all of it could be put back as it was: the blocks are in another order than "
                                   "before.\n\n"))
        << prompts.asked.back().message;
}

TEST_F (Blocks, MoveBySwappingOrShifting)
{
    const auto s = unit.getStatus().slots;
    // The slots are 0 to 3, so a move from slot 4 is turned down at once.
    EXPECT_FALSE (device.moveBlock (4, 0, true));

    // Each case starts from the result of the one before: the second shift undoes the first, so
    // the swap begins from the original order again.
    for (const auto& [from, to, shift, expected] :
         { std::tuple { 0, 3, true, std::array { s[1], s[2], s[3], s[0] } }, std::tuple { 3, 0, true, s },
           std::tuple { 0, 2, false, std::array { s[2], s[1], s[0], s[3] } } })
    {
        device.moveBlock (from, to, shift);
        ASSERT_TRUE (finish (Operation::blockMove));
        EXPECT_EQ (unit.getStatus().slots, expected);
    }
}

TEST_F (Blocks, NothingOfADamagedEntryIsSent)
{
    device.copyBlock (amp);
    sync();

    auto shortModifier = buildBlockDumpHeader ({ EffectId::modifier1, 18 }, ModelByte::qb7);
    append (shortModifier, buildBlockDumpChunks (std::vector<uint16_t> (18), ModelByte::qb7));

    // Three kinds of damage: a message of another kind after the channel's data, channel data cut
    // to 100 bytes, and a modifier dump that does not fit.
    const std::vector<std::function<void (BlockLibraryEntry&)>> damages {
        [&] (auto& entry) { append (entry.channelData[1], SysExCodec().buildAction27 (0)); },
        [&] (auto& entry) { entry.channelData[1].resize (100); },
        [&] (auto& entry) { entry.addAuxData (amp, 11, shortModifier); },
    };

    for (const auto& damage : damages)
    {
        // A new copy of the clipboard each time, so that the damages do not add up and each has to
        // be noticed by itself.
        auto entry = device.getBlockClipboard();
        damage (entry);
        device.pasteBlock (amp, &entry);
        EXPECT_FALSE (finish (Operation::blockPaste));
    }

    auto entry = device.getBlockClipboard();
    // Only 0 to 3 are channels, so this entry names none that could be pasted.
    entry.channel = 9;
    device.pasteChannel (amp, 0, &entry);
    EXPECT_FALSE (finish (Operation::channelPaste));
    // Failing is not enough: a block write begins with a header, so a count of 0 shows that each
    // entry was turned down before any of it was sent.
    EXPECT_EQ (unit.countFrames (int (SysExFunction::blockHeader)), 0);
}

TEST_F (Blocks, ALibraryPasteTheUnitStopsAnsweringSaysWhatItMayHaveWrittenAndOffersItBack)
{
    unit.setSlot (0, EffectId::drive1);
    sync();
    device.queryAllBlocksForLibrary();
    ASSERT_TRUE (finish (Operation::libraryQueryAllBlocks));
    const auto entry = device.getEffectRecords().front();
    const auto before = getWords (EffectId::drive1);

    // Silent from its first request, or from the one write of the block, which the unit may then hold in part.
    for (const auto& [fromTheWrite, note] :
         { std::pair { false, "\n\nNothing was pasted.\n\n" },
           std::pair { true, "\n\nNot all of it could be put back as it was:\nDrive 1 may hold part of the pasted "
                             "settings.\n\n" } })
    {
        SCOPED_TRACE (fromTheWrite);
        prompts.asked.clear();
        // Either silent from the start, or only from the first block header on, that header
        // included.
        auto silent = std::make_shared<bool> (! fromTheWrite);
        unit.setInterceptor (
            [silent] (const sim::ReceivedMessage& message) -> std::optional<int>
            {
                *silent = *silent || message.function == (int) SysExFunction::blockHeader;
                return *silent ? std::optional (sim::SimulatedUnit::noAnswer) : std::nullopt;
            });

        device.pasteBlock (EffectId::drive1, &entry);
        ASSERT_TRUE (runUntil ([&] { return ! device.isActive (Operation::blockPaste); }));
        EXPECT_EQ (device.getResult (Operation::blockPaste), OperationResult::failed);
        EXPECT_TRUE (prompts.wasShown (note)) << prompts.asked.back().message;
        // A put-back is held only if a write had begun; otherwise the block is untouched and there
        // is nothing to offer.
        EXPECT_EQ (device.getHeldPutBack().has_value(), fromTheWrite);
        unit.setInterceptor (nullptr);
        clock.advance (SysExTransaction::defaultTimeoutMs + 1);
        sync();

        while (prompts.press ("OK"))
            continue;

        if (fromTheWrite)
        {
            ASSERT_TRUE (tickUntil ([this] { return prompts.wasShown ("The QB7 answers again."); }));
            ASSERT_TRUE (prompts.press ("Put Back"));
            // Lets the put-back run to its end before the block is read again.
            sync();
        }

        EXPECT_EQ (getWords (EffectId::drive1), before);
    }
}

} // namespace qb7::test
