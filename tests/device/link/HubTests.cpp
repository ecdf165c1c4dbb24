#include "device/link/DeviceLock.h"
#include "device/link/QB7ComponentComm.h"
#include "device/link/ports/MidiStreamParser.h"
#include "device/link/ports/SocketMidiPorts.h"
#include "device/ops/jobs/DeviceParams.h"
#include "device/protocol/DeviceReplies.h"
#include "device/protocol/SysExCodec.h"
#include "device/protocol/SysExScanner.h"
#include "simulator/SocketServer.h"
#include "simulator/Wire.h"
#include "support/LinkRig.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

namespace qb7::test
{

using Status = SysExTransaction::Status;

struct Hub : testing::Test, LinkRig
{
    SysExTransaction::Ptr askVersion() { return hub.send (buildFirmwareVersionRequest (ModelByte::qb7)); }

    /** Leaves a request in flight that the unit never answers. */
    SysExTransaction::Ptr sendUnanswered (SysExRequest request = { buildDeviceStatusRequest (ModelByte::qb7) })
    {
        unit.setSilent (true);
        unit.clearMessages();
        const auto record = hub.send (request);
        EXPECT_TRUE (waitUntil ([&] { return ! unit.getMessages().empty(); }));
        unit.setSilent (false);
        return record;
    }

    /** A definition read: the unit answers it at once, with one frame. */
    static SysExRequest askDefinition (uint32_t paramId, uint16_t effectId = EffectId::amp1)
    {
        return { SysExCodec { ModelByte::qb7 }.buildBlockRequest (effectId, ParamId::definition, ParamAction::query,
                                                                  paramDataFromU32 (paramId)) };
    }

    /** A read of one text of the amp type list, from the block given. */
    static SysExRequest askValueText (uint16_t effectId, uint32_t value)
    {
        return { SysExCodec { ModelByte::qb7 }.buildBlockRequest (effectId, ParamId::valueText, ParamAction::query,
                                                                  paramDataFromU32 (ParamId::ampType, value)) };
    }

    /** The first frame of what the unit answers, from a unit of its own, for the test to deliver when it likes. */
    static Bytes answerTo (const SysExRequest& request)
    {
        sim::SimulatedUnit answers;
        std::vector<Bytes> answered;
        answers.setOutput ([&] (ByteSpan frame) { answered.emplace_back (frame.begin(), frame.end()); });
        answers.receive (request.frame);
        return answered.at (0);
    }

    long timesSent (const SysExRequest& request) const
    {
        return std::ranges::count (unit.getMessages(), request.frame, &sim::ReceivedMessage::bytes);
    }

    /** Checks on the test clock, step by step, that the request waits out the default time-out, and then ends. */
    void endsOnlyAtItsTimeOut (const SysExTransaction::Ptr& record, int64_t step)
    {
        int64_t elapsed = 0;

        for (; elapsed + step <= SysExTransaction::defaultTimeoutMs; elapsed += step)
        {
            clock.advance (step);
            EXPECT_TRUE (staysPending (record)) << elapsed;
        }

        clock.advance (SysExTransaction::defaultTimeoutMs + 1 - elapsed);
        EXPECT_EQ (await (record), Status::timedOut);
    }

    /** The test clock counts whole milliseconds. */
    void passEarlyAskFloor() { clock.advance ((int64_t) std::ceil (MidiProcessing::earlyAskFloorMs)); }

    /** Lets the unit answer enough reads at once for the hub to go by its pace: the definitions 0 to 3. */
    void answerReadsFast()
    {
        for (uint32_t n = 0; n < std::max<size_t> (MidiProcessing::answersBeforeEarlyAsking, 4); ++n)
            ASSERT_EQ (await (hub.send (askDefinition (n))), Status::complete);
    }

    /** With the line clock stopped and reads answered fast, a read of the first amp type text. */
    void readFirstTextFast()
    {
        lineClock.stop();
        answerReadsFast();
        const auto first = sendUnanswered (askValueText (EffectId::amp1, 0));
        ports.deliver (answerTo (askValueText (EffectId::amp1, 0)));
        ASSERT_EQ (await (first), Status::complete);
    }

    /** Then a read of the second, the line repeating the first one's answer before the second's. */
    void showThatTheLineRepeats()
    {
        const auto valueText = [] (uint32_t value) { return askValueText (EffectId::amp1, value); };
        ASSERT_NO_FATAL_FAILURE (readFirstTextFast());

        const auto second = sendUnanswered (valueText (1));
        ports.deliver (answerTo (valueText (0)));
        ports.deliver (answerTo (valueText (1)));
        ASSERT_EQ (await (second), Status::complete);
    }

    /** Then reads of the next texts, the line repeating each one's answer at once, ahead of the next one's answer, so
        many times that it seems to repeat frames promptly, always. The last text read is returned.
    */
    uint32_t showThatTheLineRepeatsPromptly()
    {
        const auto valueText = [] (uint32_t value) { return askValueText (EffectId::amp1, value); };
        EXPECT_NO_FATAL_FAILURE (showThatTheLineRepeats());
        uint32_t value = 1;

        for (int shown = 1; shown < 16; ++shown)
        {
            const auto read = sendUnanswered (valueText (++value));
            ports.deliver (answerTo (valueText (value - 1)));
            ports.deliver (answerTo (valueText (value)));
            EXPECT_EQ (await (read), Status::complete);
        }

        return value;
    }

    /** Then a read of the third, asked again early, whose answer to the second asking completes it: the unit's
        answer to the first asking is still owed, as spare.
    */
    void readThirdTextTwice()
    {
        ASSERT_NO_FATAL_FAILURE (showThatTheLineRepeats());
        const auto read = askValueText (EffectId::amp1, 2);
        const auto twice = sendUnanswered (read);
        passEarlyAskFloor();
        ASSERT_EQ (await (twice), Status::complete);
        ASSERT_EQ (timesSent (read), 2);
    }

    /** Then the read of the fourth text, whose answer is lost: the line repeats the third one's answer twice, the read
        is asked again over the copy held while the unit hears nothing, and the line repeats that answer once more, a
        copy of the frame held, which comes ahead of any answer to the read asked again. The unit is left silent.
    */
    SysExTransaction::Ptr askFourthTextAgainOverRepeats()
    {
        const auto valueText = [] (uint32_t value) { return askValueText (EffectId::amp1, value); };
        const auto next = sendUnanswered (valueText (3));
        ports.deliver (answerTo (valueText (2)));
        ports.deliver (answerTo (valueText (2)));
        EXPECT_TRUE (staysPending (next));
        unit.setSilent (true);
        lineClock.advance (MidiProcessing::minRepeatWaitMs);
        EXPECT_TRUE (waitUntil ([&] { return timesSent (valueText (3)) == 2; }));
        ports.deliver (answerTo (valueText (2)));
        return next;
    }

    /** While a read's own answer is lost, the line repeats an earlier answer so many times: no copy is taken for the
        read's answer, and once the unit has had its time to answer, the read is asked again and takes its own.
    */
    void expectRepeatsNotTaken (const SysExRequest& read, const Bytes& repeat, int copies)
    {
        const auto record = sendUnanswered (read);

        for (int copy = 0; copy < copies; ++copy)
            ports.deliver (repeat);

        EXPECT_TRUE (staysPending (record));
        lineClock.advance (MidiProcessing::minRepeatWaitMs);
        ASSERT_EQ (await (record), Status::complete);
        EXPECT_EQ (record->getReply (0), answerTo (read));
    }

