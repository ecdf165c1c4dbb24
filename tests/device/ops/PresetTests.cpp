/*
 * Drives the device manager against a simulated unit and checks both what the manager reports and
 * what the unit ends up holding. A test usually starts an operation on `device`, lets the rig run
 * until it ends or until a condition holds, and then compares results, statuses and alerts with
 * the unit's memory or its log of messages. Faults come from interceptors, refused frames, line
 * noise, silence or unplugging. Many tests lift the fault before they look at the recovery, so the
 * order of setting, running and clearing is part of the case. The step machine and the dump parser
 * are tested without the rig.
 */
#include "Interceptors.h"
#include "device/ops/PresetImport.h"
#include "device/ops/jobs/DeviceParams.h"
#include "device/ops/steps/DeviceMgrStateMachine.h"
#include "device/protocol/SysExCodec.h"
#include "formats/CabDump.h"
#include "formats/PresetTranslator.h"
#include "simulator/Wire.h"
#include "support/DeviceRig.h"

#include <gtest/gtest.h>

namespace qb7::test
{

using Status = OperationStatus;

// Joins the test framework's fixture with the rig, whose unit, device, prompts, clock and ports
// the tests then use as their own members. The aliases after it share this one type and only give
// the tests separate suite names.
struct Presets : testing::Test,
                 DeviceRig
{
    // Returned by value, so a test can keep one result as the state before and compare it with a
    // later call after the unit has changed.
    Bytes getEditBuffer() const { return unit.getMemory().editBuffer; }
};

using Queue = Presets;
using Scenes = Presets;
using Cabinets = Presets;

// The machine does not count passes itself here: the test sets the limit and raises the count, and
// the machine decides at the end of the loop whether to go round again.
TEST (StepMachine, RepeatsALoopAndStaysOnAHeldStep)
{
    DeviceMgrStateMachine machine;

    for (auto step : { Step::begin, Step::loopStart, Step::changeScene, Step::loopEnd })
        machine.addStep (step);

    machine.start (0);
    machine.loopLimit = 3;
    // With hold set, an advance must leave the machine where start put it, so it has not begun.
    // Once released, the loop below looks at a step first and advances afterwards, so no step goes
    // unseen.
    machine.hold = true;
    machine.advance();
    EXPECT_FALSE (machine.hasBegun());

    machine.hold = false;
    int passes = 0;

    for (; machine.getCurrentStep() != Step::complete; machine.advance())
    {
        // Both additions add 0 or 1. The count goes up while the machine still stands on loopEnd,
        // before the advance that leaves it, so the limit of 3 is met by counts of 1, 2 and 3 and
        // changeScene is passed three times.
        passes += machine.getCurrentStep() == Step::changeScene;
        machine.loopCount += machine.getCurrentStep() == Step::loopEnd;
    }

    EXPECT_EQ (passes, 3);
}

TEST_F (Queue, OperationsRunInOrderOnceEachAndWaitWhileCommunicationIsPaused)
{
    // Suspended before anything is asked for, so that the requests have to wait together. The
    // empty status list and the missing wait cursor after a tick show that none of them has begun.
    hub.setPortsSuspended (true);
    device.changePreset (5, true);
    device.changePreset (6, true);
    EXPECT_TRUE (device.changeScene (2));
    EXPECT_FALSE (device.changeScene (3));

    tick();
    EXPECT_TRUE (statuses.empty());
    EXPECT_FALSE (waitCursorShowing);

    hub.setPortsSuspended (false);
    ASSERT_TRUE (sync());
    // Four requests give two pairs of statuses. The second request of each kind, for preset 6 and
    // for scene 3, is dropped while the first still waits, and does not replace it: the unit ends
    // on preset 5 and scene 2.
    EXPECT_EQ (statuses, (std::vector { Status::changePresetStarted, Status::changePresetEnded,
                                        Status::changeSceneStarted, Status::changeSceneEnded }));
    EXPECT_EQ (device.getCurrentPresetNumber(), 5);
    EXPECT_EQ (device.getPresetStatus()->scene, 2);
}

TEST_F (Queue, ARequestThatTimesOutIsSentAgain)
{
    // The count lives in the lambda and goes up only for messages about the channel, since the
    // comparison before it is tested first. Messages 1 and 2 get no answer; the third gives
    // nullopt, which leaves the unit to answer as usual.
    unit.setInterceptor (
        [lost = 0] (const sim::ReceivedMessage& message) mutable
        {
            return message.parameter == ParamId::channel && ++lost <= 2 ? std::optional (sim::SimulatedUnit::noAnswer)
                                                                        : std::nullopt;
        });

    device.setBlockChannel (EffectId::delay1, 3);

    for (int sent = 1; sent <= 2; ++sent)
    {
        // Each round waits until the message has reached the unit before moving the clock, so that
        // the 3001 ms run against a request that is really out. A clock moved too early would not
        // make that request time out.
        ASSERT_TRUE (
            tickUntil ([&] { return unit.countParameterMessages (anything, ParamId::channel, anything) == sent; }));
        clock.advance (3001);
    }

    EXPECT_TRUE (finish (Operation::setChannel));
    EXPECT_EQ (device.getBlockChannel (EffectId::delay1), 3);
}

TEST_F (Queue, ALateAnswerToAnotherQuestionAboutTheBlockDoesNotPassForARefusedWrite)
{
    // The question and the write concern the same block and the same parameter and differ in their
    // action, so a reply matched on block and parameter alone would fit both.
    constexpr auto amp = EffectId::amp1;
    const SysExCodec codec { ModelByte::qb7 };
    const auto question = codec.buildRequest (amp, ParamId::bypass, ParamAction::query);
    const auto write = codec.buildSetParam3 (amp, 1);

    // A panel asks about the amp's bypass, and the unit is slow to answer. Every poll falls due meanwhile, and is held:
    // one sent now would reach the silent unit behind the question and, once the clock stands still, never end.
    device.setPollingSuspended (true);
    unit.setSilent (true);
    const auto asked = hub.send (question);
    device.resetPollClock();
    ASSERT_TRUE (advanceUntil ([&] { return asked->isFinished(); }));
    unit.setSilent (false);

    // The unit swallows the write, which leaves the test to deliver both replies by hand and in
    // the order it needs.
    unit.setInterceptor (intercept (amp, ParamId::bypass, ParamAction::setValue, sim::SimulatedUnit::noAnswer));
    ASSERT_TRUE (device.setBlockBypass (amp, QB7DeviceManager::BypassState::bypassed));
    ASSERT_TRUE (tickUntil (
        [&] { return unit.countParameterMessages (amp, ParamId::bypass, (int) ParamAction::setValue) == 1; }));

    // The late reply says ok and comes first. Taken for the answer to the write, it would complete
    // the operation before the refusal arrived; the result is failed only if the first reply is
    // passed over and the second one counts.
    ports.deliver (sim::makeParameterReply (ModelByte::qb7, sim::parseMessage (question), sim::ok));
    ports.deliver (sim::makeParameterReply (ModelByte::qb7, sim::parseMessage (write), refusal));
    ASSERT_TRUE (tickUntil ([&] { return ! device.isActive (Operation::bypassBlock); }));
    EXPECT_EQ (device.getResult (Operation::bypassBlock), OperationResult::failed);
    EXPECT_EQ (failedOperations, std::vector { Operation::bypassBlock });
}

TEST_F (Queue, TheSpareAnswerOfASlowUnitPassesBeforeTheNextRequest)
{
    constexpr auto amp = EffectId::amp1;
    constexpr uint32_t spareAnswerMs = 50;
    const SysExCodec codec { ModelByte::qb7 };
    const auto answerChannel = [&] (int channel, int code)
    {
        // The reply is built from the very message that sets this channel, so the answer to a
        // change to channel 1 differs from the answer to a change to channel 2 in its content as
        // well as in its code.
        ports.deliver (
            sim::makeParameterReply (ModelByte::qb7, sim::parseMessage (codec.buildSetParam2002 (amp, channel)), code));
    };
    const auto countWrites = [&] { return unit.countParameterMessages (amp, ParamId::channel, anything); };

    // The unit answers the first change of channel only once it has been sent again, and then answers twice.
    unit.setInterceptor (intercept (amp, ParamId::channel, ParamAction::setValue, sim::SimulatedUnit::noAnswer));
    ASSERT_TRUE (device.setBlockChannel (amp, 1));
    ASSERT_TRUE (tickUntil ([&] { return countWrites() == 1; }));
    clock.advance (3001);
    ASSERT_TRUE (tickUntil ([&] { return countWrites() == 2; }));
    answerChannel (1, sim::ok);
    // Taken right after the first answer, as the spare one is timed from here: it follows once the
    // millisecond counter has moved on by at least 50.
    const auto answeredAt = juce::Time::getMillisecondCounter();

    // The next change, which the unit refuses, must not take the spare answer for its own.
    bool spareSent = false;

    // Runs with the ticks of the waits below. Whether the next change is queued matters only in
    // here and is kept in the lambda, while spareSent is a local of the test because the wait
    // reads it too.
    onTick = [&, queued = false]() mutable
    {
        // Asked for as soon as the first change is over, which may be before the spare answer has
        // come. The return value is kept, so a request that is not accepted is made again on the
        // next tick.
        if (! queued && ! device.isActive (Operation::setChannel))
            queued = device.setBlockChannel (amp, 2);

        if (! spareSent && juce::Time::getMillisecondCounter() - answeredAt >= spareAnswerMs)
        {
            spareSent = true;
            answerChannel (1, sim::ok);
        }
    };

    // The third write is the first one for channel 2, after two for channel 1. It may only be
    // refused once the spare answer has gone by, otherwise the test would not show which of the
    // two answers was taken.
    ASSERT_TRUE (tickUntil ([&] { return spareSent && countWrites() == 3; }));
    // Dropped here because the lambda refers to locals of this test, which must not be used once
    // the test has returned.
    onTick = {};
    answerChannel (2, refusal);
    ASSERT_TRUE (tickUntil ([&] { return ! device.isActive (Operation::setChannel); }));
    EXPECT_EQ (device.getResult (Operation::setChannel), OperationResult::failed);
    // The interceptor is still in place and took all three writes, so the unit itself never left
    // channel 0, whatever the answers said.
    EXPECT_EQ (unit.getChannel (amp), 0);
}

TEST_F (Queue, AnOperationWhoseWriteTheUnitRefusesFails)
{
    struct Case
    {
        Operation operation;
        sim::SimulatedUnit::Interceptor refuse;
        std::function<bool()> start;
    };

    // Each interceptor picks out the message that carries the operation's write and refuses it.
    // The second argument of copyScene is a mask with one bit for each scene: 0b10 has only bit 1
    // set and copies scene 0 to scene 1.
    const Case cases[] = {
        { Operation::blockMove, intercept (EffectId::patchControl, anything, ParamAction::setValue),
          [&] { return device.moveBlock (0, 2, false); } },
        { Operation::clearPreset, intercept (EffectId::patchControl, anything, ParamAction::setValue),
          [&] { return device.clearPreset(); } },
        { Operation::copyScene, intercept (anything, anything, ParamAction::writeScene),
          [&] { return device.copyScene (0, 0b10); } },
    };

    for (const auto& [operation, refuse, start] : cases)
    {
        unit.setInterceptor (refuse);
        ASSERT_TRUE (start());
        EXPECT_FALSE (finish (operation)) << (int) operation;
        EXPECT_EQ (device.getResult (operation), OperationResult::failed) << (int) operation;
        unit.setInterceptor (nullptr);

        // The unit answered, so the alert, if the operation raises one, says that it refused.
        for (const auto& alert : prompts.asked)
            EXPECT_TRUE (alert.message.startsWith (refusedReplyTitle)) << alert.message;

        // Emptied so that the loop over the alerts checks only those of the case at hand; not
        // every operation needs to raise one.
        prompts.asked.clear();
    }
}

TEST_F (Presets, UnsavedChangesAreOnlyDiscardedAfterAsking)
{
    unit.setPresetName ("Work In Progress");
    sync();
    // Nothing has been stored, yet the list asked for with true already gives the changed name for
    // the preset that is being played.
    EXPECT_EQ (device.getPresetNames (true)[0], "Work In Progress");

    // Cancel has to come first. It keeps preset 0 with its unsaved change, so the second round is
    // asked again; after OK the change is gone and the unit is on preset 7, with nothing left to
    // ask about.
    for (const auto& [button, expected] : { std::pair { "Cancel", 0 }, std::pair { "OK", 7 } })
    {
        device.changePreset (7, true);
        ASSERT_TRUE (prompts.press (button));
        sync();
        EXPECT_EQ (device.getCurrentPresetNumber(), expected);
    }
}

TEST_F (Presets, TheCachedNameFollowsOnlyASaveThatWorked)
{
    // The new name has not been polled yet when the save is asked for.
    unit.setPresetName ("Keeper");
    device.savePreset (50);
    ASSERT_TRUE (finish (Operation::savePreset));
    EXPECT_EQ (device.getPresetNames()[50], "Keeper");

    // With polling suspended the editor cannot see that the unit goes to preset 3 straight after
    // the save. When polling resumes it reads another preset's name, which must not end up in the
    // list as the name of slot 50.
    device.setPollingSuspended (true);
    device.savePreset (50);
    ASSERT_TRUE (tickUntil ([&] { return ! device.isBusy(); }));
    unit.selectPreset (3);
    device.setPollingSuspended (false);
    sync();
    EXPECT_EQ (device.getPresetNames()[50], "Keeper");

    // Cleared so that the list holds this save alone: started and then failed, with no ended
    // status between. The refused store must also leave the cached name of slot 51 as it was.
    statuses.clear();
    unit.setInterceptor (intercept (anything, anything, ParamAction::storePreset));
    device.savePreset (51);
    EXPECT_FALSE (finish (Operation::savePreset));
    EXPECT_EQ (statuses, (std::vector { Status::savePresetStarted, Status::failed }));
    EXPECT_EQ (device.getPresetNames()[51], "<EMPTY>");
    EXPECT_TRUE (prompts.wasShown ("Save Preset : patch_save"));
}

TEST_F (Presets, ASaveAfterAFootswitchChangeTheEditorHasNotSeenStoresNothing)
{
    const auto editing = device.getCurrentPresetNumber();
    ASSERT_TRUE (editing.has_value());

    device.setPollingSuspended (true);
    unit.selectPreset (*editing + 3);
    // A copy of every stored preset, not of the destination alone, so the comparison after the
    // save would also catch a store that went to the wrong slot.
    const auto before = unit.getMemory().presets;

    statuses.clear();
    device.savePreset (*editing);
    ASSERT_TRUE (tickUntil ([&] { return ! device.isBusy(); }));
    // Cancelled and not failed: the unit answers and refuses nothing, it is merely on another
    // preset than the editor believes. Hence the alert must not speak of a time-out either.
    EXPECT_EQ (device.getResult (Operation::savePreset), OperationResult::cancelled);
    EXPECT_EQ (unit.getMemory().presets, before);
    EXPECT_TRUE (prompts.wasShown ("before it could be saved. Nothing was saved."));
    EXPECT_FALSE (prompts.wasShown ("Communication time-out"));

    // Once the editor has seen the change, saving works again.
    device.setPollingSuspended (false);
    sync();
    // The number is read again because the sync has moved it on by 3. Saving to the old number
    // would store the newly chosen preset over the one edited before.
    device.savePreset (*device.getCurrentPresetNumber());
    EXPECT_TRUE (finish (Operation::savePreset));
}

TEST_F (Presets, RevertingPutsTheGlobalSettingBackEvenWhenItFails)
{
    const auto stored = getEditBuffer();
    unit.setParameter (EffectId::global, 60, 1);
    unit.setSlot (0, EffectId::wah1);

    // Setting parameter 10 of this block loads a preset, so refusing it makes the revert fail at
    // its reload. The global setting has to read 1 on this path too, while the edit buffer is
    // compared with the stored one only after the second revert, which succeeds.
    unit.setInterceptor (intercept (EffectId::patchControl, 10, ParamAction::setValue));
    device.revertPreset();
    EXPECT_FALSE (finish (Operation::revertPreset));
    EXPECT_EQ (unit.getParameter (EffectId::global, 60), 1.0f);

    unit.setInterceptor (nullptr);
    device.revertPreset();
    EXPECT_TRUE (finish (Operation::revertPreset));
    EXPECT_EQ (unit.getParameter (EffectId::global, 60), 1.0f);
    EXPECT_EQ (getEditBuffer(), stored);
}

TEST_F (Presets, AnOperationThatChangesWhatIsPlayedEndsWithItKnown)
{
    // What every panel would show when it hears that the operation has ended.
    struct Watch final : QB7DeviceManager::Listener
    {
        explicit Watch (QB7DeviceManager& watched) : device (watched) { device.addListener (this); }
        ~Watch() override { device.removeListener (this); }
        // Each status overwrites the picture taken at the one before, so what remains is the state
        // at the last status heard. A state that became known only through a later poll would not
        // show up here.
        void deviceStatusChanged (OperationStatus) override { known = device.getPresetState(); }

        QB7DeviceManager& device;
        std::optional<PresetState> known;
    } watch { device };

    const auto otherSound = unit.getPresetDump (3);

    // The operations build on one another and their order matters. The block for setChannel is
    // looked up when its turn comes, as it belongs to the preset loaded by the first entry, and
    // clearing comes after it because an empty preset has no block to set.
    const std::pair<Operation, std::function<void()>> operations[] = {
        { Operation::changePreset, [&] { device.changePreset (2, false); } },
        { Operation::revertPreset,
          [&]
          {
              unit.setSlot (0, EffectId::wah1);
              device.revertPreset();
          } },
        { Operation::changeScene, [&] { device.changeScene (2); } },
        { Operation::setChannel, [&] { device.setBlockChannel (device.getPresetStatus()->slots[0], 3); } },
        { Operation::swapScenes, [&] { device.swapScenes (2, 0); } },
        { Operation::clearPreset, [&] { device.clearPreset(); } },
        { Operation::pastePreset, [&] { device.pastePreset (otherSound); } },
    };

    for (const auto& [operation, start] : operations)
    {
        // Without the reset, the picture left by the operation before could pass for this one's.
        watch.known.reset();
        start();
        ASSERT_TRUE (finish (operation)) << (int) operation;
        ASSERT_TRUE (watch.known.has_value()) << (int) operation;

        const auto unitStatus = unit.getStatus();
        const auto& known = watch.known->status;
        EXPECT_EQ (known.presetNumber, unitStatus.preset) << (int) operation;
        EXPECT_EQ (known.scene, unitStatus.scene) << (int) operation;
        EXPECT_EQ (known.presetName.toStdString(), unitStatus.presetName) << (int) operation;

        for (size_t slot = 0; slot < unitStatus.slots.size(); ++slot)
        {
            EXPECT_EQ (known.slots[slot], unitStatus.slots[slot]) << (int) operation << " " << slot;

            if (unitStatus.slots[slot] != 0)
                EXPECT_EQ (watch.known->blocks[slot].channel, unit.getChannel (unitStatus.slots[slot]))
                    << (int) operation << " " << slot;
        }
    }

    // Only the first entry of the list is compared: a text such as "2,0" is cut to "2". The
    // operations after the change to preset 2, the paste included, must not have put another
    // preset in front of it.
    EXPECT_EQ (device.getRecentPresets().toString().upToFirstOccurrenceOf (",", false, false), "2");
}

TEST_F (Presets, AChangeOfPresetEndsWithTheStatusAndBlocksAndTheRestFollowsNeverOfThePresetBefore)
{
    // The preset before has a parallel slot and a bypassed block, which the next one does not share.
    const auto firstBlock = device.getPresetStatus()->slots[0];
    ASSERT_NE (firstBlock, EffectId::none);
    // Slot 1 gets the routing and the block in the first slot is bypassed. The sync and the check
    // after it make sure that the editor knew the bypass, so an empty answer later means that it
    // was dropped and not that it was never read.
    unit.setParameter (EffectId::patchControl, PresetParam::firstRouting + 1, 1.0f);
    unit.setBypassed (firstBlock, true);
    ASSERT_TRUE (sync());
    ASSERT_EQ (device.isBlockBypassed (firstBlock), true);

    // Picks out the reads that may come after the end: four routings, four amp colours and the
    // bypass of any block. The range check accepts offsets 0 to 3, so a parameter below the first
    // or four above it does not count.
    const auto isOfTheRest = [] (const sim::ReceivedMessage& message)
    {
        return (message.effect == EffectId::patchControl
                && juce::isPositiveAndBelow (message.parameter - PresetParam::firstRouting, 4))
               || (message.effect == EffectId::patchControl
                   && juce::isPositiveAndBelow (message.parameter - PresetParam::firstAmpColour, 4))
               || message.parameter == ParamId::bypass;
    };

    const auto countSent = [&] (const std::function<bool (const sim::ReceivedMessage&)>& which)
    { return std::ranges::count_if (unit.getMessages(), which); };

    // Filled inside the listener at the moment the operation ends. Reading the same things after
    // the wait would already show the completed picture.
    struct AtTheEnd
    {
        std::optional<PresetState> known;
        std::optional<bool> bypassed;
        std::optional<int> routing;
        long restAsked = 0, sentBefore = 0;
        bool toggled = false;
    };

    struct Watch final : QB7DeviceManager::Listener
    {
        explicit Watch (QB7DeviceManager& watched) : device (watched) { device.addListener (this); }
        ~Watch() override { device.removeListener (this); }

        void deviceStatusChanged (OperationStatus status) override
        {
            // The listener is registered before onEnd is given its function, so the call has to do
            // nothing while that is still empty.
            if (status == OperationStatus::changePresetEnded)
                juce::NullCheckedInvocation::invoke (onEnd);
        }

        QB7DeviceManager& device;
        std::function<void()> onEnd;
    } watch { device };

    AtTheEnd atTheEnd;
    watch.onEnd = [&]
    {
        // The values follow the order of the members, and toggled keeps its default until the
        // attempt below. The number of messages sent so far is kept as well, to tell later which
        // ones came after the end.
        atTheEnd = { device.getPresetState(), device.isBlockBypassed (firstBlock), device.getSceneEntry (1),
                     countSent (isOfTheRest), (long) unit.getMessages().size() };

        // Toggling a bypass that is not known yet would be a guess.
        const auto slots = atTheEnd.known->status.slots;
        atTheEnd.toggled = device.setBlockBypass (slots[0] != EffectId::none ? slots[0] : slots[1],
                                                  QB7DeviceManager::BypassState::toggle);
    };

    const auto isWhole = [&]
    {
        const auto state = device.getPresetState();
        return state && ! state->partlyRead && state->status.presetNumber == 2;
    };

    // Cleared before the change is asked for, so that the counts and the position kept at the end
    // refer to this change alone.
    unit.clearMessages();
    device.changePreset (2, false);
    ASSERT_TRUE (tickUntil (isWhole));

    // The operation ended as soon as the status and blocks were in, and said nothing of the rest.
    ASSERT_TRUE (atTheEnd.known.has_value());
    EXPECT_TRUE (atTheEnd.known->partlyRead);
    EXPECT_EQ (atTheEnd.known->status.presetNumber, 2);
    EXPECT_EQ (atTheEnd.known->blocks[0].effectId, atTheEnd.known->status.slots[0]);
    EXPECT_EQ (atTheEnd.restAsked, 0);
    EXPECT_FALSE (atTheEnd.bypassed.has_value());
    EXPECT_FALSE (atTheEnd.routing.has_value());
    EXPECT_FALSE (atTheEnd.toggled);

    // The rest followed, without the status and blocks asked again.
    const auto sent = unit.getMessages();
    // The position is a valid offset because the log has only been added to since it was cleared.
    // What remains are the messages sent after the operation ended.
    const std::vector sinceTheEnd (sent.begin() + atTheEnd.sentBefore, sent.end());
    EXPECT_EQ (std::ranges::count_if (sinceTheEnd,
                                      [] (const auto& message) {
                                          return message.action == (int) ParamAction::queryPresetStatus
                                                 || message.parameter == ParamId::blockState;
                                      }),
               0);
    // With four routings and four amp colours each asked for once, 12 leaves four reads of a
    // bypass. A higher number would mean that part of the picture was asked for twice.
    EXPECT_EQ (std::ranges::count_if (sinceTheEnd, isOfTheRest), 12);

    const auto known = device.getPresetState();
    const auto slots = known->status.slots;

    for (size_t slot = 0; slot < slots.size(); ++slot)
    {
        EXPECT_EQ (known->routing[slot],
                   (int) unit.getParameter (EffectId::patchControl, PresetParam::firstRouting + (int) slot));

        if (slots[slot] != EffectId::none)
            EXPECT_EQ (device.isBlockBypassed (slots[slot]), unit.isBypassed (slots[slot])) << slot;
    }

    EXPECT_TRUE (device.isStateFresh());
}

TEST_F (Presets, WhileTheRestOfThePictureGoesUnansweredNothingOfItIsShownAndThePollerAsksAgain)
{
    const auto isRouting = [] (const sim::ReceivedMessage& message)
    {
        return message.effect == EffectId::patchControl
               && juce::isPositiveAndBelow (message.parameter - PresetParam::firstRouting, 4);
    };

    std::atomic<bool> refusing { true };
    // The interceptor looks at the flag on every message, so the fault is lifted further down by
    // changing the flag alone. It refers to locals of the test and is therefore removed before the
    // test ends.
    unit.setInterceptor (
        [&] (const sim::ReceivedMessage& message) -> std::optional<int>
        { return refusing && isRouting (message) ? std::optional (sim::SimulatedUnit::noAnswer) : std::nullopt; });

    device.changePreset (3, false);
    ASSERT_TRUE (tickUntil ([&] { return ! device.isBusy(); }));
    // The change of preset completes although no routing has been answered, since it waits only
    // for the status and the blocks.
    EXPECT_EQ (device.getResult (Operation::changePreset), OperationResult::completed);

    bool everWhole = false;
    // Looks at every tick and not just at the end, and once set the flag stays set. A picture that
    // was shown as whole for a single tick, or gave a scene entry or a bypass too early, would be
    // caught.
    onTick = [&]
    {
        const auto state = device.getPresetState();
        everWhole = everWhole || ! state || ! state->partlyRead || device.getSceneEntry (0).has_value()
                    || device.isBlockBypassed (state->status.slots[0]).has_value();
    };

    unit.clearMessages();
    // Three unanswered reads of a routing show that the poller goes on asking. During all that
    // time the preset number is known, while the state as a whole must not count as fresh.
    EXPECT_TRUE (runUntil ([&] { return std::ranges::count_if (unit.getMessages(), isRouting) >= 3; }));
    EXPECT_FALSE (everWhole);
    EXPECT_EQ (device.getCurrentPresetNumber(), 3);
    EXPECT_FALSE (device.isStateFresh());

    onTick = nullptr;
    refusing = false;
    EXPECT_TRUE (runUntil ([&] { return device.getSceneEntry (0).has_value(); }));
    EXPECT_FALSE (device.getPresetState()->partlyRead);
    unit.setInterceptor (nullptr);
}

TEST_F (Presets, ExportClearImportGivesTheSameDump)
{
    device.dumpPreset (Operation::fileExportToSysex);
    ASSERT_TRUE (finish (Operation::fileExportToSysex));
    const auto dump = device.getPresetDump();

    device.clearPreset();
    ASSERT_TRUE (finish (Operation::clearPreset));
    EXPECT_EQ (device.getPresetStatus()->presetName, "<EMPTY>");
    EXPECT_EQ (device.getPresetStatus()->slots, (std::array<uint16_t, 4> {}));

    // The dump is asked for without waiting for the paste. As operations run in the order they
    // were asked for, it reads the edit buffer after the paste has filled it.
    device.pastePreset (dump);
    device.dumpPreset (Operation::getPresetData);
    ASSERT_TRUE (finish (Operation::getPresetData));
    EXPECT_EQ (device.getPresetDump(), dump);

    device.pastePreset (dump, 101);
    ASSERT_TRUE (finish (Operation::pastePreset));
    // Without a destination the paste above went to the edit buffer; this one goes to slot 101.
    // The dump was taken from preset 0, whose stored image has not been touched since, so the two
    // images have to be equal.
    EXPECT_EQ (unit.getPresetImage (101), unit.getPresetImage (0));
}

TEST_F (Presets, ADamagedDumpFailsAndLeavesNoData)
{
    device.dumpPreset (Operation::fileSnapshot);
    ASSERT_TRUE (finish (Operation::fileSnapshot));
    auto frames = splitSysExMessages (device.getPresetDump(), SysExFunction::any, ModelByte::qb7);
    // The footer is built anew around a value with its lowest bit flipped, so a 4 would become a
    // 5. The frame stays well formed, and only the comparison with the data before it can show
    // that the dump is wrong.
    frames.back() = buildPresetDumpFooter (*parsePresetDumpFooter (frames.back()) ^ 1, ModelByte::qb7);

    statuses.clear();
    unit.setSilent (true);
    device.dumpPreset (Operation::fileSnapshot);
    // The first, successful snapshot sent one request, so a count of 2 means that this one is out.
    // The unit must stay silent until then, or its own good dump would arrive ahead of the frames
    // delivered by hand.
    ASSERT_TRUE (tickUntil ([&] { return unit.countFrames (int (SysExFunction::presetDumpRequest)) == 2; }));
    unit.setSilent (false);
    // From here on what the unit answers is damaged, so asking again cannot turn the bad dump into
    // a good one.
    unit.setLineNoise ({ .damaged = 1 });

    for (const auto& frame : frames)
        ports.deliver (frame);

    EXPECT_TRUE (tickUntil ([&] { return ! device.isActive (Operation::fileSnapshot); }));
    unit.setLineNoise ({});
    EXPECT_FALSE (finish (Operation::fileSnapshot));
    EXPECT_EQ (statuses, (std::vector { Status::fileSnapshotStarted, Status::failed }));
    // The first snapshot left a good dump behind. That one has to be gone as well, or a caller
    // could take old data for the result of the failed request.
    EXPECT_TRUE (device.getPresetDump().empty());
}

TEST_F (Presets, ReadsAndWritesOnANoisyLineWorkAndAFailureNamesItsCause)
{
    struct Case
    {
        const char* request;
        std::function<void()> start;
        Operation operation;
    };

    const Case cases[] {
        { "File Snapshot : patch_dump", [this] { device.dumpPreset (Operation::fileSnapshot); }, Operation::fileSnapshot },
        { "Export User Cab : cab_dump", [this] { device.exportUserCab (CabBank::user, 3); }, Operation::exportUserCab },
        { "Change Preset : patch_change", [this] { device.changePreset (5, false); }, Operation::changePreset },
        { "Save Preset : patch_confirm", [this] { device.savePreset (60); }, Operation::savePreset },
    };

    // Gives an empty text when no alert was raised, so it can also be used in the messages of
    // checks that expect none.
    const auto lastAlert = [this] { return prompts.asked.empty() ? juce::String() : prompts.asked.back().message; };
    const juce::String unableTo = "Unable to complete the following communication request: ";

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.request);

