/*
 * Runs the editor's device manager against a simulated unit and checks what reaches the user, the
 * settings and the cache file when the link is slow, noisy, silent or cut. A test usually builds a
 * DeviceRig, spoils the traffic through an interceptor, line noise or silence, starts an
 * operation, and ticks until a condition holds. Time-outs and grace periods are met by advancing
 * the rig's clock by hand, so the order of advancing, ticking and lifting the disturbance decides
 * what a test proves. The interceptor can withhold an answer, but the request is still recorded,
 * and so the message counts can show repeats. The discovery test does without a rig and uses real
 * sockets and the system clock.
 */
#include "Interceptors.h"
#include "device/link/ports/SocketMidiPorts.h"
#include "device/ops/DefinitionCacheFile.h"
#include "device/ops/DeviceEnumeratorThread.h"
#include "device/protocol/ParameterNames.h"
#include "device/protocol/SysExCodec.h"
#include "simulator/SocketServer.h"
#include "support/DeviceRig.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>

namespace qb7::test
{

using Status = OperationStatus;

// Counts definition messages whatever their effect or action. The tests compare the number between
// two rigs, or with zero, to tell whether definitions were read, and whether some were read more
// than once.
static int countDefinitionQueries (const DeviceRig& rig)
{
    return rig.unit.countParameterMessages (anything, ParamId::definition, anything);
}

TEST (Connection, TheFirstReadsEverythingWithProgress)
{
    DeviceRig rig (DeviceRig::Start::fresh);

    // Holding one request keeps its progress text up for as long as the test needs.
    rig.unit.setInterceptor (
        intercept (EffectId::amp1, ParamId::definition, ParamAction::query, sim::SimulatedUnit::noAnswer));
    // The request has to reach the unit before the clock moves. The held answer then keeps the
    // read at this point, so the checks below can't be overtaken by the next block.
    ASSERT_TRUE (rig.tickUntil (
        [&] { return rig.unit.countParameterMessages (EffectId::amp1, ParamId::definition, anything) > 0; }));
    rig.tick();
    // With no time passed only the wait cursor is up. The progress text joins it once the clock
    // has moved on by 126 ms.
    EXPECT_TRUE (rig.waitCursorShowing);
    EXPECT_FALSE (rig.progressShowing);

    rig.clock.advance (126);
    rig.tick();
    EXPECT_EQ (rig.progressTexts, juce::StringArray ("Reading Block Definition for Amp"));

    // The lost request is asked again.
    rig.unit.setInterceptor (nullptr);
    // 3001 ms takes the held request past its time-out. The interceptor has to be gone by then, or
    // it would swallow the repeat as well and the sync would not end.
    rig.clock.advance (3001);
    ASSERT_TRUE (rig.sync());

    // The whole list is compared, so a status that is missing, repeated or out of order fails
    // here.
    EXPECT_EQ (rig.statuses,
               (std::vector { Status::queryDeviceVersionStarted, Status::queryDeviceVersionEnded,
                              Status::initializationStarted, Status::initializationEnded,
                              Status::queryAllParamDefinitionsStarted, Status::queryAllParamDefinitionsEnded,
                              Status::libraryLoadStarted, Status::libraryLoadEnded }));
    EXPECT_FALSE (rig.progressShowing || rig.waitCursorShowing);
    EXPECT_TRUE (rig.prompts.asked.empty());
    EXPECT_EQ (rig.settings.pollPauseCount, 0);

    EXPECT_EQ (rig.device.getPresetNames().size(), 104);
    EXPECT_EQ (rig.device.getPresetNames()[0], "Glass Porch");
    EXPECT_EQ (rig.device.getNameList (CabBank::user).size(), 256u);
    EXPECT_EQ (rig.device.getNameListEntry (CabBank::user, 3).name, juce::String (rig.unit.getCabinetName (3)));
    EXPECT_EQ (rig.device.getNameListEntry (CabBank::user, 200).name, "<EMPTY>");
    // Cabinet numbers run on from one bank to the next: after the 256 user slots, entry 1 of the
    // scratchpad has number 257.
    EXPECT_EQ (rig.device.getNameList (CabBank::scratchpad).at (1).number, 257);

    const auto ampTypes = rig.effects.findParamStringList (EffectId::amp1, ParamId::ampType);
    ASSERT_NE (ampTypes, nullptr);
    // Values run from 0 up to and including the maximum, so a maximum of 9 would need ten texts.
    EXPECT_EQ (ampTypes->texts.size(), int (ampTypes->maximum) + 1);
    EXPECT_NE (rig.effects.findParamStringList (EffectId::amp1, ParamId::level), nullptr);
    EXPECT_EQ (rig.unit.countParameterMessages (EffectId::global, ParamId::definition, anything), 97);
}

TEST (Connection, OnACableThatDamagesRepliesTheFirstReadAsksAgainAtOnce)
{
    DeviceRig clean (DeviceRig::Start::fresh), noisy (DeviceRig::Start::fresh);
    // The share is 0.05, about one frame in twenty, and the fixed seed keeps the choice of frames
    // from changing with each run.
    noisy.unit.setLineNoise ({ .damaged = 0.05, .seed = 1 });

    // The clocks stand still, so a request that waited for its time-out would never end.
    for (auto* rig : { &clean, &noisy })
    {
        ASSERT_TRUE (rig->sync());
        EXPECT_TRUE (rig->hasSeen (Status::queryAllParamDefinitionsEnded));
        EXPECT_TRUE (rig->prompts.asked.empty());
    }

    // Equal string sets alone would also pass if the noise had missed the definitions. The larger
    // number of queries shows that it hit some of them and that they were asked for again.
    EXPECT_EQ (noisy.effects.getStringSets(), clean.effects.getStringSets());
    EXPECT_GT (countDefinitionQueries (noisy), countDefinitionQueries (clean));
}

TEST (Connection, BehindARelayThatRepeatsFramesLateTheFirstReadKeepsTheDefinitionsOfACleanRead)
{
    DeviceRig clean (DeviceRig::Start::fresh);
    ASSERT_TRUE (clean.sync());
    // The reference bytes are held in memory from here on, so the caches that the noisy rigs save
    // later can't change what they are compared with.
    const auto cleanCache = loadFile (clean.getCacheFile());
    ASSERT_TRUE (cleanCache.has_value());

    // Each repeat comes on its own, up to 2 ms after its frame, when the next request has often gone out.
    for (const auto share : { 0.05, 0.2 })
    {
        SCOPED_TRACE (share);
        DeviceRig noisy (DeviceRig::Start::fresh);
        noisy.unit.setLineNoise ({ .seed = 3, .doubledLate = share });
        ASSERT_TRUE (noisy.sync());
        EXPECT_TRUE (noisy.hasSeen (Status::queryAllParamDefinitionsEnded));
        EXPECT_TRUE (noisy.prompts.asked.empty());

        // Comparing the file's bytes covers the definitions as a whole, including their order,
        // without walking through the lists.
        EXPECT_EQ (loadFile (noisy.getCacheFile()), cleanCache);
        EXPECT_EQ (noisy.device.getPresetNames(), clean.device.getPresetNames());

        for (const auto bank : { CabBank::user, CabBank::scratchpad })
            for (size_t slot = 0; slot < clean.device.getNameList (bank).size(); ++slot)
                EXPECT_EQ (noisy.device.getNameListEntry (bank, (int) slot).name,
                           clean.device.getNameListEntry (bank, (int) slot).name);
    }
}

/** Once, for the second value text of a list of `effect` (or of any block), the line repeats the answer to the
    first text, and the unit's answers are held up for longer than the hub waits for them, as on a busy computer: so
    the repeat is taken for the answer, and the unit's own answer comes while later requests are in flight.
*/
class RepeatTakenForAnAnswer
{
public:
    // Installs an interceptor that holds a pointer to this object, so the rig must outlive the
    // object and the destructor must take the interceptor out again. Pass `anything` as the effect
    // to catch the first list of whichever block comes along.
    RepeatTakenForAnAnswer (DeviceRig& rigToHold, int effect) : rig (rigToHold)
    {
        rig.unit.setInterceptor (
            [this, effect, done = false] (const sim::ReceivedMessage& message) mutable -> std::optional<int>
            {
                // The interceptor and the busyComputer thread share heldUpAnswers, so both take
                // this lock before they touch it.
                const std::scoped_lock lock (heldUp);

                // While answers are held up, later requests are answered by the private simulator
                // and queued behind the first. The rig's unit is told to stay quiet, since an
                // answer from it would overtake the queue.
                if (heldUpAnswers)
                {
                    std::ranges::move (answerTo (message.bytes), std::back_inserter (*heldUpAnswers));
                    return sim::SimulatedUnit::noAnswer;
                }

                // Byte 4 of the data holds the index of the text asked for, so 1 is the second
                // text. The length is tested first, so that a short message is passed on to the
                // unit without reading beyond its end. Once `done` is set, requests go through
                // untouched after the queue has drained.
                if (done || message.parameter != ParamId::valueText || message.data.size() < 8 || message.data[4] != 1
                    || (effect != anything && message.effect != effect))
                    return std::nullopt;

                done = true;
                auto previous = message.data;
                // Turning index 1 back into 0 gives the request for the first text. Its answer is
                // what a line that repeats the previous frame would deliver.
                previous[4] = 0;
                const auto repeat =
                    answerTo (SysExCodec { ModelByte::qb7 }.buildBlockRequest (
                                  uint16_t (message.effect), ParamId::valueText, ParamAction::query, previous))
                        .at (0);
                // The queue must exist before the thread starts, because deliverLate dereferences
                // it without asking whether it is there. Holding the lock until the return also
                // keeps the thread from draining it too early.
                heldUpAnswers = answerTo (message.bytes);
                busyComputer = std::jthread ([this, repeat] { deliverLate (repeat); });
                return sim::SimulatedUnit::noAnswer;
            });
    }