    /** Gives the hub's thread several chances to do what it shouldn't. */
    static bool staysPending (const SysExTransaction::Ptr& record)
    {
        return record->waitUntilFinished (70) == Status::pending;
    }
};

TEST_F (Hub, RequestsFromManyThreadsEachGetTheirOwnReply)
{
    std::vector<std::jthread> threads;

    for (const uint16_t effectId : { 46, 58, 66, 70 })
        threads.emplace_back ([this, effectId]
        {
            for (int i = 0; i < 50; ++i)
            {
                const auto record =
                    hub.send (SysExCodec().buildRequest (effectId, ParamId::bypass, ParamAction::query));
                ASSERT_EQ (record->waitUntilFinished (20000), Status::complete);
                EXPECT_EQ (SysExCodec::parseParamMessage (record->getReply (0)).value().effectId, effectId);
            }
        });
}

TEST_F (Hub, DumpsOfManyFramesArriveWhole)
{
    const auto preset = hub.send (buildPresetDumpRequest ({ 0, 1, 0 }));
    const auto cab = hub.send (buildDump19Request (3));
    const auto block = hub.send (buildBlockDumpRequest (EffectId::amp1));

    ASSERT_EQ (await (block), Status::complete);
    EXPECT_EQ (preset->getAllReplyData(), unit.getPresetDump (1));
    EXPECT_EQ (collectPresetDump (*preset).value().words.size(), 4096u);
    EXPECT_EQ (collectDump7A (*cab).value().words.size(), 2048u);
    EXPECT_EQ (collectBlockDump (*block).value().blockId, EffectId::amp1);
    EXPECT_FALSE (collectPresetDump (*cab));
}

TEST_F (Hub, ADumpWithADamagedFrameTimesOut)
{
    unit.damageChecksum (2, 0x78);
    const auto preset = hub.send (buildPresetDumpRequest ({ 0, 1, 0 }));

    ASSERT_TRUE (waitUntil ([&] { return preset->getNumReplies() == 5; }));
    clock.advance (3001);
    EXPECT_EQ (await (preset), Status::timedOut);
    EXPECT_FALSE (collectPresetDump (*preset));
}

TEST_F (Hub, AFrameTheLineDoublesIsSetAsideButLikeFramesOfADumpAreKept)
{
    constexpr int emptyCab = 200;
    const auto read = [this] (SysExRequest request)
    {
        const auto record = hub.send (std::move (request));
        EXPECT_EQ (await (record), Status::complete);
        return record->getAllReplyData();
    };

    for (const auto doubled : { 0.0, 1.0 })
    {
        SCOPED_TRACE (doubled);
        unit.setLineNoise ({ .doubled = doubled });
        EXPECT_EQ (read (buildPresetDumpRequest ({ 0, 1, 0 })), unit.getPresetDump (1));
        EXPECT_EQ (read (buildDump19Request (emptyCab)), unit.getCabinetDump (emptyCab));
        EXPECT_EQ (read (buildDump19Request (3)), unit.getCabinetDump (3));
        EXPECT_TRUE (collectBlockDump (splitSysExMessages (read (buildBlockDumpRequest (EffectId::amp1)),
                                                           SysExFunction::any, ModelByte::qb7)));
    }

    // A dump has a run of like frames, and the line doubles the frame before them: which of the repeats the dump
    // needs can't be told, and a frame lost as well leaves it short. Either way the dump ends at its closing frame.
    unit.setLineNoise ({});
    auto frames = splitSysExMessages (unit.getCabinetDump (emptyCab), SysExFunction::any, ModelByte::qb7);
    std::vector<uint32_t> words (256);
    words[0] = 1;
    frames[1] = buildDump7AChunk (words, ModelByte::qb7);
    frames.back() = buildDump7AFooter (1, ModelByte::qb7);
    ASSERT_TRUE (collectDump7A (frames));
    frames.insert (frames.begin() + 1, frames[1]);

    for (const auto lost : { 0, 1 })
    {
        SCOPED_TRACE (lost);
        unit.setSilent (true);
        unit.clearMessages();
        const auto record = hub.send (buildDump19Request (emptyCab));
        ASSERT_TRUE (waitUntil ([&] { return ! unit.getMessages().empty(); }));

        for (size_t i = 0; i < frames.size(); ++i)
            if (lost == 0 || i != 4)
                ports.deliver (frames[i]);

        EXPECT_NE (await (record), Status::pending);
        EXPECT_FALSE (holdsWholeAnswer (*record));
        EXPECT_TRUE (cameDamaged (*record));
    }

    unit.setSilent (false);
}

TEST_F (Hub, AnEmptyCabinetsDumpThatLostItsHeaderRightAfterAnotherEndsAsDamagedWithoutWaitingOutItsTime)
{
    // Two empty cabinets in a row have their data frames alike, and the second's come within a moment of the first's,
    // so they are held back as the line's repeats of the last. Once the unit has had its time to answer, no whole
    // answer is among them: the request ends as damaged, to be asked again, rather than waiting out its time-out.
    lineClock.stop();
    ASSERT_EQ (await (hub.send (buildDump19Request (200))), Status::complete);

    const auto frames = splitSysExMessages (unit.getCabinetDump (201), SysExFunction::any, ModelByte::qb7);
    const auto record = sendUnanswered ({ buildDump19Request (201) });

    for (const auto& frame : std::span (frames).subspan (1))
        ports.deliver (frame);

    EXPECT_TRUE (staysPending (record));
    lineClock.advance (MidiProcessing::lateRepeatWindowMs);
    EXPECT_EQ (await (record), Status::timedOut);
    EXPECT_TRUE (cameDamaged (*record));

    // Its closing frame was among those held, so nothing of it is still to come: asked again, and the header lost
    // once more, the answer is the request's own, and ends as damaged at its closing frame too.
    const auto again = sendUnanswered ({ buildDump19Request (201) });

    for (const auto& frame : std::span (frames).subspan (1))
        ports.deliver (frame);

    EXPECT_EQ (await (again), Status::timedOut);
    EXPECT_TRUE (cameDamaged (*again));
}

TEST_F (Hub, APresetDumpThatLostItsHeaderAndClosingFrameIsCutShortOnceItGoesQuiet)
{
    // An answer whose header was lost is damaged, and the unit did answer: once it goes quiet, its closing frame is
    // lost too, and it is asked again rather than waiting out its time-out, be it one frame. Data frames alike to the
    // last preset's are held back as its repeats, until the first unlike them shows the answer for one whose header was
    // lost: those held were frames of it too, and show its pace.
    lineClock.stop();
    const auto request = buildPresetDumpRequest ({ 0, 2, 0 });
    const auto last = splitSysExMessages (unit.getPresetDump (1), SysExFunction::any, ModelByte::anyModel);

    struct Case
    {
        const char* story;
        size_t heldBack; ///< Of the last preset's data frames, from the first.
        uint16_t unlike; ///< The first word of the data frame unlike them.
    };

    const Case cases[] {
        { "three data frames alike to the last preset's, then one unlike them", 3, 1 },
        { "one data frame", 0, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.story);
        ASSERT_EQ (await (hub.send (buildPresetDumpRequest ({ 0, 1, 0 }))), Status::complete);

        std::vector<uint16_t> words (1024);
        words[0] = c.unlike;
        const auto record = sendUnanswered (request);

        for (size_t i = 1; i <= c.heldBack; ++i)
            ports.deliver (last[i]);

        ports.deliver (buildPresetDumpChunk (words, ModelByte::qb7));
        EXPECT_TRUE (staysPending (record));
        clock.advance (MidiProcessing::quietAnswerFloorMs + 1);
        ASSERT_EQ (await (record), Status::timedOut);
        EXPECT_TRUE (cameDamaged (*record));

        const auto again = hub.send (request);
        ASSERT_EQ (await (again), Status::complete);
        EXPECT_EQ (again->getAllReplyData(), unit.getPresetDump (2));
    }
}

TEST_F (Hub, ADumpOfWhichNoMoreThanItsClosingFrameCameEndsThereAsDamaged)
{
    // Its header and data lost, or its data alike to the last dump's and held back as the line's repeats of those:
    // either way nothing of it comes after its closing frame, so the request ends there, to be asked again at once,
    // rather than waiting out its time-out. Asked again, what comes is its own, not the rest of a late answer.
    lineClock.stop();
    const auto framesOf = [this] (int preset)
    { return splitSysExMessages (unit.getPresetDump (preset), SysExFunction::any, ModelByte::anyModel); };
    const auto last = framesOf (1);

    struct Case
    {
        const char* story;
        int preset;
        std::vector<size_t> cameOfLast; ///< Before its own closing frame.
    };

    const Case cases[] {
        { "only its closing frame", 2, {} },
        { "data alike to the last dump's, then its own closing frame", 3, { 1, 2, 3, 4 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.story);
        const auto request = buildPresetDumpRequest ({ 0, (uint32_t) c.preset, 0 });
        const auto own = framesOf (c.preset);
        ASSERT_NE (own.back(), last.back());
        ASSERT_EQ (await (hub.send (buildPresetDumpRequest ({ 0, 1, 0 }))), Status::complete);

        const auto record = sendUnanswered (request);

        for (const auto index : c.cameOfLast)
            ports.deliver (last[index]);

        ports.deliver (own.back());
        ASSERT_EQ (await (record), Status::timedOut);
        EXPECT_TRUE (cameDamaged (*record));

        const auto again = sendUnanswered (request);

        for (const auto& frame : std::span (own).subspan (1))
            ports.deliver (frame);

        ASSERT_EQ (await (again), Status::timedOut);
        EXPECT_TRUE (cameDamaged (*again));

        const auto whole = hub.send (request);
        ASSERT_EQ (await (whole), Status::complete);
        EXPECT_EQ (whole->getAllReplyData(), unit.getPresetDump (c.preset));
    }
}

TEST_F (Hub, TheRestOfAnAnswerThatEndedEarlyIsTakenByTheSameRequestAskedAgainAsItsOwn)
{
    // An answer that ended before its closing frame came may have the rest of it still to come, which no other
    // request may take. The same request asked again may: what comes is the same dump, so an answer to it that lost
    // its header ends at its closing frame rather than waiting out its time-out.
    const auto framesOf = [] (const Bytes& dump)
    { return splitSysExMessages (dump, SysExFunction::any, ModelByte::anyModel); };
    const auto cab = framesOf (unit.getCabinetDump (201)), preset = framesOf (unit.getPresetDump (1));

    struct Case
    {
        const char* story;
        SysExRequest request;
        Bytes dump;
        std::function<void()> endEarly; ///< The first answer, which ends before its closing frame came.
        size_t firstAgain;              ///< Of the answer to the request asked again, from this frame on.
    };

    const Case cases[] {
        { "an empty cabinet whose header and closing frame were lost, its data alike to the last cabinet's",
          buildDump19Request (201), unit.getCabinetDump (201),
          [&]
          {
              lineClock.stop();
              ASSERT_EQ (await (hub.send (buildDump19Request (200))), Status::complete);
              const auto record = sendUnanswered (buildDump19Request (201));

              for (size_t i = 1; i + 1 < cab.size(); ++i)
                  ports.deliver (cab[i]);

              lineClock.advance (MidiProcessing::lateRepeatWindowMs);
              ASSERT_EQ (await (record), Status::timedOut);
          },
          1 },
        { "a preset whose closing frame was lost, and of the answer to it asked again only the closing frame",
          buildPresetDumpRequest ({ 0, 1, 0 }), unit.getPresetDump (1),
          [&]
          {
              const auto record = sendUnanswered (buildPresetDumpRequest ({ 0, 1, 0 }));

              for (size_t i = 0; i + 1 < preset.size(); ++i)
                  ports.deliver (preset[i]);

              clock.advance (MidiProcessing::quietAnswerFloorMs + 1);
              ASSERT_EQ (await (record), Status::timedOut);
          },
          preset.size() - 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.story);
        ASSERT_NO_FATAL_FAILURE (c.endEarly());

        const auto frames = framesOf (c.dump);
        const auto again = sendUnanswered (c.request);

        for (const auto& frame : std::span (frames).subspan (c.firstAgain))
            ports.deliver (frame);

        ASSERT_EQ (await (again), Status::timedOut);
        EXPECT_TRUE (cameDamaged (*again));

        const auto whole = hub.send (c.request);
        ASSERT_EQ (await (whole), Status::complete);
        EXPECT_EQ (whole->getAllReplyData(), c.dump);
    }
}

TEST_F (Hub, ADumpThatClosesShortEndsAtOnceButOneWithoutItsClosingFrameWaitsForTheClock)
{
    for (const auto losesFooter : { false, true })
    {
        SCOPED_TRACE (losesFooter);
        const auto cab = sendUnanswered (buildDump19Request (3));
        auto frames = splitSysExMessages (unit.getCabinetDump (3), SysExFunction::any, ModelByte::anyModel);
        frames.erase (losesFooter ? frames.end() - 1 : frames.begin() + 2);

        for (const auto& frame : frames)
            ports.deliver (frame);

        // The clock stands still, so only the closing frame can end it.
        if (! losesFooter)
        {
            EXPECT_EQ (await (cab), Status::timedOut);
        }
        else
        {
            EXPECT_TRUE (staysPending (cab));
            clock.advance (3001);
            EXPECT_EQ (await (cab), Status::timedOut);
        }

        EXPECT_EQ (await (askVersion()), Status::complete);
    }
}

TEST_F (Hub, ADumpThatGoesQuietWithoutItsClosingFrameIsAskedAgainAtOnceButSilenceWaitsOutItsTime)
{
    const auto request = buildPresetDumpRequest ({ 0, 1, 0 });
    auto frames = splitSysExMessages (unit.getPresetDump (1), SysExFunction::any, ModelByte::anyModel);
    frames.pop_back();

    const auto preset = sendUnanswered (request);
    clock.advance (2999);
    EXPECT_TRUE (staysPending (preset));

    for (const auto& frame : frames)
        ports.deliver (frame);

    EXPECT_TRUE (staysPending (preset));
    clock.advance (MidiProcessing::quietAnswerFloorMs + 1);
    ASSERT_EQ (await (preset), Status::timedOut);

    RequestTries tries;
    EXPECT_TRUE (tries.shouldTryAgain (*preset));
    EXPECT_EQ (tries.getTries(), 0);

    const auto again = hub.send (request);
    ASSERT_EQ (await (again), Status::complete);
    EXPECT_EQ (again->getAllReplyData(), unit.getPresetDump (1));
}

TEST_F (Hub, AUnitThatPausesBetweenFramesIsCutShortAtMostOnceTheSameWay)
{
    const auto request = buildPresetDumpRequest ({ 0, 1, 0 });
    const auto frames = splitSysExMessages (unit.getPresetDump (1), SysExFunction::any, ModelByte::anyModel);
    constexpr auto pause = 2 * MidiProcessing::quietAnswerFloorMs;

    // Each pause before frame n; the hub has time to look at the clock after each.
    const auto read = [&] (std::function<int64_t (size_t)> pauseBefore)
    {
        const auto record = sendUnanswered (request);

        for (size_t i = 0; i < frames.size() && ! record->isFinished(); ++i)
        {
            if (i > 0)
            {
                clock.advance (pauseBefore (i));
                std::ignore = staysPending (record);
            }

            if (! record->isFinished())
                ports.deliver (frames[i]);
        }

        return record;
    };

    // A steady pace, however slow, is the unit's own, and so is a pause of several times that.
    const auto steady = read ([&] (size_t i) { return i == 4 ? 6 * pause : pause; });
    ASSERT_EQ (await (steady), Status::complete);
    EXPECT_EQ (steady->getAllReplyData(), unit.getPresetDump (1));

    // A quick answer that then pauses is taken as cut short; when the rest comes after all, the hub learns to wait.
    const auto quickThenPausing = [&] (size_t i) { return i == 3 ? pause : 1; };
    const auto cut = read (quickThenPausing);
    ASSERT_EQ (await (cut), Status::timedOut);
    EXPECT_TRUE (cameDamaged (*cut));

    for (size_t i = 3; i < frames.size(); ++i)
        ports.deliver (frames[i]);

    const auto next = read (quickThenPausing);
    ASSERT_EQ (await (next), Status::complete);
    EXPECT_EQ (next->getAllReplyData(), unit.getPresetDump (1));
}

TEST_F (Hub, AnAnswerAfterOneCutShortThatLostItsHeaderEndsAtItsClosingFrameAndTeachesTheHubNothing)
{
    struct Case
    {
        const char* story;
        SysExRequest request;
        std::vector<Bytes> frames;
        size_t firstCut, endCut; ///< The frames of the answer that was cut short.
    };

    const auto framesOf = [] (const Bytes& dump)
    { return splitSysExMessages (dump, SysExFunction::any, ModelByte::anyModel); };
    const auto cab = framesOf (unit.getCabinetDump (3));

    // Without its header, only the request's guess tells how long an answer is, and a cabinet's is far too long.
    const Case cases[] {
        { "cut after three frames", buildPresetDumpRequest ({ 0, 1, 0 }), framesOf (unit.getPresetDump (1)), 0, 3 },
        { "without its header or its closing frame", buildDump19Request (3), cab, 1, cab.size() - 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.story);
        const auto cutShort = [&]
        {
            const auto record = sendUnanswered (c.request);

            for (auto i = c.firstCut; i < c.endCut; ++i)
                ports.deliver (c.frames[i]);

            clock.advance (MidiProcessing::quietAnswerFloorMs + 1);
            EXPECT_EQ (await (record), Status::timedOut);
        };

        // On a line that loses frames, the answer to the request asked again loses its header: more frames than the
        // first answer lacked, so they are not the rest of it.
        cutShort();
        const auto again = sendUnanswered (c.request);

        for (size_t i = 1; i < c.frames.size(); ++i)
            ports.deliver (c.frames[i]);

        EXPECT_EQ (await (again), Status::timedOut);
        EXPECT_TRUE (cameDamaged (*again));

        cutShort();
        EXPECT_EQ (await (hub.send (c.request)), Status::complete);
    }
}

TEST_F (Hub, ADumpWhoseHeaderWasLostEndsAtItsClosingFrameAndTheNextOneIsNotTakenForIt)
{
    const auto first = sendUnanswered (buildPresetDumpRequest ({ 0, 1, 0 }));
    auto frames = splitSysExMessages (unit.getPresetDump (1), SysExFunction::any, ModelByte::anyModel);
    frames.erase (frames.begin());

    for (const auto& frame : frames)
        ports.deliver (frame);

    // The clock stands still, so only the closing frame can end it.
    EXPECT_EQ (await (first), Status::timedOut);
    EXPECT_TRUE (first->hadDamagedReply());

    const auto next = hub.send (buildPresetDumpRequest ({ 0, 2, 0 }));
    ASSERT_EQ (await (next), Status::complete);
    EXPECT_EQ (next->getAllReplyData(), unit.getPresetDump (2));
}

TEST_F (Hub, ADamagedAnswerEndsItsRequestOnceItIsAllInButALostOneWaitsOutItsTime)
{
    const auto query = [] (uint16_t effectId)
    { return SysExRequest { SysExCodec().buildRequest (effectId, ParamId::bypass, ParamAction::query) }; };
    const auto damaged = [] (SysExRequest request)
    {
        request.frame[request.frame.size() - 2] ^= 1;
        return request.frame;
    };
    const auto damage = [this] (int nth, int function) { return [=, this] { unit.damageChecksum (nth, function); }; };

    struct Case
    {
        const char* story;
        SysExRequest request;
        std::function<void()> trouble, afterSending = {};
        bool endsAtOnce;
    };

    const Case cases[] {
        { "a damaged parameter reply", query (EffectId::amp1), damage (1, 0x01), {}, true },
        { "a damaged version", { buildFirmwareVersionRequest (ModelByte::qb7) }, damage (1, 0x08), {}, true },
        { "a dump with a damaged data frame", buildPresetDumpRequest ({ 0, 1, 0 }), damage (2, 0x78), {}, true },
        { "a dump with a damaged header, as the request knows how long it is",
          buildPresetDumpRequest ({ 0, 1, 0 }),
          damage (1, 0x77),
          {},
          true },
        { "an empty cabinet, its data frames all alike, whose closing frame came damaged", buildDump19Request (200),
          damage (1, 0x7C), {}, true },
        { "a dump of unknown length, every frame damaged, which its closing frame ends", buildDump19Request (3),
          [this] { unit.setLineNoise ({ .damaged = 1 }); }, {}, true },
        { "a lost reply", query (EffectId::amp1), [this] { unit.setLineNoise ({ .dropped = 1 }); }, {}, false },
        { "a damaged reply about another block", query (EffectId::amp1), [this] { unit.setSilent (true); },
          [&] { ports.deliver (damaged (query (EffectId::compressor1))); }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.story);
        unit.clearMessages();
        c.trouble();
        const auto record = hub.send (c.request);
        ASSERT_TRUE (waitUntil ([&] { return ! unit.getMessages().empty(); }));
        juce::NullCheckedInvocation::invoke (c.afterSending);

        if (c.endsAtOnce)
        {
            EXPECT_EQ (await (record), Status::timedOut);
            EXPECT_TRUE (record->hadDamagedReply());
        }
        else
        {
            EXPECT_TRUE (staysPending (record));
            clock.advance (3001);
            EXPECT_EQ (await (record), Status::timedOut);
        }

        unit.setSilent (false);
        unit.setLineNoise ({});
        EXPECT_EQ (await (askVersion()), Status::complete);
    }
}

TEST_F (Hub, TheUnitIsNotAnsweringOnlyOnceARequestAfterALostOrDamagedAnswerGoesWithoutASoundOneForItsGrace)
{
    constexpr auto grace = MidiProcessing::answerLossGraceMs;

    // None that the hub asks again, as it may a read, when the clock moves on.
    const SysExRequest write { SysExCodec { ModelByte::qb7 }.buildRequest (EffectId::patchControl, 0,
                                                                           ParamAction::none) };
    const auto loseAnAnswer = [&]
    {
        const auto lost = sendUnanswered (write);
        clock.advance (SysExTransaction::defaultTimeoutMs + 1);
        ASSERT_EQ (await (lost), Status::timedOut);
    };
    const auto staysAnswering = [this] { return ! waitUntil ([this] { return hub.isUnanswered(); }, {}, 100); };

    // On a noisy cable: one answer lost, and the next request answered.
    ASSERT_NO_FATAL_FAILURE (loseAnAnswer());
    EXPECT_FALSE (hub.isUnanswered());
    const auto next = sendUnanswered (write);
    clock.advance (grace - 1);
    EXPECT_TRUE (staysAnswering());
    ports.deliver (answerTo ({ next->getRequest() }));
    ASSERT_EQ (await (next), Status::complete);
    clock.advance (grace);
    EXPECT_TRUE (staysAnswering());

    // A unit that has gone quiet: the request after the lost answer goes unanswered too, till the grace is over; a
    // sound frame ends it.
    ASSERT_NO_FATAL_FAILURE (loseAnAnswer());
    const auto unanswered = sendUnanswered (write);
    clock.advance (grace - 1);
    EXPECT_TRUE (staysAnswering());
    clock.advance (1);
    EXPECT_TRUE (waitUntil ([this] { return hub.isUnanswered(); }));
    ports.deliver (answerTo ({ unanswered->getRequest() }));
    ASSERT_EQ (await (unanswered), Status::complete);
    EXPECT_FALSE (hub.isUnanswered());

    // Every answer damaged: the unit is there, but nothing that it says comes through, however often it is asked.
    // One damaged answer among sound ones is a noisy cable.
    unit.setLineNoise ({ .damaged = 1 });
    EXPECT_EQ (await (askVersion()), Status::timedOut);
    EXPECT_EQ (await (askVersion()), Status::timedOut);
    EXPECT_TRUE (staysAnswering());
    clock.advance (grace);
    EXPECT_TRUE (waitUntil ([this] { return hub.isUnanswered(); }));
    unit.setLineNoise ({});
    EXPECT_EQ (await (askVersion()), Status::complete);
    EXPECT_FALSE (hub.isUnanswered());

    unit.setLineNoise ({ .damaged = 1 });
    EXPECT_EQ (await (askVersion()), Status::timedOut);
    unit.setLineNoise ({});
    EXPECT_EQ (await (askVersion()), Status::complete);
    clock.advance (grace);
    EXPECT_TRUE (staysAnswering());
}

TEST_F (Hub, WithEveryAnswerLostTheLevelsWaitOnceTheAskingsAreOverdueAndTheUnitIsNotAnsweringAtTheTimeOut)
{
    ASSERT_NO_FATAL_FAILURE (answerReadsFast());
    unit.setSilent (true);

    // Messages that want no answer, as an upload may send, leave none unanswered, however long the line stays quiet.
    const SysExRequest wantsNoAnswer { buildFirmwareVersionRequest (ModelByte::qb7), 0 };

    for (int i = 0; i < 2 * AnswerSilence::askingsOfASilentLine; ++i)
        ASSERT_EQ (await (hub.send (wantsNoAnswer)), Status::complete);

    clock.advance (SysExTransaction::defaultTimeoutMs);
    EXPECT_FALSE (hub.areLevelsStale() || hub.isUnanswered());

    unit.clearMessages();
    const auto read = hub.send (askDefinition (5));
    ASSERT_TRUE (waitUntil ([&] { return timesSent (askDefinition (5)) == 1; }));
    const auto sentFor = [&, firstSentAt = clock.nowMs()] { return clock.nowMs() - firstSentAt; };

    // The hub asks the read again at the unit's pace, which is far quicker than the floor of the levels.
    for (long times = 2; times <= MidiProcessing::maxAskings; ++times)
    {
        clock.advance (1 << (times - 1));
        ASSERT_TRUE (waitUntil ([&] { return timesSent (askDefinition (5)) == times; })) << times;
    }

    EXPECT_FALSE (hub.areLevelsStale());
    clock.advance (AnswerSilence::levelsHeldFloorMs - sentFor());
    EXPECT_TRUE (waitUntil ([&] { return hub.areLevelsStale(); }));
    EXPECT_FALSE (hub.isUnanswered());

    // Not a moment after the read's own time-out, before which nothing is said.
    clock.advance (SysExTransaction::defaultTimeoutMs - 1 - sentFor());
    EXPECT_FALSE (hub.isUnanswered());
    EXPECT_FALSE (read->isFinished());
    clock.advance (1);
    EXPECT_TRUE (hub.isUnanswered());

    unit.setSilent (false);
    clock.advance (2);
    ASSERT_EQ (await (read), Status::timedOut);
    EXPECT_EQ (await (askVersion()), Status::complete);
    EXPECT_FALSE (hub.isUnanswered() || hub.areLevelsStale());
}

TEST_F (Hub, ALateAnswerCompletesNoLaterRequestThatAsksTheSameOfTheSameBlock)
{
    const SysExCodec codec { ModelByte::qb7 };
    const auto scene = [] (uint32_t index)
    {
        auto data = paramDataFromU32 (index);
        data.resize (data.size() + 80, ' ');
        return data;
    };
    const auto slot = [&] (uint16_t effectId)
    { return codec.buildPresetRequest (15, ParamAction::setValue, paramDataFromFloat (float (effectId))); };

    struct Case
    {
        const char* kind;
        SysExRequest earlier, later;
    };

    // The answers to each pair name the same function, block, parameter and action, or are dumps of one kind.
    const Case cases[] {
        { "a store", { codec.buildAction27 (5) }, { codec.buildAction27 (20) } },
        { "a preset change", { codec.buildSetPresetValue10 (5) }, { codec.buildSetPresetValue10 (6) } },
        { "a scene change", { codec.buildSetPresetValue13 (1) }, { codec.buildSetPresetValue13 (2) } },
        { "a preset name", { codec.buildSetPresetName (5, "Old") }, { codec.buildSetPresetName (6, "New") } },
        { "a scene written",
          { codec.buildRequest (0, 0, ParamAction::writeScene, scene (1)) },
          { codec.buildRequest (0, 0, ParamAction::writeScene, scene (2)) } },
        { "a slot", { slot (EffectId::delay1) }, { slot (EffectId::reverb1) } },
        { "a channel",
          { codec.buildSetParam2002 (EffectId::amp1, 1) },
          { codec.buildSetParam2002 (EffectId::amp1, 2) } },
        { "a knob's edit",
          { codec.buildParameterChange ({ EffectId::amp1, ParamId::level, ParamAction::setNormalised, 0.2f }) },
          { codec.buildParameterChange ({ EffectId::amp1, ParamId::level, ParamAction::setNormalised, 0.7f }) } },
        { "a preset dump", buildPresetDumpRequest ({ 0, 1, 0 }), buildPresetDumpRequest ({ 0, 2, 0 }) },
        { "a cabinet dump", buildDump19Request (3), buildDump19Request (4) },
        { "a block dump", buildBlockDumpRequest (EffectId::amp1), buildBlockDumpRequest (EffectId::delay1) },
    };

    // The unit, as slow as it gets: it answers each request only when the test says so.
    sim::SimulatedUnit answers;
    Bytes answered;
    answers.setOutput (
        [&] (ByteSpan frame)
        {
            append (answered, frame);
            ports.deliver (frame);
        });

    for (const auto& [kind, earlier, later] : cases)
    {
        SCOPED_TRACE (kind);
        const auto first = sendUnanswered (earlier);
        clock.advance (3001);
        ASSERT_EQ (await (first), Status::timedOut);

        const auto second = sendUnanswered (later);
        answers.receive (earlier.frame);
        EXPECT_TRUE (staysPending (second));

        answered.clear();
        answers.receive (later.frame);
        ASSERT_EQ (await (second), Status::complete);
        EXPECT_EQ (second->getAllReplyData(), answered);
    }
}

TEST_F (Hub, ARepeatOfTheLastAnswerIsTakenByNoRequestOfItsKindThatFollows)
{
    const SysExCodec codec { ModelByte::qb7 };
    const auto definition = [&] (uint32_t paramId)
    {
        return codec.buildBlockRequest (EffectId::amp1, ParamId::definition, ParamAction::query,
                                        paramDataFromU32 (paramId));
    };
    const auto valueText = [&] (uint32_t value)
    {
        return codec.buildBlockRequest (EffectId::amp1, ParamId::valueText, ParamAction::query,
                                        paramDataFromU32 (ParamId::ampType, value));
    };
    const auto presetName = [&] (uint32_t preset)
    { return codec.buildPresetRequest (PresetParam::name, ParamAction::queryIndexedName, paramDataFromU32 (preset)); };
    const auto cabinetName = [&] (uint32_t slot)
    {
        return codec.buildRequest (EffectId::cab1, DeviceParam::cabName, ParamAction::queryIndexedName,
                                   paramDataFromU32 (slot));
    };
    const auto poll = [&] (uint16_t effectId)
    { return codec.buildBlockRequest (effectId, ParamId::objectStamp, ParamAction::query); };
    const auto refusedText = [&] (uint32_t value) { return valueText (1000 + value); };

    const auto upload = splitSysExMessages (unit.getPresetDump (5), SysExFunction::any, ModelByte::qb7);
    const auto uploadFrame = [&] (size_t index) { return SysExRequest { upload.at (index) }; };

    struct Case
    {
        const char* kind;
        std::array<SysExRequest, 3> requests;
        std::vector<Bytes> before = {};
    };

    // The requests of each case ask the same of the same block, or are dumps of one kind; the answers of each are all
    // alike, as those of empty cabinets, refusals, stores and acknowledges are, or all different.
    const Case cases[] {
        { "a definition", { { { definition (0) }, { definition (1) }, { definition (2) } } } },
        { "a value text", { { { valueText (0) }, { valueText (1) }, { valueText (2) } } } },
        { "a preset name", { { { presetName (0) }, { presetName (1) }, { presetName (2) } } } },
        { "an empty cabinet's name", { { { cabinetName (200) }, { cabinetName (201) }, { cabinetName (202) } } } },
        { "a cabinet name", { { { cabinetName (0) }, { cabinetName (1) }, { cabinetName (2) } } } },
        { "a refusal", { { { refusedText (0) }, { refusedText (1) }, { refusedText (2) } } } },
        { "a poll", { { { poll (EffectId::amp1) }, { poll (EffectId::delay1) }, { poll (EffectId::reverb1) } } } },
        { "a set",
          { { { codec.buildSetParam2002 (EffectId::amp1, 1) },
              { codec.buildSetParam2002 (EffectId::amp1, 2) },
              { codec.buildSetParam2002 (EffectId::amp1, 3) } } } },
        { "a store", { { { codec.buildAction27 (5) }, { codec.buildAction27 (20) }, { codec.buildAction27 (21) } } } },
        { "a preset dump",
          { buildPresetDumpRequest ({ 0, 1, 0 }), buildPresetDumpRequest ({ 0, 2, 0 }),
            buildPresetDumpRequest ({ 0, 3, 0 }) } },
        { "a cabinet dump", { buildDump19Request (3), buildDump19Request (4), buildDump19Request (5) } },
        { "an empty cabinet's dump", { buildDump19Request (200), buildDump19Request (201), buildDump19Request (202) } },
        { "a block dump",
          { buildBlockDumpRequest (EffectId::amp1), buildBlockDumpRequest (EffectId::delay1),
            buildBlockDumpRequest (EffectId::reverb1) } },
        { "an upload's acknowledge", { uploadFrame (1), uploadFrame (2), uploadFrame (3) }, { upload.at (0) } },
    };

    // The unit, answering each request only when the test says so.
    sim::SimulatedUnit answers;
    std::vector<Bytes> answered;
    answers.setOutput (
        [&] (ByteSpan frame)
        {
            answered.emplace_back (frame.begin(), frame.end());
            ports.deliver (frame);
        });

    const auto send = [&] (const SysExRequest& request)
    {
        const auto record = sendUnanswered (request);
        answered.clear();
        return record;
    };
    const auto answer = [&] (const SysExRequest& request)
    {
        answers.receive (request.frame);
        return std::exchange (answered, {});
    };
    const auto repeat = [&] (const std::vector<Bytes>& answer)
    {
        for (const auto& frame : answer)
            ports.deliver (frame);
    };

    // The line clock stands still, so that what is held back stays held until the test lets time pass: the unit's
    // answers take none, so it is given the least time there is to answer. The line has shown that it repeats frames
    // at once, yet an answer just like another may be its repeat until a repeat can no longer come.
    ASSERT_NO_FATAL_FAILURE (showThatTheLineRepeatsPromptly());
    const auto letTheUnitAnswer = [&] { lineClock.advance (MidiProcessing::minRepeatWaitMs); };
    constexpr double longerThanARepeatMayCome = MidiProcessing::lateRepeatWindowMs + 1;

    for (const auto& [kind, requests, before] : cases)
    {
        SCOPED_TRACE (kind);
        lineClock.advance (MidiProcessing::lateRepeatWindowMs + 1);

        for (const auto& frame : before)
            answers.receive (frame);

        const auto first = send (requests[0]);
        const auto firstAnswer = answer (requests[0]);
        letTheUnitAnswer();
        ASSERT_EQ (await (first), Status::complete);

        // The line repeats the last answer once the next request has gone out, and before its answer.
        const auto second = send (requests[1]);
        repeat (firstAnswer);
        EXPECT_TRUE (staysPending (second));
        const auto secondAnswer = answer (requests[1]);
        letTheUnitAnswer();
        ASSERT_EQ (await (second), Status::complete);
        EXPECT_EQ (second->getReplies(), secondAnswer);

        // Or after the answer to the next request, so that it comes while the one after that waits.
        const auto third = send (requests[2]);
        const auto thirdAnswer = answer (requests[2]);
        letTheUnitAnswer();
        ASSERT_EQ (await (third), Status::complete);
        EXPECT_EQ (third->getReplies(), thirdAnswer);

        const auto fourth = send (requests[0]);
        repeat (secondAnswer);
        EXPECT_TRUE (staysPending (fourth));
        const auto fourthAnswer = answer (requests[0]);
        letTheUnitAnswer();

        // An answer just like the repeat held back may be one more repeat of the answers taken lately, until they are
        // too long ago for the line to repeat them.
        if (fourthAnswer == secondAnswer)
            lineClock.advance (longerThanARepeatMayCome);

        ASSERT_EQ (await (fourth), Status::complete);
        EXPECT_EQ (fourth->getReplies(), fourthAnswer);

        // An answer just like the last, with no repeat at all, is taken once the unit has had its time to answer and
        // the answers before it are too long ago to be repeated.
        const auto again = send (requests[0]);
        const auto sameAnswer = answer (requests[0]);
        lineClock.advance (longerThanARepeatMayCome);
        ASSERT_EQ (await (again), Status::complete);
        EXPECT_EQ (again->getReplies(), sameAnswer);
    }
}

TEST_F (Hub, TheUnitsOwnAnswerThatComesAfterARepeatWasTakenForItIsCountedAsStray)
{

    lineClock.stop();
    const auto first = sendUnanswered (askValueText (EffectId::amp1, 0));
    const auto firstAnswer = answerTo (askValueText (EffectId::amp1, 0));
    ports.deliver (firstAnswer);
    lineClock.advance (MidiProcessing::minRepeatWaitMs);
    ASSERT_EQ (await (first), Status::complete);

    // The line repeats it, and the unit's own answer to the next request comes only after the hub has stopped waiting.
    const auto second = sendUnanswered (askValueText (EffectId::amp1, 1));
    ports.deliver (firstAnswer);
    lineClock.advance (MidiProcessing::lateRepeatWindowMs);
    ASSERT_EQ (await (second), Status::complete);
    EXPECT_EQ (hub.getStrayAnswerCount(), 0);

    ports.deliver (answerTo (askValueText (EffectId::amp1, 1)));
    EXPECT_EQ (hub.getStrayAnswerCount(), 1);

    // Another copy counts too, as nothing tells it from the unit's own answer when the two are alike; an answer that
    // the last request would not have taken does not.
    ports.deliver (firstAnswer);
    EXPECT_EQ (hub.getStrayAnswerCount(), 2);
    ports.deliver (answerTo (askValueText (EffectId::delay1, 1)));
    EXPECT_EQ (hub.getStrayAnswerCount(), 2);
}

TEST_F (Hub, OnALineThatRepeatsFramesAnAnswerHeldBackAndThenTakenCountsAsStray)
{
    const auto valueText = [] (uint32_t value) { return askValueText (EffectId::amp1, value); };

    // An answer just like the last is held back a moment, then taken: on a line that has never repeated a frame,
    // without a doubt.
    lineClock.stop();
    const auto askAndAnswer = [&] (uint32_t value, const std::optional<Bytes>& repeatFirst)
    {
        const auto record = sendUnanswered (valueText (value));

        if (repeatFirst)
            ports.deliver (*repeatFirst);

        ports.deliver (answerTo (valueText (value)));
        lineClock.advance (MidiProcessing::lateRepeatWindowMs);
        EXPECT_EQ (await (record), Status::complete);
    };

    askAndAnswer (0, {});
    askAndAnswer (0, {});
    EXPECT_EQ (hub.getStrayAnswerCount(), 0);

    // The line repeats the last answer before the next one comes: it was a repeat, and this line repeats frames.
    askAndAnswer (1, answerTo (valueText (0)));
    EXPECT_EQ (hub.getStrayAnswerCount(), 1);

    // From then on, an answer held back and taken may have been a repeat in place of one that the line lost.
    askAndAnswer (1, {});
    EXPECT_EQ (hub.getStrayAnswerCount(), 2);
}

TEST_F (Hub, OnALineThatRepeatsFramesAReadIsAskedAgainRatherThanTakeWhatWasHeldBackForIt)
{
    const auto valueText = [] (uint32_t value) { return askValueText (EffectId::amp1, value); };
    ASSERT_NO_FATAL_FAILURE (showThatTheLineRepeats());

    // The next answer is lost and the line repeats the last one late, which the read would take for its own. It is
    // held back, and once the unit has had its time to answer, the read is asked again and takes the unit's answer.
    ASSERT_NO_FATAL_FAILURE (expectRepeatsNotTaken (valueText (2), answerTo (valueText (1)), 1));
    EXPECT_EQ (timesSent (valueText (2)), 2);

    // Empty cabinets answer alike. The unit's own answer, held back as a possible repeat, is taken as the copy that
    // comes when the read is asked again, once the copies outnumber the answers before that the line may repeat.
    const auto cabinetName = [] (uint32_t slot)
    {
        return SysExRequest { SysExCodec { ModelByte::qb7 }.buildRequest (
            EffectId::cab1, DeviceParam::cabName, ParamAction::queryIndexedName, paramDataFromU32 (slot)) };
    };

    for (const uint32_t slot : { 200, 201, 202 })
    {
        SCOPED_TRACE (slot);
        const auto read = sendUnanswered (cabinetName (slot));
        ports.deliver (answerTo (cabinetName (slot)));

        if (slot > 200)
        {
            EXPECT_TRUE (staysPending (read));
            lineClock.advance (MidiProcessing::minRepeatWaitMs);
            ASSERT_TRUE (waitUntil ([&] { return timesSent (cabinetName (slot)) == 2; }));
        }

        // After one answer, the copy held can only have been the repeat of that one, and the next copy is the
        // answer; after three, both copies may be repeats of the others, should the unit's answers have been lost,
        // and so may a third. The read is asked again at once, each time the unit has had its time to answer, until
        // its copies outnumber the answers before: the fourth can't be a repeat.
        if (slot > 201)
        {
            EXPECT_TRUE (staysPending (read));
            lineClock.advance (MidiProcessing::minRepeatWaitMs);
            ASSERT_TRUE (waitUntil ([&] { return timesSent (cabinetName (slot)) == 3; }));
            EXPECT_TRUE (staysPending (read));
            lineClock.advance (MidiProcessing::minRepeatWaitMs);
        }

        // All its answers came, so none is owed that would let the next one go by as spare.
        ASSERT_EQ (await (read), Status::complete);
        EXPECT_EQ (read->getReply (0), answerTo (cabinetName (slot)));
        EXPECT_EQ (timesSent (cabinetName (slot)), slot == 200 ? 1 : slot == 201 ? 2 : 4);
    }

    // The unit sent four answers to the last read, and the line may still repeat each of them, as it does four while
    // the next read's own answer is lost: none of the copies is taken for it.
    expectRepeatsNotTaken (cabinetName (0), answerTo (cabinetName (200)), 4);
}

TEST_F (Hub, ACopyOfAnAnswerThatNoRequestTakesShowsALineThatRepeatsFrames)
{
    const auto valueText = [] (uint32_t value) { return askValueText (EffectId::amp1, value); };
    ASSERT_NO_FATAL_FAILURE (readFirstTextFast());

    // The copy comes after the answer to a read of another kind.
    ASSERT_EQ (await (hub.send (askDefinition (7))), Status::complete);
    ports.deliver (answerTo (valueText (0)));

    // So when the next answer is lost and the line repeats the last one again, the read is asked again.
    expectRepeatsNotTaken (valueText (1), answerTo (valueText (0)), 1);
}

TEST_F (Hub, TheLinesRepeatOfASpareAnswerIsHeldBackAsARepeatToo)
{
    const auto valueText = [] (uint32_t value) { return askValueText (EffectId::amp1, value); };
    ASSERT_NO_FATAL_FAILURE (readThirdTextTwice());

    // The first asking's answer comes after all and goes by as spare; then the line repeats both answers, while the
    // next read's own answer is lost. Either copy may be a repeat, so neither is taken for that read's answer.
    expectRepeatsNotTaken (valueText (3), answerTo (valueText (2)), 3);
}

TEST_F (Hub, TheLinesLateRepeatOfASpareAnswerAfterAReadWasAskedAgainIsNotTakenForItsAnswer)
{
    const auto valueText = [] (uint32_t value) { return askValueText (EffectId::amp1, value); };
    ASSERT_NO_FATAL_FAILURE (readThirdTextTwice());

    // The first asking's answer goes by as spare; the next read's answer is lost and the line repeats one of the
    // answers before, the read is asked again over it, and only then does the line repeat the other: a copy of the
    // frame held, which comes ahead of the unit's answer to the read asked again.
    const auto next = askFourthTextAgainOverRepeats();
    ports.deliver (answerTo (valueText (3)));
    unit.setSilent (false);
    ASSERT_EQ (await (next), Status::complete);
    EXPECT_EQ (next->getReply (0), answerTo (valueText (3)));
}

TEST_F (Hub, TheLinesLateRepeatOfASpareAnswerIsNotTakenWhenTheAnswerToTheReadAskedAgainIsLostToo)
{
    const auto valueText = [] (uint32_t value) { return askValueText (EffectId::amp1, value); };
    ASSERT_NO_FATAL_FAILURE (readThirdTextTwice());

    // As above, but the unit's answer to the read asked again is lost as well: every copy that came may be the line's
    // repeat of the answers before, so none of them is this read's answer.
    const auto next = askFourthTextAgainOverRepeats();
    lineClock.advance (MidiProcessing::lateRepeatWindowMs);
    EXPECT_TRUE (staysPending (next));
    unit.setSilent (false);

    if (next->getStatus() == Status::pending)
        ports.deliver (answerTo (valueText (3)));

    ASSERT_EQ (await (next), Status::complete);
    EXPECT_EQ (next->getReply (0), answerTo (valueText (3)));
}

TEST_F (Hub, ARepeatLaterThanTheLineHasShownItRepeatsIsStillHeldBack)
{
    const auto valueText = [] (uint32_t value) { return askValueText (EffectId::amp1, value); };
    const auto last = showThatTheLineRepeatsPromptly();

    // A busy computer now and then delivers a repeat far later than the line has shown: it is held back as any other,
    // and the read takes its own answer.
    const auto next = sendUnanswered (valueText (last + 1));
    lineClock.advance (3);
    ports.deliver (answerTo (valueText (last)));
    ports.deliver (answerTo (valueText (last + 1)));
    ASSERT_EQ (await (next), Status::complete);
    EXPECT_EQ (next->getReply (0), answerTo (valueText (last + 1)));
}

TEST_F (Hub, ACopyThatMayStillBeALateRepeatIsNotTakenForAReadAskedAgainThoughTheLineHasRepeatedOnlyPromptly)
{
    const auto valueText = [] (uint32_t value) { return askValueText (EffectId::amp1, value); };
    auto last = showThatTheLineRepeatsPromptly();

    // A text read twice, the answer to its first asking lost: the unit may still send that one, so two answers of it
    // are about that the line may repeat. The next text's answer is lost, and that text's answer comes twice: the
    // spare, and a copy held. The read is asked again over it, and that answer is lost too. One more copy comes,
    // later than the line has shown that it repeats, yet within the time a repeat may come: it may be the repeat of
    // the other answer of the text before, and is not this read's.
    const auto askAgainOverALateCopy = [&]
    {
        const auto twice = sendUnanswered (valueText (++last));
        passEarlyAskFloor();
        EXPECT_EQ (await (twice), Status::complete);
        EXPECT_EQ (timesSent (valueText (last)), 2);

        const auto next = sendUnanswered (valueText (last + 1));
        ports.deliver (answerTo (valueText (last)));
        ports.deliver (answerTo (valueText (last)));
        EXPECT_TRUE (staysPending (next));
        unit.setSilent (true);
        lineClock.advance (MidiProcessing::minRepeatWaitMs);
        EXPECT_TRUE (waitUntil ([&] { return timesSent (valueText (last + 1)) == 2; }));

        lineClock.advance (2.1);
        ports.deliver (answerTo (valueText (last)));
        EXPECT_TRUE (staysPending (next));
        ++last;
        return next;
    };

    // The unit's own answer comes: the read takes it.
    {
        const auto next = askAgainOverALateCopy();
        unit.setSilent (false);

        if (next->getStatus() == Status::pending)
            ports.deliver (answerTo (valueText (last)));

        ASSERT_EQ (await (next), Status::complete);
        EXPECT_EQ (next->getReply (0), answerTo (valueText (last)));
    }

    // The unit hears none of the askings that follow, while the copies held grow old: asked as often as it may be, the
    // read ends without an answer rather than take one of them.
    lineClock.advance (MidiProcessing::lateRepeatWindowMs + 1);
    const auto next = askAgainOverALateCopy();

    for (int step = 0; step < 40 && ! next->isFinished(); ++step)
    {
        lineClock.advance (1);
        std::ignore = next->waitUntilFinished (5);
    }

    // It ends as damaged, before its time-out, so that its sender asks again at once.
    EXPECT_TRUE (next->isFinished());

    if (! next->isFinished())
        clock.advance (SysExTransaction::defaultTimeoutMs + 1);

    ASSERT_EQ (await (next), Status::timedOut);
    EXPECT_EQ (next->getNumReplies(), 0);
    EXPECT_TRUE (next->hadDamagedReply());
    unit.setSilent (false);
}

TEST_F (Hub, AReadWithNoPaceToGoByIsAskedAgainRatherThanTakeACopyThatMayBeALateRepeat)
{
    const auto valueText = [] (uint32_t value) { return askValueText (EffectId::amp1, value); };
    ASSERT_NO_FATAL_FAILURE (showThatTheLineRepeats());

    // A text asked twice goes unanswered to its time-out: the unit has not been answering fast, so the next read has
    // no pace to go by, and both answers of the text are still owed.
    unit.setSilent (true);
    unit.clearMessages();
    const auto lost = hub.send (valueText (2));
    EXPECT_TRUE (waitUntil ([&] { return timesSent (valueText (2)) == 1; }));
    passEarlyAskFloor();
    EXPECT_TRUE (waitUntil ([&] { return timesSent (valueText (2)) == 2; }));
    clock.advance (SysExTransaction::defaultTimeoutMs + 1);
    ASSERT_EQ (await (lost), Status::timedOut);

    // The next text goes out, the unit still deaf; the two late answers of the text before come, and one copy more,
    // which the line may have repeated in place of this read's own answer.
    const auto next = hub.send (valueText (3));
    EXPECT_TRUE (waitUntil ([&] { return timesSent (valueText (3)) == 1; }));

    for (int copy = 0; copy < 3; ++copy)
        ports.deliver (answerTo (valueText (2)));

    lineClock.advance (MidiProcessing::minRepeatWaitMs);
    EXPECT_TRUE (waitUntil ([&] { return timesSent (valueText (3)) == 2; }));
    EXPECT_TRUE (staysPending (next));

    unit.setSilent (false);
    ports.deliver (answerTo (valueText (3)));
    ASSERT_EQ (await (next), Status::complete);
    EXPECT_EQ (next->getReply (0), answerTo (valueText (3)));
}

TEST_F (Hub, AnEditWhoseConfirmationMayBeTheLinesRepeatOfAnothersIsAskedAgainIfItMayBeAndElseReadBack)
{
    ASSERT_NO_FATAL_FAILURE (showThatTheLineRepeatsPromptly());
    QB7ComponentComm panel { context, nullptr };
    const auto settle = [&]
    {
        return waitUntil ([&] { return panel.getNumQueuedRequests() == 0; },
                          [&]
                          {
                              lineClock.advance (MidiProcessing::minRepeatWaitMs);
                              panel.processRequestQueue();
                          });
    };

    // The same edit again, whose confirmation the line loses, while it repeats the first one's. A value given in full
    // is asked again over the copy, as a read is, and the unit's answer to that confirms it. A reset to the default,
    // sent once, takes the copy in doubt, and the panel reads back what the unit holds: the unit may have taken it.
    const struct
    {
        ParameterChange change;
        int askings, readsBack;
    } cases[] = {
        { { EffectId::delay1, ParamId::mix, ParamAction::setNormalised, 0.5f }, 2, 0 },
        { { EffectId::delay1, ParamId::mix, ParamAction::setDefault, 0.0f }, 1, 1 },
    };

    for (const auto& [change, askings, readsBack] : cases)
    {
        SCOPED_TRACE ((int) change.action);
        const SysExRequest edit { panel.codec.buildParameterChange (change) };
        const auto countReads = [&]
        { return unit.countParameterMessages (EffectId::delay1, ParamId::mix, (int) ParamAction::query); };

        panel.setParameter (change, false, nullptr);
        ASSERT_TRUE (settle());
        const int confirmed = channels.editsConfirmed, inDoubt = channels.editsInDoubt;

        unit.setSilent (true);
        unit.clearMessages();
        const auto confirmation = answerTo (edit);
        panel.setParameter (change, false, nullptr);
        panel.processRequestQueue();
        ASSERT_TRUE (waitUntil ([&] { return ! unit.getMessages().empty(); }));
        ports.deliver (confirmation);
        unit.setSilent (false);
        ASSERT_TRUE (settle());
        EXPECT_EQ (timesSent (edit), askings);
        EXPECT_EQ (countReads(), readsBack);

        // A reset the unit heard nothing of may have landed; the edit asked again is confirmed by the unit itself.
        EXPECT_EQ (channels.editsConfirmed - confirmed, 1 - readsBack);
        EXPECT_EQ (channels.editsInDoubt - inDoubt, readsBack);
    }
}

TEST_F (Hub, InARunOfLikeAnswersAReadIsAskedOnceMoreAsSoonAsTheAnswersBeforeAreLongerAgoThanARepeatMayCome)
{
    ASSERT_NO_FATAL_FAILURE (showThatTheLineRepeatsPromptly());
    const auto cabinetName = [] (uint32_t slot)
    {
        return SysExRequest { SysExCodec { ModelByte::qb7 }.buildRequest (
            EffectId::cab1, DeviceParam::cabName, ParamAction::queryIndexedName, paramDataFromU32 (slot)) };
    };

    // Four empty cabinets. Each read is asked again, each time the unit has had its time to answer, until its copies
    // outnumber the answers before that the line may repeat, while the askings it may still have can do that: the
    // second once more, the third three times more. The fourth read's copies may be repeats of any of the seven answers
    // before, which no five askings outnumber: it is asked once more only when those are longer ago than a repeat
    // may come, however promptly the line has repeated.
    const auto readFourEmptyCabinets = [&] (uint32_t first, double repeatsAtMost)
    {
        for (auto slot = first; slot < first + 4; ++slot)
        {
            SCOPED_TRACE (slot);
            const auto read = sendUnanswered (cabinetName (slot));
            ports.deliver (answerTo (cabinetName (slot)));
            const auto askings = slot == first ? 1 : slot == first + 1 ? 2 : slot == first + 2 ? 4 : 3;

            for (int asked = 2; asked <= (slot == first + 3 ? 2 : askings); ++asked)
            {
                EXPECT_TRUE (staysPending (read));
                lineClock.advance (MidiProcessing::minRepeatWaitMs);
                ASSERT_TRUE (waitUntil ([&] { return timesSent (cabinetName (slot)) == asked; }));
            }

            if (slot == first + 3)
            {
                EXPECT_TRUE (staysPending (read));
                lineClock.advance (repeatsAtMost);
                EXPECT_TRUE (staysPending (read));
                EXPECT_EQ (timesSent (cabinetName (slot)), 2);
                lineClock.advance (1);
            }

            ASSERT_EQ (await (read), Status::complete);
            EXPECT_EQ (timesSent (cabinetName (slot)), askings);
        }
    };

    // The line has repeated frames at once, and the answers before came within a few tenths of a millisecond.
    const auto almostTheWindow = MidiProcessing::lateRepeatWindowMs - 1;
    ASSERT_NO_FATAL_FAILURE (readFourEmptyCabinets (200, almostTheWindow));

    // Then it repeats the last answer three milliseconds late, when nothing takes it: the reads of a run wait no
    // longer for that.
    lineClock.advance (3);
    ports.deliver (answerTo (cabinetName (203)));
    lineClock.advance (MidiProcessing::lateRepeatWindowMs + 1);
    ASSERT_NO_FATAL_FAILURE (readFourEmptyCabinets (204, almostTheWindow));
}

TEST_F (Hub, ARequestSentAgainTakesTheFirstAnswerAndItsOwnGoesBy)
{
    const SysExCodec codec { ModelByte::qb7 };
    const SysExRequest store { codec.buildAction27 (5) }, otherStore { codec.buildAction27 (6) };
    const auto answer = [&] (const SysExRequest& request, int code)
    { ports.deliver (sim::makeParameterReply (ModelByte::qb7, sim::parseMessage (request.frame), code)); };

    const auto first = sendUnanswered (store);
    clock.advance (3001);
    ASSERT_EQ (await (first), Status::timedOut);

    const auto again = sendUnanswered (store);
    answer (store, sim::ok);
    ASSERT_EQ (await (again), Status::complete);

    // The unit heard both, and answers the second as well, while the next store waits for its refusal.
    const auto next = sendUnanswered (otherStore);
    answer (store, sim::ok);
    EXPECT_TRUE (staysPending (next));
    answer (otherStore, sim::badData);
    ASSERT_EQ (await (next), Status::complete);
    EXPECT_FALSE (SysExCodec::parseParamMessage (next->getReply (0)).value().isOk());
}

TEST_F (Hub, TheProbesAnswerSetsThePaceForTheFirstReadsAfterIt)
{
    // A connection begins with the probe, then the version: a lost answer to the version costs its whole time-out
    // unless the probe, which only asks, counts as a read answered.
    ASSERT_EQ (await (hub.send (buildProbeRequest())), Status::complete);
    const auto version = sendUnanswered ({ buildFirmwareVersionRequest (ModelByte::qb7) });
    passEarlyAskFloor();
    ASSERT_EQ (await (version), Status::complete);
    EXPECT_EQ (timesSent ({ buildFirmwareVersionRequest (ModelByte::qb7) }), 2);
    EXPECT_TRUE (parseFirmwareVersionReply (version->getReply (0)).has_value());

    // The probe itself goes out as often as its sender sends it, which is how a port is tried.
    const auto probe = sendUnanswered ({ buildProbeRequest() });
    passEarlyAskFloor();
    EXPECT_TRUE (staysPending (probe));
    EXPECT_EQ (timesSent ({ buildProbeRequest() }), 1);
}

TEST_F (Hub, TheProbeThatIdentifiesTheUnitIsAskedAgainEarlyOnceTheUnitHasAnsweredOnTheLink)
{
    // The probe that opens a connection has a long time-out and may be asked again, unlike the probes that try ports.
    const auto sendUnansweredIdentification = [this]
    {
        unit.setSilent (true);
        unit.clearMessages();
        const auto record = SysExTransaction::create (SysExRequest { buildProbeRequest() }, 10000);
        record->mayBeAskedAgain = true;
        hub.queueTransaction (record);
        EXPECT_TRUE (waitUntil ([&] { return ! unit.getMessages().empty(); }));
        unit.setSilent (false);
        return record;
    };

    // Before anything has answered on the link, nothing tells how fast the unit answers: a lost answer costs the
    // whole time-out.
    const auto first = sendUnansweredIdentification();
    passEarlyAskFloor();
    EXPECT_TRUE (staysPending (first));
    clock.advance (10000);
    EXPECT_EQ (await (first), Status::timedOut);
    EXPECT_EQ (timesSent ({ buildProbeRequest() }), 1);

    // A unit that came up late answers the probe that looks for it, and then the connection begins again on the same
    // link: the unit's pace is known, and the identifying probe is asked again like a read.
    ASSERT_EQ (await (hub.send (buildProbeRequest())), Status::complete);
    const auto lost = sendUnansweredIdentification();
    passEarlyAskFloor();
    ASSERT_EQ (await (lost), Status::complete);
    EXPECT_EQ (timesSent ({ buildProbeRequest() }), 2);
    EXPECT_TRUE (parseAcknowledge (lost->getReply (0)).has_value());
}

TEST_F (Hub, AReadWhoseAnswerIsLostIsAskedAgainEarlyWithinItsTimeOutAndTheSpareAnswerGoesBy)
{
    // Until the unit has answered a few reads, there is no pace to go by.
    const auto first = sendUnanswered (askDefinition (0, EffectId::compressor1));
    endsOnlyAtItsTimeOut (first, 1000);
    EXPECT_EQ (timesSent (askDefinition (0, EffectId::compressor1)), 1);

    answerReadsFast();

    // While the clock stands still the unit answers at once, so the floor is the pace: the read is asked again then,
    // not after its time-out.
    const auto lost = sendUnanswered (askDefinition (5));
    EXPECT_TRUE (staysPending (lost));
    passEarlyAskFloor();
    ASSERT_EQ (await (lost), Status::complete);
    EXPECT_EQ (timesSent (askDefinition (5)), 2);
    const auto again = hub.send (askDefinition (5));
    ASSERT_EQ (await (again), Status::complete);
    EXPECT_EQ (lost->getReply (0), again->getReply (0));

    // A read that the unit never answers waits out its time-out all the same, asked ever less often, and a few times
    // at most. The unit is busy or the line is down, not losing frames: the next read is asked again at even intervals
    // over its time-out instead, as the line may come back at any moment, until the unit answers again.
    unit.setSilent (true);
    const auto unanswered = hub.send (askDefinition (6, EffectId::compressor1));
    ASSERT_TRUE (waitUntil ([&] { return timesSent (askDefinition (6, EffectId::compressor1)) == 1; }));
    endsOnlyAtItsTimeOut (unanswered, 500);
    EXPECT_EQ (timesSent (askDefinition (6, EffectId::compressor1)), MidiProcessing::maxAskings);

    // Should it answer every asking after all, none of those answers passes for the next read's, which takes its own
    // once it is asked again.
    sim::SimulatedUnit busy;
    busy.setOutput ([&] (ByteSpan frame) { ports.deliver (frame); });
    const auto afterSilence = sendUnanswered (askDefinition (7, EffectId::compressor1));

    for (int i = 0; i < MidiProcessing::maxAskings; ++i)
        busy.receive (askDefinition (6, EffectId::compressor1).frame);

    clock.advance (SysExTransaction::defaultTimeoutMs / MidiProcessing::maxAskings - 1);
    EXPECT_TRUE (staysPending (afterSilence));
    clock.advance (1);
    ASSERT_EQ (await (afterSilence), Status::complete);
    EXPECT_EQ (afterSilence->getReply (0), answerTo (askDefinition (7, EffectId::compressor1)));
    EXPECT_EQ (timesSent (askDefinition (7, EffectId::compressor1)), 2);
    unit.setSilent (false);
    answerReadsFast();
    unit.setSilent (true);

    // An answer that was only slow comes after the one to the asking again, and goes by: the next read asks the same
    // of the same block, and takes its own, though it is asked again too, and so on down a run of such reads.
    sim::SimulatedUnit answers;
    Bytes answered;
    answers.setOutput (
        [&] (ByteSpan frame)
        {
            answered.assign (frame.begin(), frame.end());
            ports.deliver (frame);
        });
    unit.clearMessages();

    for (uint32_t n = 1; n <= 4; ++n)
    {
        SCOPED_TRACE (n);
        const auto read = hub.send (askDefinition (n));
        ASSERT_TRUE (waitUntil ([&] { return timesSent (askDefinition (n)) == 1; }));

        if (n > 1)
        {
            answers.receive (askDefinition (n - 1).frame);
            EXPECT_TRUE (staysPending (read));
        }

        if (n < 4)
        {
            passEarlyAskFloor();
            ASSERT_TRUE (waitUntil ([&] { return timesSent (askDefinition (n)) == 2; }));
        }

        answers.receive (askDefinition (n).frame);
        ASSERT_EQ (await (read), Status::complete);
        EXPECT_EQ (read->getReply (0), answered);
    }
}

TEST_F (Hub, TheUnitsPaceIsLearntFromWhenItsAnswersComeToReadsAskedOnce)
{
    // The line clock stands still, as the test clock does, so that only the test lets time pass on either.
    lineClock.stop();
    answerReadsFast();

    // An answer just like the last is held back a moment as a possible repeat of it: the hub's wait, not the unit's.
    const auto same = hub.send (askDefinition (3));
    EXPECT_TRUE (staysPending (same));
    clock.advance (10);
    lineClock.advance (10);
    ASSERT_EQ (await (same), Status::complete);

    // So a lost read is still asked again at the pace of a unit that answers at once.
    const auto lost = sendUnanswered (askDefinition (5));
    lineClock.advance (8);
    passEarlyAskFloor();
    ASSERT_EQ (await (lost), Status::complete);
    EXPECT_EQ (timesSent (askDefinition (5)), 2);

    // Its answer came long after the first asking but may be to the second, so it tells nothing of the unit's pace
    // either: an answer just like it, once the first asking's has gone by, is held no longer than before.
    sim::SimulatedUnit late;
    late.setOutput ([&] (ByteSpan frame) { ports.deliver (frame); });
    late.receive (askDefinition (5).frame);
    const auto again = hub.send (askDefinition (5));
    EXPECT_TRUE (staysPending (again));
    lineClock.advance (MidiProcessing::minRepeatWaitMs);
    ASSERT_EQ (await (again), Status::complete);
}

TEST_F (Hub, AReadIsAskedAgainEarlyOnceTheUnitHasAnsweredOneAndLaterWhenItsAnswersComeLater)
{
    // One answer shows how fast the unit answers: a read lost right after it is not left to its time-out.
    ASSERT_EQ (await (hub.send (askDefinition (0))), Status::complete);
    const auto lost = sendUnanswered (askDefinition (1));
    passEarlyAskFloor();
    ASSERT_EQ (await (lost), Status::complete);
    EXPECT_EQ (timesSent (askDefinition (1)), 2);

    // The unit goes on to answer 3 ms after it is asked, later than the read is asked again. Whichever asking its
    // answer is to, it came no sooner after the last one than the unit takes, so the next read is asked again later.
    unit.setSilent (true);
    unit.clearMessages();
    const auto slow = hub.send (askDefinition (2));

    for (long times = 1; times <= 3; ++times)
    {
        ASSERT_TRUE (waitUntil ([&] { return timesSent (askDefinition (2)) == times; }));
        clock.advance (1);
    }

    ports.deliver (answerTo (askDefinition (2)));
    ASSERT_EQ (await (slow), Status::complete);

    const auto next = hub.send (askDefinition (3));
    ASSERT_TRUE (waitUntil ([&] { return timesSent (askDefinition (3)) == 1; }));
    clock.advance (1);
    EXPECT_TRUE (staysPending (next));
    EXPECT_EQ (timesSent (askDefinition (3)), 1);
    clock.advance (1);
    ASSERT_TRUE (waitUntil ([&] { return timesSent (askDefinition (3)) == 2; }));
    ports.deliver (answerTo (askDefinition (3)));
    EXPECT_EQ (await (next), Status::complete);
    unit.setSilent (false);
}

TEST_F (Hub, ACopyOfAFrameHeldBackTellsTheUnitsPaceByTheFirstCopy)
{
    lineClock.stop();
    answerReadsFast();

    // The unit once took 2 ms to answer, so an answer just like the last is held back twice that long.
    const auto slow = sendUnanswered (askDefinition (4));
    lineClock.advance (2);
    ports.deliver (answerTo (askDefinition (4)));
    ASSERT_EQ (await (slow), Status::complete);

    const auto read = [&] (double copyAfterMs)
    {
        const auto record = sendUnanswered (askDefinition (5));
        ports.deliver (answerTo (askDefinition (5)));
        lineClock.advance (copyAfterMs);
        ports.deliver (answerTo (askDefinition (5)));
        return record;
    };

    ASSERT_EQ (await (read (0)), Status::complete);

    // A copy comes after the first, which was held back: one of the two is the answer, which came with the first, and
    // the unit's pace stays what it was, though the copy came later than it ever answered.
    ASSERT_EQ (await (read (3)), Status::complete);
    const auto next = sendUnanswered (askDefinition (5));
    ports.deliver (answerTo (askDefinition (5)));
    lineClock.advance (2 * 2 + 1);
    EXPECT_EQ (await (next), Status::complete);
}

TEST_F (Hub, TheUnitsAnswerToEachAskingOfAReadShowsNoLineThatRepeatsFrames)
{
    const auto cabinetName = [] (uint32_t slot)
    {
        return SysExRequest { SysExCodec { ModelByte::qb7 }.buildRequest (
            EffectId::cab1, DeviceParam::cabName, ParamAction::queryIndexedName, paramDataFromU32 (slot)) };
    };

    lineClock.stop();
    answerReadsFast();
    ASSERT_EQ (await (hub.send (cabinetName (200))), Status::complete);

    // Empty cabinets answer alike, so each answer is held back a moment as a possible repeat of the last. On a busy
    // computer the unit's answer comes only after the read was asked again, and then the answer to each asking comes.
    const auto readAskedTwice = [&] (uint32_t slot, int copies)
    {
        unit.setSilent (true);
        const auto read = hub.send (cabinetName (slot));
        ASSERT_TRUE (waitUntil ([&] { return timesSent (cabinetName (slot)) == 1; }));
        passEarlyAskFloor();
        ASSERT_TRUE (waitUntil ([&] { return timesSent (cabinetName (slot)) == 2; }));

        for (int copy = 0; copy < copies; ++copy)
            ports.deliver (answerTo (cabinetName (slot)));

        unit.setSilent (false);
        lineClock.advance (MidiProcessing::minRepeatWaitMs);
        ASSERT_EQ (await (read), Status::complete);
    };

    // The answers the hub asked for are no repeats: nothing is counted as stray, and the next read, answered once,
    // takes its own answer once it has been held its moment, neither let by as owed nor asked again.
    const auto readOnce = [&] (uint32_t slot)
    {
        const auto read = sendUnanswered (cabinetName (slot));
        ports.deliver (answerTo (cabinetName (slot)));
        lineClock.advance (MidiProcessing::minRepeatWaitMs);
        return read;
    };

    // The second copy comes when one alike was taken lately, and when several were.
    for (const uint32_t slot : { 201, 203 })
    {
        SCOPED_TRACE (slot);
        ASSERT_NO_FATAL_FAILURE (readAskedTwice (slot, 2));
        EXPECT_EQ (hub.getStrayAnswerCount(), 0);

        const auto next = readOnce (slot + 1);
        ASSERT_EQ (await (next), Status::complete);
        EXPECT_EQ (timesSent (cabinetName (slot + 1)), 1);
        EXPECT_EQ (hub.getStrayAnswerCount(), 0);
    }

    // A copy more than the read was asked is the line's repeat, and from then on a read is asked again rather than
    // take what was held back for it.
    ASSERT_NO_FATAL_FAILURE (readAskedTwice (205, 3));
    EXPECT_GT (hub.getStrayAnswerCount(), 0);
    const auto next = readOnce (206);
    EXPECT_TRUE (waitUntil ([&] { return timesSent (cabinetName (206)) == 2; }));
}

TEST_F (Hub, ASpareAnswerThatMayNotComeShowsNoLineThatRepeatsFramesWhenItComesLate)
{
    const auto cabinetName = [] (uint32_t slot)
    {
        return SysExRequest { SysExCodec { ModelByte::qb7 }.buildRequest (
            EffectId::cab1, DeviceParam::cabName, ParamAction::queryIndexedName, paramDataFromU32 (slot)) };
    };
    const auto emptyName = answerTo (cabinetName (200));

    lineClock.stop();
    answerReadsFast();
    ASSERT_EQ (await (hub.send (cabinetName (200))), Status::complete);

    // A read of an empty cabinet is asked again, and one answer comes: the other is owed.
    const auto askTwice = [&] (uint32_t slot, int copiesBefore, int copiesAfter)
    {
        unit.setSilent (true);
        const auto read = hub.send (cabinetName (slot));
        EXPECT_TRUE (waitUntil ([&] { return timesSent (cabinetName (slot)) == 1; }));

        for (int copy = 0; copy < copiesBefore; ++copy)
            ports.deliver (emptyName);

        EXPECT_TRUE (staysPending (read));
        passEarlyAskFloor();
        EXPECT_TRUE (waitUntil ([&] { return timesSent (cabinetName (slot)) == 2; }));

        for (int copy = 0; copy < copiesAfter; ++copy)
            ports.deliver (emptyName);

        unit.setSilent (false);
        lineClock.advance (MidiProcessing::minRepeatWaitMs);
        EXPECT_EQ (await (read), Status::complete);
    };

    askTwice (201, 0, 1);

    // The next read lets a copy go by as that, though it may have been its own answer; it is asked again and takes the
    // next copy. Whether the unit owes it another answer nobody knows.
    askTwice (202, 1, 1);
    EXPECT_EQ (hub.getStrayAnswerCount(), 0);

    // It does, and the answer comes while the next read is in flight, ahead of that one's answer.
    const auto next = sendUnanswered (cabinetName (203));
    ports.deliver (emptyName);
    ports.deliver (emptyName);
    lineClock.advance (MidiProcessing::minRepeatWaitMs);
    ASSERT_EQ (await (next), Status::complete);
    EXPECT_EQ (hub.getStrayAnswerCount(), 0);

    // The line was not shown to repeat frames: the read after is not asked again over what is held for it.
    const auto after = sendUnanswered (cabinetName (204));
    ports.deliver (emptyName);
    lineClock.advance (MidiProcessing::minRepeatWaitMs);
    ASSERT_EQ (await (after), Status::complete);
    EXPECT_EQ (timesSent (cabinetName (204)), 1);

    // Should the next read's own answer be lost, though, the copy held back for it may be that spare answer, and that
    // read is in doubt: it counts as stray.
    askTwice (205, 0, 1);
    askTwice (206, 1, 1);
    const auto inDoubt = sendUnanswered (cabinetName (207));
    ports.deliver (emptyName);
    lineClock.advance (MidiProcessing::minRepeatWaitMs);
    ASSERT_EQ (await (inDoubt), Status::complete);
    EXPECT_EQ (hub.getStrayAnswerCount(), 1);
}

TEST_F (Hub, AWriteThatWouldActTwiceIsSentOnceThoughTheUnitHasBeenAnsweringFastAndAValueGivenInFullIsAskedAgain)
{
    const SysExCodec codec { ModelByte::qb7 };
    const std::pair<SysExRequest, bool> writes[] {
        { { codec.buildRequest (EffectId::amp1, ParamId::bypass, ParamAction::setValue, paramDataFromFloat (1)) },
          true },
        { { codec.buildRequest (EffectId::amp1, ParamId::bypass, ParamAction::toggle) }, false },
        { { codec.buildAction27 (3) }, false },
        { { codec.buildSetParam2002 (EffectId::amp1, 1) }, false },
    };

    for (const auto& [write, isAskedAgain] : writes)
    {
        SCOPED_TRACE (juce::String::toHexString (write.frame.data(), (int) write.frame.size()).toStdString());
        answerReadsFast();
        const auto record = sendUnanswered (write);

        // The unit hears the asking again, and answers it, long before the time-out.
        if (isAskedAgain)
        {
            passEarlyAskFloor();
            EXPECT_EQ (await (record), Status::complete);
            EXPECT_EQ (timesSent (write), 2);
            continue;
        }

        endsOnlyAtItsTimeOut (record, 500);
        EXPECT_EQ (timesSent (write), 1);
    }
}

TEST_F (Hub, ASilentUnitTimesOutFromItsLastReplyAndTheNextRequestGoesOn)
{
    const auto first = sendUnanswered (buildPresetDumpRequest ({ 0, 0, 0 })), second = askVersion();

    clock.advance (2000);
    ports.deliver (buildPresetDumpHeader ({ 0, 0, 4096 }, ModelByte::qb7));
    clock.advance (3000);
    EXPECT_TRUE (staysPending (first));
    EXPECT_EQ (hub.getPendingCount(), 1);

    clock.advance (1);
    EXPECT_EQ (await (first), Status::timedOut);
    EXPECT_EQ (await (second), Status::complete);
}

/** A reading of one parameter, as a page polls its meters. */
static SysExTransaction::Ptr makePoll (uint16_t effectId, uint16_t paramId = 31,
                                       SysExTransaction::Rank rank = SysExTransaction::Rank::poll)
{
    auto record = SysExTransaction::create (
        SysExCodec { ModelByte::qb7 }.buildRequest (effectId, paramId, ParamAction::queryFloat));
    record->rank = rank;
    return record;
}

/** A poll on the line that the unit, gone silent, never answers: everything queued after it waits. The unit has heard
    it and nothing else.
*/
static SysExTransaction::Ptr putASilentPollInFlight (Hub& rig)
{
    auto inFlight = makePoll (EffectId::amp1);
    rig.unit.setSilent (true);
    rig.unit.clearMessages();
    rig.hub.queueTransaction (inFlight);
    std::ignore = waitUntil ([&] { return rig.unit.getMessages().size() == 1; });
    return inFlight;
}

/** With the line clock stopped: a poll that the unit answers the given time after it was sent, and nothing else. */
static void answerAPollAfter (Hub& rig, double ms)
{
    const auto slow = putASilentPollInFlight (rig);
    ASSERT_EQ (rig.unit.getMessages().size(), 1u);
    rig.unit.setSilent (false);

    rig.lineClock.advance (ms);
    rig.ports.deliver (Hub::answerTo ({ slow->getRequest() }));
    ASSERT_EQ (rig.await (slow), Status::complete);
}

TEST_F (Hub, ARequestWaitsBehindNoneOfALowerRankButTheOneInFlight)
{
    const SysExCodec codec { ModelByte::qb7 };
    const auto inFlight = putASilentPollInFlight (*this);
    ASSERT_EQ (unit.getMessages().size(), 1u);

    std::vector<SysExTransaction::Ptr> queued;

    for (uint16_t paramId = 1; paramId <= 10; ++paramId)
        hub.queueTransaction (queued.emplace_back (makePoll (EffectId::amp1, paramId)));

    // Each rank queued after those below it, lowest first: the device poller's looks again on their interval, reads
    // that follow a change, the poller's status, and then the preset's status, an edit and another request of the
    // first rank, which an operation asks.
    using enum SysExTransaction::Rank;
    const std::pair<SysExTransaction::Rank, Bytes> ranked[] {
        { recheck, codec.buildRequest (EffectId::delay1, 4, ParamAction::query) },
        { recheck, codec.buildRequest (EffectId::delay1, 5, ParamAction::query) },
        { followsChange, codec.buildRequest (EffectId::delay1, 1, ParamAction::query) },
        { followsChange, codec.buildRequest (EffectId::delay1, 2, ParamAction::query) },
        { status, codec.buildPresetRequest (PresetParam::status, ParamAction::queryPresetStatus) },
        { first, codec.buildPresetRequest (PresetParam::status, ParamAction::queryPresetStatus) },
        { first, codec.buildParameterChange ({ EffectId::compressor1, 1, ParamAction::setValue, 0.5f }) },
        { first, codec.buildRequest (EffectId::compressor1, 1, ParamAction::query) },
    };

    std::vector<Bytes> expected;

    for (const auto& [rank, frame] : ranked)
    {
        auto record = SysExTransaction::create (frame);
        record->rank = rank;
        hub.queueTransaction (queued.emplace_back (std::move (record)));
    }

    for (const auto rank : { first, status, followsChange, recheck })
        for (const auto& [itsRank, frame] : ranked)
            if (itsRank == rank)
                expected.push_back (frame);

    unit.setSilent (false);
    ports.deliver (answerTo ({ inFlight->getRequest() }));

    for (const auto& record : queued)
        EXPECT_EQ (await (record), Status::complete);

    const auto sent = unit.getMessages();
    ASSERT_GE (sent.size(), 1 + expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ (sent[1 + i].bytes, expected[i]) << i;
}

TEST_F (Hub, AReadThatTheUnitLeavesUnansweredMakesWayForWhatGoesBeforeItAndGoesAgainAfterIt)
{
    using Rank = SysExTransaction::Rank;
    const SysExCodec codec { ModelByte::qb7 };
    answerReadsFast();

    const auto loseARead = [&]
    {
        const auto lost = sendUnanswered (askDefinition (6, EffectId::compressor1));
        unit.setSilent (true);
        endsOnlyAtItsTimeOut (lost, 500);
        ASSERT_EQ (timesSent (askDefinition (6, EffectId::compressor1)), MidiProcessing::maxAskings);
    };

    // A meter's poll while the unit has been answering at once, so that reads are asked again early; the same once a
    // read that went unanswered however often it was asked has made the hub ask reads only once; and a read of the
    // first rank, as of a control whose edit went unconfirmed, which makes way for the user's next edit alone.
    const std::pair<std::function<void()>, Rank> trials[] {
        { [] {}, Rank::poll },
        { loseARead, Rank::poll },
        { [] {}, Rank::first },
    };

    for (size_t trial = 0; trial < std::size (trials); ++trial)
    {
        SCOPED_TRACE (trial);
        const auto& [before, rank] = trials[trial];
        ASSERT_NO_FATAL_FAILURE (before());

        // The read is on the line when the unit stops answering, and the user moves a knob.
        const auto read = makePoll (EffectId::amp1, 31, rank);
        unit.setSilent (true);
        unit.clearMessages();
        hub.queueTransaction (read);
        ASSERT_TRUE (waitUntil ([&] { return unit.getMessages().size() == 1; }));

        const auto status = makePoll (EffectId::cab1, 32, Rank::status);
        hub.queueTransaction (status);
        const auto edit = SysExTransaction::create (codec.buildParameterChange (
            { EffectId::compressor1, 1, ParamAction::setNormalised, 0.5f + (float) trial / 4 }));
        hub.queueTransaction (edit);
        EXPECT_TRUE (staysPending (edit));

        // Once the read is as late as one that would be asked again, the edit goes instead, and the status after it
        // unless it waits for the read.
        passEarlyAskFloor();
        ASSERT_TRUE (waitUntil ([&] { return timesSent ({ edit->getRequest() }) == 1; }));
        EXPECT_EQ (timesSent ({ read->getRequest() }), 1);
        EXPECT_FALSE (read->isFinished());
        unit.setSilent (false);
        ports.deliver (answerTo ({ edit->getRequest() }));
        EXPECT_EQ (await (edit), Status::complete);

        // The read itself goes again, and takes the unit's answer.
        EXPECT_EQ (await (read), Status::complete);
        EXPECT_EQ (read->getReply (0), answerTo ({ read->getRequest() }));
        EXPECT_EQ (await (status), Status::complete);

        const auto readFirst = rank == Rank::first;
        const std::vector<Bytes> heard { read->getRequest(), edit->getRequest(),
                                         (readFirst ? read : status)->getRequest(),
                                         (readFirst ? status : read)->getRequest() };
        std::vector<Bytes> sent;
        std::ranges::transform (unit.getMessages(), std::back_inserter (sent), &sim::ReceivedMessage::bytes);
        EXPECT_EQ (sent, heard);
    }
}

TEST_F (Hub, PollsLeaveTheLineFreeForAsLongAsTheUnitTookToAnswerThem)
{
    lineClock.stop();
    ASSERT_NO_FATAL_FAILURE (answerAPollAfter (*this, 40));

    const auto next = makePoll (EffectId::cab1);
    hub.queueTransaction (next);
    EXPECT_TRUE (staysPending (next));
    EXPECT_EQ (timesSent ({ next->getRequest() }), 0);

    // What goes first does not wait for the pause, nor does it end the pause for the polls: were it to, polls would
    // fill every gap that the device poller's reads leave, and the line would never be free.
    EXPECT_EQ (await (hub.send (askDefinition (0))), Status::complete);
    EXPECT_TRUE (staysPending (next));

    lineClock.advance (40);
    EXPECT_EQ (await (next), Status::complete);

    // A poll answered at once leaves no pause.
    EXPECT_EQ (await (hub.send (askDefinition (1))), Status::complete);
    const auto fast = makePoll (EffectId::amp1, 32), after = makePoll (EffectId::cab1, 32);
    hub.queueTransaction (fast);
    hub.queueTransaction (after);
    EXPECT_EQ (await (after), Status::complete);
}

TEST_F (Hub, APollThatTheUnitLeftUnansweredLeavesTheLineNoPause)
{
    // The unit stops answering with a poll on its way, and starts again while the poll waits out its time-out.
    lineClock.stop();
    const auto lost = putASilentPollInFlight (*this);
    const auto next = makePoll (EffectId::cab1);
    hub.queueTransaction (next);
    unit.setSilent (false);

    lineClock.advance (SysExTransaction::defaultTimeoutMs + 1);
    clock.advance (SysExTransaction::defaultTimeoutMs + 1);
    EXPECT_EQ (await (lost), Status::timedOut);

    // It told nothing of how long the unit takes, so the next poll goes at once: on a line that has come back, it is
    // what first hears the unit again.
    EXPECT_EQ (await (next), Status::complete);
}

TEST_F (Hub, APollWaitsForThePauseAfterTheLastOneToEnd)
{
    lineClock.stop();

    // The device poller's looks again on their interval are paced as the panels' polls are.
    for (const auto rank : { SysExTransaction::Rank::poll, SysExTransaction::Rank::recheck })
    {
        SCOPED_TRACE ((int) rank);
        ASSERT_NO_FATAL_FAILURE (answerAPollAfter (*this, 40));

        const auto next = makePoll (EffectId::cab1, 31, rank);
        hub.queueTransaction (next);
        lineClock.advance (39);
        EXPECT_TRUE (staysPending (next));

        lineClock.advance (1);
        EXPECT_EQ (await (next), Status::complete);
    }
}

TEST_F (Hub, APressKeepsTheLineFreeForItsEditUntilItHasGoneOrTheHandRestsTooLong)
{
    using enum SysExTransaction::Rank;
    const SysExCodec codec { ModelByte::qb7 };

    // A poll is on its way when the user presses a knob.
    const auto inFlight = putASilentPollInFlight (*this);
    ASSERT_EQ (unit.getMessages().size(), 1u);

    // On panels inside each other, one press begins twice.
    hub.beginPress();
    hub.beginPress();

    std::vector<SysExTransaction::Ptr> held;
    uint16_t paramId = 40;

    for (const auto rank : { status, followsChange, recheck, poll })
        hub.queueTransaction (held.emplace_back (makePoll (EffectId::cab1, ++paramId, rank)));

    unit.setSilent (false);
    ports.deliver (answerTo ({ inFlight->getRequest() }));
    ASSERT_EQ (await (inFlight), Status::complete);

    // What goes first, a read of the page's, goes on.
    EXPECT_EQ (await (hub.send (askDefinition (0))), Status::complete);
    hub.endPress();

    for (const auto& record : held)
        EXPECT_TRUE (staysPending (record)) << (int) record->rank.load();

    // The pointer moves: its edit finds the line free, and the rest follow it, the button still down.
    const auto edit = SysExTransaction::create (
        codec.buildParameterChange ({ EffectId::compressor1, 1, ParamAction::setNormalised, 0.5f }));
    hub.queueTransaction (edit);
    EXPECT_EQ (await (edit), Status::complete);
    ASSERT_GE (unit.getMessages().size(), 3u);
    EXPECT_EQ (unit.getMessages()[2].bytes, edit->getRequest());

    for (const auto& record : held)
        EXPECT_EQ (await (record), Status::complete) << (int) record->rank.load();

    hub.endPress();

    // A press that ends before the pointer moves lets them go at once, and one held still, after a while.
    hub.beginPress();
    const auto next = makePoll (EffectId::amp1, 51);
    hub.queueTransaction (next);
    EXPECT_TRUE (staysPending (next));
    hub.endPress();
    EXPECT_EQ (await (next), Status::complete);

    hub.beginPress();
    const auto meter = makePoll (EffectId::amp1, 50);
    hub.queueTransaction (meter);
    clock.advance (MidiProcessing::longestPressHoldMs - 1);
    EXPECT_TRUE (staysPending (meter));

    clock.advance (1);
    EXPECT_EQ (await (meter), Status::complete);
    hub.endPress();
}

TEST_F (Hub, APanelsGestureHoldsThePollsBackUntilItEndsOrThePanelGoes)
{
    auto panel = std::make_unique<QB7ComponentComm> (context, nullptr);

    const std::function<void()> ends[] { [&] { panel->endGesture(); }, [&] { panel.reset(); } };

    for (const auto& end : ends)
    {
        panel->beginGesture();
        panel->beginGesture();
        const auto meter = makePoll (EffectId::amp1);
        hub.queueTransaction (meter);
        EXPECT_TRUE (staysPending (meter));

        end();
        EXPECT_EQ (await (meter), Status::complete);
    }
}

TEST_F (Hub, AMessageThatExpectsNoReplyCompletesWhenSent)
{
    EXPECT_EQ (await (hub.send (SysExRequest { { 0xB0, 0x01, 0x40 }, 0 })), Status::complete);
    EXPECT_TRUE (hub.getConnection().takeSentFlag());
    EXPECT_FALSE (hub.getConnection().takeReceivedFlag());
}

TEST_F (Hub, PausingDropsAllButTheRequestInFlightAndThoseThatInsist)
{
    const auto inFlight = sendUnanswered(), waiting = askVersion();
    const auto insisting = SysExTransaction::create (buildProbeRequest());
    insisting->droppable = false;

    hub.setPortsSuspended (true);
    hub.queueTransaction (insisting);
    EXPECT_EQ (waiting->getStatus(), Status::dropped);
    EXPECT_EQ (askVersion()->getStatus(), Status::dropped);
    EXPECT_FALSE (inFlight->isFinished());

    clock.advance (3001);
    EXPECT_EQ (await (insisting), Status::complete);
    EXPECT_EQ (unit.countFrames (0x08), 0);

    hub.setPortsSuspended (false);
    EXPECT_EQ (await (askVersion()), Status::complete);
}

TEST_F (Hub, StoppingLeavesNoRequestWaiting)
{
    const auto inFlight = sendUnanswered(), waiting = askVersion();
    hub.stopProcessing();

    EXPECT_EQ (inFlight->getStatus(), Status::timedOut);
    EXPECT_EQ (waiting->getStatus(), Status::dropped);
    EXPECT_EQ (askVersion()->getStatus(), Status::timedOut);
    EXPECT_FALSE (hub.isConnected());

    ASSERT_TRUE (hub.activatePorts());
    EXPECT_EQ (await (askVersion()), Status::complete);
}

TEST_F (Hub, AnEditCutShortByTheLinkIsToldAsInDoubtButNotOneThatStoppingEnds)
{
    const SysExCodec codec { ModelByte::qb7 };
    const auto edit = [&] (float value)
    {
        auto record = SysExTransaction::create (
            codec.buildParameterChange ({ EffectId::amp1, ParamId::level, ParamAction::setNormalised, value }));
        record->confirmsEditTo = &channels;
        return record;
    };

    // Its sender may be gone by the time processing stops, as when the program closes.
    const auto cut = edit (0.3f);
    unit.setSilent (true);
    hub.queueTransaction (cut);
    ASSERT_TRUE (waitUntil ([&] { return unit.countParameterMessages (EffectId::amp1, ParamId::level, -1) == 1; }));
    unit.unplug();
    EXPECT_EQ (await (cut), Status::timedOut);
    EXPECT_EQ (channels.editsInDoubt, 1);

    unit.replug();
    ASSERT_TRUE (advanceUntil ([&] { return hub.isConnected(); }));
    const auto stopped = edit (0.4f);
    hub.queueTransaction (stopped);
    ASSERT_TRUE (waitUntil ([&] { return unit.countParameterMessages (EffectId::amp1, ParamId::level, -1) == 2; }));
    hub.closePorts();
    EXPECT_EQ (stopped->getStatus(), Status::timedOut);
    EXPECT_EQ (channels.editsInDoubt, 1);
    EXPECT_EQ (channels.editsConfirmed, 0);
}

TEST_F (Hub, UnpluggingEndsEveryRequestAndRepluggingReconnects)
{
    const auto inFlight = sendUnanswered(), waiting = askVersion();
    unit.unplug();

    EXPECT_EQ (await (inFlight), Status::timedOut);
    EXPECT_EQ (await (waiting), Status::timedOut);
    EXPECT_FALSE (hub.isConnected());

    unit.replug();
    ASSERT_TRUE (advanceUntil ([&] { return hub.isConnected(); }));
    EXPECT_EQ (await (askVersion()), Status::complete);
}

TEST_F (Hub, ALinkThatDropsAndComesStraightBackIsCountedAsLostBeforeItsRequestEnds)
{
    const auto losses = hub.getLinkLossCount();
    unit.dropLinkAfter (1);

    const auto request = hub.send (buildFirmwareVersionRequest (ModelByte::qb7), 60000);
    int lossesWhenEnded = -1;
    ASSERT_TRUE (waitUntil ([&] { return request->isFinished() && (lossesWhenEnded = hub.getLinkLossCount()) >= 0; }));
    EXPECT_EQ (request->getStatus(), Status::timedOut);

    // As the editor does at its next look, before anyone else may notice the gap.
    ASSERT_TRUE (openPorts());
    EXPECT_TRUE (hub.isConnected());
    EXPECT_EQ (lossesWhenEnded, losses + 1);
    EXPECT_EQ (hub.getLinkLossCount(), losses + 1);
    EXPECT_EQ (await (askVersion()), Status::complete);

    unit.unplug();
    ASSERT_TRUE (waitUntil ([&] { return ! hub.isConnected(); }));
    EXPECT_EQ (hub.getLinkLossCount(), losses + 2);
}

TEST_F (Hub, APortThatHasFailedDoesNotCountAsOpenWhenActivated)
{
    unit.unplug();
    hub.activatePorts();
    EXPECT_FALSE (hub.isConnected());
}

TEST_F (Hub, APortThatSomeoneElseHasJustReopenedIsLeftAlone)
{
    struct WatchedPorts final : MidiPorts
    {
        explicit WatchedPorts (MidiPorts& wrapped) : real (wrapped) {}

        std::vector<DevicePortInfo> findInputs() override { return real.findInputs(); }
        std::vector<DevicePortInfo> findOutputs() override { return real.findOutputs(); }

        std::unique_ptr<MidiInputPort> openInput (const juce::String& id, MidiInputListener& listener) override
        {
            juce::NullCheckedInvocation::invoke (whileOpeningInput);
            return real.openInput (id, listener);
        }

        std::unique_ptr<MidiOutputPort> openOutput (const juce::String& id) override
        {
            ++outputsOpened;
            return real.openOutput (id);
        }

        MidiPorts& real;
        std::function<void()> whileOpeningInput;
        std::atomic<int> outputsOpened { 0 };
    };

    hub.closePorts();
    WatchedPorts watched (ports);
    MidiProcessing link (watched, clock);
    ASSERT_TRUE (link.openPorts (ports.name, ports.name, true));

    watched.whileOpeningInput = [&] { link.getConnection().openOutputByName (ports.name); };
    watched.outputsOpened = 0;
    unit.unplug();
    unit.replug();

    ASSERT_TRUE (advanceUntil ([&] { return link.isConnected(); }, [&] { link.rescanDevices(); }));
    EXPECT_EQ (watched.outputsOpened, 1);
}

TEST_F (Hub, PortsOpenByWholeNameOrByPartOfIt)
{
    hub.closePorts();
    EXPECT_FALSE (hub.activatePorts());
    EXPECT_FALSE (hub.openPorts ("QB7", "QB7", true));
    EXPECT_FALSE (hub.openPorts ("QB7", "Other", false));
    EXPECT_EQ (hub.getInputPortName(), "");

    EXPECT_TRUE (hub.openPorts ("QB7", "", false));
    EXPECT_EQ (hub.getOutputPortName(), ports.name);
    EXPECT_TRUE (hub.isConnected());
}

TEST_F (Hub, AUnitOnASocketIsFoundUsedLostAndFoundAgain)
{
    TempFolder temp;
    (temp / "not a socket").create();
    SocketMidiPorts sockets (temp.folder);
    MidiProcessing link (sockets, clock);
    EXPECT_TRUE (link.getInputDevices().empty());

    sim::SimulatedUnit remote;
    sim::SocketServer server (remote, temp.folder.getFullPathName().toStdString());
    const auto passTime = [&] { clock.advance (100); };
    ASSERT_TRUE (waitUntil ([&] { return link.getOutputDevices().size() == 1; }, passTime));
    ASSERT_TRUE (link.openPorts ("QB7", "QB7", true));

    const auto dump = link.send (buildPresetDumpRequest ({ 0, 2, 0 }));
    ASSERT_EQ (await (dump), Status::complete);
    EXPECT_EQ (dump->getAllReplyData(), remote.getPresetDump (2));

    remote.setSilent (true);
    const auto unanswered = link.send (buildProbeRequest());
    remote.unplug();
    EXPECT_EQ (await (unanswered), Status::timedOut);
    EXPECT_TRUE (waitUntil ([&] { return ! link.isConnected(); }));

    remote.setSilent (false);
    remote.replug();
    ASSERT_TRUE (waitUntil ([&] { return link.isConnected(); }, passTime));
    EXPECT_EQ (await (link.send (buildProbeRequest())), Status::complete);
}

TEST (MidiStream, YieldsOnlyWholeMessagesHoweverTheBytesArrive)
{
    std::vector<Bytes> messages;
    MidiStreamParser parser ([&] (ByteSpan message) { messages.emplace_back (message.begin(), message.end()); });

    parser.push (Bytes { 0x05, 0xF7, 0xF0, 0x01, 0xF0, 0x02, 0xF8 });
    parser.push (Bytes { 0x03, 0xF7, 0xB0, 0x01, 0x02, 0x03, 0x04, 0xF0 });
    parser.push (Bytes (3 * MidiStreamParser::maxMessageSize, 0x01));
    parser.push (Bytes { 0xF7, 0xF0, 0xF7 });

    EXPECT_EQ (messages, (std::vector<Bytes> { { 0xF8 }, { 0xF0, 0x02, 0x03, 0xF7 }, { 0xB0, 0x01, 0x02 },
                                               { 0xB0, 0x03, 0x04 }, { 0xF0, 0xF7 } }));
}

TEST (DeviceLock, IsNamedAfterTheModelAndPortsWithoutLeavingItsFolder)
{
    EXPECT_EQ (DeviceLock::makeName (0x15, "Port A In", "Port A Out"), "KVS.15.Port-A-In.Port-A-Out");
    EXPECT_EQ (DeviceLock::makeName (0x1000A, "", "/../a\\b"), "KVS.A..-..-a-b");
}

TEST (DeviceLock, KeepsOutAnotherProcess)
{
    const auto port = "QB7 Lock Test " + juce::String (getpid());
    DeviceLock holder;

    const auto isRefusedElsewhere = [&]
    {
        const auto child = fork();

        if (child == 0)
        {
            FakePrompts prompts;
            DeviceLock other;
            _exit (! acquireDeviceLock (other, 0x15, port, port, &prompts) && prompts.wasShown ("in use by another"));
        }

        int status = 0;
        waitpid (child, &status, 0);
        return WEXITSTATUS (status) == 1;
    };

    ASSERT_TRUE (acquireDeviceLock (holder, 0x15, port, port));
    ASSERT_TRUE (acquireDeviceLock (holder, 0x15, port, port));
    EXPECT_TRUE (isRefusedElsewhere());

    holder.release();
    EXPECT_FALSE (isRefusedElsewhere());
}

TEST (DeviceLock, IsTakenInTheTestsOwnFolderAndLeavesNothingOnTheMachine)
{
    const auto port = "QB7 Lock Folder Test " + juce::String (getpid());
    const auto name = DeviceLock::makeName (0x15, port, port);
    const juce::File ownFolder (juce::SystemStats::getEnvironmentVariable ("QB7_LOCK_DIR", {}));

    DeviceLock holder;
    ASSERT_TRUE (holder.acquire (0x15, port, port));
    EXPECT_TRUE (ownFolder.getChildFile (name).existsAsFile());
    EXPECT_FALSE (juce::File ("/var/tmp").getChildFile (name).exists());
}

//==============================================================================
struct Upload : Hub
{
    using State = SysExMultiMsgTimer::State;

    State finish()
    {
        std::ignore = waitUntil ([&] { return ! uploader.isActive(); });
        return uploader.getState();
    }

    State run (const UploadPlan& toRun) { return uploader.start (toRun) ? finish() : State::running; }
    bool hasSent (int function) { return waitUntil ([&] { return unit.countFrames (function) > 0; }); }

    SysExMultiMsgTimer& uploader = hub.getUploader();
    UploadPlan plan { unit.getPresetDump (5), ModelByte::qb7 };
};

TEST_F (Upload, RestoresAPreset)
{
    const auto original = unit.getPresetImage (5);
    unit.wipe();

    ASSERT_TRUE (uploader.start (plan));
    EXPECT_FALSE (uploader.start ({}));
    EXPECT_EQ (finish(), State::done);
    EXPECT_EQ (unit.getPresetImage (5), original);
    EXPECT_EQ (uploader.getSentCount(), 6);
    EXPECT_EQ (uploader.getTakenCount(), 6);
    EXPECT_EQ (uploader.getProgress(), 0.999);
}

TEST_F (Upload, GoesNoFurtherThanARefusedMessage)
{
    unit.refuseFrame (2, 3, 0x78);
    EXPECT_EQ (run (plan), State::deviceError);
    EXPECT_EQ (uploader.getDeviceErrorCode(), 3);
    EXPECT_EQ (unit.countFrames (0x78), 2);

    // A refused message was not taken, though it was sent.
    EXPECT_EQ (uploader.getSentCount(), 3);
    EXPECT_EQ (uploader.getTakenCount(), 2);

    unit.refuseFrame (1, 4, 0x79);
    EXPECT_EQ (run (plan), State::deviceError);
}

TEST_F (Upload, TimesOutByTheFirstEntryForItsFunction)
{
    unit.setSilent (true);
    plan.timeouts = { { 0, 50000 }, { 0x77, 100 }, { 0x77, 9000 } };
    ASSERT_TRUE (uploader.start (plan) && hasSent (0x77));

    clock.advance (101);
    EXPECT_EQ (finish(), State::timedOut);
}

TEST_F (Upload, FailsRatherThanHangsWhenItCannotSend)
{
    EXPECT_EQ (run ({ { 1, 2, 3 } }), State::noOutput);
    EXPECT_EQ (run ({ Bytes (plan.messages.begin(), plan.messages.begin() + 100) }), State::noOutput);

    hub.setPortsSuspended (true);
    EXPECT_EQ (run (plan), State::noOutput);

    hub.closePorts();
    EXPECT_EQ (run (plan), State::noOutput);
    EXPECT_EQ (run ({}), State::done);
}

TEST_F (Upload, CanBeStoppedAndStartedAgainWhileAMessageIsInFlight)
{
    unit.setSilent (true);
    ASSERT_TRUE (uploader.start (plan) && hasSent (0x77));
    uploader.stop();
    EXPECT_EQ (uploader.getState(), State::stopped);
    EXPECT_EQ (uploader.getSentCount(), 1);
    EXPECT_EQ (uploader.getTakenCount(), 0);

    unit.setSilent (false);
    clock.advance (3001);
    EXPECT_EQ (run (plan), State::done);
}

TEST_F (Upload, OptionsLastForOneUploadOnly)
{
    auto special = plan;
    special.lead = { buildProbeRequest(), false, 5 };
    special.expectsReplies = false;
    unit.setSilent (true);
    EXPECT_EQ (run (special), State::done);
    EXPECT_EQ (unit.getMessages().front().bytes, buildProbeRequest());

    unit.setSilent (false);
    unit.refuseFrame (1, 9, 0x77);
    EXPECT_EQ (run (plan), State::deviceError);
    EXPECT_EQ (unit.countFrames (0x00), 1);
}

} // namespace qb7::test