        // Frames that come twice are set aside, and an answer that came damaged is asked for again.
        for (const auto noise : { sim::SimulatedUnit::LineNoise { .doubled = 0.3, .seed = 7 },
                                  sim::SimulatedUnit::LineNoise { .damaged = 0.1, .seed = 7 } })
        {
            // The seed is fixed, so the same frames are hit on each run. The noise is switched off
            // again before the sync, which brings the editor's picture up to date for the next
            // round.
            unit.setLineNoise (noise);
            c.start();
            ASSERT_TRUE (runUntil ([&] { return ! device.isActive (c.operation); }));
            EXPECT_EQ (device.getResult (c.operation), OperationResult::completed) << lastAlert();
            unit.setLineNoise ({});
            sync();
        }

        EXPECT_TRUE (prompts.asked.empty()) << lastAlert();

        // Completing is not enough for a read: the cabinet that came over the noisy line has to
        // equal the unit's own image of slot 3.
        if (c.operation == Operation::exportUserCab)
            EXPECT_EQ (decodeSysexDump (device.getCabinetDump()), unit.getCabinetImage (3));

        // A damaged header leaves a dump of unknown length, which then has to wait out its time.
        unit.setLineNoise ({ .damaged = 1 });
        c.start();
        ASSERT_TRUE (runUntil ([&] { return ! device.isActive (c.operation); }));
        unit.setLineNoise ({});
        EXPECT_EQ (lastAlert(), "Damaged reply:\n\n" + unableTo + c.request + "\n\n" + damagedReplyExplanation);

