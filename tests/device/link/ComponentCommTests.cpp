#include "device/link/ComponentComm.h"
#include "device/link/ParameterAction.h"
#include "device/link/QB7ComponentComm.h"
#include "support/LinkRig.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace qb7::test
{
namespace
{

constexpr uint16_t amp = EffectId::amp1, delay = EffectId::delay1, mix = ParamId::mix;

/** Keeps the values it hears, as a parameter page does, and notes every other reply. */
struct Panel : QB7ComponentComm
{
    explicit Panel (const CommContext& context) : QB7ComponentComm (context, nullptr) {}

    void onParameterUpdate (const ParamValue& value) override
    {
        comm.effects.setParamValue (comm.channels.getCurrentChannel (value.effectId), value);
        values.push_back (value);
    }

    void onParameterQueryReply (const ParamValue& value) override { note ("integer", value.intValue); }
    void onIndexedValue (uint16_t, int line, uint32_t) override { note ("stamp", line); }
    void onIndexedData (uint16_t, int, std::span<const float> points) override { note ("points", (int) points.size()); }
    void onParameterFlag (uint16_t, uint16_t, uint32_t modifier) override { note ("modifier", (int) modifier); }
    void onParameterDefinitionStored (uint16_t, uint16_t paramId) override { note ("definition", paramId); }
    void onNameList (uint16_t, const juce::StringArray& names) override { note ("names", names.size()); }
    void onValueSet (uint16_t effectId, const std::array<float, 4>&) override { note ("levels", effectId); }
    void onDataBlock (ByteSpan data) override { note ("status", (int) data.size()); }
    void onCommandDone() override { note ("command", 0); }
    void onBlockDump (uint16_t blockId, const BlockDumpRecord&, const Bytes&) override { note ("dump", blockId); }

    void onOtherReply (const SysExTransaction& record) override
    {
        note ("other", (int) record.getRequestFunction());
        juce::NullCheckedInvocation::invoke (afterOtherReply);
    }

    void onEditUnconfirmed (const ParameterChange& change, EditAnswer answer) override
    {
        unconfirmed.push_back (answer);
        QB7ComponentComm::onEditUnconfirmed (change, answer);
    }

    void note (const juce::String& what, int number) { events.add (what + " " + juce::String (number)); }

    std::vector<ParamValue> values;
    juce::StringArray events;
    std::function<void()> afterOtherReply;
    std::vector<EditAnswer> unconfirmed;
};

/** Where the panels' edits and reads go, moved by the test, and whether it says that the addresses are moving. */
struct MovingAddress final : BlockChannelSource
{
    int getCurrentChannel (uint16_t) const override { return address.channel; }
    EditAddress getEditAddress (uint16_t) const override { return address; }
    bool areAddressesMoving() const override { return moving; }
    bool holdsBlock (uint16_t effectId) const override { return ! gone.contains (effectId); }
    EditAddress address;
    bool moving = false;
    std::set<uint16_t> gone;
};

/** Each way in which the address of a block's values moves on. */
const std::pair<const char*, std::function<void (EditAddress&)>> addressMoves[] = {
    { "preset", [] (EditAddress& address) { address.preset = 3; } },
    { "scene", [] (EditAddress& address) { address.scene = 2; } },
    { "slot", [] (EditAddress& address) { address.slot = 1; } },
    { "channel", [] (EditAddress& address) { address.channel = 1; } },
    { "started", [] (EditAddress& address) { ++address.generation; } },
};

} // namespace

struct PanelQueue : testing::Test, LinkRig
{
    void settle()
    {
        ASSERT_TRUE (
            waitUntil ([&] { return panel.getNumQueuedRequests() == 0; }, [&] { panel.processRequestQueue(); }));
    }

    void requestDefinition (uint16_t effectId, uint16_t paramId)
    {
        panel.queueRequest (panel.codec.buildBlockRequest (effectId, ParamId::definition, ParamAction::query,
                                                           paramDataFromU32 (paramId)));
    }

    void dragMix (float value, juce::UndoManager* history = nullptr)
    {
        panel.setParameter ({ delay, mix, ParamAction::setNormalised, value }, true, history);
    }

    float getMix() const { return unit.getParameter (delay, mix); }

    Panel panel { context };
    juce::UndoManager undo;
};

TEST_F (PanelQueue, EachKindOfReplyReachesItsHandlerInOrder)
{
    unit.selectScene (2);
    const auto modifier = unit.attachModifier (delay, mix, 1);

    requestDefinition (delay, mix);
    requestDefinition (amp, ParamId::ampType);
    panel.requestParameterAction14 (EffectId::patchControl, 13);
    panel.requestParameterAction38 (delay, mix);
    panel.requestValue2018 (amp, 1);
    panel.requestValue2014 (amp, 0);
    panel.requestValue2025 (amp);
    panel.queueRequest (panel.codec.buildBlockRequest (amp, ParamId::channelNames, ParamAction::query));
    panel.queueRequest (panel.codec.buildPresetRequest (0, ParamAction::queryPresetStatus));
    panel.sendAction65 (0);
    panel.queueRequest (buildBlockDumpRequest (delay));
    panel.queueRequest (buildFirmwareVersionRequest (ModelByte::qb7));
    settle();

    EXPECT_EQ (panel.events,
               (juce::StringArray { "definition 1", "definition 10", "integer 2", "modifier " + juce::String (modifier),
                                    "stamp 1", "points 128", "levels 58", "names 4", "status 192", "command 0",
                                    "dump 70", "other 8" }));
}

TEST_F (PanelQueue, AValueComesWithItsTextAndIntegerUnlessRefused)
{
    unit.setParameter (amp, ParamId::ampType, 3);
    requestDefinition (amp, ParamId::ampType);
    panel.requestParameterValue (amp, ParamId::ampType);
    settle();

    ASSERT_EQ (panel.values.size(), 1u);
    EXPECT_EQ (panel.values[0].intValue, 3);
    EXPECT_EQ (panel.values[0].text.toStdString(), unit.getParameterText (amp, ParamId::ampType));

    unit.refuseFrame (1, 5);
    panel.requestParameterValue (amp, ParamId::ampType);
    panel.setParam2002 (amp, 2);
    settle();

    ASSERT_EQ (panel.values.size(), 2u);
    EXPECT_EQ (panel.values[1], (ParamValue { amp, ParamId::channel, {}, 0.0f, 2 }));
}

TEST_F (PanelQueue, AFastDragSendsItsFirstAndLastValueAndHoldsPollingMeanwhile)
{
    for (int i = 1; i <= 10; ++i)
        dragMix ((float) i / 20);

    panel.setParameter ({ amp, ParamId::level, ParamAction::setNormalised, 0.5f }, true, nullptr);
    EXPECT_EQ (panel.getNumQueuedRequests(), 2);
    EXPECT_EQ (settings.pollPauseCount, 1);
    settle();

    EXPECT_EQ (unit.countParameterMessages (delay, mix, -1), 2);
    EXPECT_NEAR (getMix(), 0.5f, 0.001f);
    EXPECT_EQ (settings.pollPauseCount, 0);
}

TEST_F (PanelQueue, AnEditTheUnitNeverConfirmsIsReadAgainOnceTheLastOfItsKindHasFailed)
{
    const auto countReads = [&] { return unit.countParameterMessages (delay, mix, (int) ParamAction::query); };
    const auto edit = [&] (float value) {
        panel.setParameter ({ delay, mix, ParamAction::setNormalised, value }, false, nullptr);
    };

    // Two edits in a row into silence: only the later one, which answers for both, asks again.
    unit.setSilent (true);
    edit (0.5f);
    edit (0.75f);
    ASSERT_TRUE (
        advanceUntil ([&] { return panel.getNumQueuedRequests() == 0; }, [&] { panel.processRequestQueue(); }));
    EXPECT_EQ (countReads(), 1);
    unit.setSilent (false);

    // A refused edit is read again, and what the unit holds comes back.
    unit.setParameter (delay, mix, 0.25f);
    unit.clearMessages();
    unit.refuseFrame (1, 5);
    edit (0.1f);
    ASSERT_TRUE (
        advanceUntil ([&] { return panel.getNumQueuedRequests() == 0; }, [&] { panel.processRequestQueue(); }));
    settle();
    EXPECT_EQ (countReads(), 1);
    ASSERT_FALSE (panel.values.empty());
    EXPECT_NEAR (panel.values.back().value, 0.25f, 0.001f);

    // One dropped before it was sent changed nothing, and the panel reads whatever it turns to next.
    hub.setPortsSuspended (true);
    edit (0.1f);
    settle();
    hub.setPortsSuspended (false);
    EXPECT_EQ (countReads(), 1);
}

TEST_F (PanelQueue, OnlyTheUnitsOwnRefusalTellsThatAnEditWasNotTaken)
{
    const std::pair<const char*, std::function<void()>> troubles[] = {
        { "refused", [&] { unit.refuseFrame (1, 5); } },
        { "silence", [&] { unit.setSilent (true); } },
        { "answer lost", [&] { unit.setLineNoise ({ .dropped = 1 }); } },
        { "answer damaged", [&] { unit.damageChecksum(); } },
    };

    for (const auto& [trouble, begin] : troubles)
    {
        SCOPED_TRACE (trouble);
        panel.unconfirmed.clear();
        begin();
        dragMix (0.3f);
        ASSERT_TRUE (
            advanceUntil ([&] { return panel.getNumQueuedRequests() == 0; }, [&] { panel.processRequestQueue(); }));
        unit.setSilent (false);
        unit.setLineNoise ({});
        settle();

        const auto refused = juce::String (trouble) == "refused";
        EXPECT_EQ (panel.unconfirmed, std::vector { refused ? EditAnswer::notTaken : EditAnswer::unknown });
    }
}

TEST_F (PanelQueue, EditsThatAHandlerSendsDoNotDisplaceTheEndOfADrag)
{
    panel.afterOtherReply = [&]
    {
        for (const auto value : { 0.2f, 0.4f })
            panel.setParameter ({ amp, ParamId::level, ParamAction::setNormalised, value }, true, nullptr);
    };

    dragMix (0.1f);
    dragMix (0.9f);
    await (panel.queueRequest (buildProbeRequest()));
    settle();
    EXPECT_NEAR (getMix(), 0.9f, 0.001f);
}

TEST_F (PanelQueue, APanelThatClosesMidDragStillSendsTheLastValue)
{
    {
        Panel closing (context);

        for (const auto value : { 0.1f, 0.9f })
            closing.queueParameterChange ({ delay, mix, ParamAction::setNormalised, value }, 1);

        EXPECT_EQ (channels.editsOnTheirWay, 1);
    }

    await (hub.send (buildProbeRequest()));
    EXPECT_NEAR (getMix(), 0.9f, 0.001f);
    EXPECT_EQ (settings.pollPauseCount, 0);

    // Nor does it leave its edits counted as on their way, which would have every preset change ask from then on.
    EXPECT_EQ (channels.editsOnTheirWay, 0);
}

TEST_F (PanelQueue, EveryWriteIsOnItsWayUntilItsEndIsHandledButOnlyThePresetsEditsAreEditsOfThePreset)
{
    const auto& codec = panel.codec;
    const auto write = [&] (uint16_t effectId, uint16_t paramId)
    { return codec.buildParameterChange ({ effectId, paramId, ParamAction::setValue, 1.0f }); };

    const struct
    {
        const char* what;
        Bytes frame;
        int editsOfThePreset, writes;
    } requests[] {
        { "a block's value", write (delay, mix), 1, 1 },
        { "a device-wide setting", write (EffectId::global, 45), 0, 1 },
        { "a tuner setting", write (EffectId::tuner, 10), 0, 1 },
        { "a channel's reset", codec.buildRequest (amp, 0, ParamAction::ampCommand, paramDataFromFloat (0)), 0, 1 },
        { "a read", codec.buildBlockRequest (delay, mix, ParamAction::query), 0, 0 },
    };

    for (const auto& request : requests)
    {
        SCOPED_TRACE (request.what);
        const auto record = panel.queueRequest (request.frame);
        EXPECT_EQ (channels.editsOnTheirWay, request.editsOfThePreset);
        EXPECT_EQ (channels.writesOnTheirWay, request.writes);

        // Answered, it still counts until the panel has handled its end.
        await (record);
        EXPECT_EQ (channels.writesOnTheirWay, request.writes);
        settle();
        EXPECT_EQ (channels.editsOnTheirWay, 0);
        EXPECT_EQ (channels.writesOnTheirWay, 0);
    }
}

TEST_F (PanelQueue, CancellingForgetsTheEndOfADragThatWasHeldBack)
{
    unit.setSilent (true);
    dragMix (0.3f);
    ASSERT_TRUE (waitUntil ([&] { return unit.countParameterMessages (delay, mix, -1) == 1; }));
    dragMix (0.6f);
    panel.cancelPendingRequests();
    EXPECT_EQ (settings.pollPauseCount, 0);

    unit.setSilent (false);
    ASSERT_TRUE (
        advanceUntil ([&] { return panel.getNumQueuedRequests() == 0; }, [&] { panel.processRequestQueue(); }));
    panel.processRequestQueue();
    await (hub.send (buildProbeRequest()));
    EXPECT_EQ (unit.countParameterMessages (delay, mix, (int) ParamAction::setNormalised), 1);
    EXPECT_EQ (channels.editsOnTheirWay, 0);
}

TEST_F (PanelQueue, AHeldBackValueFollowsOnlyToWhereItWasMadeAndIsReadAgainOtherwise)
{
    MovingAddress source;

    const auto context = makeContext (source);

    for (const auto& [name, move] : addressMoves)
    {
        source.address = { .preset = 0 };
        unit.clearMessages();
        Panel moving (context);
        unit.setSilent (true);
        moving.setParameter ({ delay, mix, ParamAction::setNormalised, 0.3f }, true, nullptr);
        ASSERT_TRUE (waitUntil ([&] { return unit.countParameterMessages (delay, mix, -1) == 1; })) << name;
        moving.setParameter ({ delay, mix, ParamAction::setNormalised, 0.6f }, true, nullptr);
        move (source.address);

        unit.setSilent (false);
        ASSERT_TRUE (advanceUntil ([&] { return moving.getNumQueuedRequests() == 0 && ! moving.values.empty(); },
                                   [&] { moving.processRequestQueue(); }))
            << name;
        // The first edit may have been asked again, as a write of a value may be; the held-back one never went.
        const auto messages = unit.getMessages();
        EXPECT_TRUE (std::ranges::all_of (messages, [] (const sim::ReceivedMessage& message)
                                          {
                                              return message.action != (int) ParamAction::setNormalised
                                                     || juce::approximatelyEqual (message.dataAsFloat(), 0.3f);
                                          }))
            << name;
        EXPECT_NEAR (moving.values.back().value, getMix(), 0.001f) << name;
        EXPECT_EQ (settings.pollPauseCount, 0) << name;
    }

    unit.clearMessages();

    {
        Panel closing (context);

        for (const auto value : { 0.1f, 0.9f })
            closing.queueParameterChange ({ delay, mix, ParamAction::setNormalised, value }, 1);

        ++source.address.generation;
    }

    await (hub.send (buildProbeRequest()));
    EXPECT_EQ (unit.countParameterMessages (delay, mix, -1), 1);
    EXPECT_EQ (settings.pollPauseCount, 0);
}

TEST_F (PanelQueue, UndoTakesBackAWholeDragEvenWhileItsEndIsHeldBack)
{
    unit.setParameter (delay, mix, 0.25f);
    panel.requestParameterValue (delay, mix);
    settle();

    dragMix (0.3f, &undo);
    clock.advance (99);
    dragMix (0.4f, &undo);
    settle();
    clock.advance (100);
    dragMix (0.7f, &undo);
    dragMix (0.8f, &undo);

    const std::pair<bool (juce::UndoManager::*)(), float> steps[] {
        { &juce::UndoManager::undo, 0.4f }, { &juce::UndoManager::undo, 0.25f },
        { &juce::UndoManager::redo, 0.4f }, { &juce::UndoManager::redo, 0.8f }
    };

    for (const auto& [step, expected] : steps)
    {
        ASSERT_TRUE ((undo.*step)());
        settle();
        EXPECT_NEAR (getMix(), expected, 0.001f);
    }

    EXPECT_EQ (settings.pollPauseCount, 0);
}

TEST_F (PanelQueue, AskingWhetherADragCanBeUndoneWhileItGoesOnKeepsItOneStep)
{
    unit.setParameter (delay, mix, 0.25f);
    panel.requestParameterValue (delay, mix);
    settle();

    // The Block menu, or a key that the menu holds, asks in the middle of a slow drag.
    panel.beginGesture();
    dragMix (0.3f, &undo);
    settle();
    EXPECT_TRUE (EditHistory::canUndo (undo));
    clock.advance (300);
    dragMix (0.7f, &undo);
    panel.endGesture();
    settle();

    ASSERT_TRUE (EditHistory::undo (undo));
    settle();
    EXPECT_NEAR (getMix(), 0.25f, 0.001f);
    EXPECT_FALSE (EditHistory::canUndo (undo));
}

TEST_F (PanelQueue, UndoingAStepThroughAListGoesBackRatherThanOn)
{
    unit.setParameter (amp, ParamId::ampType, 3);
    requestDefinition (amp, ParamId::ampType);
    panel.requestParameterValue (amp, ParamId::ampType);
    settle();
    effects.addParameterString (amp, ParamId::ampType, "A model");

    panel.setParameter ({ amp, ParamId::ampType, ParamAction::stepUp }, true, &undo);
    settle();
    EXPECT_EQ (unit.getParameter (amp, ParamId::ampType), 4.0f);

    undo.undo();
    settle();
    EXPECT_EQ (unit.getParameter (amp, ParamId::ampType), 3.0f);
}

TEST_F (PanelQueue, UndoNeverWritesOneChannelsValueIntoAnother)
{
    unit.setChannel (delay, 1);
    unit.setParameter (delay, mix, 0.75f);
    unit.setChannel (delay, 0);
    panel.requestParameterValue (delay, mix);
    settle();
    dragMix (0.6f, &undo);
    settle();
    ASSERT_TRUE (undo.canUndo());

    unit.setChannel (delay, 1);
    undo.undo();
    settle();
    EXPECT_NEAR (getMix(), 0.75f, 0.001f);
}

TEST_F (PanelQueue, AStepOfAnotherChannelWaitsInTheHistoryUntilItsChannelIsBack)
{
    const auto onTheOtherChannel = unit.getParameter (delay, mix, 1);
    unit.setParameter (delay, mix, 0.25f);
    panel.requestParameterValue (delay, mix);
    settle();
    dragMix (0.6f, &undo);
    settle();

    const std::tuple<bool (*) (juce::UndoManager&), bool (*) (juce::UndoManager&), float> steps[] {
        { EditHistory::canUndo, EditHistory::undo, 0.25f },
        { EditHistory::canRedo, EditHistory::redo, 0.6f },
    };

    for (const auto& [canTake, take, expected] : steps)
    {
        unit.setChannel (delay, 1);
        EXPECT_FALSE (canTake (undo));
        EXPECT_FALSE (take (undo));
        EXPECT_TRUE (undo.canUndo() || undo.canRedo());

        unit.setChannel (delay, 0);
        ASSERT_TRUE (canTake (undo));
        ASSERT_TRUE (take (undo));
        settle();
        EXPECT_NEAR (getMix(), expected, 0.001f);
    }

    EXPECT_EQ (unit.getParameter (delay, mix, 1), onTheOtherChannel);
}

TEST_F (PanelQueue, UndoSendsNothingForAnUnknownValueOrAPanelThatHasGone)
{
    dragMix (0.6f, &undo);
    settle();
    EXPECT_FALSE (undo.canUndo());

    Panel (context).setParameter ({ delay, mix, ParamAction::setNormalised, 0.2f }, false, &undo);
    EXPECT_TRUE (undo.canUndo());
    undo.undo();
    await (hub.send (buildProbeRequest()));
    EXPECT_NEAR (getMix(), 0.2f, 0.001f);
}

TEST_F (PanelQueue, CancellingSparesTheRequestInFlightAndATimeOutAlertsOnlyWhenAsked)
{
    unit.setSilent (true);
    const auto first = panel.queueRequest (buildProbeRequest());
    ASSERT_TRUE (waitUntil ([&] { return unit.countFrames (0) == 1; }));

    const auto second = panel.queueRequest (buildProbeRequest());
    first->alertOnTimeout = second->alertOnTimeout = true;
    panel.cancelPendingRequests();
    panel.processRequestQueue();
    EXPECT_EQ (second->getStatus(), SysExTransaction::Status::dropped);
    EXPECT_EQ (panel.getNumQueuedRequests(), 2);

    panel.requestParameterValue (delay, mix);
    ASSERT_TRUE (
        advanceUntil ([&] { return panel.getNumQueuedRequests() == 0; }, [&] { panel.processRequestQueue(); }));
    ASSERT_EQ (prompts.asked.size(), 1u);
    EXPECT_EQ (prompts.asked[0].title, "QB7ComponentComm: Message timed out. Recvd 0, expected 1");
}

TEST_F (PanelQueue, APollThatASilentUnitLeavesUnansweredWaitsAsOneRequestTillTheUnitAnswers)
{
    // A poll counts as lost three seconds after it was queued, but the unit is asked one request at a time, and each
    // waits out its own time-out: copies queued meanwhile would pile up faster than they end, ahead of all else.
    for (const auto block : { amp, delay, EffectId::reverb1 })
        panel.objectSet.addObject (block);

    unit.setSilent (true);
    auto mostQueued = 0;

    for (int second = 0; second < 60; ++second)
    {
        clock.advance (1000);
        panel.pollObjectSet();
        panel.processRequestQueue();
        mostQueued = std::max (mostQueued, panel.getNumQueuedRequests());
    }

    EXPECT_LE (mostQueued, panel.objectSet.size());

    unit.setSilent (false);
    ASSERT_TRUE (
        advanceUntil ([&] { return panel.getNumQueuedRequests() == 0; }, [&] { panel.processRequestQueue(); }));
}

TEST_F (PanelQueue, APollWhoseReadTheHubEndedUnansweredMayBeAskedAgainAtOnce)
{
    // Once the unit has left two requests in a row unanswered, the hub ends every read that waits behind them. A line
    // that comes back right after must hear the poll again, not after the poll's own time-out, counted from when it
    // was queued.
    PollState mixPoll;
    const auto round = [&]
    {
        const QB7ComponentComm::ScopedPollRound polling (panel);

        if (mixPoll.tryBegin (panel.getCommTime()))
            panel.requestParameterValue (delay, mix);
    };
    const auto countSent = [&] { return unit.countParameterMessages (delay, mix, (int) ParamAction::query); };

    unit.setSilent (true);
    const auto lost = { hub.send (buildProbeRequest(), 100), hub.send (buildProbeRequest(), 100) };
    round();

    for (const auto& request : lost)
        ASSERT_TRUE (advanceUntil ([&] { return request->isFinished(); }));

    ASSERT_TRUE (waitUntil ([&] { return hub.getPendingCount() == 0; }));
    ASSERT_EQ (countSent(), 0);

    unit.setSilent (false);
    panel.processRequestQueue();
    round();
    EXPECT_TRUE (waitUntil ([&] { return countSent() == 1; }));

    // Asked again while its answer is on its way, it is not: the poll still waits.
    round();
    settle();
    EXPECT_EQ (countSent(), 1);
}

TEST_F (PanelQueue, ABlockIsDueForARefreshOnlyAfterItHasChanged)
{
    const auto pollAndRefresh = [&]
    {
        panel.pollObjectSet();
        panel.pollObjectSet();
        EXPECT_EQ (panel.getNumQueuedRequests(), 1);
        settle();

        PollState poll;
        const auto due = panel.objectSet.isRefreshDueForId (delay, poll);
        panel.objectSet.markAllSeen();
        return due;
    };

    panel.objectSet.addObject (delay);
    panel.objectSet.addObject (delay);
    EXPECT_TRUE (pollAndRefresh());
    EXPECT_FALSE (pollAndRefresh());

    unit.setParameter (delay, mix, 0.77f);
    EXPECT_TRUE (pollAndRefresh());
}

TEST_F (PanelQueue, APollThatWaitsIsQueuedOnceWhateverThePanelQueuesAfterIt)
{
    // Every kind of poll that a panel makes: values, whole numbers, meters and the tuner's readings, modifier marks,
    // graph stamps, levels, and change counts.
    const std::vector<std::function<void()>> polls {
        [&] { panel.requestParameterValue (amp, ParamId::ampType); },
        [&] { panel.requestParameterAction14 (EffectId::patchControl, 13); },
        [&] { panel.requestParameterAction16 (amp, 31); },
        [&] { panel.requestParameterAction38 (delay, mix); },
        [&] { panel.requestValue2018 (amp, 1); },
        [&] { panel.requestValue2025 (amp); },
        [&] { panel.pollObjectSet(); },
    };

    panel.objectSet.addObject (delay);
    panel.objectSet.markAllSeen();

    // Every poll waits behind a request that outlasts the rounds. One sent meanwhile would time out on the hub's
    // thread as the clock moves, sooner or later as this computer runs, and a poll that ended unanswered is rightly
    // asked again.
    constexpr int rounds = 3;
    constexpr int64_t lostAfterMs = SysExTransaction::defaultTimeoutMs + 1;
    std::ignore = holdTheLine ((uint32_t) ((rounds + 1) * lostAfterMs));
    unit.setSilent (true);

    for (int round = 0; round < rounds; ++round)
    {
        const QB7ComponentComm::ScopedPollRound polling (panel);

        for (const auto& poll : polls)
            poll();

        // An edit between two rounds, and long enough for every poll to count as lost.
        panel.setParameter ({ delay, mix, ParamAction::setNormalised, 0.1f * (float) round }, false, nullptr);
        clock.advance (lostAfterMs);
    }

    EXPECT_EQ (panel.getNumQueuedRequests(), (int) polls.size() + rounds);

    unit.setSilent (false);
    ASSERT_TRUE (
        advanceUntil ([&] { return panel.getNumQueuedRequests() == 0; }, [&] { panel.processRequestQueue(); }));
}

TEST_F (PanelQueue, AReadAnsweredButNotYetHandledIsNotAskedAgainAndItsAnswerIsHandledOnce)
{
    const auto askType = [&]
    { return panel.queueRequest (panel.codec.buildRequest (amp, ParamId::ampType, ParamAction::query), 1); };

    // As when a page asks for its model's value and then for a control bound to the same parameter: a prompt unit
    // may answer the first before the second is asked.
    const auto first = askType();
    ASSERT_TRUE (waitUntil ([&] { return first->isFinished(); }));
    EXPECT_TRUE (askType() == first);

    settle();
    EXPECT_EQ (unit.countParameterMessages (amp, ParamId::ampType, (int) ParamAction::query), 1);
    EXPECT_EQ (panel.values.size(), 1u);

    // One that went unanswered is asked again.
    unit.setSilent (true);
    const auto lost = askType();
    ASSERT_TRUE (advanceUntil ([&] { return lost->isFinished(); }));
    unit.setSilent (false);
    EXPECT_TRUE (askType() != lost);
}

TEST_F (PanelQueue, AReadThatAnotherPanelAsksTooIsSentOnceAndEachOfThemHearsItsAnswer)
{
    Panel other { context };
    const auto askType = [] (Panel& asker)
    { return asker.queueRequest (asker.codec.buildRequest (amp, ParamId::ampType, ParamAction::query), 1); };
    const auto countSent = [&]
    { return unit.countParameterMessages (amp, ParamId::ampType, (int) ParamAction::query); };

    sim::SimulatedUnit late;
    late.setOutput ([&] (ByteSpan frame) { ports.deliver (frame); });

    const auto settleBoth = [&]
    {
        ASSERT_TRUE (waitUntil ([&] { return panel.getNumQueuedRequests() + other.getNumQueuedRequests() == 0; },
                                [&]
                                {
                                    panel.processRequestQueue();
                                    other.processRequestQueue();
                                }));
    };

    // On its way, as the strip and the grid each poll the change count of a block.
    unit.setSilent (true);
    const auto asked = askType (panel);
    ASSERT_TRUE (waitUntil ([&] { return countSent() == 1; }));
    EXPECT_TRUE (askType (other) == asked);
    late.receive (asked->getRequest());
    settleBoth();
    EXPECT_EQ (countSent(), 1);
    EXPECT_EQ (panel.values.size(), 1u);
    EXPECT_EQ (other.values.size(), 1u);

    // Waiting behind another request, and one of them stops waiting for it: it goes for the other all the same.
    unit.clearMessages();
    const auto inFlight = hub.send (panel.codec.buildRequest (delay, mix, ParamAction::query));
    ASSERT_TRUE (waitUntil ([&] { return unit.getMessages().size() == 1; }));
    ASSERT_TRUE (askType (panel) == askType (other));
    panel.cancelPendingQueries();
    late.receive (inFlight->getRequest());
    ASSERT_TRUE (waitUntil ([&] { return countSent() == 1; }));
    late.receive (unit.getMessages().back().bytes);
    settleBoth();
    EXPECT_EQ (panel.values.size(), 1u);
    EXPECT_EQ (other.values.size(), 2u);

    // Asked after an edit that waits to go, it is asked again, to see what the edit leaves.
    unit.clearMessages();
    const auto first = askType (panel);
    ASSERT_TRUE (waitUntil ([&] { return countSent() == 1; }));
    other.setParameter ({ amp, ParamId::ampType, ParamAction::setValue, 3.0f }, false, nullptr);
    EXPECT_TRUE (askType (other) != first);
    unit.setSilent (false);
    late.receive (first->getRequest());
    settleBoth();
    EXPECT_EQ (countSent(), 2);
    ASSERT_EQ (unit.getMessages().size(), 3u);
    EXPECT_EQ (unit.getMessages().back().bytes, panel.codec.buildRequest (amp, ParamId::ampType, ParamAction::query));
}

TEST_F (PanelQueue, InAPollRoundReadsOfABlockThatChangedFollowTheChangeAndTheRestArePolls)
{
    using enum SysExTransaction::Rank;

    const auto read = [&] (uint16_t effectId, uint16_t paramId)
    { return panel.queueRequest (panel.codec.buildRequest (effectId, paramId, ParamAction::query)); };

    panel.objectSet.addObject (amp);
    panel.objectSet.addObject (delay);
    panel.objectSet.markAllSeen();
    panel.objectSet.setReportedCount (delay, 7);

    EXPECT_EQ (read (amp, ParamId::ampType)->rank, first);

    const QB7ComponentComm::ScopedPollRound polling (panel);
    EXPECT_EQ (read (amp, ParamId::level)->rank, poll);
    EXPECT_EQ (read (delay, mix)->rank, followsChange);
    EXPECT_EQ (panel.queueRequest (panel.codec.buildBlockRequest (delay, ParamId::objectStamp, ParamAction::query))->rank,
               poll);
    EXPECT_EQ (panel.queueRequest (
                       panel.codec.buildParameterChange ({ amp, ParamId::level, ParamAction::setValue, 0.5f }))
                   ->rank,
               first);

    // A read of a higher rank raises the rank of the one that waits for the same.
    const auto waiting = read (EffectId::reverb1, mix);
    ASSERT_EQ (waiting->rank, poll);
    panel.objectSet.addObject (EffectId::reverb1);
    EXPECT_EQ (read (EffectId::reverb1, mix), waiting);
    EXPECT_EQ (waiting->rank, followsChange);

    settle();
}

TEST_F (PanelQueue, ABlockMovedOnlyByThePanelsOwnEditsIsLookedAtAgainAsAPollButAChangeOnTheUnitIsFollowed)
{
    using enum SysExTransaction::Rank;

    // After a drag, the block's count has moved by the drag's own edits: were every value of the block to be read
    // as following a change, the meters and graphs would wait behind all of them, the longer the slower the unit.
    const auto editHere = [&] (uint16_t effectId)
    { panel.setParameter ({ effectId, mix, ParamAction::setNormalised, 0.3f }, false, nullptr); };
    const auto turnOnTheUnit = [&] { unit.setParameter (delay, mix, 0.77f); };

    const std::pair<const char*, std::vector<std::function<void()>>> stories[] = {
        { "nothing of its own", { turnOnTheUnit } },
        { "edits of its own", { [&] { editHere (delay); }, [&] { editHere (delay); } } },
        { "an edit of another block", { [&] { editHere (amp), turnOnTheUnit(); } } },
        { "turned on the unit, then edited", { turnOnTheUnit, [&] { editHere (delay); } } },
        { "edited, then turned on the unit", { [&] { editHere (delay); }, turnOnTheUnit } },
    };
    const std::map<juce::String, SysExTransaction::Rank> expected {
        { "nothing of its own", followsChange },
        { "edits of its own", poll },
        { "an edit of another block", followsChange },
        { "turned on the unit, then edited", followsChange },
        { "edited, then turned on the unit", followsChange },
    };

    const auto hearTheCount = [&]
    {
        clock.advance (10);
        panel.pollObjectSet();
        settle();
    };

    for (const auto& [name, steps] : stories)
    {
        SCOPED_TRACE (name);
        panel.objectSet.clear();
        panel.objectSet.addObject (delay);
        panel.objectSet.addObject (amp);
        hearTheCount();
        panel.objectSet.markAllSeen();

        // Each step is heard by a count of its own, as the page polls them between the user's moves.
        for (const auto& step : steps)
        {
            clock.advance (10);
            step();
            settle();
            hearTheCount();
        }

        ASSERT_TRUE (panel.objectSet.find (delay)->hasChanged());

        const QB7ComponentComm::ScopedPollRound round (panel, 100);
        const auto read = panel.queueRequest (panel.codec.buildRequest (delay, ParamId::level, ParamAction::query));
        EXPECT_EQ (read->rank, expected.at (name));
        settle();

        // Once seen, a change on the unit is followed again, whatever the panel edited before.
        panel.objectSet.markAllSeen();
        turnOnTheUnit();
        unit.setParameter (delay, mix, 0.1f);
        hearTheCount();
        EXPECT_EQ (panel.queueRequest (panel.codec.buildRequest (delay, mix, ParamAction::query))->rank, followsChange);
        settle();
    }
}

TEST_F (PanelQueue, ARepeatingPollFollowsAChangeOnceHoweverLongItsMarkStands)
{
    using enum SysExTransaction::Rank;

    // A graph's stamp and a meter are asked on every round, and so is a value that a modifier moves. While the round
    // that would mark the block's change seen is held up, as by a long queue, they are asked on all the same: were
    // each asking to follow the change, two of them in turn would keep the line from everything ranked below.
    MovingAddress source;
    const auto context = makeContext (source);
    Panel page (context);

    const std::pair<const char*, Bytes> repeatingPolls[] = {
        { "graph stamp", page.codec.buildBlockRequest (delay, ParamId::graphStamp1, ParamAction::query) },
        { "meter", page.codec.buildRequest (delay, 31, ParamAction::queryFloat) },
        { "value", page.codec.buildRequest (delay, mix, ParamAction::query) },
    };

    const auto ask = [&] (const Bytes& frame)
    {
        const QB7ComponentComm::ScopedPollRound round (page, 33);
        const auto record = page.queueRequest (frame);
        EXPECT_TRUE (waitUntil ([&] { return page.getNumQueuedRequests() == 0; }, [&] { page.processRequestQueue(); }));
        return record->rank.load();
    };

    for (const auto& [name, frame] : repeatingPolls)
    {
        SCOPED_TRACE (name);
        page.objectSet.clear();
        page.objectSet.addObject (delay);

        EXPECT_EQ (ask (frame), followsChange);
        EXPECT_EQ (ask (frame), poll);
        EXPECT_EQ (ask (frame), poll);

        // A new change is followed once again: one that the unit reports, and a move to another picture.
        page.objectSet.markAllSeen();
        page.processRequestQueue();
        page.objectSet.setReportedCount (delay, 41);
        EXPECT_EQ (ask (frame), followsChange);
        EXPECT_EQ (ask (frame), poll);

        source.address.preset = source.address.preset.value_or (0) + 1;
        EXPECT_EQ (ask (frame), followsChange);
        EXPECT_EQ (ask (frame), poll);
    }

    // A read of the block not yet made still follows the change whose mark stands.
    EXPECT_EQ (ask (page.codec.buildRequest (delay, ParamId::level, ParamAction::query)), followsChange);
}

TEST_F (PanelQueue, AReadOfAPictureThatHasGoneWaitsAsAPollUnlessAskedForAgain)
{
    using enum SysExTransaction::Rank;

    MovingAddress source;

    const auto context = makeContext (source);

    for (const auto& [name, move] : addressMoves)
    {
        source.address = { .preset = 0 };
        unit.clearMessages();
        Panel reading (context);
        const auto read = [&] (uint16_t paramId)
        { return reading.queueRequest (reading.codec.buildRequest (delay, paramId, ParamAction::query)); };

        // One read in flight, which the silent unit holds there, and two behind it: one asked first, one after a
        // change was seen.
        unit.setSilent (true);
        const auto inFlight = read (ParamId::level);
        ASSERT_TRUE (waitUntil ([&] { return unit.countParameterMessages (delay, ParamId::level, -1) > 0; })) << name;

        reading.objectSet.addObject (delay);
        reading.objectSet.setReportedCount (delay, 7);
        const auto first = read (mix);
        const auto following = [&]
        {
            const QB7ComponentComm::ScopedPollRound polling (reading);
            return read (ParamId::bypass);
        }();
        ASSERT_EQ (following->rank, followsChange) << name;

        reading.processRequestQueue();
        EXPECT_EQ (first->rank, SysExTransaction::Rank::first) << name;

        move (source.address);
        reading.processRequestQueue();
        EXPECT_EQ (first->rank, poll) << name;
        EXPECT_EQ (following->rank, poll) << name;

        // Asked for again under the new address, it keeps the rank it is asked at.
        EXPECT_EQ (read (mix), first) << name;
        reading.processRequestQueue();
        EXPECT_EQ (first->rank, SysExTransaction::Rank::first) << name;
        EXPECT_EQ (following->rank, poll) << name;

        unit.setSilent (false);
        hub.dropTransactions (std::vector { inFlight, first, following });
        reading.cancelPendingRequests();
        ASSERT_TRUE (advanceUntil ([&] { return inFlight->isFinished(); })) << name;
    }
}

TEST_F (PanelQueue, AnAnswerThatCameWhileTheAddressesMovedIsAskedForAgainOnceTheyStandStill)
{
    MovingAddress source;

    const auto context = makeContext (source);

    for (const auto askedWhileMoving : { true, false })
    {
        SCOPED_TRACE (askedWhileMoving ? "asked while they moved" : "asked before, answered while they moved");
        source = {};
        source.moving = askedWhileMoving;
        unit.clearMessages();
        unit.setLatency (askedWhileMoving ? 0 : 300);
        Panel reading (context);
        const auto asked = reading.queueRequest (reading.codec.buildRequest (delay, mix, ParamAction::query));
        reading.processRequestQueue();

        // A preset change, say, under way: what the unit answers now is of either preset.
        source.moving = true;
        source.address.preset = 3;
        reading.processRequestQueue();
        unit.setLatency (0);
        ASSERT_TRUE (waitUntil ([&] { return asked->isComplete(); }));
        reading.processRequestQueue();
        EXPECT_TRUE (reading.values.empty());

        source.moving = false;
        ASSERT_TRUE (waitUntil ([&] { return reading.getNumQueuedRequests() == 0; },
                                [&] { reading.processRequestQueue(); }));
        EXPECT_EQ (unit.countParameterMessages (delay, mix, (int) ParamAction::query), 2);
        ASSERT_EQ (reading.values.size(), 1u);
        EXPECT_NEAR (reading.values.front().value, getMix(), 0.001f);
    }
}

TEST_F (PanelQueue, AnAnswerThatCameBeforeTheAddressesMovedButWasNotHandledIsNotTakenForTheNewPicture)
{
    MovingAddress source;
    const auto context = makeContext (source);
    Panel reading (context);
    const auto askMix = [&]
    { return reading.queueRequest (reading.codec.buildRequest (delay, mix, ParamAction::query)); };

    // A page's round is answered between two ticks, and a preset change starts before the next: the answer is of the
    // preset before, however the rounds that follow ask for the value again, during the change and after it.
    const auto before = askMix();
    ASSERT_TRUE (waitUntil ([&] { return before->isComplete(); }));
    source.moving = true;
    source.address.preset = 3;
    reading.processRequestQueue();
    askMix();
    reading.processRequestQueue();
    EXPECT_TRUE (reading.values.empty());

    source.moving = false;
    askMix();
    ASSERT_TRUE (
        waitUntil ([&] { return reading.getNumQueuedRequests() == 0; }, [&] { reading.processRequestQueue(); }));
    EXPECT_EQ (unit.countParameterMessages (delay, mix, (int) ParamAction::query), 2);
    EXPECT_EQ (reading.values.size(), 1u);
}

TEST_F (PanelQueue, NothingIsAskedOrAnnouncedOfABlockThatThePresetNoLongerHolds)
{
    MovingAddress source;
    const auto context = makeContext (source);
    Panel reading (context);
    const auto countSentOfDelay = [&] { return unit.countParameterMessages (delay, -1, -1); };
    const auto announce = [&] (uint16_t effectId)
    {
        return reading.queueRequest (
            reading.codec.buildRequest (effectId, 1, ParamAction::showOnDevice, paramDataFromU32 (0)));
    };

    // One read waits behind another that the slow unit holds in flight, and one is answered while the preset
    // changes: the new preset has no delay.
    unit.setLatency (300);
    const auto inFlight = reading.queueRequest (reading.codec.buildRequest (amp, mix, ParamAction::query));
    ASSERT_TRUE (waitUntil ([&] { return unit.countParameterMessages (amp, mix, -1) > 0; }));
    const auto waiting = reading.queueRequest (reading.codec.buildRequest (delay, mix, ParamAction::query));
    source.gone = { delay };
    reading.processRequestQueue();
    EXPECT_EQ (waiting->getStatus(), SysExTransaction::Status::dropped);
    unit.setLatency (0);
    ASSERT_EQ (await (inFlight), SysExTransaction::Status::complete);

    source.gone.clear();
    source.moving = true;
    const auto inDoubt = reading.queueRequest (reading.codec.buildRequest (delay, ParamId::level, ParamAction::query));
    ASSERT_TRUE (waitUntil ([&] { return inDoubt->isComplete(); }, [&] { reading.processRequestQueue(); }));
    const auto sentBefore = countSentOfDelay();

    source.gone = { delay };
    source.moving = false;
    reading.processRequestQueue();

    EXPECT_EQ (announce (delay)->getStatus(), SysExTransaction::Status::dropped);
    EXPECT_EQ (reading.queueRequest (reading.codec.buildRequest (delay, mix, ParamAction::query))->getStatus(),
               SysExTransaction::Status::dropped);
    EXPECT_EQ (reading.queueRequest (reading.codec.buildBlockRequest (delay, ParamId::channelNames, ParamAction::query))
                   ->getStatus(),
               SysExTransaction::Status::dropped);

    // Every block answers its change count; the blocks that the preset still holds are asked and shown as ever.
    reading.queueRequest (reading.codec.buildBlockRequest (delay, ParamId::objectStamp, ParamAction::query));
    announce (amp);
    ASSERT_TRUE (waitUntil ([&] { return reading.getNumQueuedRequests() == 0; }, [&] { reading.processRequestQueue(); }));

    EXPECT_EQ (countSentOfDelay() - sentBefore, 1);
    EXPECT_EQ (unit.countParameterMessages (delay, ParamId::objectStamp, -1), 1);
    EXPECT_EQ (unit.countParameterMessages (amp, 1, (int) ParamAction::showOnDevice), 1);
    EXPECT_TRUE (std::ranges::none_of (reading.values, [] (const ParamValue& value) { return value.effectId == delay; }));
}

TEST_F (PanelQueue, APollAskedWhileTheAddressesMoveWaitsUnsentUntilTheyStandStill)
{
    MovingAddress source;
    source.address = { .preset = 0, .slot = 1 };
    const auto context = makeContext (source);
    Panel reading (context);
    reading.objectSet.addObject (delay);
    reading.objectSet.markAllSeen();

    const auto poll = [&] (uint16_t effectId, uint16_t paramId)
    {
        const QB7ComponentComm::ScopedPollRound polling (reading);
        return reading.queueRequest (reading.codec.buildRequest (effectId, paramId, ParamAction::query));
    };

    // One poll waits behind a read that the slow unit holds in flight when a preset change starts; one more is
    // asked after.
    unit.setLatency (300);
    const auto inFlight = reading.queueRequest (reading.codec.buildRequest (amp, mix, ParamAction::query));
    ASSERT_TRUE (waitUntil ([&] { return unit.countParameterMessages (amp, mix, -1) > 0; }));
    poll (delay, mix);
    source.moving = true;
    reading.processRequestQueue();
    poll (delay, ParamId::level);
    unit.setLatency (0);
    ASSERT_EQ (await (inFlight), SysExTransaction::Status::complete);

    for (int turn = 0; turn < 5; ++turn)
        reading.processRequestQueue();

    EXPECT_EQ (unit.countParameterMessages (delay, -1, -1), 0);
    EXPECT_EQ (hub.getPendingCount(), 0);

    source.address = { .preset = 3, .slot = 2 };
    source.moving = false;
    ASSERT_TRUE (waitUntil ([&] { return reading.getNumQueuedRequests() == 0; }, [&] { reading.processRequestQueue(); }));
    EXPECT_EQ (unit.countParameterMessages (delay, mix, (int) ParamAction::query), 1);
    EXPECT_EQ (unit.countParameterMessages (delay, ParamId::level, (int) ParamAction::query), 1);
    EXPECT_EQ (reading.values.size(), 3u);

    // Cancelled while held back, it ends there.
    source.moving = true;
    const auto held = poll (delay, mix);
    reading.cancelPendingRequests();
    EXPECT_EQ (held->getStatus(), SysExTransaction::Status::dropped);
    settle();
}

TEST_F (PanelQueue, AnAnnouncementAndChannelNamesGoAfterTheReadsThatFollowAChange)
{
    using enum SysExTransaction::Rank;

    // Queued while the slow unit answers something else.
    unit.setLatency (300);
    const auto inFlight = panel.queueRequest (panel.codec.buildRequest (amp, mix, ParamAction::query));
    ASSERT_TRUE (waitUntil ([&] { return unit.countParameterMessages (amp, mix, -1) > 0; }));
    unit.setLatency (0);

    panel.objectSet.addObject (delay);
    const auto announcement =
        panel.queueRequest (panel.codec.buildRequest (delay, 1, ParamAction::showOnDevice, paramDataFromU32 (0)));
    EXPECT_EQ (announcement->rank, recheck);

    const QB7ComponentComm::ScopedPollRound polling (panel);
    EXPECT_EQ (panel.queueRequest (panel.codec.buildRequest (delay, ParamId::level, ParamAction::query))->rank,
               followsChange);
    EXPECT_EQ (panel.queueRequest (panel.codec.buildBlockRequest (delay, ParamId::channelNames, ParamAction::query))
                   ->rank,
               poll);
    settle();

    const auto messages = unit.getMessages();
    const auto sentAt = [&] (ParamAction action, int paramId)
    {
        return std::ranges::find_if (messages,
                                     [&] (const auto& message) {
                                         return message.effect == delay && message.action == (int) action
                                                && message.parameter == paramId;
                                     });
    };
    EXPECT_LT (sentAt (ParamAction::query, ParamId::level), sentAt (ParamAction::showOnDevice, 1));
    EXPECT_LT (sentAt (ParamAction::showOnDevice, 1), sentAt (ParamAction::query, ParamId::channelNames));
    EXPECT_EQ (inFlight->getStatus(), SysExTransaction::Status::complete);
}

TEST_F (PanelQueue, TheModifiersThatAPageTellsTheUnitOfLetThePollersLookGoFirst)
{
    // The Controllers pages tell the unit of sixteen modifiers. The device poller's look again at the preset, which it
    // asks before its next status read, was put behind every one of them.
    unit.setLatency (300);
    const auto inFlight = panel.queueRequest (panel.codec.buildRequest (amp, mix, ParamAction::query));
    ASSERT_TRUE (waitUntil ([&] { return unit.countParameterMessages (amp, mix, -1) > 0; }));
    unit.setLatency (0);

    panel.queueRequest (panel.codec.buildRequest (EffectId::controllers, 1, ParamAction::showOnDevice,
                                                  paramDataFromU32 (0)));

    for (uint16_t modifier = EffectId::modifier1; modifier < EffectId::modifier1 + 16; ++modifier)
        panel.queueRequest (panel.codec.buildRequest (modifier, 16001, ParamAction::showOnDevice, paramDataFromU32 (0)));

    const auto look = SysExTransaction::create (panel.codec.buildPresetRequest (19, ParamAction::query));
    look->rank = SysExTransaction::Rank::recheck;
    hub.queueTransaction (look);

    settle();
    ASSERT_TRUE (waitUntil ([&] { return look->isFinished(); }));

    const auto messages = unit.getMessages();
    const auto lookSent = std::ranges::find_if (messages, [] (const auto& message)
                                                { return message.effect == EffectId::patchControl && message.parameter == 19; });
    ASSERT_NE (lookSent, messages.end());
    EXPECT_LE (std::count_if (messages.begin(), lookSent, [] (const auto& message)
                              { return message.action == (int) ParamAction::showOnDevice; }),
               1);
    EXPECT_EQ (unit.countParameterMessages (-1, 16001, (int) ParamAction::showOnDevice), 16);
    EXPECT_EQ (inFlight->getStatus(), SysExTransaction::Status::complete);
}

TEST_F (PanelQueue, UntilThePageHasAskedWhatAChangeLeftTheOtherPanelsReadsOfItWaitBehindItsReads)
{
    using enum SysExTransaction::Rank;

    struct Page final : Panel
    {
        explicit Page (const CommContext& context) : Panel (context) { leadsChangeReads = true; }
    };

    Page page { context };
    const auto read = [] (QB7ComponentComm& asker, uint16_t effectId, uint16_t paramId)
    {
        const QB7ComponentComm::ScopedPollRound polling (asker);
        asker.objectSet.addObject (effectId);
        return asker.queueRequest (asker.codec.buildRequest (effectId, paramId, ParamAction::query));
    };
    const auto restartTempo = [&]
    {
        return panel.queueRequest (panel.codec.buildParameterChange (
            { EffectId::controllers, ParamId::controllersTempo, ParamAction::none, 0.0f }));
    };

    // As a change ends: the other panels hear of it first, and ask into a line that is free.
    hub.holdForChangeReads();
    const auto restart = restartTempo();
    const auto otherRead = read (panel, amp, ParamId::level);
    const auto pageRead = read (page, delay, mix);
    hub.releaseChangeReads();

    EXPECT_EQ (restart->rank, completesChange);
    EXPECT_EQ (otherRead->rank, completesChange);
    EXPECT_EQ (pageRead->rank, followsChange);
    settle();
    ASSERT_TRUE (waitUntil ([&] { return page.getNumQueuedRequests() == 0; }, [&] { page.processRequestQueue(); }));

    const auto messages = unit.getMessages();
    const auto sentAt = [&] (uint16_t effectId, uint16_t paramId)
    {
        return std::ranges::find_if (messages, [&] (const auto& message)
                                     { return message.effect == effectId && message.parameter == paramId; });
    };

    ASSERT_NE (sentAt (delay, mix), messages.end());
    EXPECT_LT (sentAt (delay, mix), sentAt (amp, ParamId::level));
    EXPECT_LT (sentAt (delay, mix), sentAt (EffectId::controllers, ParamId::controllersTempo));

    // Once it has, the restart follows a change as a read does, behind the user's edits.
    EXPECT_FALSE (hub.areChangeReadsAwaited());
    EXPECT_EQ (restartTempo()->rank, followsChange);
    settle();
}

TEST_F (PanelQueue, AKnobTurnedOnTheUnitBetweenTheAnswersToAReadAndToTheCountAheadOfItIsReadAgain)
{
    // A panel that sees the block for the first time asks its count just ahead of its first read of it, and takes the
    // count's answer as what the read has seen. Here the read is answered first all the same, before the knob is
    // turned on the unit, and the count after: the count then counts the turn, which only another read can show.
    Panel other { context };
    PollState mixPoll;
    const auto askMix = [] (QB7ComponentComm& asker) { asker.requestParameterValue (delay, mix); };
    const auto round = [&]
    {
        const QB7ComponentComm::ScopedPollRound polling (panel);

        if ((panel.objectSet.isRefreshDueForId (delay, mixPoll) || mixPoll.busy) && mixPoll.tryBegin (panel.getCommTime()))
            askMix (panel);

        panel.objectSet.markAllSeen();
        panel.pollObjectSet();
    };
    const auto countSent = [&] (uint16_t paramId)
    { return unit.countParameterMessages (delay, paramId, (int) ParamAction::query); };
    // A read that a silent unit leaves unanswered may be asked again.
    const auto waitForTheUnitToHear = [&] (uint16_t paramId)
    { ASSERT_TRUE (waitUntil ([&] { return countSent (paramId) > 0; })); };

    sim::SimulatedUnit late;
    late.setOutput ([&] (ByteSpan frame) { ports.deliver (frame); });
    const auto mixRead = panel.codec.buildRequest (delay, mix, ParamAction::query);

    const auto watch = [&] { panel.objectSet.addObject (delay); };

    // Each leaves the read on its way, or about to go first, while the count waits behind it.
    const std::pair<const char*, std::function<void()>> readsAheadOfTheCount[] = {
        { "shared with another panel's read on its way",
          [&]
          {
              watch();
              askMix (other);
              waitForTheUnitToHear (mix);
              round();
          } },
        { "one of its own asked before it watched the block",
          [&]
          {
              askMix (panel);
              waitForTheUnitToHear (mix);
              watch();
              round();
          } },
        { "raised to go first while the count waits",
          [&]
          {
              watch();
              const auto heldRead = other.codec.buildRequest (amp, ParamId::level, ParamAction::query);
              other.queueRequest (heldRead);
              ASSERT_TRUE (waitUntil ([&] { return ! unit.getMessages().empty(); }));
              round();
              askMix (panel);
              late.receive (heldRead);
              waitForTheUnitToHear (mix);
          } },
    };

    for (const auto& [story, leaveReadAhead] : readsAheadOfTheCount)
    {
        SCOPED_TRACE (story);
        unit.clearMessages();
        panel.objectSet.clear();
        panel.values.clear();
        mixPoll = {};

        unit.setSilent (true);
        leaveReadAhead();
        EXPECT_EQ (countSent (ParamId::objectStamp), 0);

        // The read heard the knob where it was, and the count hears it turned.
        const auto turned = getMix() > 0.5f ? 0.25f : 0.75f;
        late.setParameter (delay, mix, getMix());
        unit.setParameter (delay, mix, turned);
        unit.setSilent (false);
        late.receive (mixRead);
        waitForTheUnitToHear (ParamId::objectStamp);

        for (int rounds = 0; rounds < 3; ++rounds)
        {
            clock.advance (101);
            round();
            ASSERT_TRUE (waitUntil ([&] { return panel.getNumQueuedRequests() + other.getNumQueuedRequests() == 0; },
                                    [&]
                                    {
                                        panel.processRequestQueue();
                                        other.processRequestQueue();
                                    }));
        }

        ASSERT_FALSE (panel.values.empty());
        EXPECT_FLOAT_EQ (panel.values.back().value, turned);
    }
}

TEST_F (PanelQueue, AnEditConfirmedWhileAPollWaitsIsHandledAtOnce)
{
    // A read in flight, which the unit answers late, and behind it a meter's reading, which it never answers.
    const auto read = panel.codec.buildRequest (amp, ParamId::ampType, ParamAction::query);
    unit.setSilent (true);
    panel.queueRequest (read);
    ASSERT_TRUE (waitUntil ([&] { return ! unit.getMessages().empty(); }));
    unit.setSilent (false);
    unit.setInterceptor (
        [] (const sim::ReceivedMessage& message)
        {
            return message.action == (int) ParamAction::queryFloat ? std::optional (sim::SimulatedUnit::noAnswer)
                                                                   : std::nullopt;
        });
    {
        const QB7ComponentComm::ScopedPollRound polling (panel);
        panel.requestParameterAction16 (amp, 31);
    }

    // The edit goes out before the meter's reading, and its confirmation is shown without waiting for that.
    panel.setParameter ({ delay, mix, ParamAction::setNormalised, 0.25f }, false, nullptr);

    sim::SimulatedUnit answers;
    answers.setOutput ([&] (ByteSpan frame) { ports.deliver (frame); });
    answers.receive (read);

    ASSERT_TRUE (waitUntil (
        [&] {
            return std::ranges::any_of (panel.values, [] (const ParamValue& value) { return value.effectId == delay; });
        },
        [&] { panel.processRequestQueue(); }));
    EXPECT_EQ (panel.getNumQueuedRequests(), 1);

    answers.setOutput ({});
    unit.setInterceptor (nullptr);
}

TEST (ToolQueue, DecodesVersionAndStatusAndNamesTheRequestThatTimedOut)
{
    struct Tool : ComponentComm
    {
        using ComponentComm::ComponentComm;
        void firmwareVersionReceived (const FirmwareVersionInfo& info, bool) override { version = info; }
        void deviceStatusReceived (const DeviceStatusInfo&, bool decoded) override { hasStatus = decoded; }

        FirmwareVersionInfo version;
        bool hasStatus = false;
    };

    LinkRig rig;
    Tool tool (rig.hub, rig.prompts);
    rig.unit.setFirmwareVersion (2, 5, true);
    tool.requestFirmwareVersion();
    tool.requestDeviceStatus();
    ASSERT_TRUE (waitUntil ([&] { return tool.hasStatus; }, [&] { tool.processQueue(); }));
    EXPECT_EQ (formatFirmwareVersion (tool.version).versionText, "2.05 - beta");

    rig.hub.closePorts();
    tool.sendRequest (buildDeviceStatusRequest (ModelByte::qb7))->alertOnTimeout = true;
    tool.processQueue();
    EXPECT_TRUE (rig.prompts.wasShown ("ComponentComm: Message timed out for opCode: 47. Recvd 0, expected 1"));
}

} // namespace qb7::test
