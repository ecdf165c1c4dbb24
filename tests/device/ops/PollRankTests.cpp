#include "device/link/MidiProcessing.h"
#include "device/ops/SlowPanelRig.h"
#include "device/ops/jobs/DeviceParams.h"
#include "device/protocol/EffectIds.h"

namespace qb7::test
{

/** A slow unit, whose preset the device manager has read, and a page that has learnt its block changed. */
struct PollRank : SlowPanelRig
{
    /** Whether the page watches the amp's change count: its reads then follow the change, or else they are polls. */
    enum class Watches { amp, nothing };

    /** Changes the preset, with the record of what the unit heard starting there. The page asks for values of the
        amp, and says that it has, on the tick on which the change ended, as a page on screen does; every tick works
        through its queue.
    */
    void changePresetAskingOnTheTickItEnds (uint16_t firstParam, uint16_t numReads, Watches watches)
    {
        onTick = [this, firstParam, numReads, watches]
        {
            if (! pageAsked && hasSeen (OperationStatus::changePresetEnded))
            {
                const QB7ComponentComm::ScopedPollRound polling (page);

                if (watches == Watches::amp)
                    page.objectSet.addObject (EffectId::amp1);

                for (uint16_t param = firstParam; param < firstParam + numReads; ++param)
                    page.requestParameterValue (EffectId::amp1, param);

                device.noteChangeReadsQueued();
                pageAsked = true;
            }

            page.processRequestQueue();
        };

        unit.clearMessages();
        device.changePreset (2, false);
    }