        // Its reading back gave up on the damaged line, so that the editor knows no preset until it has polled one.
        sync();

        // With no answer at all, the same request has to be reported as a time-out. It runs after
        // the sync because the operation needs a known preset to start from.
        unit.setSilent (true);
        c.start();
        ASSERT_TRUE (runUntil ([&] { return ! device.isActive (c.operation); }));
        unit.setSilent (false);
        EXPECT_EQ (lastAlert(), "Communication time-out:\n\n" + unableTo + c.request
                                    + "\n\nPlease check the selected ports in the Settings / Preferences dialog and "
                                      "try again.");

        // A unit that says no has answered: it is neither silent nor behind a noisy line.
        unit.setInterceptor ([] (auto&) { return std::optional (refusal); });
        c.start();
        ASSERT_TRUE (runUntil ([&] { return ! device.isActive (c.operation); }));
        unit.setInterceptor (nullptr);
        EXPECT_TRUE (lastAlert().startsWith ("Refused:\n\n" + unableTo) && lastAlert().endsWith (refusedReplyExplanation))
            << lastAlert();
        // The next case begins by expecting no alert at all, so the three failures provoked here
        // must not be carried over.
        prompts.asked.clear();
        sync();
    }

    // A write that the unit acknowledged with damaged answers may have landed, so it is not sent again; but the user
    // learns why it failed.
    unit.setLineNoise ({ .damaged = 1 });
    device.pastePreset (unit.getPresetDump (1));
    ASSERT_TRUE (runUntil ([&] { return ! device.isActive (Operation::pastePreset); }));
    unit.setLineNoise ({});
    EXPECT_TRUE (lastAlert().startsWith ("Damaged reply:\n\n" + unableTo + "Paste Preset : ")) << lastAlert();
}

