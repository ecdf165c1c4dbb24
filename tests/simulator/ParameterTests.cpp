/*
 * Asks the unit about its parameters over the socket and checks definitions, edits, presets,
 * scenes, slots, modifiers and curves. Most requests go through Client::ask, where an action
 * number says whether a value is read, set, stepped or looked up, and the offsets into the reply
 * depend on that action. Tests also set or read the unit directly, to show that both ways see the
 * same state. Many steps build on the ones before them, so their order within a test matters.
 */
#include "Client.h"

#include <cmath>
#include <map>
#include <set>

namespace qb7::sim::test
{

TEST_F (Simulator, DefinesEveryParameterOfTheBlocksItHas)
{
    // Effects listed with 0 have no parameters, but must still answer the question for their
    // count.
    const std::map<int, int> counts { { 1, 173 },  { 2, 99 },    { 3, 35 },   { 35, 7 },   { 36, 13 },  { 37, 18 },
                                      { 42, 38 },  { 46, 42 },   { 50, 23 },  { 54, 37 },  { 58, 152 }, { 62, 78 },
                                      { 66, 73 },  { 70, 90 },   { 78, 35 },  { 82, 36 },  { 86, 24 },  { 90, 38 },
                                      { 94, 30 },  { 102, 21 },  { 106, 25 }, { 114, 41 }, { 118, 50 }, { 122, 18 },
                                      { 146, 23 }, { 206, 117 }, { 38, 0 },   { 74, 0 },   { 201, 0 },  { 210, 0 } };

    for (const auto& [effect, count] : counts)
    {
        ASSERT_EQ (client.ask (effect, 2013, 13).u16At (2), count) << effect;

        for (int p = 0; p < count; ++p)
        {
            SCOPED_TRACE (testing::Message() << effect << ", " << p);
            // A definition is 40 bytes: the highest value is at 16, and a number other than 0 at
            // 32 means that the values have names.
            const auto definition = client.ask (effect, 2012, 13, u32 ((unsigned) p));
            ASSERT_EQ (definition.data.size(), 40u);
            EXPECT_NE (definition.floatAt (24), 0);

            const auto value = client.ask (effect, p, 13);
            ASSERT_EQ (value.data.size(), 40u);
            EXPECT_TRUE (std::isfinite (value.value()));

            std::set<std::string> texts;

            // Runs through the named values from 0 to the highest. Each name must be filled in and
            // differ from the others of that parameter, since insert reports a repeat as false.
            for (unsigned v = 0; definition.intAt (32) != 0 && (float) v <= definition.floatAt (16); ++v)
            {
                const auto text = client.ask (effect, 2027, 13, u32 ((unsigned) p) + u32 (v));
                EXPECT_EQ (text.u16At (0), p);
                EXPECT_TRUE (! text.text().empty() && texts.insert (text.text()).second);
            }
        }
    }

    EXPECT_GT (client.ask (amp, 2012, 13, u32 (10)).floatAt (16), 40);
    // A parameter number travels in 14 bits, so 65284 arrives as 16132, which the cab does not
    // have.
    EXPECT_NE (client.ask (cab, 65284 & 0x3FFF, 13).status, 0);
}

TEST_F (Simulator, EditsAreClampedAndShownInTheirUnits)
{
    struct Edit
    {
        int effect, parameter, action;
        float sent, replied;
        const char* text;
    };

    // The rows run in order on one unit. Action 1 sends a value in the parameter's own units: 0.5
    // s of a 4 s range is 0.125. Action 3 then steps up by 0.001 and 6 down by 0.01. Action 2
    // sends the position from 0 to 1, and named values are answered with their index. After 250
    // BPM and a division of 1/4, the delay reads 60000 / 250 = 240 ms, or 0.06 of its range.
    for (const auto& e : std::initializer_list<Edit> { { delay, 12, 1, 0.5f, 0.125f, "500 ms" },
                                                       { delay, 12, 3, 0, 0.126f, "504 ms" },
                                                       { delay, 12, 6, 0, 0.116f, "464 ms" },
                                                       { delay, 12, 8, 0, 0.1f, "400 ms" },
                                                       { delay, 12, 1, 99, 1, "4000 ms" },
                                                       { delay, 20, 2, 0.5f, 0.5f, "200 Hz" },
                                                       { amp, 11, 2, 0.75f, 0.75f, "7.50" },
                                                       { amp, 0, 1, -200, 0, "-80.0 dB" },
                                                       { amp, 10, 1, 2, 2, "Alder 12" },
                                                       { amp, 10, 4, 0, 3, "Alder 40" },
                                                       { amp, 46, 7, 0, 1, "ON" },
                                                       { controllers, 28, 1, 250, 1, "250 BPM" },
                                                       { controllers, 28, 0, 0, 1, "250 BPM" },
                                                       { delay, 19, 1, 9, 9, "1/4" },
                                                       { delay, 12, 13, 0, 0.06f, "(240 ms)" },
                                                       { cab, 75, 13, 0, 0.5f, "N/A" } })
    {
        const auto reply = client.ask (e.effect, e.parameter, e.action, f32 (e.sent));
        EXPECT_EQ (reply.text(), e.text);
        EXPECT_NEAR (reply.value(), e.replied, 1e-4) << e.text;
    }
}

TEST_F (Simulator, TheEditBufferIsApartFromTheStoredPresets)
{
    const auto before = unit.getMemory();
    client.ask (global, 13, 1, f32 (442));
    // A global setting is not part of a preset, so it does not mark the preset as edited.
    EXPECT_EQ (client.ask (patch, 0, 31).intAt (4), 0);

    client.ask (amp, 11, 2, f32 (1));
    // The name is padded with spaces to its full 32 bytes, and is read back below without them.
    client.ask (patch, 11, 12, u32 (0) + Bytes { 'H', 'o', 't' } + Bytes (29, ' '));
    // Presets end at 103. The refused change must leave the edits in the buffer.
    EXPECT_NE (client.ask (patch, 10, 1, f32 (104)).status, 0);
    EXPECT_EQ (client.ask (patch, 0, 31).intAt (4), 1);
    EXPECT_EQ (unit.getMemory().presets, before.presets);

    // Action 27 stores the buffer as preset 103. Selecting preset 0 afterwards reloads it as
    // stored, so the amp is back at 3.50.
    client.ask (0, 0, 27, u32 (103));
    client.ask (patch, 10, 1, f32 (0));
    EXPECT_EQ (client.ask (amp, 11, 13).text(), "3.50");
    EXPECT_EQ (client.ask (patch, 11, 18, u32 (103)).textAt (0), "Hot");
    EXPECT_EQ (client.ask (patch, 11, 18, u32 (32)).textAt (0), "<EMPTY>");

    unit.setCpuLoad (85);
    client.ask (patch, 10, 1, f32 (103));
    const auto status = client.ask (patch, 0, 31);
    EXPECT_EQ (std::tuple (status.intAt (0), status.intAt (4), status.floatAt (12)), std::tuple (103, 0, 85.0f));
    EXPECT_EQ (std::tuple (status.textAt (16), status.textAt (80), status.intAt (180)),
               std::tuple ("Hot", "Edge", amp));
    // The edit was stored with preset 103 and came back with it, while its edited mark is clear
    // again.
    EXPECT_EQ (client.ask (amp, 11, 13).value(), 1);
}

TEST_F (Simulator, ScenesHoldChannelsAndBypassStates)
{
    // Channels start at parameter 23 and bypass states at 39, with four slots to a scene. Scene 2,
    // slot 1 is therefore 32, and the bypass of slot 3 is 50.
    client.ask (patch, 23 + 4 * 2 + 1, 1, f32 (3));
    client.ask (patch, 39 + 4 * 2 + 3, 1, f32 (1));
    // The scene being changed is not the active one, so the amp stays on channel 0 for now.
    EXPECT_EQ (client.ask (amp, 2002, 13).intAt (4), 0);

    client.ask (patch, 13, 1, u32 (2));
    EXPECT_EQ (client.ask (patch, 13, 14).intAt (0), 2);
    // The cab has no slot of its own and follows the channel of the amp.
    EXPECT_EQ (client.ask (cab, 2013, 13).u16At (50), 3);
    EXPECT_EQ (client.ask (amp, 10, 13).text(), "Ember Singing");
    EXPECT_EQ (client.ask (reverb, 3, 13).value(), 1);

    // Reads scene 2 whole with action 56 and writes it to scene 0 with 55, whose data starts with
    // the number of the target scene.
    client.ask (0, 0, 55, u32 (0) + client.ask (0, 0, 56, u32 (2)).data);
    EXPECT_EQ (client.ask (patch, 23 + 1, 14).intAt (0), 3);
    EXPECT_EQ (client.ask (patch, 39 + 3, 14).intAt (0), 1);
    EXPECT_EQ (unit.getStatus().sceneNames[0], "Crunch");

    const auto level = client.ask (output, 26, 1, f32 (10));
    EXPECT_EQ (std::pair (level.value(), level.floatAt (32)), std::pair (0.75f, 0.75f));
}

TEST_F (Simulator, BlocksSwapSlotsAndTakeTheirModifiersAway)
{
    const auto modifier = client.ask (delay, 14, 39).intAt (0);
    EXPECT_EQ (modifier, 3);
    EXPECT_EQ (client.ask (modifier, 18, 14).intAt (0), delay);
    EXPECT_EQ (client.ask (modifier, 11, 13).text(), "-100.0 %");
    EXPECT_EQ (client.ask (reverb, 1, 39).intAt (0), 4);
    EXPECT_NE (client.ask (delay, 10, 39).status, 0);

    // Parameter 15 is slot 0. The delay was already in slot 2, so the two blocks change places,
    // and the delay keeps its modifier.
    client.ask (patch, 15, 1, f32 (delay));
    EXPECT_EQ (unit.getStatus().slots, (std::array { delay, amp, compressor, reverb }));
    EXPECT_EQ (client.ask (delay, 14, 38).intAt (0), modifier);

    // The drive comes from outside and pushes the delay out of its slot, which frees the modifier.
    // The next line instead frees modifier 4 directly.
    client.ask (patch, 15, 1, f32 (drive));
    client.ask (4, 0, 40);
    EXPECT_EQ (client.ask (delay, 14, 38).intAt (0), 0);
    EXPECT_EQ (client.ask (reverb, 1, 38).intAt (0), 0);
    // The cab cannot be put in a slot.
    EXPECT_NE (client.ask (patch, 15, 1, f32 (cab)).status, 0);
}

TEST_F (Simulator, ChangeCountersMoveWithWhateverABlockShows)
{
    const auto count = [&] { return client.ask (cab, 2022, 13).intAt (4); };
    // Starting with 0 in the set means that the counter itself may never read 0.
    std::set seen { 0 };

    for (const auto& change :
         std::initializer_list<std::function<void()>> {
             [] {}, [&] { unit.setParameter (cab, 31, 90); }, [&] { unit.setChannel (amp, 2); },
             [&] { client.ask (amp, 0, 35); }, [&] { unit.selectScene (1); }, [&] { unit.selectPreset (1); } })
    {
        change();
        EXPECT_TRUE (seen.insert (count()).second);
    }

    unit.setParameter (delay, 12, 1);
    // An edit to an unrelated block leaves the cab's counter alone, so the value read is one
    // already in the set.
    EXPECT_TRUE (seen.contains (count()));
}

TEST_F (Simulator, CurvesAndTheTunerFollowWhatIsSetAndPlayed)
{
    // The stamp changes with the curve, so a client can tell when to fetch the points again.
    const auto flatStamp = client.ask (peq, 2018, 13).intAt (4);
    unit.setParameter (peq, 22, 10);
    EXPECT_NE (client.ask (peq, 2018, 13).intAt (4), flatStamp);
    EXPECT_NEAR (client.ask (peq, 2014, 13).floatAt (4 * 72), 0.5f, 0.01f); // 1 kHz
    EXPECT_NEAR (client.ask (peq, 2014, 13).floatAt (0), 0, 0.01f);

    const auto modifier = unit.attachModifier (amp, 11, 7);
    unit.setParameter (modifier, 15, 0.25f);
    // Each point of a curve is a four-byte float, so this is point 127.
    EXPECT_NEAR (client.ask (modifier, 2014, 13).floatAt (4 * 127), -0.5f, 0.01f);

    unit.playPitch (197); // a little above the open G
    EXPECT_EQ (client.ask (tuner, 1, 16).floatAt (0), 10);
    // The open G is 196.0 Hz, and 1200 times the base 2 logarithm of 197 / 196.0 is about 8.8
    // cents.
    EXPECT_NEAR (client.ask (tuner, 3, 16).floatAt (0), 8.8f, 0.1f);
    EXPECT_EQ (client.ask (tuner, 4, 16).floatAt (0), 2);
    EXPECT_GT (client.ask (amp, 2025, 13).floatAt (12), 0);
}

} // namespace qb7::sim::test