    // Takes the interceptor out while the members it uses still exist. The members then go in
    // reverse order of declaration: busyComputer is first and joins its thread, which still needs
    // the mutex, the queue and the rig.
    ~RepeatTakenForAnAnswer()
    {
        rig.unit.setInterceptor (nullptr);
    }

private:
    // Feeds a request to the private simulator and collects the frames it puts out. This relies on
    // the frames having arrived by the time receive returns, as they go into a local vector. The
    // output is set anew on each call because the previous one refers to a vector that is gone.
    std::vector<Bytes> answerTo (const Bytes& request)
    {
        std::vector<Bytes> frames;
        answers.setOutput ([&frames] (ByteSpan frame) { frames.emplace_back (frame.begin(), frame.end()); });
        answers.receive (request);
        return frames;
    }

    // Runs on its own thread. It delivers the repeat at once, so that the hub takes it for the
    // answer and goes on asking, then waits 50 ms and delivers the real answers in order.
    void deliverLate (const Bytes& repeat)
    {
        rig.ports.deliver (repeat);
        std::this_thread::sleep_for (std::chrono::milliseconds (50));

        std::unique_lock lock (heldUp);

        // Delivering answers can bring new requests, whose answers join the queue meanwhile. If
        // one frame goes out and two requests arrive during that, a second round delivers their
        // answers, and so on until a round finds nothing new.
        while (! heldUpAnswers->empty())
        {
            // Leaves an empty vector, not an empty optional, so the interceptor goes on queueing.
            // The lock is released during delivery, or a request arriving then would have to wait
            // in the interceptor.
            const auto frames = std::exchange (*heldUpAnswers, {});
            lock.unlock();

            for (const auto& frame : frames)
                rig.ports.deliver (frame);

            lock.lock();
        }

        // Still under the lock that saw the queue empty, so no request can slip in between and be
        // left in a queue that nobody empties. From here on the unit answers for itself.
        heldUpAnswers.reset();
    }