TEST_F (Presets, AnImportSendsOneWholePresetOrNothing)
{
    const auto dump = unit.getPresetDump (1);
    auto foreign = dump;
    // Only the model byte of the first frame is changed. The other two entries are a dump that
    // lacks its last 20 bytes and a whole cabinet dump, which is turned down for another reason.
    foreign[SysExFrame::modelOffset] = ModelByte::pw1;

    for (const auto& [data, reason] : { std::pair { foreign, "convert preset data" },
                                        std::pair { Bytes (dump.begin(), dump.end() - 20), "convert preset data" },
                                        std::pair { unit.getCabinetDump (0), "set destination preset number" } })
    {
        device.pastePreset (data);
        sync();
        // The exchange takes the alerts and leaves an empty list for the next round, so at(0) is
        // this case's own first alert. If there were none, at would throw and fail the test.
        EXPECT_EQ (std::exchange (prompts.asked, {}).at (0).message,
                   "Import Preset Error: Unable to " + juce::String (reason) + ".");
        // The count runs on over the cases, so zero each time means that none of them so far has
        // sent the beginning of a preset.
        EXPECT_EQ (unit.countFrames (int (SysExFunction::presetHeader)), 0);
    }

    auto badHeader = dump;
    badHeader[SysExFrame::payloadOffset] ^= 1;
    device.pastePreset (badHeader);
    sync();
    EXPECT_EQ (unit.countFrames (int (SysExFunction::presetHeader)), 0);

    auto withStowaway = dump;
    // A well-formed message that is no part of the preset is added behind it. The import still
    // succeeds, but the extra command has to be left out: sent along, it would act on the unit's
    // cabinets.
    append (withStowaway, buildSysExMessage (SysExFunction::clearCab, Bytes { 0, 0, 0 }, ModelByte::qb7));
    device.pastePreset (withStowaway);
    EXPECT_TRUE (finish (Operation::pastePreset));
    EXPECT_EQ (unit.countFrames (int (SysExFunction::clearCab)), 0);

    // The first data frame is accepted and the second refused, so the failure comes when part of
    // the preset has already arrived.
    unit.refuseFrame (2, refusal, int (SysExFunction::presetData));
    device.pastePreset (dump);
    EXPECT_FALSE (finish (Operation::pastePreset));
    ASSERT_FALSE (prompts.asked.empty());
    EXPECT_TRUE (prompts.asked.back().message.startsWith (refusedReplyTitle)) << prompts.asked.back().message;
}