    Panel& page = panel;
    bool pageAsked = false;
};

TEST_F (PollRank, TheReadsThatFollowAChangeGoBeforeTheDevicePollersRoundsOnItsInterval)
{
    ASSERT_TRUE (sync());

    // Nothing on its way, and every part of the preset's state due again on its interval, nothing having changed.
    device.setPollingSuspended (true);
    ASSERT_TRUE (tickUntil ([this] { return hub.getPendingCount() == 0; }));
    clock.advance (5000);

    constexpr uint16_t firstParam = 10, numReads = 12;
    unit.clearMessages();
    {
        const QB7ComponentComm::ScopedPollRound polling (page);
        page.objectSet.addObject (EffectId::amp1);
        page.objectSet.setReportedCount (EffectId::amp1, 7);

        for (uint16_t param = firstParam; param < firstParam + numReads; ++param)
            page.requestParameterValue (EffectId::amp1, param);
    }

    device.setPollingSuspended (false);
    ASSERT_TRUE (tickUntil ([this] { return page.getNumQueuedRequests() == 0; }));

    const auto messages = unit.getMessages();
    const auto isPageRead = [] (const sim::ReceivedMessage& message)
    {
        return message.effect == EffectId::amp1 && message.parameter >= firstParam
               && message.parameter < firstParam + numReads && message.action == (int) ParamAction::query;
    };

    const auto isPollerRead = [&] (const sim::ReceivedMessage& message)
    { return ! isPageRead (message) && message.action != (int) ParamAction::queryPresetStatus; };

    const auto lastPageRead = std::ranges::find_if (messages.rbegin(), messages.rend(), isPageRead);
    ASSERT_NE (lastPageRead, messages.rend());

    // The status goes first all the same; besides it, the page waits behind one of the poller's reads at most.
    const auto pollsBefore = std::count_if (lastPageRead + 1, messages.rend(), isPollerRead);

    EXPECT_LE (pollsBefore, 1);
    EXPECT_EQ (std::ranges::count_if (messages, isPageRead), numReads);

    // The device poller did read on, after the page.
    ASSERT_TRUE (tickUntil ([&] { return std::ranges::count_if (unit.getMessages(), isPollerRead) > 0; }));
}

TEST_F (PollRank, APresetChangeReadsTheNewOneBackWithNoPollBetweenItsReads)
{
    ASSERT_TRUE (sync());
    device.setPollingSuspended (true);
    ASSERT_TRUE (tickUntil ([this] { return hub.getPendingCount() == 0; }));

    // A page whose polls would take every gap between the requests of a worker that asks them one at a time.
    constexpr uint16_t firstParam = 10, numPolls = 40;
    {
        const QB7ComponentComm::ScopedPollRound polling (page);

        for (uint16_t param = firstParam; param < firstParam + numPolls; ++param)
            page.requestParameterValue (EffectId::amp1, param);
    }

    unit.clearMessages();
    device.changePreset (2, false);
    ASSERT_TRUE (tickUntil ([this] { return ! device.isBusy(); }));

    const auto messages = unit.getMessages();
    const auto isPoll = [] (const sim::ReceivedMessage& message)
    { return message.effect == EffectId::amp1 && message.parameter >= firstParam && message.parameter < 2000; };

    // From the status that the read-back begins with to its last request: the controllers and the blocks that the
    // status names. Those go out as soon as the status is in, with the controllers on the line meanwhile.
    const auto status =
        std::ranges::find (messages, (int) ParamAction::queryPresetStatus, &sim::ReceivedMessage::action);
    const auto lastOfTheReadBack = std::ranges::find_if (messages.rbegin(), messages.rend(),
                                                         [&] (const auto& message) { return ! isPoll (message); });
    ASSERT_NE (status, messages.end());
    ASSERT_NE (lastOfTheReadBack, messages.rend());

    const auto readBack = std::span (status, lastOfTheReadBack.base());
    EXPECT_GE (readBack.size(), 5u);
    EXPECT_EQ (std::ranges::count_if (readBack, isPoll), 0);
}

TEST_F (PollRank, ThePollerCompletesAPresetChangeOnlyAfterTheReadsThatThePageQueuesOnTheTickAfterIt)
{
    ASSERT_TRUE (sync());

    // A page that asks for its values only on the tick after the one on which the change ended, and never says that
    // it has: the poller waits for it all the same.
    constexpr uint16_t firstParam = 10, numReads = 6;
    int ticksSinceTheEnd = -1;
    onTick = [&]
    {
        if (ticksSinceTheEnd < 0 && hasSeen (OperationStatus::changePresetEnded))
            ticksSinceTheEnd = 0;

        if (ticksSinceTheEnd >= 0 && ++ticksSinceTheEnd == 2)
        {
            const QB7ComponentComm::ScopedPollRound polling (page);
            page.objectSet.addObject (EffectId::amp1);

            for (uint16_t param = firstParam; param < firstParam + numReads; ++param)
                page.requestParameterValue (EffectId::amp1, param);
        }

        page.processRequestQueue();
    };

    unit.clearMessages();
    device.changePreset (2, false);
    ASSERT_TRUE (tickUntil ([this] { return ! device.isBusy() && ! device.getPresetState()->partlyRead; }));
    ASSERT_TRUE (tickUntil ([this] { return page.getNumQueuedRequests() == 0; }));

    const auto messages = unit.getMessages();
    const auto lastPageRead = std::ranges::find_if (
        messages.rbegin(), messages.rend(),
        [] (const sim::ReceivedMessage& message)
        { return message.effect == EffectId::amp1 && message.parameter >= firstParam && message.parameter < 2000; });
    ASSERT_NE (lastPageRead, messages.rend());

    // Nothing of the routing and colours, which the poller reads first, goes before the page's last read.
    const auto isCompletion = [] (const sim::ReceivedMessage& message)
    { return message.effect == EffectId::patchControl && juce::isPositiveAndBelow (message.parameter - 19, 4); };

    EXPECT_EQ (std::count_if (lastPageRead + 1, messages.rend(), isCompletion), 0);
    EXPECT_GT (std::count_if (messages.begin(), messages.end(), isCompletion), 0);
}

TEST_F (PollRank, ThePollerCompletesAPresetChangeAsSoonAsThePageSaysItHasAskedItsReads)
{
    ASSERT_TRUE (sync());

    // The page asks for its values, and says so, on the tick on which the change ended; then the ticks stop.
    constexpr uint16_t firstParam = 10, numReads = 4;
    changePresetAskingOnTheTickItEnds (firstParam, numReads, Watches::amp);
    ASSERT_TRUE (tickUntil ([this] { return pageAsked; }));

    const auto isCompletion = [] (const sim::ReceivedMessage& message)
    { return message.effect == EffectId::patchControl && juce::isPositiveAndBelow (message.parameter - 19, 4); };

    EXPECT_TRUE (waitUntil ([&] { return std::ranges::count_if (unit.getMessages(), isCompletion) > 0; }));
    ASSERT_TRUE (tickUntil ([this] { return ! device.isBusy() && ! device.getPresetState()->partlyRead; }));
}

TEST_F (PollRank, WhatCompletesAPresetChangeGoesInOneGoWithNoPollOfThePanelsBetweenItsRequests)
{
    ASSERT_TRUE (sync());

    // A page that polls more than the unit can answer from the tick on which the change ended: asked one at a time,
    // each read of what the grid waits for would go behind one of its polls.
    constexpr uint16_t firstParam = 10, numPolls = 40;
    changePresetAskingOnTheTickItEnds (firstParam, numPolls, Watches::nothing);
    ASSERT_TRUE (tickUntil ([this] { return ! device.isBusy() && ! device.getPresetState()->partlyRead; }));

    const auto messages = unit.getMessages();
    const auto isPoll = [] (const sim::ReceivedMessage& message)
    { return message.effect == EffectId::amp1 && message.parameter >= firstParam && message.parameter < 2000; };

    const auto isCompletion = [] (const sim::ReceivedMessage& message)
    {
        const auto isRoutingOrColour = juce::isPositiveAndBelow (message.parameter - PresetParam::firstRouting, 4)
                                       || juce::isPositiveAndBelow (message.parameter - PresetParam::firstAmpColour, 4);
        return message.effect == EffectId::patchControl ? isRoutingOrColour : message.parameter == ParamId::bypass;
    };

    const auto first = std::ranges::find_if (messages, isCompletion);
    const auto last = std::ranges::find_if (messages.rbegin(), messages.rend(), isCompletion);
    ASSERT_NE (first, messages.end());

    const auto completion = std::span (first, last.base());
    EXPECT_GE (std::ranges::count_if (completion, isCompletion), 8);
    EXPECT_EQ (std::ranges::count_if (completion, isPoll), 0);
    EXPECT_GT (std::ranges::count_if (messages, isPoll), 0);
}

TEST_F (PollRank, WhatCompletesAPresetChangeAndHasNotGoneOutYetIsTakenBackForTheNextChange)
{
    ASSERT_TRUE (sync());
    onTick = [this]
    {
        if (hasSeen (OperationStatus::changePresetEnded))
            device.noteChangeReadsQueued();

        page.processRequestQueue();
    };

    const auto isChange = [] (const sim::ReceivedMessage& message)
    { return message.effect == EffectId::patchControl && message.action == (int) ParamAction::setValue; };

    const auto isRouting = [] (const sim::ReceivedMessage& message)
    {
        return message.effect == EffectId::patchControl
               && juce::isPositiveAndBelow (message.parameter - PresetParam::firstRouting, 4);
    };

    unit.clearMessages();
    device.changePreset (2, false);
    ASSERT_TRUE (tickUntil ([&] { return std::ranges::count_if (unit.getMessages(), isRouting) > 0; }));

    device.changePreset (3, false);
    ASSERT_TRUE (tickUntil ([this] { return ! device.isBusy() && device.getCurrentPresetNumber() == 3; }));

    // From the second change to the status that its read-back begins with, nothing of the first one's completion.
    const auto messages = unit.getMessages();
    const auto secondChange = std::ranges::find_if (messages.rbegin(), messages.rend(), isChange).base();
    const auto status = std::ranges::find (secondChange, messages.end(), (int) ParamAction::queryPresetStatus,
                                           &sim::ReceivedMessage::action);
    ASSERT_NE (status, messages.end());
    EXPECT_EQ (std::ranges::count_if (secondChange, status, isRouting), 0);
}

TEST_F (PollRank, AnEditGoesBeforeTheStatusReadThatThePollerQueuedFirst)
{
    ASSERT_TRUE (sync());
    device.setPollingSuspended (true);
    ASSERT_TRUE (tickUntil ([this] { return hub.getPendingCount() == 0 && ! device.isBusy(); }));

    // A read in flight that the unit is slow to answer, and the poller's status read waiting behind it.
    unit.clearMessages();
    unit.setSilent (true);
    page.requestParameterValue (EffectId::amp1, ParamId::level);
    ASSERT_TRUE (tickUntil ([this] { return unit.getMessages().size() == 1; }));

    device.setPollingSuspended (false);
    device.resetPollClock();
    ASSERT_TRUE (tickUntil ([this] { return hub.getPendingCount() == 1; }));

    page.setParameter ({ EffectId::amp1, ParamId::level, ParamAction::setNormalised, 0.7f }, false, nullptr);
    unit.setSilent (false);
    // The hub may ask the read in flight again meanwhile, and the edit too; of the rest, the edit goes first.
    std::vector<int> sent;
    const auto takeSent = [&]
    {
        sent.clear();
        const Bytes* last = nullptr;

        for (const auto& message : unit.getMessages())
            if (message.action != (int) ParamAction::query && (last == nullptr || message.bytes != *last))
                sent.push_back (message.action), last = &message.bytes;

        return sent.size() >= 2;
    };

    ASSERT_TRUE (runUntil (takeSent));
    EXPECT_EQ (sent[0], (int) ParamAction::setNormalised);
    EXPECT_EQ (sent[1], (int) ParamAction::queryPresetStatus);
}

TEST_F (PollRank, AStatusReadThatThePollerQueuedBeforeAPresetChangeNeverGoesOutAfterIt)
{
    ASSERT_TRUE (sync());
    device.setPollingSuspended (true);
    ASSERT_TRUE (tickUntil ([this] { return hub.getPendingCount() == 0 && ! device.isBusy(); }));

    // A read in flight that the unit takes long over, and the poller's status read waiting behind it.
    unit.clearMessages();
    unit.setLatency (600);
    page.requestParameterValue (EffectId::amp1, ParamId::level);
    ASSERT_TRUE (tickUntil ([this] { return unit.getMessages().size() == 1; }));
    unit.setLatency (30);

    device.setPollingSuspended (false);
    device.resetPollClock();
    ASSERT_TRUE (tickUntil ([this] { return hub.getPendingCount() == 1; }));

    device.changePreset (2, false);
    ASSERT_TRUE (tickUntil ([this] { return ! device.isBusy(); }));

    // Between the change and the controllers that the read-back asks beside its status, the read-back's status alone.
    const auto messages = unit.getMessages();
    const auto change = std::ranges::find (messages, (int) ParamAction::setValue, &sim::ReceivedMessage::action);
    const auto controllers = std::ranges::find_if (
        messages, [] (const sim::ReceivedMessage& message)
        { return message.effect == EffectId::controllers && message.parameter == ParamId::blockState; });
    ASSERT_LT (change, controllers);
    ASSERT_NE (controllers, messages.end());

    const auto isStatusRead = [] (const sim::ReceivedMessage& message)
    { return message.action == (int) ParamAction::queryPresetStatus; };

    EXPECT_EQ (std::count_if (change, controllers, isStatusRead), 1)
        << "the statuses asked between the change and the rest of the read-back";
    EXPECT_EQ (device.getCurrentPresetNumber(), 2);
}

/** Polling rests, the poller's status read waiting behind a read of the page's that the unit takes long over. */
/** How long the slow read below goes on once the status read is due. */
static constexpr int slowReadLeftMs = 200;

static void putAStatusReadBehindASlowRead (PollRank& rig)
{
    ASSERT_TRUE (rig.sync());
    rig.device.setPollingSuspended (true);
    ASSERT_TRUE (rig.tickUntil ([&] { return rig.hub.getPendingCount() == 0 && ! rig.device.isBusy(); }));

    // The read in flight ends only once the clock has passed the status read's interval, and by a little more.
    rig.unit.clearMessages();
    const auto interval = rig.settings.pollIntervals.get (PollInterval::presetStatus);
    std::ignore = rig.holdTheLine ((uint32_t) interval + slowReadLeftMs);
    ASSERT_EQ (rig.unit.getMessages().size(), 1u);
    rig.unit.setLatency (30);

    rig.clock.advance (interval + 1);
    rig.device.setPollingSuspended (false);
    ASSERT_TRUE (rig.tickUntil ([&] { return rig.hub.getPendingCount() == 1; }));
}

TEST_F (PollRank, AStatusReadTakenBackForADragLeavesThePictureStandingAndGoesOnceTheDragLetsIt)
{
    ASSERT_NO_FATAL_FAILURE (putAStatusReadBehindASlowRead (*this));

    // A drag's held-back value lets polling rest, and the status read is taken back unsent.
    settings.raisePollPause();
    ASSERT_TRUE (tickUntil ([this] { return hub.getPendingCount() == 0; }));

    // Were the picture read anew, the status would wait for the routing, colours and bypass states, never answered.
    unit.setPresetName ("Late Shift");
    unit.setInterceptor (
        [] (const sim::ReceivedMessage& message) -> std::optional<int>
        {
            if (message.action == (int) ParamAction::queryPresetStatus)
                return std::nullopt;

            return sim::SimulatedUnit::noAnswer;
        });
    settings.lowerPollPause();
    clock.advance (slowReadLeftMs);
    EXPECT_TRUE (tickUntil ([this] { return device.getPresetStatus()->presetName == "Late Shift"; }));
}

TEST_F (PollRank, AStatusReadThatWaitedLongForTheLineLeavesTheNextDueAnIntervalAfterItsAnswer)
{
    ASSERT_NO_FATAL_FAILURE (putAStatusReadBehindASlowRead (*this));
    const auto statusReads = [this]
    {
        return std::ranges::count (unit.getMessages(), (int) ParamAction::queryPresetStatus,
                                   &sim::ReceivedMessage::action);
    };

    // A press held still keeps it off the line for longer than its interval.
    hub.beginPress();
    ASSERT_TRUE (tickUntil ([this] { return unit.getMessages().size() == 1 && hub.getPendingCount() == 1; }));
    clock.advance (MidiProcessing::longestPressHoldMs - 1);
    hub.endPress();
    ASSERT_TRUE (tickUntil ([&] { return statusReads() == 1 && hub.getPendingCount() == 0; }));

    // The line stays free of a second one until its interval has passed again.
    EXPECT_FALSE (waitUntil ([&] { return statusReads() > 1; }, [this] { tick(); }, 1000));
    clock.advance (settings.pollIntervals.get (PollInterval::presetStatus) + 1);
    EXPECT_TRUE (tickUntil ([&] { return statusReads() == 2; }));
}

TEST_F (PollRank, AStatusThatFallsDueWhileTheRestOfThePictureIsReadGoesBeforeItsRequestsStillToGo)
{
    ASSERT_TRUE (sync());
    device.setPollingSuspended (true);
    ASSERT_TRUE (tickUntil ([this] { return hub.getPendingCount() == 0 && ! device.isBusy(); }));

    // Everything due: the status is read first, then a part of several requests, and the status falls due again as
    // soon as the unit hears the part's first.
    const auto isStatusRead = [] (const sim::ReceivedMessage& message)
    { return message.action == (int) ParamAction::queryPresetStatus; };

    const auto interval = settings.pollIntervals.get (PollInterval::presetStatus);
    std::atomic<bool> statusSeen { false }, clockMoved { false };
    unit.setInterceptor (
        [&] (const sim::ReceivedMessage& message) -> std::optional<int>
        {
            if (isStatusRead (message))
                statusSeen = true;
            else if (statusSeen && ! clockMoved.exchange (true))
                clock.advance (interval + 1);

            return std::nullopt;
        });

    unit.clearMessages();
    clock.advance (5000);
    device.setPollingSuspended (false);
    ASSERT_TRUE (tickUntil ([&] { return std::ranges::count_if (unit.getMessages(), isStatusRead) >= 2; }));
    device.setPollingSuspended (true);

    const auto messages = unit.getMessages();
    const auto first = std::ranges::find_if (messages, isStatusRead);
    const auto second = std::find_if (first + 1, messages.end(), isStatusRead);
    ASSERT_NE (second, messages.end());

    // The part's request in flight as it fell due, and one more that may already be on its way, at most.
    EXPECT_LE (std::distance (first + 1, second), 2);
}

TEST_F (PollRank, AStatusReadBetweenTheBypassStatesShowsEveryBlockAsTheUnitHoldsIt)
{
    ASSERT_TRUE (sync());
    const auto slots = device.getPresetState()->status.slots;

    for (const auto block : slots)
        if (block != EffectId::none)
            unit.setBypassed (block, true);

    const auto allBypassed = [&]
    {
        return std::ranges::all_of (slots, [&] (uint16_t block)
                                    { return block == EffectId::none || device.isBlockBypassed (block) == true; });
    };
    clock.advance (5000);
    ASSERT_TRUE (tickUntil (allBypassed));
    device.setPollingSuspended (true);
    ASSERT_TRUE (tickUntil ([this] { return hub.getPendingCount() == 0 && ! device.isBusy(); }));

    // The status falls due as soon as the unit hears the first of the bypass reads: it goes before those still to go.
    const auto isBypassRead = [] (const sim::ReceivedMessage& message)
    { return message.parameter == ParamId::bypass && message.action == (int) ParamAction::query; };
    const auto interval = settings.pollIntervals.get (PollInterval::presetStatus);
    std::atomic<bool> clockMoved { false };
    unit.setInterceptor (
        [&] (const sim::ReceivedMessage& message) -> std::optional<int>
        {
            if (isBypassRead (message) && ! clockMoved.exchange (true))
                clock.advance (interval + 1);

            return std::nullopt;
        });

    auto everShownActive = false;
    onTick = [&]
    {
        panel.processRequestQueue();
        everShownActive = everShownActive || ! allBypassed();
    };

    unit.clearMessages();
    clock.advance (5000);
    device.setPollingSuspended (false);
    EXPECT_TRUE (tickUntil (
        [&]
        {
            return std::ranges::count_if (unit.getMessages(), isBypassRead) >= 4 && ! device.isBusy()
                   && hub.getPendingCount() == 0;
        }));
    EXPECT_FALSE (everShownActive);
    unit.setInterceptor (nullptr);
}

} // namespace qb7::test
