/*
 * Tests how the simulated unit behaves as a partner on a line: how it is addressed, how it picks
 * frames out of a byte stream and how it produces faults on request. Tests on the Simulator
 * fixture go through a real socket, where a missing answer shows by what arrives next. The others
 * call receive directly and collect answers in the setOutput callback, which has run by the time
 * receive returns. Faults are armed on the unit before the traffic they are meant to hit.
 */
#include "Client.h"

#include <random>

namespace qb7::sim::test
{

TEST_F (Simulator, IntroducesItself)
{
    // Written out by hand, so that a mistake in frame() cannot hide on both sides. The request is
    // addressed to 0x7F, and the unit answers under its own model, 0x15.
    EXPECT_EQ (client.exchange ({ 0xF0, 0, 1, 0x74, 0x7F, 0, 0x7A, 0xF7 }),
               (Bytes { 0xF0, 0, 1, 0x74, 0x15, 0x64, 0, 0, 0x74, 0xF7 }));
    EXPECT_EQ (client.exchange (frame (0x47)), frame (0x47, { 0, 0, 104, 0, 0, 2, 2, 0, 0, 0 }));
    EXPECT_EQ (client.ask (global, 154, 13).value(), 0);

    unit.setFirmwareVersion (2, 5, true);
    const auto version = client.exchange (frame (0x08));
    ASSERT_EQ (version.size(), 47u);
    // The 2 goes out as 0x42, with 0x40 set beside it, and the 5 as it is.
    EXPECT_EQ (Bytes (version.begin() + 5, version.begin() + 8), (Bytes { 0x08, 0x42, 5 }));

    unit.setModel (0x14);
    // Still addressed to 0x15, which the unit no longer is. An answer to it would be read by the
    // next line in place of the expected one.
    client.send (frame (0x08));
    EXPECT_EQ (client.exchange (frame (0, {}, 0x7F)), frame (0x64, { 0, 0 }, 0x14));
}

TEST_F (Simulator, FindsFramesAmongOtherBytes)
{
    auto request = frame (0x12, { 0x18 });
    // 0xF8 is a MIDI real-time byte, which may turn up in the middle of a frame without ending it.
    request.insert (request.begin() + 3, 0xF8);

    // Sent one byte at a time, so frames have to be put together across reads. Before the request
    // come a stray data byte, a frame that breaks off after 0xF0 0x00, and a controller message
    // that must be logged in its own right.
    for (const auto byte : Bytes { 0x11, 0xF0, 0x00, 0xB0, 14, 0 } + request)
        client.send ({ byte });

    EXPECT_EQ (client.readFrame(), ack (0x12));
    EXPECT_TRUE (unit.getStatus().tunerOn);
    EXPECT_EQ (unit.getMessages().at (0).bytes, (Bytes { 0xB0, 14, 0 }));
}

TEST_F (Simulator, MakesTheTroubleItIsAskedFor)
{
    // Refuses the second frame of function 1 with status 9. The frame of function 0 in between
    // does not count towards the two.
    unit.refuseFrame (2, 9, 0x01);
    EXPECT_EQ (client.ask (amp, 11, 2, f32 (0.25f)).status, 0);
    EXPECT_EQ (client.exchange (frame (0)), ack (0));
    EXPECT_EQ (client.ask (amp, 11, 2, f32 (0.75f)).status, 9);
    // The refused edit leaves 0.25 in place, yet both edits are counted as received.
    EXPECT_EQ (unit.getParameter (amp, 11), 0.25f);
    EXPECT_EQ (unit.countParameterMessages (amp, -1, 2), 2);

    unit.damageChecksum();
    // The damage is spent on one answer; later exchanges compare equal again.
    EXPECT_NE (client.exchange (frame (0)), ack (0));

    unit.setInterceptor ([] (const ReceivedMessage& m)
                         { return m.function == 8 ? std::optional (SimulatedUnit::noAnswer) : std::nullopt; });
    // Function 8 gets no answer, so the first frame to arrive belongs to the second request.
    EXPECT_EQ (client.exchange (frame (8) + frame (0)), ack (0));

    unit.setLatency (20);
    // Both requests are sent before either answer is due, and the answers must still keep their
    // order.
    client.send (frame (0x12, { 8 }) + frame (0));
    EXPECT_EQ (client.readFrame(), ack (0x12));
    EXPECT_EQ (client.readFrame(), ack (0));
}

TEST (SimulatedUnit, NeitherActsNorAnswersWhileSilent)
{
    SimulatedUnit unit;
    unit.setOutput ([] (auto) { ADD_FAILURE(); });
    unit.setSilent (true);
    unit.receive (parameterFrame (patch, 10, 1, f32 (5)));
    EXPECT_EQ (unit.getStatus().preset, 0);
    // Silence does not stop the log: the request is recorded although it selected nothing.
    EXPECT_EQ (unit.getMessages().at (0).dataAsFloat(), 5);
}

TEST (SimulatedUnit, SpoilsTheShareOfItsFramesThatItIsAskedTo)
{
    struct Case
    {
        SimulatedUnit::LineNoise noise;
        int fewestGood, mostGood, fewestDamaged, mostDamaged;
    };

    // Of 1,000 answers.
    const Case cases[] { { { 1, 0, 0 }, 0, 0, 1000, 1000 },
                         { { 0, 1, 0 }, 2000, 2000, 0, 0 },
                         { { 0, 0, 1 }, 0, 0, 0, 0 },
                         { { 0.05, 0, 0 }, 920, 980, 20, 80 },
                         { { 0, 0.05, 0.05 }, 960, 1040, 0, 0 } };

    for (const auto& c : cases)
    {
        std::vector<Bytes> sent;
        SimulatedUnit unit;
        unit.setOutput ([&] (std::span<const std::uint8_t> reply) { sent.emplace_back (reply.begin(), reply.end()); });
        unit.setLineNoise (c.noise);

        for (int i = 0; i < 1000; ++i)
            unit.receive (frame (0));

        const auto good = (int) std::ranges::count (sent, ack (0));
        // Whatever differs from the correct answer counts as damaged; dropped frames show only in
        // the total.
        const auto damaged = (int) sent.size() - good;
        SCOPED_TRACE (testing::Message() << c.noise.damaged << " " << c.noise.doubled << " " << c.noise.dropped);
        EXPECT_TRUE (good >= c.fewestGood && good <= c.mostGood) << good;
        EXPECT_TRUE (damaged >= c.fewestDamaged && damaged <= c.mostDamaged) << damaged;

        const auto choice = sent;
        // Setting the noise again starts its random sequence over. Without this the second run
        // would go on from where the first ended.
        unit.setLineNoise (c.noise);
        sent.clear();

        for (int i = 0; i < 1000; ++i)
            unit.receive (frame (0));

        EXPECT_EQ (sent, choice) << "the same seed chooses the same frames";
    }
}

TEST (SimulatedUnit, StopsAnsweringForAWhile)
{
    SimulatedUnit unit;
    int numReplies = 0;
    unit.setOutput ([&] (auto) { ++numReplies; });

    // An hour outlasts the test, so only the call with 0 below can end the silence.
    unit.stopAnswering (std::chrono::hours (1));
    unit.receive (parameterFrame (patch, 10, 1, f32 (5)));
    EXPECT_EQ (numReplies, 0);
    EXPECT_EQ (unit.getStatus().preset, 0);

    unit.stopAnswering (std::chrono::milliseconds (0));
    unit.receive (frame (0));
    // One reply, not two: the request made during the silence was not kept for later.
    EXPECT_EQ (numReplies, 1);
}

TEST_F (Simulator, LeavesWhatItIsSentInTheSocketWhileItDoesNotRead)
{
    unit.stopReading (SimulatedUnit::untilResumed);
    EXPECT_GT (unit.getReadingPause(), std::chrono::hours (1));

    int numSent = 0;

    // The limit ends the loop if the unit goes on reading after all. A frame here is 8 bytes, so
    // at most 800,000 bytes are sent.
    while (numSent < 100000 && client.sendWithoutWaiting (frame (0)))
        ++numSent;

    EXPECT_LT (numSent, 100000) << "the socket never filled";
    EXPECT_TRUE (unit.getMessages().empty());

    unit.stopReading (std::chrono::milliseconds (0));
    EXPECT_EQ (unit.getReadingPause().count(), 0);
    EXPECT_EQ (client.readFrame(), ack (0));
}

TEST_F (Simulator, UnpluggingRemovesTheSocketButKeepsTheSound)
{
    client.ask (amp, 11, 2, f32 (1));

    SimulatedUnit rival;
    // The folder's socket belongs to the running server, and a second one must not take it over.
    EXPECT_FALSE (SocketServer (rival, folder).isListening());

    // Far more than the socket holds, and never read.
    for (int i = 0; i < 100; ++i)
        client.send (frame (3, { 0, 0, 0 }));

    // Has to return even though the answers to all those dump requests are still waiting for a
    // reader.
    unit.unplug();
    EXPECT_FALSE (std::filesystem::exists (server.getPath()));
    unit.replug();

    // This client hangs up in the middle of a frame. The next one must start afresh, without those
    // three bytes in front of its request.
    Client (server.getPath()).send ({ 0xF0, 0, 1 });
    EXPECT_EQ (Client (server.getPath()).ask (amp, 11, 13).value(), 1);
}

TEST_F (Simulator, ALinkThatDropsActsOnItsLastMessageAndTakesTheNextClientAtOnce)
{
    unit.dropLinkAfter (2);
    EXPECT_EQ (client.ask (amp, 11, 2, f32 (1)).value(), 1);

    // The second is acted on; its answer, and the frame sent with it, go with the link.
    client.send (parameterFrame (amp, 11, 2, f32 (0.5f)) + parameterFrame (amp, 11, 2, f32 (0.25f)));
    EXPECT_TRUE (client.readFrame().empty());
    EXPECT_EQ (unit.getParameter (amp, 11), 0.5f);

    Client again (server.getPath());
    EXPECT_EQ (again.ask (amp, 11, 13).value(), 0.5f);
    // Asked twice because the link dropped at the second message before; the new link must not
    // inherit that count.
    EXPECT_EQ (again.ask (amp, 11, 13).value(), 0.5f);
}

TEST (SimulatedUnit, AnswersEveryFrameOfNonsenseAndSurvives)
{
    SimulatedUnit unit;
    int numReplies = 0;
    unit.setOutput ([&] (auto) { ++numReplies; });

    // A fixed seed repeats the same nonsense in each run of a build, so a failure can be
    // reproduced.
    std::mt19937 random (7);
    const auto below = [&] (int limit) { return (int) (random() % (unsigned) limit); };
    const auto noise = [&] (int size, int limit)
    {
        Bytes bytes ((std::size_t) size);
        std::ranges::generate (bytes, [&] { return (std::uint8_t) below (limit); });
        return bytes;
    };

    for (int i = 0; i < 100000; ++i)
    {
        // Now and then the edit buffer itself is filled with noise, so that requests also meet a
        // state no edit could have produced.
        if (i % 2000 == 0)
            unit.setPresetImage (SimulatedUnit::editBuffer, noise (SimulatedUnit::imageSize, below (2) ? 256 : 64));

        const std::array effects { below (212), below (212), patch, amp, cab, controllers, 3, global };
        const std::array data { noise (below (90), 256), u32 ((unsigned) below (300)), f32 ((float) below (212)),
                                u32 ((unsigned) below (4)) + noise (80, 256) };
        // One request in ten has a random function. The rest are well-formed parameter frames,
        // leaning towards numbers and actions that exist, so that they get past the first checks.
        const auto request =
            below (10) == 0
                ? frame (below (128), noise (below (20), below (2) ? 128 : 3))
                : parameterFrame (effects[(std::size_t) below (8)], below (4) ? below (160) : 2000 + below (30),
                                  below (3) ? below (17) : below (67), data[(std::size_t) below (4)]);
        unit.receive (noise (below (4), 256));
        // The stray bytes may draw answers of their own, which must not count for the request.
        numReplies = 0;
        unit.receive (request);
        ASSERT_GT (numReplies, 0) << testing::PrintToString (request);
    }
}

} // namespace qb7::sim::test