TEST_F (Presets, AnUploadThatTheUnitStopsAnsweringSaysWhatItMayHaveOverwritten)
{
    struct Case
    {
        const char* name;
        std::function<bool()> start;
        Operation operation;
        int answeredFrames; ///< Before the unit falls silent.
        const char* note;
    };

    const auto image = makeCabImage ("Garage 2x12", CabImageType::lumiris, std::vector (2040, 0.25));
    const auto preset = unit.getPresetDump (1);

    // The numbers in the notes are those the user sees. Presets come in banks of four: 9 is 2 * 4
    // + 1, the second of the third bank, hence C2. Cabinet slots count from one, so slot 100 is
    // shown as 101.
    const Case cases[] {
        { "a store", [&] { return device.pastePreset (preset, 9); }, Operation::pastePreset, 0,
          "Note that preset C2 may have been overwritten." },
        { "an audition", [&] { return device.pastePreset (preset); }, Operation::pastePreset, 2,
          "Note that the preset in the edit buffer may have been overwritten." },
        { "a cab", [&] { return device.importUserCab (CabBank::user, 100, image); }, Operation::importUserCab, 1,
          "Note that user cab slot 101 may have been overwritten." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        prompts.asked.clear();

        // The count is held through a shared pointer, so every copy of the lambda goes on with the
        // same number. Each case makes its own, and so starts from zero again.
        auto answered = std::make_shared<int> (0);
        unit.setInterceptor ([answered, limit = c.answeredFrames] (const sim::ReceivedMessage& message)
        {
            const auto isDump = message.function >= int (SysExFunction::presetHeader)
                                && message.function <= int (SysExFunction::cabFooter);
            // Only dump frames are counted, and the count is compared before it goes up. With a
            // limit of 2 the first two frames see 0 and 1 and are answered, the third sees 2 and
            // is not; with a limit of 0 even the first stays unanswered.
            return isDump && (*answered)++ >= limit ? std::optional (sim::SimulatedUnit::noAnswer) : std::nullopt;
        });

        ASSERT_TRUE (c.start());
        ASSERT_TRUE (runUntil ([&] { return ! device.isActive (c.operation); }));
        unit.setInterceptor (nullptr);
        EXPECT_EQ (device.getResult (c.operation), OperationResult::failed);

        // One failure raises one alert, with the time-out and the note about what may be lost in
        // the same text.
        ASSERT_EQ (prompts.asked.size(), 1u);
        EXPECT_EQ (prompts.asked.back().message,
                   "Communication time-out:\n\nThe QB7 did not answer while \""
                       + juce::String (c.operation == Operation::pastePreset ? "Paste Preset" : "Import User Cab")
                       + "\" was sending to it.\n" + c.note
                       + "\n\nPlease make sure that the QB7 is connected and powered on, then try again.");
        sync();
    }
}

TEST (PresetImport, NoFlippedBitOrLostFrameGetsThrough)
{
    const auto dump = sim::SimulatedUnit().getPresetDump (1);
    // The undamaged dump has to come back unchanged. Without this check, a parser that turned down
    // everything would pass the rest of the test.
    ASSERT_EQ (extractPresetDump (dump), dump);

    const auto frames = splitSysExMessages (dump, SysExFunction::any, ModelByte::qb7);
    auto start = dump.begin();

    for (const auto& frame : frames)
    {
        // The dump with exactly this frame cut out: everything before it and everything behind it.
        // The iterator moves on by the frame's length at the end of each round, so the frames have
        // to lie side by side in the dump.
        Bytes shortened (dump.begin(), start);
        append (shortened, ByteSpan (start + std::ssize (frame), dump.end()));
        EXPECT_FALSE (extractPresetDump (shortened));

        for (size_t i = 0; i < frame.size(); ++i)
        {
            // Flips bits only in the first 12 and the last 5 bytes of a frame, which keeps the
            // number of parses down. In a frame of 20 bytes these are 0 to 11 and 15 to 19. Adding
            // 5 to i, and not taking it from the size, keeps the unsigned sum right for short
            // frames.
            for (int bit = 0; bit < 8 && (i < 12 || i + 5 >= frame.size()); ++bit)
            {
                auto damaged = dump;
                damaged[size_t (start - dump.begin()) + i] ^= uint8_t (1 << bit);
                EXPECT_FALSE (extractPresetDump (damaged)) << "byte " << i << ", bit " << bit;
            }
        }

        start += std::ssize (frame);
    }
}

TEST_F (Presets, TheUnitTakesTheEditorsEmptyPresetAndItsNamesRead)
{
    PresetTranslator translator;
    ASSERT_TRUE (translator.loadSysexDump (unit.getPresetDump (0), ModelByte::qb7));
    EXPECT_EQ (translator.getPresetName(), "Glass Porch");

    translator.createEmptyPreset (ModelByte::qb7);
    // The empty preset is written by the translator and not by the unit, so it is the unit's
    // acceptance of the editor's own data that is tested here.
    device.pastePreset (translator.writeSysexDump());
    ASSERT_TRUE (finish (Operation::pastePreset));
    EXPECT_EQ (device.getPresetStatus()->presetName, "<EMPTY>");
    EXPECT_EQ (device.getPresetStatus()->slots, (std::array<uint16_t, 4> {}));
}

TEST_F (Presets, ABatchSetStoresOnlyWhatTheUnitAccepted)
{
    unit.selectScene (2);
    const ParameterChange change { EffectId::amp1, ParamId::level, ParamAction::setValue, -7.0f };

    unit.setInterceptor (intercept (EffectId::amp1, ParamId::level, ParamAction::setValue));
    device.batchSetParameter ({ 0 }, everyChannel, change);
    EXPECT_FALSE (finish (Operation::batchSetParameter));
    // The refused change has to stop the job before it stores: a store at this point would write
    // the preset without the change.
    EXPECT_EQ (unit.countParameterMessages (anything, anything, int (ParamAction::storePreset)), 0);

    unit.setInterceptor (nullptr);
    unit.selectPreset (3);
    unit.selectScene (2);
    // Starts from preset 3 and scene 2, neither of which belongs to the job, so that the check
    // after it shows whether both are put back. The 2 stands where everyChannel stood before and
    // limits the change to that channel.
    device.batchSetParameter ({ 0, 1 }, 2, change);
    ASSERT_TRUE (finish (Operation::batchSetParameter));
    EXPECT_EQ (std::pair (unit.getStatus().preset, unit.getStatus().scene), std::pair (3, 2));

    unit.selectPreset (1);
    EXPECT_NEAR (unit.getParameter (EffectId::amp1, ParamId::level, 2), -7.0f, 0.01f);
    // The other channel must not have received the value. Adding 7 gives the distance from -7,
    // which has to be more than the tolerance used above.
    EXPECT_GT (std::abs (unit.getParameter (EffectId::amp1, ParamId::level, 1) + 7.0f), 0.01f);

    // One that fails part way says which presets it stored, and goes back to the one that was playing.
    unit.selectPreset (3);
    sync();
    prompts.asked.clear();
    // Presets 4, 5 and 6 are B1, B2 and B3. The first store works and the second is refused, so B2
    // counts as unchanged although its value was set, and B3 is listed with it without ever having
    // been reached.
    unit.setInterceptor (interceptNth (2, anything, anything, ParamAction::storePreset));
    device.batchSetParameter ({ 4, 5, 6 }, 2, change);
    EXPECT_FALSE (finish (Operation::batchSetParameter));
    EXPECT_EQ (unit.getStatus().preset, 3);
    EXPECT_TRUE (prompts.wasShown ("Batch set a block's parameter : patch_batch_set\n\nChanged and stored: B1\n"
                                   "Not changed: B2, B3\n\n"))
        << prompts.asked.back().message;
}

TEST_F (Presets, ABatchSetThatFailsEndsKnowingWhereItLeftTheUnitAndSaysWhatChanged)
{
    // What every panel would show when it hears of the failure.
    struct Watch final : QB7DeviceManager::Listener
    {
        explicit Watch (QB7DeviceManager& watched) : device (watched) { device.addListener (this); }
        ~Watch() override { device.removeListener (this); }

        void deviceStatusChanged (OperationStatus status) override
        {
            // Taken at the failure only. If the state is not known then, this empties the member,
            // so the picture of an earlier failure does not remain.
            if (status == OperationStatus::failed)
                known = device.getPresetState();
        }

        QB7DeviceManager& device;
        std::optional<PresetState> known;
    } watch { device };

    const ParameterChange change { EffectId::amp1, ParamId::level, ParamAction::setValue, -7.0f };

    constexpr int presetNumberParam = 10; // of the preset's own block, which loads the preset that it is set to

    // The unit goes quiet at the nth store, or the nth change of preset, for as many requests as it takes the job to
    // give up and fail to go back to the preset before.
    const auto silence = [this] (int requests, ParamAction action, int nth)
    {
        // One counter finds the nth match and the other holds how many requests are still to go
        // unanswered. They are shared because the lambda captures by copy and cannot change its
        // own members.
        auto seen = std::make_shared<int> (0), silent = std::make_shared<int> (0);

        unit.setInterceptor (
            [=] (const sim::ReceivedMessage& message) -> std::optional<int>
            {
                // The count goes up last, and so only for messages that match. Of the messages
                // that set a value, only those that load a preset count, not the change to the
                // amp's level.
                if (message.action == int (action)
                    && (action == ParamAction::storePreset || message.parameter == presetNumberParam) && ++*seen == nth)
                    *silent = requests;

                // With two requests, the message that triggers the silence uses up the first and
                // the one after it the second. From then on the unit answers again, which lets the
                // read-back find out where it was left.
                return *silent > 0 && (*silent)-- > 0 ? std::optional (sim::SimulatedUnit::noAnswer) : std::nullopt;
            });
    };

    const auto batchSetFails = [this, &change] (std::vector<int> presets)
    {
        prompts.asked.clear();
        device.batchSetParameter (std::move (presets), 0, change);
        return runUntil ([&] { return ! device.isActive (Operation::batchSetParameter); })
               && device.getResult (Operation::batchSetParameter) == OperationResult::failed;
    };

    // The alert says where the read-back after the failure found the unit, which the job can only guess at: left on
    // the second preset with the change made there but not stored, or still on the second, stored, as the third
    // preset was never loaded.
    for (const auto& [action, nth, where] :
         { std::tuple { ParamAction::storePreset, 2,
                        "The QB7 is on preset B2 \"Dotted Skyline\", perhaps with the "
                        "change made but not stored." },
           std::tuple { ParamAction::setValue, 3, "The QB7 is on preset B2 \"Dotted Skyline\"." } })
    {
        // The silence of the round before is removed first, so that the unit is back on preset 3
        // and the editor knows it before the next job starts.
        unit.setInterceptor (nullptr);
        unit.selectPreset (3);
        ASSERT_TRUE (sync());

        silence (2, action, nth);
        ASSERT_TRUE (batchSetFails ({ 4, 5, 6 }));
        ASSERT_TRUE (watch.known.has_value());
        EXPECT_EQ (unit.getStatus().preset, 5);
        EXPECT_EQ (watch.known->status.presetNumber, 5);
        EXPECT_EQ (watch.known->status.presetName.toStdString(), unit.getStatus().presetName);

        const auto stored = action == ParamAction::storePreset ? "B1\nNot changed: B2, B3" : "B1, B2\nNot changed: B3";
        EXPECT_TRUE (prompts.wasShown ("Batch set a block's parameter : patch_batch_set\n\nChanged and stored: "
                                       + juce::String (stored) + "\n" + where + "\n\n"))
            << prompts.asked.back().message;
    }

    // One that the unit never answers changed nothing, and says so; what the unit plays is then not known.
    unit.setInterceptor ([] (const sim::ReceivedMessage&) { return std::optional (sim::SimulatedUnit::noAnswer); });
    // The two rounds before left a known state in the watch. It is empty afterwards only because
    // this failure has overwritten it.
    ASSERT_TRUE (batchSetFails ({ 4, 5 }));
    EXPECT_FALSE (watch.known.has_value());
    EXPECT_TRUE (prompts.wasShown ("patch_batch_set\n\nNo preset was changed.\n\n")) << prompts.asked.back().message;

    // Once answers come again, polling alone finds preset 5, where the failed rounds left the
    // unit; no operation has to be started for it.
    unit.setInterceptor (nullptr);
    EXPECT_TRUE (runUntil ([this] { return device.getCurrentPresetNumber() == 5; }));
}

TEST_F (Presets, AnEditOnTheUnitShowsAsSoonAsTheStatusIsReadWhateverElseIsStillToBeRead)
{
    ASSERT_FALSE (device.isPresetEdited());
    unit.setParameter (EffectId::amp1, ParamId::level, 0.25f);
    ASSERT_TRUE (unit.getStatus().edited);

    // From the next status read on, the unit answers nothing else: the rest of the picture never comes.
    std::atomic<bool> statusRead { false };
    // A status query is answered every time, since it falls through to nullopt. Other messages are
    // answered only until the first such query has come, so the edit can become known from the
    // status alone.
    unit.setInterceptor (
        [&] (const sim::ReceivedMessage& message) -> std::optional<int>
        {
            if (message.action == (int) ParamAction::queryPresetStatus)
                statusRead = true;
            else if (statusRead)
                return sim::SimulatedUnit::noAnswer;

            return std::nullopt;
        });

    EXPECT_TRUE (runUntil ([this] { return device.isPresetEdited(); }));
    unit.setInterceptor (nullptr);
}

TEST_F (Presets, WhenEveryPartOfThePictureIsOverdueEachIsReadInTurn)
{
    // Time runs far faster than the poller reads, as on a unit that answers more slowly than the polls fall due.
    const auto countReads = [this] (int parameter)
    { return unit.countParameterMessages (-1, parameter, (int) ParamAction::query); };

    unit.clearMessages();
    // All three kinds of read have to come up three times. A poller that began with the same
    // overdue part each time would go on reading that one and never reach the others.
    EXPECT_TRUE (runUntil (
        [&]
        {
            return countReads (PresetParam::firstRouting) >= 3 && countReads (ParamId::blockState) >= 3
                   && countReads (ParamId::bypass) >= 3;
        }));
}

TEST_F (Presets, TheListingVisitsEveryPresetAndComesBack)
{
    unit.setSceneName (1, "Solo");
    // Stored, because the listing loads the presets one by one and a name that is only in the edit
    // buffer would be lost. The unit then goes to preset 4, so that coming back can be told from
    // staying on the first.
    unit.storePreset (0);
    unit.selectPreset (4);
    sync();
    device.listPresetAndSceneNames();
    ASSERT_TRUE (finish (Operation::listPresetAndSceneNames));

    const auto lines = juce::StringArray::fromLines (device.getListingText());
    EXPECT_EQ (lines[0], "A1: Glass Porch");
    EXPECT_EQ (lines[2], "\t2: Solo");
    EXPECT_EQ (lines[103 * 5], "Z4: <EMPTY>");
    EXPECT_EQ (unit.getStatus().preset, 4);
}

//==============================================================================
TEST_F (Scenes, SwappingTwiceChangesNothing)
{
    // A swap of scenes 0 and 2 has to carry the value of parameter 24 over to 26, and that of 81
    // over to 89. Both sides get different values, so that a copy in one direction only would
    // show.
    unit.setParameter (EffectId::output1, 24, -3.5f);
    unit.setParameter (EffectId::output1, 26, 2.0f);
    unit.setParameter (EffectId::patchControl, 81, 9);
    unit.setSceneName (0, "First");
    const auto before = getEditBuffer();

    device.swapScenes (0, 2);
    ASSERT_TRUE (finish (Operation::swapScenes));
    EXPECT_EQ (device.getPresetStatus()->sceneNames[2], "First");
    EXPECT_NEAR (unit.getParameter (EffectId::output1, 26), -3.5f, 0.01f);
    EXPECT_EQ (unit.getParameter (EffectId::patchControl, 89), 9.0f);

    device.swapScenes (0, 2);
    ASSERT_TRUE (finish (Operation::swapScenes));
    // Compares the whole edit buffer and not just the values set above, so a setting that the swap
    // moves wrongly or loses is found too.
    EXPECT_EQ (getEditBuffer(), before);
}

TEST_F (Scenes, NothingIsWrittenWhenAnyReadFails)
{
    // A swap reads both scenes before it writes, 14 reads for each, so 28 rounds refuse each read
    // once. All of them start from the same untouched preset, as none may have written anything.
    for (int nth = 1; nth <= 28; ++nth)
    {
        unit.refuseFrame (nth, refusal);
        device.swapScenes (0, 1);
        EXPECT_FALSE (finish (Operation::swapScenes)) << nth;

        // And the user learns that nothing was.
        EXPECT_TRUE (prompts.asked.back().message.contains ("\n\nNothing was swapped.\n\n"))
            << prompts.asked.back().message;
    }

    // The copy is stopped at its 14th request, the last read of one scene. The mask has more bits
    // set than there are scenes, and the unit's status shows that the preset was not edited.
    unit.refuseFrame (14, refusal);
    device.copyScene (0, 0xff);
    EXPECT_FALSE (finish (Operation::copyScene));
    EXPECT_FALSE (unit.getStatus().edited);
    EXPECT_TRUE (prompts.asked.back().message.contains ("\n\nNothing was copied.\n\n"));
}

TEST_F (Scenes, ASwapOrCopyThatFailsPartWayPutsBackWhatItWroteOver)
{
    constexpr int readsOfAScene = 14, writesOfAScene = 15;
    unit.setSceneName (0, "First");
    unit.setSceneName (3, "Fourth");
    const auto before = getEditBuffer();

    // The refused frame is number 2 * 14 + 15 + 1 = 44: both scenes have been read, the first has
    // been written in full, and the first write of the second fails. This leaves a whole scene to
    // be put back.
    unit.refuseFrame (2 * readsOfAScene + writesOfAScene + 1, refusal);
    device.swapScenes (0, 2);
    EXPECT_FALSE (finish (Operation::swapScenes));
    EXPECT_EQ (getEditBuffer(), before);
    EXPECT_TRUE (prompts.wasShown ("Nothing was swapped: scenes 1 and 3 hold their own settings again."));

    // Here three scenes are read, the source and the two targets of the mask, so the refused frame
    // is 3 * 14 + 15 + 1 = 58. Scene 0 has been overwritten by then and scene 3 is next.
    unit.refuseFrame (3 * readsOfAScene + writesOfAScene + 1, refusal);
    device.copyScene (1, 0b1001);
    EXPECT_FALSE (finish (Operation::copyScene));
    EXPECT_EQ (getEditBuffer(), before);
    EXPECT_EQ (unit.getStatus().sceneNames[0], "First");
    EXPECT_TRUE (prompts.wasShown ("Nothing was copied: every scene holds its own settings again."));

    // A change in every scene keeps the scenes it got to, but says which they are, and the scene plays on.
    constexpr int sceneParam = 13;
    unit.selectScene (1);
    sync();
    // Each scene is selected in turn, so refusing the fourth selection leaves scenes 0 to 2
    // changed, shown to the user as 1 to 3. Only this one is refused, so the selection after it
    // can go back to scene 1.
    unit.setInterceptor (interceptNth (4, EffectId::patchControl, sceneParam, ParamAction::setValue));
    device.setBlockChannel (EffectId::amp1, 3, true);
    EXPECT_FALSE (finish (Operation::setChannelInAllScenes));
    EXPECT_EQ (unit.getStatus().scene, 1);
    EXPECT_TRUE (prompts.wasShown ("Only scenes 1 to 3 were changed."));

    // The first two blocks are bypassed and the write for the third is refused. Unlike a swap,
    // what was done is kept, and the alert names the blocks it reached.
    unit.setInterceptor (interceptNth (3, anything, ParamId::bypass, ParamAction::setValue));
    device.setAllBlocksBypass (true);
    EXPECT_FALSE (finish (Operation::bypassAllBlocks));
    EXPECT_EQ (device.getPresetState()->bypassed, (std::array { true, true, false, false }));
    EXPECT_TRUE (prompts.wasShown ("Only Compressor 1 and Amp 1 were changed.")) << prompts.asked.back().message;

    // One that cannot go back to the scene that played says which scene the read-back found.
    unit.setInterceptor ([select = intercept (EffectId::patchControl, sceneParam, ParamAction::setValue),
                          selects = std::make_shared<int> (0)] (const sim::ReceivedMessage& message)
                         { return select (message) && ++*selects >= 4 ? std::optional (refusal) : std::nullopt; });
    // This time every selection from the fourth on is refused, the one that would go back
    // included. The unit stays on scene 2, the last it accepted, which the alert calls scene 3 in
    // place of scene 2.
    device.setBlockChannel (EffectId::amp1, 2, true);
    EXPECT_FALSE (finish (Operation::setChannelInAllScenes));
    EXPECT_EQ (unit.getStatus().scene, 2);
    EXPECT_TRUE (prompts.wasShown ("Only scenes 1 to 3 were changed.\nThe preset is now on scene 3 rather than scene 2."
                                   "\n\n"))
        << prompts.asked.back().message;
}

TEST_F (Scenes, WhatASwapOrCopyCouldNotPutBackIsOfferedOnceTheUnitAnswers)
{
    unit.setSceneName (0, "First");
    unit.setSceneName (3, "Fourth");
    const auto before = getEditBuffer();

    // The unit goes quiet as the first scene is written, until the test says.
    const auto silenceFromFirstWrite = [this]
    {
        auto silent = std::make_shared<bool> (false);

        // Once the first scene write has been seen the silence lasts, for that message and for
        // those after it. The attempt to put the scene back fails as well, which is what leaves
        // something to offer later.
        unit.setInterceptor ([=] (const sim::ReceivedMessage& message) -> std::optional<int>
        {
            *silent = *silent || message.action == int (ParamAction::writeScene);
            return *silent ? std::optional (sim::SimulatedUnit::noAnswer) : std::nullopt;
        });
    };

    const std::pair<Operation, std::function<void()>> operations[] = {
        { Operation::swapScenes, [&] { device.swapScenes (0, 2); } },
        { Operation::copyScene, [&] { device.copyScene (1, 0b1001); } },
    };

    for (const auto& [operation, start] : operations)
    {
        prompts.asked.clear();
        silenceFromFirstWrite();
        start();
        ASSERT_TRUE (runUntil ([&] { return ! device.isActive (operation); })) << int (operation);
        EXPECT_EQ (device.getResult (operation), OperationResult::failed);
        EXPECT_TRUE (prompts.wasShown ("Scene 1 may hold part of scene ")) << prompts.asked.back().message;

        // The unit answers again before the alert is dismissed. The offer is made only after both,
        // and nothing is written back until it is accepted.
        unit.setInterceptor (nullptr);
        ASSERT_TRUE (prompts.press ("OK"));
        ASSERT_TRUE (runUntil ([&] { return prompts.wasShown ("The QB7 answers again."); })) << int (operation);
        ASSERT_TRUE (prompts.press ("Put Back"));
        // Putting back runs under the same operation that failed, so it is that operation whose
        // success is awaited here.
        ASSERT_TRUE (finish (operation)) << int (operation);
        EXPECT_EQ (getEditBuffer(), before) << int (operation);
    }

    // Nothing is offered for an edit buffer that another preset has taken the place of.
    prompts.asked.clear();
    silenceFromFirstWrite();
    device.swapScenes (0, 2);
    ASSERT_TRUE (runUntil ([&] { return ! device.isActive (Operation::swapScenes); }));
    unit.setInterceptor (nullptr);
    ASSERT_TRUE (prompts.press ("OK"));
    // The change of preset comes before any offer is accepted. The settings held back belong to an
    // edit buffer that no longer exists, and writing them now would spoil preset 3, so they have
    // to be dropped and not merely left unoffered.
    device.changePreset (3, false);
    ASSERT_TRUE (runUntil ([this] { return ! device.isBusy() && device.getCurrentPresetNumber() == 3; }));
    EXPECT_FALSE (prompts.wasShown ("The QB7 answers again."));
    EXPECT_FALSE (device.getHeldPutBack().has_value());
}

TEST_F (Scenes, ACopyGoesToTheChosenScenesOnly)
{
    // Naming and copying are asked for one after the other without a wait, and the copy has to
    // carry the new name. The mask 0b1001 has bits 0 and 3 set, so scene 2 keeps its name and
    // scene 1, the source, is Lead anyway.
    device.setSceneName (1, "Lead");
    device.copyScene (1, 0b1001);
    const auto untouched = unit.getStatus().sceneNames[2];

    ASSERT_TRUE (finish (Operation::copyScene));
    EXPECT_EQ (unit.getStatus().sceneNames, (std::array<std::string, 4> { "Lead", "Lead", untouched, "Lead" }));
}

TEST_F (Scenes, ChannelAndBypassCanBeSetInAllOfThem)
{
    unit.selectScene (1);
    device.setBlockChannel (EffectId::reverb1, 3, true);
    device.setBlockBypass (EffectId::reverb1, QB7DeviceManager::BypassState::bypassed, true);
    sync();
    EXPECT_EQ (unit.getStatus().scene, 1);

    // Every scene is selected on the unit itself, so the check does not depend on what the editor
    // believes it has set.
    for (int scene = 0; scene < 4; ++scene)
    {
        unit.selectScene (scene);
        EXPECT_EQ (unit.getChannel (EffectId::reverb1), 3);
        EXPECT_TRUE (unit.isBypassed (EffectId::reverb1));
    }

    device.setAllBlocksBypass (true);
    sync();
    // Toggling needs a bypass that the editor knows, which is why the sync comes between. From all
    // four bypassed, only Amp 1, the second block, is switched on again.
    device.setBlockBypass (EffectId::amp1, QB7DeviceManager::BypassState::toggle);
    sync();
    EXPECT_EQ (device.getPresetState()->bypassed, (std::array { true, false, true, true }));
}

//==============================================================================
TEST_F (Cabinets, GoOutAndComeBackAndAreNamedOnlyOnceTheyHaveArrived)
{
    const auto image = makeCabImage ("Garage 2x12", CabImageType::lumiris, std::vector (2040, 0.25));
    // An image that is cut short is turned down by the call itself, so there is no operation to
    // wait for.
    EXPECT_FALSE (device.importUserCab (CabBank::user, 100, ByteSpan (image).first (2047)));

    // Refusing the first frame of data makes the import fail after it has started. The list must
    // not show the new name then, as the slot never received the cabinet.
    unit.refuseFrame (1, refusal, int (SysExFunction::cabData));
    ASSERT_TRUE (device.importUserCab (CabBank::user, 100, image));
    EXPECT_FALSE (finish (Operation::importUserCab));
    EXPECT_EQ (device.getNameListEntry (CabBank::user, 100).name, "<EMPTY>");

    for (const auto& [bank, slot] : { std::pair { CabBank::user, 100 }, std::pair { CabBank::scratchpad, 1 } })
    {
        ASSERT_TRUE (device.importUserCab (bank, slot, image));
        // Queued behind the import without a wait, so waiting for the export covers both. What
        // comes back has to equal the image sent, for a user slot as well as for the scratchpad.
        device.exportUserCab (bank, slot);
        ASSERT_TRUE (finish (Operation::exportUserCab));

        EXPECT_EQ (decodeSysexDump (device.getCabinetDump()), image);
        EXPECT_EQ (device.getNameListEntry (bank, slot).name, "Garage 2x12");
        EXPECT_EQ (device.getNameListEntry (bank, slot).type, CabIrType::lumiris);
    }

    // The loss has to be noticed before the unit is plugged in again; otherwise the editor might
    // never leave the connected state, and the name would not be shown to outlast a new
    // connection.
    unit.unplug();
    ASSERT_TRUE (runUntil ([&] { return ! device.isConnected(); }));
    unit.replug();
    ASSERT_TRUE (runUntil ([&] { return device.isConnected(); }));
    sync();
    EXPECT_EQ (device.getNameListEntry (CabBank::user, 100).name, "Garage 2x12");
}

} // namespace qb7::test