    DeviceRig& rig;
    // A second simulator that makes up the held answers. It has to give the same texts as the
    // rig's unit, or the caches compared by the tests would differ.
    sim::SimulatedUnit answers;
    std::mutex heldUp;
    std::optional<std::vector<Bytes>> heldUpAnswers; // in the order the unit sends them
    // Declared last so that it is destroyed, and thereby joined, before the members its thread
    // uses.
    std::jthread busyComputer;
};

TEST (Connection, AFirstReadThatMetTheUnitsOwnAnswerAfterARepeatWasTakenForItReadsAgainBeforeItCaches)
{
    DeviceRig clean (DeviceRig::Start::fresh);
    ASSERT_TRUE (clean.sync());
    const auto cleanCache = loadFile (clean.getCacheFile());
    ASSERT_TRUE (cleanCache.has_value());

    DeviceRig rig (DeviceRig::Start::fresh);
    const RepeatTakenForAnAnswer busyComputer (rig, anything);

    ASSERT_TRUE (rig.sync());
    EXPECT_TRUE (rig.hasSeen (Status::queryAllParamDefinitionsEnded));
    EXPECT_EQ (loadFile (rig.getCacheFile()), cleanCache);
    // An equal cache could also mean that the repeat did no harm. More queries than a clean read
    // needs show that definitions were read again.
    EXPECT_GT (countDefinitionQueries (rig), countDefinitionQueries (clean));
}

TEST (Names, AnAnswerThatKeepsComingBackDamagedIsAskedForAgainAtOnceButNotForEver)
{
    // A damaged answer shows that the unit is there, so it takes none of the three tries that silence has.
    for (const auto [numDamaged, readsThem] : { std::pair { 3, true }, { 7, true }, { 8, false } })
    {
        DeviceRig rig;
        const auto before = rig.device.getPresetNames();
        rig.unit.clearMessages();

        for (int nth = 1; nth <= numDamaged; ++nth)
            rig.unit.damageChecksum (nth, int (SysExFunction::parameter));

        rig.device.refreshPresetNames();
        // The clock is not advanced, so the repeats asked for here can't come from a time-out.
        ASSERT_TRUE (rig.tickUntil ([&] { return ! rig.device.isBusy(); }));
        // With 7 damaged answers the eighth is whole and the read completes. With 8 the device
        // gives up. Either way the names it already had must stay as they were.
        EXPECT_EQ (rig.device.getResult (Operation::refreshPresetNames) == OperationResult::completed, readsThem)
            << numDamaged;
        EXPECT_EQ (rig.device.getPresetNames(), before);
    }
}

TEST (Connection, TheCacheIsTrustedOnlyWhileItFits)
{
    using enum DefinitionsRead;
    using Prepare = std::function<void (DeviceRig&, const juce::File&)>;

    // The middle value is the reason the device should give for reading the definitions again. No
    // reason means that the saved file is used and no definition is asked for.
    const std::vector<std::tuple<const char*, std::optional<DefinitionsRead>, Prepare>> cases {
        { "unchanged", std::nullopt, [] (auto&, auto&) {} },
        { "nothing saved", noneSaved, [] (auto&, auto& file) { ASSERT_TRUE (file.deleteFile()); } },
        { "new firmware", noneSaved, [] (auto& rig, auto&) { rig.unit.setFirmwareVersion (2, 0); } },
        { "the unit asks", savedDiffer, [] (auto& rig, auto&) { rig.unit.setParameter (EffectId::global, 154, 1); } },
        { "another editor", savedDiffer, [] (auto& rig, auto&) { rig.settings.editorVersion = 0; } },
        { "cut short", savedDiffer,
          [] (auto&, auto& file)
          {
              // One byte less is enough to have the file turned down.
              const auto data = *loadFile (file);
              ASSERT_TRUE (saveDataToFile (file, ByteSpan (data).first (data.size() - 1)).wasOk());
          } },
    };

    for (const auto& [name, reason, prepare] : cases)
    {
        const auto readsAgain = reason.has_value();
        SCOPED_TRACE (name);
        // The temporary rig is gone after this line, but the cache at its path stays. The fresh
        // rig below finds the same file, changed or not by `prepare`.
        const auto file = DeviceRig().getCacheFile();

        DeviceRig rig (DeviceRig::Start::fresh);
        // Has to come before `prepare`, as the "another editor" case overwrites it with 0 to make
        // the saved file unfit.
        rig.settings.editorVersion = GlobalConfiguration::currentEditorVersion;
        prepare (rig, file);

        // Long enough for the progress to show, and too short for any request to time out.
        rig.onTick = [&rig, started = false]() mutable
        {
            // The clock jumps once only. Sixteen jumps of 200 ms would add up to 3200 ms, beyond
            // the 3001 ms that other tests use to make a request time out.
            if (! started && rig.hasSeen (Status::queryAllParamDefinitionsStarted))
            {
                started = true;
                rig.clock.advance (200);
            }
        };

        ASSERT_TRUE (rig.sync());
        EXPECT_EQ (countDefinitionQueries (rig) > 0, readsAgain);

        if (reason)
        {
            EXPECT_EQ (rig.device.getDefinitionsReadReason(), *reason);
            auto& shown = rig.progressProportions;
            // Makes sure there is something to look at before front and back are used. The
            // proportions must then start low, not go backwards and stay below 1.
            ASSERT_GT (shown.size(), 3u);
            EXPECT_TRUE (std::ranges::is_sorted (shown));
            EXPECT_LT (shown.front(), 0.2);
            EXPECT_LT (shown.back(), 1.0);
        }
        // With a cache that fits, the names are refreshed by an operation of their own. A full
        // read brings the names along, so that operation must not run after it.
        EXPECT_EQ (rig.hasSeen (Status::refreshPresetNamesEnded), ! readsAgain);
        EXPECT_EQ (rig.device.getNameList (CabBank::user).size(), 256u);
        // The "the unit asks" case sets this to 1. It has to be back at 0 after the read, or the
        // unit would ask for another at the next connection.
        EXPECT_EQ (rig.unit.getParameter (EffectId::global, 154), 0.0f);
        // A missing file becomes empty bytes, which the decoder refuses, so the check fails
        // plainly and does not dereference an empty optional.
        EXPECT_TRUE (decodeDefinitionCache (loadFile (rig.getCacheFile()).value_or (Bytes())));
    }
}

TEST (Connection, ACacheThatCannotBeSavedIsNamed)
{
    const auto file = DeviceRig().getCacheFile();
    // A folder at the cache's path makes the save fail in a way that does not depend on the
    // permissions of the user running the test.
    ASSERT_TRUE (file.deleteFile() && file.createDirectory());

    DeviceRig rig (DeviceRig::Start::fresh);
    ASSERT_TRUE (rig.sync());
    EXPECT_TRUE (rig.prompts.wasShown ("Unable to save the block definitions read from the unit.\n"
                                       + file.getFullPathName().quoted() + " is a folder"));
}

TEST (Connection, ASilentUnitEndsTheVersionQueryWithAnAlert)
{
    DeviceRig rig (DeviceRig::Start::fresh);
    rig.unit.setSilent (true);
    // The test doesn't advance the clock itself: runUntil has to carry it past the time-outs that
    // lead to the failure.
    ASSERT_TRUE (rig.runUntil ([&] { return rig.hasSeen (Status::failed); }));

    EXPECT_EQ (rig.unit.countFrames (int (SysExFunction::probe)), 3);
    EXPECT_EQ (rig.unit.countFrames (int (SysExFunction::firmwareVersion)), 2);
    EXPECT_TRUE (rig.prompts.wasShown ("communication request: Query device version : query_sys_info\n\n"));
    EXPECT_FALSE (rig.hasSeen (Status::queryDeviceVersionEnded));
}

TEST (Connection, AUnitThatCameUpLateIsIdentifiedAtOnceWhenTheAnswerToTheProbeIsLost)
{
    DeviceRig rig (DeviceRig::Start::fresh);

    // The unit has answered on this link already, as it does the probe that looks for a unit that came up late.
    ASSERT_EQ (rig.await (rig.hub.send (buildProbeRequest())), SysExTransaction::Status::complete);
    rig.unit.clearMessages();

    // Atomic because the interceptor need not run on the test's thread. exchange returns the old
    // value, so only the first probe finds false and is lost, and the repeat gets through.
    std::atomic<bool> lostOne = false;
    rig.unit.setInterceptor (
        [&] (const sim::ReceivedMessage& message) -> std::optional<int>
        {
            if (message.function == int (SysExFunction::probe) && ! lostOne.exchange (true))
                return sim::SimulatedUnit::noAnswer;

            return std::nullopt;
        });

    ASSERT_TRUE (rig.tickUntil ([&] { return lostOne.load(); }));
    // 1 ms is far short of a time-out. If the repeat waited for one, the tickUntil below would not
    // see the version query end.
    rig.clock.advance (1);
    ASSERT_TRUE (rig.tickUntil ([&] { return rig.hasSeen (Status::queryDeviceVersionEnded); }));
    // The lost probe and its repeat. The count was cleared after the probe sent by the test
    // itself.
    EXPECT_EQ (rig.unit.countFrames (int (SysExFunction::probe)), 2);
    EXPECT_TRUE (rig.device.isVersionKnown());
}

TEST (Connection, TheWriteThatEndsTheFirstReadIsAskedAgainAtTheUnitsPaceWhenItsAnswerIsLost)
{
    DeviceRig rig (DeviceRig::Start::fresh);

    // Writing the same value again leaves the unit as it was, so a lost answer costs no time-out: by then the unit
    // has shown how fast it answers.
    const auto clearsTheFlag = [] (const sim::ReceivedMessage& message)
    {
        return message.effect == EffectId::global && message.parameter == ParamId::globalRereadDefinitions
               && message.action == int (ParamAction::setValue);
    };

    std::atomic<bool> lostOne = false;
    rig.unit.setInterceptor (
        [&] (const sim::ReceivedMessage& message) -> std::optional<int>
        {
            if (clearsTheFlag (message) && ! lostOne.exchange (true))
                return sim::SimulatedUnit::noAnswer;

            return std::nullopt;
        });

    ASSERT_TRUE (rig.tickUntil ([&] { return lostOne.load(); }));
    rig.clock.advance (1);
    ASSERT_TRUE (rig.tickUntil ([&] { return rig.hasSeen (Status::queryAllParamDefinitionsEnded); }));
    // The predicate that picks the write to lose also counts the writes in the unit's record. The
    // lost one is recorded too, so one repeat makes 2.
    EXPECT_EQ (std::ranges::count_if (rig.unit.getMessages(), clearsTheFlag), 2);
    EXPECT_EQ (rig.unit.getParameter (EffectId::global, ParamId::globalRereadDefinitions), 0.0f);
    EXPECT_TRUE (rig.device.isVersionKnown());
}

TEST (Connection, UnpluggingDuringTheFirstReadLeavesNoCacheAndReconnectingStartsAgain)
{
    // The link is cut at two stages of the first read: while a block's definitions are read, and
    // while names are.
    for (const auto& [effect, parameter, action] :
         { std::tuple { EffectId::reverb1, 2012, ParamAction::query },
           std::tuple { EffectId::patchControl, 11, ParamAction::queryIndexedName } })
    {
        // A home of its own for each round, so that a cache saved by another rig can't be found by
        // the checks on the file. It is declared before the rig in order to outlive it.
        const TempHome home;
        DeviceRig rig (DeviceRig::Start::fresh);
        rig.unit.setInterceptor (intercept (effect, parameter, action, sim::SimulatedUnit::noAnswer));
        ASSERT_TRUE (
            rig.tickUntil ([&] { return rig.unit.countParameterMessages (effect, parameter, int (action)) > 0; }));

        rig.unit.unplug();
        ASSERT_TRUE (rig.runUntil ([&] { return ! rig.device.isBusy(); }));
        // Even an explicit save must not write a file now. Definitions that were only partly read
        // would be taken for a complete set at the next start.
        rig.device.saveEffectDefinitionsCache();

        EXPECT_TRUE (rig.prompts.asked.empty());
        EXPECT_EQ (rig.cutShortOperations, juce::StringArray ("Query All Param Definitions"));
        EXPECT_FALSE (rig.hasSeen (Status::queryAllParamDefinitionsEnded));
        EXPECT_FALSE (rig.getCacheFile().exists());

        // Lifted before the unit comes back, or the new read would stop at the same request.
        rig.unit.setInterceptor (nullptr);
        rig.unit.replug();
        ASSERT_TRUE (rig.runUntil ([&] { return rig.device.isConnected(); }));
        EXPECT_TRUE (rig.finish (Operation::queryAllParamDefinitions));
        EXPECT_TRUE (rig.hasSeen (Status::libraryLoadEnded));
        EXPECT_TRUE (rig.getCacheFile().exists());
    }
}

TEST (Connection, AWriteCutByALinkThatDropsAndComesStraightBackIsToldAsCutWithWhatItLeft)
{
    struct Case
    {
        const char* name;
        std::function<void (DeviceRig&)> start;
        // How many messages the unit takes before the link goes. It depends on how many messages
        // the operation sends, so a change to an operation's traffic may move the drop out of the
        // part described below.
        int messagesBeforeTheDrop;
        const char* whatItLeft; ///< What the message says below the cut, or nothing.
    };

    const ParameterChange bass { EffectId::amp1, paramId ("DISTORT_BASS"), ParamAction::setNormalised, 0.5f };

    // Each drops the link part way through its writes: the swaps in their second half, the copy of a scene in its
    // first write, the batch set after it has stored one preset, the paste in its upload, the save as it stores.
    const Case cases[] {
        { "Swap Channels", [] (auto& rig) { rig.device.swapChannels (EffectId::amp1, 0, 3); }, 60, "channel" },
        { "Swap Scenes", [] (auto& rig) { rig.device.swapScenes (0, 2); }, 30, "scene" },
        { "Copy Scene", [] (auto& rig) { rig.device.copyScene (0, 0b0100); }, 30, "scene" },
        { "Save Preset", [] (auto& rig) { rig.device.savePreset (0); }, 2, nullptr },
        { "Batch set a block's parameter",
          [&] (auto& rig) {
              // The presets count from 0 and are shown from 1: 1, 2 and 3 appear in the message as
              // A2, A3 and A4. The drop after 14 messages falls when the first is stored and the
              // other two are untouched.
              rig.device.batchSetParameter ({ 1, 2, 3 }, 0, bass);
          },
          14, "Changed and stored: A2\nNot changed: A3, A4" },
        { "Paste Preset", [] (auto& rig) { rig.device.pastePreset (rig.unit.getPresetDump (1)); }, 5,
          "the preset in the edit buffer may have been overwritten" },
    };

    enum class Drop
    {
        seen,        ///< The editor sees the ports gone for a moment.
        backAtOnce,  ///< They are open again before it looks.
        betweenLooks ///< They go after it looked and before the operations step, and are back before it looks again.
    };

    for (const auto drop : { Drop::seen, Drop::backAtOnce, Drop::betweenLooks })
    {
        for (const auto& c : cases)
        {
            const auto trace = juce::String (c.name)
                               + (drop == Drop::backAtOnce     ? ", back at once"
                                  : drop == Drop::betweenLooks ? ", between looks"
                                                               : "");
            DeviceRig rig;
            // Opens the ports again as soon as they are found closed, and does nothing when the
            // editor is meant to see the gap. It is a separate lambda without a result because
            // ASSERT_TRUE returns no value and so can't stand in the conditions that return a
            // bool.
            const auto reopen = [&]
            {
                if (drop != Drop::seen && ! rig.hub.isConnected())
                    ASSERT_TRUE (rig.openPorts());
            };

            // Armed before the operation starts, since the operation may begin sending at once.
            rig.unit.dropLinkAfter (c.messagesBeforeTheDrop);
            c.start (rig);

            if (drop == Drop::betweenLooks)
            {
                // Only the device ticks here, not the rig, so the operations step while the editor
                // hasn't looked at the ports. One more step with the link down comes before the
                // ports are opened again.
                ASSERT_TRUE (waitUntil ([&] { return ! rig.hub.isConnected(); }, [&] { rig.device.tick(); })) << trace;
                rig.device.tick();
                ASSERT_TRUE (rig.openPorts()) << trace;
            }

            ASSERT_TRUE (rig.tickUntil (
                [&]
                {
                    reopen();
                    return ! rig.device.isBusy();
                }))
                << trace;

            // Whichever way, it is not a silence that a check of the ports would help with.
            ASSERT_TRUE (rig.runUntil (
                [&]
                {
                    reopen();
                    return rig.device.isConnected() && ! rig.device.isBusy();
                }))
                << trace;
            const auto said = rig.prompts.asked.empty() ? juce::String() : rig.prompts.asked.front().message;
            const auto cut = "The QB7 was disconnected before \"" + juce::String (c.name) + "\" had finished.";
            // Exactly one message: a second would mean that the same cut had been told twice, or
            // that another alert had come on top.
            EXPECT_EQ (rig.prompts.asked.size(), 1u) << trace;
            EXPECT_FALSE (said.contains ("time-out")) << trace;

            // Without anything left behind, the message is the sentence on the cut and nothing
            // more. Otherwise a blank line follows it, and then what may have been changed.
            if (c.whatItLeft == nullptr)
                EXPECT_EQ (said, cut) << trace;
            else
                EXPECT_TRUE (said.startsWith (cut + "\n\n") && said.contains (c.whatItLeft)) << trace << ": " << said;
        }
    }
}

TEST (Connection, UnpluggingEndsAnyLongOperationWithoutAnAlertAndSaysWhichWasCutShort)
{
    const std::vector<std::function<void (DeviceRig&)>> operations {
        [] (auto& rig) { rig.device.refreshCabinetNames(); },
        [] (auto& rig) { rig.device.listPresetAndSceneNames(); },
        [] (auto& rig) { rig.device.swapScenes (0, 1); },
        [] (auto& rig) { rig.device.pasteBlock (EffectId::amp1); },
        [] (auto& rig) { rig.device.pastePreset (rig.unit.getPresetDump (1)); },
        [] (auto& rig) { rig.device.dumpPreset (Operation::fileSnapshot); },
    };

    for (const auto& start : operations)
    {
        DeviceRig rig;
        // The block paste in the list needs a copied block, so one is taken before the unit falls
        // silent.
        rig.device.copyBlock (EffectId::amp1);
        ASSERT_TRUE (rig.finish (Operation::blockCopy));

        // Silence keeps the operation waiting on an early request, so it is still under way when
        // the unit is unplugged.
        rig.unit.setSilent (true);
        rig.unit.clearMessages();
        start (rig);
        // A second operation is started behind the long one. Both fail, which gives 2 failed
        // operations, but only the long one is reported as cut short.
        rig.device.changeScene (1);
        ASSERT_TRUE (rig.tickUntil ([&] { return ! rig.unit.getMessages().empty(); }));

        rig.unit.unplug();
        ASSERT_TRUE (rig.tickUntil ([&] { return ! rig.device.isBusy() && ! rig.device.isConnected(); }));

        EXPECT_TRUE (rig.prompts.asked.empty());
        EXPECT_EQ (rig.cutShortOperations.size(), 1);
        EXPECT_EQ (rig.failedOperations.size(), 2u);
        EXPECT_FALSE (rig.waitCursorShowing || rig.hub.getUploader().isActive() || rig.device.getPresetState());
        EXPECT_EQ (rig.device.getNameList (CabBank::user).size(), 256u);
        EXPECT_EQ (rig.settings.pollPauseCount, 0);
    }
}

TEST (Polling, ChangesOnTheUnitShowWithinASecond)
{
    DeviceRig rig;

    // Moves the clock by 999 ms and then only ticks, so a change has to be picked up by a poll
    // that falls due within that time.
    const auto aSecondLater = [&] (const std::function<bool()>& condition)
    {
        rig.clock.advance (999);
        return rig.tickUntil (condition);
    };

    rig.unit.setBypassed (EffectId::delay1, ! rig.unit.isBypassed (EffectId::delay1));
    rig.unit.setChannel (EffectId::amp1, 2);
    EXPECT_TRUE (aSecondLater (
        [&]
        {
            return rig.device.isBlockBypassed (EffectId::delay1) == rig.unit.isBypassed (EffectId::delay1)
                   && rig.device.getBlockChannel (EffectId::cab1) == 2;
        }));

    rig.unit.selectScene (3);
    EXPECT_TRUE (aSecondLater ([&] { return rig.device.getPresetStatus()->scene == 3; }));

    rig.unit.selectPreset (9);
    // An assertion, not an expectation, because the preset state is dereferenced next.
    ASSERT_TRUE (aSecondLater ([&] { return rig.device.getCurrentPresetNumber() == 9; }));

    const auto state = *rig.device.getPresetState();
    EXPECT_EQ (state.status.presetName, juce::String (rig.unit.getPresetName (9)));
    // The latest preset comes first: 9 was just selected, and 0 is where the rig started.
    EXPECT_EQ (rig.device.getRecentPresets().toString(), "9,0");

    for (size_t slot = 0; slot < 4; ++slot)
        EXPECT_EQ (state.blocks[slot].effectId, rig.unit.getStatus().slots[slot]);
}

TEST (Polling, RestsWhileSuspendedOrSwitchedOff)
{
    DeviceRig rig;

    for (const auto suspend : { true, false })
    {
        // Switched off before it resumes, so that no pass can begin in between.
        if (! suspend)
            rig.settings.pollIntervals.hold();

        rig.device.setPollingSuspended (suspend);

        // A pass that the poller was about to begin as it was suspended reads the clock before the clock moves.
        juce::Thread::sleep (30);
        rig.unit.clearMessages();
        rig.clock.advance (5000);
        // Five seconds on the rig's clock would make polls due many times over. Ticking for
        // another 100 real ms gives one the chance to show itself.
        EXPECT_FALSE (waitUntil ([&] { return ! rig.unit.getMessages().empty(); }, [&] { rig.tick(); }, 100));
    }

    // Sets the poll intervals going again after hold, and the sync shows that polling recovers.
    rig.settings.applyRefreshRate();
    EXPECT_TRUE (rig.sync());
}

TEST (Polling, AUnitThatStopsAnsweringIsSaidToUntilItAnswersAgainWhateverIsUnderWay)
{
    DeviceRig rig;
    const juce::String notAnswering ("The QB7 is not answering.");
    const auto saysSo = [&] (const juce::String& word)
    { return rig.runUntil ([&] { return rig.progressShowing && rig.progressText == word; }); };
    const auto answersAgain = [&]
    {
        rig.unit.setSilent (false);
        return rig.runUntil ([&] { return ! rig.progressShowing && ! rig.device.isBusy(); });
    };

    // With nothing under way, the poll finds it silent.
    rig.unit.setSilent (true);
    ASSERT_TRUE (saysSo (notAnswering));
    ASSERT_TRUE (answersAgain());
    ASSERT_TRUE (rig.sync());

    // It goes quiet as an operation begins: said while the operation reads back what the unit holds, and after it
    // has given up, leaving the panels knowing nothing of the preset.
    auto quiet = std::make_shared<std::atomic<bool>> (false);
    // The first write turns the unit quiet. The flag is set before it is read, so that write goes
    // unanswered too, while the messages before it are answered. The shared pointer keeps the flag
    // alive for as long as the interceptor has a copy.
    rig.unit.setInterceptor (
        [quiet] (const sim::ReceivedMessage& message) -> std::optional<int>
        {
            if (message.action == int (ParamAction::setValue))
                *quiet = true;

            return *quiet ? std::optional (sim::SimulatedUnit::noAnswer) : std::nullopt;
        });
    rig.device.changeScene (1);
    // The text names what is being read as long as the operation lasts. Once it has given up, the
    // plain sentence takes over.
    ASSERT_TRUE (saysSo ("Reading the current preset... " + notAnswering));
    ASSERT_TRUE (saysSo (notAnswering));
    EXPECT_FALSE (rig.device.getPresetState().has_value());
    rig.unit.setInterceptor (nullptr);
    ASSERT_TRUE (answersAgain());
    ASSERT_TRUE (rig.sync());
    EXPECT_TRUE (rig.device.getPresetState().has_value());

    // Nothing is said of a unit that is away, nor of one that the user has paused.
    rig.unit.setSilent (true);
    ASSERT_TRUE (saysSo (notAnswering));
    // The message is up when the unit is unplugged, so this also checks that it is taken down, and
    // not only that no new one appears.
    rig.unit.unplug();
    ASSERT_TRUE (rig.runUntil ([&] { return ! rig.device.isConnected() && ! rig.progressShowing; }));
    rig.unit.setSilent (false);
    rig.unit.replug();
    ASSERT_TRUE (rig.runUntil ([&] { return rig.device.isConnected() && ! rig.device.isBusy(); }));
    rig.hub.setPortsSuspended (true);
    rig.clock.advance (10000);
    EXPECT_FALSE (waitUntil ([&] { return rig.progressShowing; }, [&] { rig.tick(); }, 200));
}

TEST (Polling, TheUnitIsSaidNotToAnswerWhenNothingOfItComesThroughButNotForOneAnswerLostOrDamagedNorALongQuiet)
{
    DeviceRig rig;
    const juce::String notAnswering ("The QB7 is not answering.");
    const auto saysSo = [&]
    {
        return waitUntil ([&] { return rig.progressShowing && rig.progressText == notAnswering; },
                          [&] { rig.tick(); }, 2000);
    };
    // Ticks for 200 real ms with the rig's clock standing still, and is true if no progress came
    // up in that time.
    const auto saysNothing = [&] { return ! waitUntil ([&] { return rig.progressShowing; }, [&] { rig.tick(); }, 200); };
    // Sends a single read straight to the hub and returns as soon as the unit has heard it or the
    // read has ended. The caller gets the transaction and decides whether to wait for the answer
    // or let it time out.
    const auto ask = [&]
    {
        const auto read = SysExTransaction::create (
            SysExCodec { ModelByte::qb7 }.buildRequest (EffectId::amp1, 10, ParamAction::query));
        const auto heardBefore = rig.unit.getMessages().size();
        rig.hub.queueTransaction (read);
        EXPECT_TRUE (rig.tickUntil ([&] { return rig.unit.getMessages().size() > heardBefore || read->isFinished(); }));
        return read;
    };
    // Leaves the unit silent on purpose. The caller has to call setSilent (false) before it
    // expects an answer.
    const auto loseAnswer = [&]
    {
        rig.unit.setSilent (true);
        const auto lost = ask();
        rig.clock.advance (SysExTransaction::defaultTimeoutMs + 1);
        EXPECT_TRUE (rig.tickUntil ([&] { return lost->getStatus() == SysExTransaction::Status::timedOut; }));
    };
    // True only if the answer came through whole. The clock isn't moved, so a damaged answer has
    // to end the read without a time-out, and gives false.
    const auto answered = [&]
    {
        const auto read = ask();
        EXPECT_TRUE (rig.tickUntil ([&] { return read->isFinished(); }));
        return read->isComplete();
    };

    // The poller asks nothing: what goes unanswered is a panel's read, as after an edit.
    ASSERT_TRUE (rig.sync());
    // Polls would put requests and answers of their own between those of the test, and the silence
    // that it measures would begin or end at the wrong moment.
    rig.device.setPollingSuspended (true);
    ASSERT_TRUE (rig.tickUntil ([&] { return rig.hub.getPendingCount() == 0 && ! rig.device.isBusy(); }));

    // One answer lost on a noisy cable, and the next one heard.
    loseAnswer();
    EXPECT_TRUE (saysNothing());
    rig.unit.setSilent (false);
    ASSERT_TRUE (answered());
    // The grace passes without a message because an answer was heard after the lost one.
    rig.clock.advance (MidiProcessing::answerLossGraceMs);
    EXPECT_TRUE (saysNothing());

    // A unit gone quiet leaves the next request unanswered too; once it answers, nothing more is said.
    loseAnswer();
    const auto alsoLost = ask();
    EXPECT_TRUE (saysNothing());
    // One lost answer and a second request still waiting are not enough by themselves. The message
    // appears only when the grace has passed as well.
    rig.clock.advance (MidiProcessing::answerLossGraceMs);
    EXPECT_TRUE (saysSo());
    rig.unit.setSilent (false);
    rig.clock.advance (SysExTransaction::defaultTimeoutMs + 1);
    ASSERT_TRUE (rig.tickUntil ([&] { return alsoLost->isFinished(); }));
    ASSERT_TRUE (answered());
    EXPECT_TRUE (rig.tickUntil ([&] { return ! rig.progressShowing; }));

    // A unit whose every answer comes damaged is as good as silent; one damaged answer is a noisy cable.
    rig.unit.setLineNoise ({ .damaged = 1 });
    ASSERT_FALSE (answered());
    EXPECT_TRUE (saysNothing());
    // The first damaged answer still counts as noise. With this second one and no whole answer
    // between them, the unit is said not to answer once the grace is over.
    ASSERT_FALSE (answered());
    rig.clock.advance (MidiProcessing::answerLossGraceMs);
    EXPECT_TRUE (saysSo());
    rig.unit.setLineNoise ({});
    ASSERT_TRUE (answered());
    EXPECT_TRUE (rig.tickUntil ([&] { return ! rig.progressShowing; }));

    rig.unit.setLineNoise ({ .damaged = 1 });
    ASSERT_FALSE (answered());
    rig.unit.setLineNoise ({});
    ASSERT_TRUE (answered());
    rig.clock.advance (MidiProcessing::answerLossGraceMs);
    EXPECT_TRUE (saysNothing());

    // Then nothing is asked for a while, as while Manage holds the polls: nothing tells any more that the unit has
    // gone. The first asking after, if the unit is still silent, says so once it has waited the grace, and if it
    // answers again, nothing is said meanwhile.
    for (const auto answersAgain : { false, true })
    {
        SCOPED_TRACE (answersAgain ? "answers again" : "still silent");
        loseAnswer();
        const auto lost = ask();
        rig.clock.advance (MidiProcessing::answerLossGraceMs);
        ASSERT_TRUE (saysSo());
        rig.clock.advance (SysExTransaction::defaultTimeoutMs + 1);
        ASSERT_TRUE (rig.tickUntil ([&] { return lost->isFinished(); }));
        // Tests the limit to the millisecond: at quietLineMs - 1 after the last request ended the
        // message still stands, and 1 ms later it goes.
        rig.clock.advance (AnswerSilence::quietLineMs - 1);
        EXPECT_TRUE (saysSo());
        rig.clock.advance (1);
        EXPECT_TRUE (rig.tickUntil ([&] { return ! rig.progressShowing; }));

        if (answersAgain)
        {
            rig.unit.setSilent (false);
            ASSERT_TRUE (answered());
            rig.clock.advance (MidiProcessing::answerLossGraceMs);
            EXPECT_TRUE (saysNothing());
            continue;
        }

        // The time before the quiet spell doesn't count towards the new silence: this request gets
        // the full grace before the message returns.
        const auto firstAfter = ask();
        EXPECT_TRUE (saysNothing());
        rig.clock.advance (MidiProcessing::answerLossGraceMs);
        EXPECT_TRUE (saysSo());
        rig.clock.advance (SysExTransaction::defaultTimeoutMs + 1);
        ASSERT_TRUE (rig.tickUntil ([&] { return firstAfter->isFinished(); }));
        // The round ends with a unit that has answered, so the next round's lost answer starts
        // from the same state as this one did.
        rig.unit.setSilent (false);
        ASSERT_TRUE (answered());
    }

    rig.device.setPollingSuspended (false);
}

TEST (Names, ThoseLeftToReadWaitForThePageOnScreenWhileItComesNearerToBeingWhole)
{
    struct PageOnScreen final : DeviceOperationsView
    {
        void showOperationProgress (const juce::String&, double) override {}
        void hideOperationProgress() override {}
        void setWaitCursor (bool) override {}
        void showOperationCutShort (const juce::String&) override {}
        int countWaitsOnPage() const override { return waits; }

        int waits = 0;
    } page;

    DeviceRig rig;
    rig.device.setView (&page);
    constexpr auto longest = QB7DeviceManager::longestPageWaitMs;
    const auto isReading = [&] { return rig.device.isActive (Operation::refreshPresetNames); };

    // How many of the page's controls wait, from one tick to the next, until the names go.
    const struct
    {
        const char* what;
        // Each pair is how far the clock moves, and how many controls still wait after that. In
        // the last case the count falls from 2 to 1 at longest - 1, which starts the wait afresh.
        // Then 2 and longest - 2 add up to the longest wait without progress, and the names are
        // read although one control is still waiting.
        std::vector<std::pair<int64_t, int>> waitsAfterMs;
    } cases[] {
        { "the page is whole", { { 1, 0 } } },
        { "the unit leaves a control waiting", { { longest, 2 } } },
        { "a slow unit fills the page", { { longest - 1, 1 }, { 2, 1 }, { longest - 2, 0 } } },
        { "a slow unit fills it but for one", { { longest - 1, 1 }, { 2, 1 }, { longest - 2, 1 } } },
    };

    for (const auto& [what, waitsAfterMs] : cases)
    {
        SCOPED_TRACE (what);
        page.waits = 2;
        rig.device.refreshNamesAfterThePage (true, false);

        // Ticks alone must not start the names while controls are waiting and no time has passed.
        for (int tick = 0; tick < 3; ++tick)
            rig.tick();

        for (const auto [afterMs, waits] : waitsAfterMs)
        {
            // Checked before each step, so starting at an earlier step than the last one fails.
            EXPECT_FALSE (isReading());
            rig.clock.advance (afterMs);
            page.waits = waits;
            rig.tick();
        }

        EXPECT_TRUE (isReading());
        ASSERT_TRUE (rig.sync());
        EXPECT_EQ (rig.device.getResult (Operation::refreshPresetNames), OperationResult::completed);
    }

    rig.device.setView (nullptr);
}

TEST (Names, ARefusedOneKeepsItsPlace)
{
    DeviceRig rig;
    const auto before = rig.device.getPresetNames();
    // The third frame is refused, so one name can't be read anew. The name already held must stay
    // in its slot, and those after it must not move up.
    rig.unit.refuseFrame (3, refusal);
    rig.device.refreshPresetNames();

    ASSERT_TRUE (rig.finish (Operation::refreshPresetNames));
    EXPECT_EQ (rig.device.getPresetNames(), before);
}

TEST (Names, AnAnswerThatComesAfterItsTimeOutShiftsNothing)
{
    DeviceRig rig;
    const auto before = rig.device.getPresetNames();
    const auto numAsked = [&]
    { return rig.unit.countParameterMessages (anything, anything, int (ParamAction::queryIndexedName)); };

    // 150 ms is long enough for the first answer to be still on its way when the clock jumps past
    // the time-out and the name is asked for again. The late answer then meets a later request and
    // must not be taken for another slot's name.
    rig.unit.setLatency (150);
    rig.device.refreshPresetNames();
    ASSERT_TRUE (rig.tickUntil ([&] { return numAsked() >= 1; }));

    // The gap between the two requests is the gap between their answers.
    juce::Thread::sleep (20);
    rig.clock.advance (3001);
    ASSERT_TRUE (rig.tickUntil ([&] { return numAsked() >= 2; }));
    // Back to a short latency, since the remaining names would otherwise take 150 ms each.
    rig.unit.setLatency (2);

    ASSERT_TRUE (rig.finish (Operation::refreshPresetNames));
    EXPECT_EQ (rig.device.getPresetNames(), before);
}

TEST (Definitions, ReadingOneAgainRestoresItsTexts)
{
    DeviceRig rig;
    const auto texts = rig.effects.findParamStringList (EffectId::drive1, 10)->texts;
    rig.effects.setParameterStrings (EffectId::drive1, 10, { "stale" });
    // Asks for the second drive, while the stale texts were put in and are looked up under the
    // first. Both use the same list, so reading either one restores it.
    rig.device.queryParamDefinitions ({ { EffectId::drive1 + 1, 10 } });

    ASSERT_TRUE (rig.finish (Operation::queryParamDefinition));
    EXPECT_EQ (rig.effects.findParamStringList (EffectId::drive1, 10)->texts, texts);
}

TEST (Definitions, ReadingOneAgainThatMetTheUnitsOwnAnswerAfterARepeatWasTakenForItReadsItAgain)
{
    DeviceRig rig;
    const auto key = ParamKey { uint16_t (EffectId::drive1 + 1), 10 };
    const auto texts = rig.effects.findParamStringList (EffectId::drive1, 10)->texts;
    // The repeat strikes at the second text, and a further request is needed for the held answer
    // to come in the midst of.
    ASSERT_GE (texts.size(), 3);
    rig.effects.setParameterStrings (EffectId::drive1, 10, { "stale" });

    const auto asked = rig.unit.countParameterMessages (key.effectId, ParamId::valueText, anything);
    {
        // The inner scope ends the disturbance, and joins its thread, before the texts and the
        // counts are looked at.
        const RepeatTakenForAnAnswer busyComputer (rig, key.effectId);
        rig.device.queryParamDefinitions ({ key });
        ASSERT_TRUE (rig.finish (Operation::queryParamDefinition));
    }

    EXPECT_EQ (rig.effects.findParamStringList (EffectId::drive1, 10)->texts, texts);
    // A list of 10 texts would need at least 20 requests: one full pass that is thrown away and
    // one that is kept.
    EXPECT_GE (rig.unit.countParameterMessages (key.effectId, ParamId::valueText, anything) - asked,
               2 * texts.size());
}

TEST (DefinitionCacheFile, ReadsTheOldestFormatAndRefusesEveryShortenedFile)
{
    const Bytes formatOne { 4, 0, 0, 0,  1, 0, 0, 0,  1, 0,  1, 0, 0, 0, // 4.1, format 1, one set
                            10, 0, 0, 0,  1, 0, 0, 0,                    // amp, one list
                            7, 0,  0xa0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0x80, 0x3f,  0, 0, 0, 0,  0, 0, 0, 0,
                            1, 0, 0, 0,  4, 0, 0, 0,  'a', 0xc3, 0xa9, 'b' };

    const auto old = decodeDefinitionCache (formatOne);
    ASSERT_TRUE (old);
    const auto& list = old->sets.at (0).lists.at (0);
    EXPECT_EQ (std::tuple (old->major, old->minor, int (list.key), list.getDisplayKind(), list.maximum),
               std::tuple (4, 1, 7, 10, 1.0f));
    // The text takes four bytes in the file but has three characters, because 0xc3 0xa9 is a
    // single character in UTF-8. The length stored ahead of it counts bytes.
    EXPECT_EQ (list.texts[0].length(), 3);

    const auto current = encodeDefinitionCache (*old);
    // Encoding writes the current format even for data read from the oldest, which makes the same
    // content 38 bytes longer. Decoding it again must give equal sets.
    EXPECT_EQ (current.size(), formatOne.size() + 32 + 2 + 4);
    EXPECT_EQ (decodeDefinitionCache (current).value().sets, old->sets);

    // Tries each shorter length, from no bytes up to one less than the whole, so a file cut off at
    // whatever point is refused.
    for (size_t size = 0; size < current.size(); ++size)
        EXPECT_FALSE (decodeDefinitionCache (ByteSpan (current).first (size)));
}

TEST (Discovery, ListsTwoUnitsBesideADeadPort)
{
    const TempFolder temp;
    const auto folder = temp.folder.getFullPathName().toStdString();
    // Declared before the servers that use them, so they are destroyed after them.
    sim::SimulatedUnit first, second, unrelated;
    second.setFirmwareVersion (2, 5);
    const sim::SocketServer a (first, folder, "QB7 A"), c (second, folder, "QB7 C"), other (unrelated, folder, "Keys");

    // A socket that nobody listens on is listed, but does not open.
    sockaddr_un address {};
    // The address starts as zeros and the path is copied into at most one byte less than the field
    // holds, so it stays terminated.
    address.sun_family = AF_UNIX;
    (folder + "/QB7 B").copy (address.sun_path, sizeof (address.sun_path) - 1);
    const auto dead = socket (AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ (bind (dead, reinterpret_cast<const sockaddr*> (&address), sizeof (address)), 0);
    // Closing the descriptor leaves the socket's file in the folder. The port is therefore listed,
    // but opening it fails, and the search has to go on to the next.
    close (dead);

    const SystemClock clock;
    SocketMidiPorts ports (temp.folder);
    MidiProcessing hub (ports, clock);
    DeviceEnumeratorThread search (hub);

    ASSERT_TRUE (search.startSearch (DeviceEnumeratorThread::Mode::scan, "QB7", "QB7"));
    // A second search is refused while one is running, even with no names given.
    EXPECT_FALSE (search.startSearch (DeviceEnumeratorThread::Mode::scan, {}, {}));
    ASSERT_TRUE (waitUntil ([&] { return ! search.isSearching(); }));

    juce::StringArray rows;

    for (const auto& found : search.getResults())
        rows.add (found.inputName + ", " + found.outputName + ", " + formatFirmwareVersion (found.version).versionText);

    // The minor version is padded to two digits, so 2 and 5 read as 2.05. "QB7 B" is missing since
    // it could not be opened.
    EXPECT_EQ (rows, juce::StringArray ("QB7 A, QB7 A, 1.04", "QB7 C, QB7 C, 2.05"));
    // The port named "Keys" doesn't match the name searched for, so its device must not be sent a
    // single message.
    EXPECT_TRUE (unrelated.getMessages().empty());
    EXPECT_FALSE (hub.isInputOpen() || hub.isOutputOpen());

    second.clearMessages();
    ASSERT_TRUE (search.startSearch (DeviceEnumeratorThread::Mode::test, "QB7 C", "QB7 C"));
    ASSERT_TRUE (waitUntil ([&] { return ! search.isSearching(); }));
    // Testing one named pair of ports sends 3 probes. The record was cleared after the scan so
    // that its probes aren't counted.
    EXPECT_EQ (second.countFrames (int (SysExFunction::probe)), 3);
}

} // namespace qb7::test
