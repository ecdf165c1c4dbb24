#include "device/link/AnswerMatcher.h"
#include "device/protocol/ParameterNames.h"
#include "device/protocol/SysExCodec.h"
#include "simulator/SimulatedUnit.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace qb7::test
{

using Served = AnswerMatcher::Served;
using Taken = AnswerMatcher::Taken;
using Status = SysExTransaction::Status;

/** The matcher alone, with no port, queue or thread: three clocks that only the test moves, and the askings it makes
    noted.
*/
struct Matcher : testing::Test
{
    static Bytes answerTo (const Bytes& request)
    {
        sim::SimulatedUnit unit;
        std::vector<Bytes> answered;
        unit.setOutput ([&] (ByteSpan frame) { answered.emplace_back (frame.begin(), frame.end()); });
        unit.receive (request);
        return answered.at (0);
    }

    static Bytes readLevel (uint16_t effectId)
    {
        return SysExCodec { ModelByte::qb7 }.buildRequest (effectId, ParamId::level, ParamAction::query);
    }

    SysExTransaction::Ptr begin (const Bytes& request)
    {
        auto record = SysExTransaction::create (request);
        matcher.begin (record);
        return record;
    }

    ManualClock clock, lineClock, realClock;
    std::vector<Bytes> askedAgain;
    AnswerMatcher matcher { clock, lineClock, realClock,
                            [this] (const Bytes& request) { askedAgain.push_back (request); } };
};

TEST_F (Matcher, AnAnswerEndsItsRequestAndAnythingElsePasses)
{
    const auto record = begin (readLevel (EffectId::amp1));

    EXPECT_EQ (matcher.take (answerTo (readLevel (EffectId::delay1))), Taken::passed);
    EXPECT_FALSE (record->isFinished());

    lineClock.advance (5);
    EXPECT_EQ (matcher.take (answerTo (readLevel (EffectId::amp1))), Taken::ended);
    EXPECT_EQ (record->getStatus(), Status::complete);
    EXPECT_FALSE (matcher.isBusy());
    ASSERT_TRUE (matcher.getLastEnded().has_value());
    EXPECT_EQ (matcher.getLastEnded()->tookMs, 5);
}

TEST_F (Matcher, ASilenceEndsTheRequestOnceItsTimeIsOutAndTheUnitOwesItsAnswer)
{
    const auto record = begin (readLevel (EffectId::amp1));
    clock.advance (SysExTransaction::defaultTimeoutMs);
    EXPECT_EQ (matcher.serve(), Served::nothing);

    clock.advance (1);
    EXPECT_EQ (matcher.serve(), Served::timedOut);
    EXPECT_EQ (record->getStatus(), Status::timedOut);

    // Its late answer completes no later request of the same block, whose own answer would pass every check.
    const auto readMix = SysExCodec { ModelByte::qb7 }.buildRequest (EffectId::amp1, ParamId::mix, ParamAction::query);
    const auto next = begin (readMix);
    EXPECT_EQ (matcher.take (answerTo (readLevel (EffectId::amp1))), Taken::passed);
    EXPECT_FALSE (next->isFinished());
    EXPECT_EQ (matcher.take (answerTo (readMix)), Taken::ended);
    EXPECT_EQ (next->getReply (0), answerTo (readMix));
}

TEST_F (Matcher, ACopyOfTheLastAnswerIsHeldBackUntilTheUnitHasHadItsTimeAndAReadIsAskedAgainEarly)
{
    // Reads answered at once teach the matcher the unit's pace.
    for (int n = 0; n < 3; ++n)
    {
        begin (readLevel (EffectId::reverb1));
        lineClock.advance (1);
        ASSERT_EQ (matcher.take (answerTo (readLevel (EffectId::reverb1))), Taken::ended);
        lineClock.advance (AnswerMatcher::lateRepeatWindowMs + 1);
    }

    const auto first = begin (readLevel (EffectId::amp1));
    lineClock.advance (1);
    ASSERT_EQ (matcher.take (answerTo (readLevel (EffectId::amp1))), Taken::ended);

    // The line repeats that answer while the next read of the same is out: held back, not taken.
    const auto second = begin (readLevel (EffectId::amp1));
    EXPECT_EQ (matcher.take (answerTo (readLevel (EffectId::amp1))), Taken::held);
    EXPECT_FALSE (second->isFinished());
    EXPECT_EQ (matcher.serve(), Served::nothing);

    // Once the unit has had time enough to answer, the one held is taken, as a unit does answer alike twice.
    lineClock.advance (AnswerMatcher::lateRepeatWindowMs);
    EXPECT_EQ (matcher.serve(), Served::tookHeld);
    EXPECT_EQ (second->getStatus(), Status::complete);

    // A read left unanswered is asked again long before its time-out.
    const auto third = begin (readLevel (EffectId::delay1));
    clock.advance (2);
    EXPECT_EQ (matcher.serve(), Served::askedAgain);
    EXPECT_EQ (askedAgain, std::vector<Bytes> { readLevel (EffectId::delay1) });
    EXPECT_FALSE (third->isFinished());
}

TEST_F (Matcher, AReadLeftUnansweredMakesWayForAHigherRankOnceItIsLateAndItsLateAnswerGoesBy)
{
    using Rank = SysExTransaction::Rank;

    // A read answered at once shows the unit's pace.
    begin (readLevel (EffectId::reverb1));
    ASSERT_EQ (matcher.take (answerTo (readLevel (EffectId::reverb1))), Taken::ended);
    lineClock.advance (AnswerMatcher::lateRepeatWindowMs + 1);

    const auto request = [] (Bytes frame, Rank rank)
    {
        auto record = SysExTransaction::create (std::move (frame));
        record->rank = rank;
        return record;
    };

    const auto edit = request (
        SysExCodec { ModelByte::qb7 }.buildParameterChange ({ EffectId::delay1, 1, ParamAction::setNormalised, 0.5f }),
        Rank::first);
    const auto otherPoll = request (readLevel (EffectId::delay1), Rank::poll);
    const auto pageRead = request (readLevel (EffectId::delay1), Rank::first);

    // A read of the same rank makes way only for what changes something, as the user's edit.
    const std::pair<Rank, std::vector<bool>> cases[] { { Rank::poll, { true, false, true } },
                                                       { Rank::first, { true, false, false } } };

    for (const auto& [rank, makesWayFor] : cases)
    {
        const auto read = request (readLevel (EffectId::amp1), rank);
        matcher.begin (read);
        EXPECT_FALSE (matcher.shouldMakeWayFor (*edit));

        clock.advance (1);
        EXPECT_EQ ((std::vector { matcher.shouldMakeWayFor (*edit), matcher.shouldMakeWayFor (*otherPoll),
                                  matcher.shouldMakeWayFor (*pageRead) }),
                   makesWayFor);
        EXPECT_EQ (matcher.makeWay(), read);
    }

    const auto poll = request (readLevel (EffectId::amp1), Rank::poll);
    matcher.begin (poll);
    clock.advance (1);
    EXPECT_EQ (matcher.makeWay(), poll);
    EXPECT_FALSE (poll->isFinished());
    EXPECT_FALSE (matcher.isBusy());
    EXPECT_TRUE (askedAgain.empty());

    // What goes instead asks of the same block: the poll's answer, late, is not taken for its own.
    const auto readMix = SysExCodec { ModelByte::qb7 }.buildRequest (EffectId::amp1, ParamId::mix, ParamAction::query);
    const auto page = begin (readMix);
    EXPECT_EQ (matcher.take (answerTo (readLevel (EffectId::amp1))), Taken::passed);
    EXPECT_FALSE (page->isFinished());
    EXPECT_EQ (matcher.take (answerTo (readMix)), Taken::ended);

    // Sent again, once its late answer can't be repeated, the poll takes its own.
    lineClock.advance (AnswerMatcher::lateRepeatWindowMs + 1);
    matcher.begin (poll);
    lineClock.advance (1);
    EXPECT_EQ (matcher.take (answerTo (readLevel (EffectId::amp1))), Taken::ended);
    EXPECT_EQ (poll->getStatus(), Status::complete);
}

TEST_F (Matcher, AnEditWhoseAnswerPassedForAnotherEditsLateOneOwesNothingOnceItTimesOut)
{
    const auto edit = [] (float value)
    {
        return SysExCodec { ModelByte::qb7 }.buildParameterChange (
            { EffectId::amp1, ParamId::level, ParamAction::setNormalised, value });
    };

    // Edits of one knob whose answers were lost, as in a drag while the line was down: the unit may owe them all.
    // When it answers again, each answer to the next edit would pass for the late one of the oldest of them. It
    // answers in order, so an edit that hears nothing more owes nothing, nor does anything before it: the edit after
    // it takes its own answer at once.
    const struct
    {
        int editsLost;
        std::vector<float> answers;
        bool timesOut;
    } cases[] = {
        { 1, { 0.3f, 0.9f }, false }, // the unit was only slow: the late answer, then its own
        { 1, { 0.9f }, true },
        { 3, { 0.9f }, true },
        { 3, { 0.2f, 0.3f }, true },
    };

    for (const auto& [editsLost, answers, timesOut] : cases)
    {
        SCOPED_TRACE (testing::Message() << editsLost << " lost, " << answers.size() << " answers");

        for (int n = 0; n < editsLost; ++n)
        {
            begin (edit (0.1f * (float) (4 - editsLost + n)));
            clock.advance (SysExTransaction::defaultTimeoutMs + 1);
            ASSERT_EQ (matcher.serve(), Served::timedOut);
        }

        const auto record = begin (edit (0.9f));

        for (const auto value : answers)
            std::ignore = matcher.take (answerTo (edit (value)));

        clock.advance (SysExTransaction::defaultTimeoutMs + 1);
        std::ignore = matcher.serve();
        EXPECT_EQ (record->getStatus(), timesOut ? Status::timedOut : Status::complete);

        lineClock.advance (AnswerMatcher::lateRepeatWindowMs + 1);
        const auto next = begin (edit (0.5f));
        EXPECT_EQ (matcher.take (answerTo (edit (0.5f))), Taken::ended);
        lineClock.advance (AnswerMatcher::lateRepeatWindowMs + 1);
    }
}

TEST_F (Matcher, WhatWasOwedBeforeARequestThatWaitedItsWholeTimeUnheardPassesNoLaterAnswerForItsOwn)
{
    const auto edit = [] (uint16_t effectId, float value)
    {
        return SysExCodec { ModelByte::qb7 }.buildParameterChange (
            { effectId, ParamId::level, ParamAction::setNormalised, value });
    };

    // A knob's edit and then another request go unanswered while the line carries nothing. Had the unit only been
    // slow, the first one's late answer would have come while the second waited: so once the line is back, the next
    // edit of that knob takes its own answer at once rather than waiting out a time-out.
    std::ignore = begin (edit (EffectId::amp1, 0.3f));
    clock.advance (SysExTransaction::defaultTimeoutMs + 1);
    ASSERT_EQ (matcher.serve(), Served::timedOut);

    std::ignore = begin (edit (EffectId::delay1, 0.5f));
    clock.advance (SysExTransaction::defaultTimeoutMs + 1);
    ASSERT_EQ (matcher.serve(), Served::timedOut);

    const auto record = begin (edit (EffectId::amp1, 0.9f));
    EXPECT_EQ (matcher.take (answerTo (edit (EffectId::amp1, 0.9f))), Taken::ended);
    EXPECT_EQ (record->getStatus(), Status::complete);
}

TEST_F (Matcher, AWriteOfAValueIsAskedAgainAtTheUnitsPaceAsAReadIsAndWhatMovesStoresStepsOrCommandsGoesOnce)
{
    const SysExCodec codec { ModelByte::qb7 };
    const auto change = [&codec] (uint16_t effectId, uint16_t paramId, ParamAction action, float value = 0.0f)
    { return codec.buildParameterChange ({ effectId, paramId, action, value }); };
    const auto threshold = [&] (float value)
    { return change (EffectId::compressor1, paramId ("COMP_THRESH"), ParamAction::setNormalised, value); };

    // A read answered at once shows the unit's pace.
    begin (readLevel (EffectId::reverb1));
    clock.advance (1);
    ASSERT_EQ (matcher.take (answerTo (readLevel (EffectId::reverb1))), Taken::ended);

    // Sent twice, a value given in full leaves the unit as once; a step, a toggle, a choice of preset, scene or
    // channel, a slot, a store, a name or a command would act twice, or on what the first one changed.
    const struct
    {
        const char* what;
        Bytes request;
        bool askedAgain;
    } cases[] = {
        { "a knob's edit", threshold (0.4f), true },
        { "an amp's type", change (EffectId::amp1, ParamId::ampType, ParamAction::setValue, 3), true },
        { "a device-wide setting", change (EffectId::global, paramId ("GLOBAL_TUNINGREF"), ParamAction::setValue, 440),
          true },
        { "a step up", change (EffectId::compressor1, paramId ("COMP_THRESH"), ParamAction::stepUp), false },
        { "a toggle", change (EffectId::amp1, ParamId::bypass, ParamAction::toggle), false },
        { "a block's channel", change (EffectId::amp1, ParamId::channel, ParamAction::setValue, 1), false },
        { "a preset", codec.buildSetPresetValue10 (5), false },
        { "a scene", codec.buildSetPresetValue13 (2), false },
        { "a scene's MIDI sent", change (EffectId::patchControl, 112, ParamAction::setValue, 0x1ff), false },
        { "the looper's record", change (EffectId::looper1, paramId ("LOOPER_RECORD"), ParamAction::setValue, 1),
          false },
        { "a store", codec.buildAction27 (5), false },
        { "a name", codec.buildSetPresetName (5, "Porch"), false },
    };

    for (const auto& [what, request, shouldBeAskedAgain] : cases)
    {
        SCOPED_TRACE (what);
        askedAgain.clear();
        const auto record = begin (request);
        clock.advance (3);
        EXPECT_EQ (matcher.serve(), shouldBeAskedAgain ? Served::askedAgain : Served::nothing);
        EXPECT_EQ (askedAgain, shouldBeAskedAgain ? std::vector<Bytes> { request } : std::vector<Bytes> {});
        matcher.finish (Status::complete);
        lineClock.advance (AnswerMatcher::lateRepeatWindowMs + 1);
    }

    // The answer to the edit asked again completes it, as the first one's would have; the next edit of the knob, to
    // another value, takes its own answer rather than the first asking's, should that come after all.
    askedAgain.clear();
    const auto edit = begin (threshold (0.6f));
    clock.advance (3);
    ASSERT_EQ (matcher.serve(), Served::askedAgain);
    clock.advance (1);
    EXPECT_EQ (matcher.take (answerTo (threshold (0.6f))), Taken::ended);
    EXPECT_EQ (edit->getStatus(), Status::complete);

    lineClock.advance (AnswerMatcher::lateRepeatWindowMs + 1);
    const auto next = begin (threshold (0.7f));
    EXPECT_EQ (matcher.take (answerTo (threshold (0.6f))), Taken::passed);
    EXPECT_EQ (matcher.take (answerTo (threshold (0.7f))), Taken::ended);
    EXPECT_EQ (next->getReply (0), answerTo (threshold (0.7f)));
}

TEST_F (Matcher, AfterASilenceAReadIsAskedAgainEvenlyOverItsTimeSoThatALineThatComesBackIsAnsweredWithinOneInterval)
{
    const auto timeoutMs = (int64_t) SysExTransaction::defaultTimeoutMs;

    // Every asking until the time-out, by the clock, moved a millisecond at a time.
    const auto askingsUntilTimeOut = [&]
    {
        std::vector<int64_t> at;
        const auto start = clock.nowMs();

        for (auto served = Served::nothing; served != Served::timedOut;)
        {
            clock.advance (1);
            served = matcher.serve();

            if (served == Served::askedAgain)
                at.push_back (clock.nowMs() - start);
        }

        return at;
    };

    begin (readLevel (EffectId::reverb1));
    clock.advance (1);
    ASSERT_EQ (matcher.take (answerTo (readLevel (EffectId::reverb1))), Taken::ended);

    // The line carries nothing: the read that found it so is asked again ever later, at the unit's pace, as frames
    // lost now and then would be; then it times out.
    begin (readLevel (EffectId::amp1));
    const auto lostAt = askingsUntilTimeOut();
    ASSERT_FALSE (lostAt.empty());
    EXPECT_LT (lostAt.back(), 100);

    // The next read goes while the unit is still silent, and nothing tells when it comes back: it is asked again at
    // even intervals over its time-out, as often as a read is asked at most, but no closer than the unit's pace.
    begin (readLevel (EffectId::delay1));
    const auto silentAt = askingsUntilTimeOut();
    const auto intervalMs = timeoutMs / AnswerMatcher::maxAskings;
    EXPECT_EQ (silentAt, (std::vector<int64_t> { intervalMs, 2 * intervalMs, 3 * intervalMs, 4 * intervalMs }));

    // So once the line is clean again, the read in flight is answered within one interval, not at its time-out.
    const auto read = begin (readLevel (EffectId::delay1));
    clock.advance (intervalMs + 1);
    ASSERT_EQ (matcher.serve(), Served::askedAgain);
    lineClock.advance (1);
    EXPECT_EQ (matcher.take (answerTo (readLevel (EffectId::delay1))), Taken::ended);
    EXPECT_EQ (read->getStatus(), Status::complete);

    // An edit in a silence is sent once: each asking would be owed an answer, which the next edit of the knob, to
    // another value, would let go by as that one's.
    begin (readLevel (EffectId::amp1));
    ASSERT_FALSE (askingsUntilTimeOut().empty());
    begin (SysExCodec { ModelByte::qb7 }.buildParameterChange (
        { EffectId::amp1, ParamId::level, ParamAction::setNormalised, 0.5f }));
    EXPECT_TRUE (askingsUntilTimeOut().empty());
}

} // namespace qb7::test
