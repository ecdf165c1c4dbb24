/*
 * Moves presets, blocks and cabinets out of the unit as dumps and back in as uploads, and compares
 * the memory before and after. A dump is a list of frames that starts with a header naming its
 * destination, so a test redirects one by replacing frame 0. The last frame of a preset carries a
 * checksum over the upload, apart from the one in each frame.
 */
#include "Client.h"

#include <set>

namespace qb7::sim::test
{

TEST_F (Simulator, DumpWipeAndUploadRestoresEverything)
{
    unit.setParameter (global, 13, 432);
    unit.setParameter (amp, 12, 0.1f);
    const auto before = unit.getMemory();
    // The presets have to differ among themselves, or a dump that landed in the wrong place could
    // go unnoticed.
    EXPECT_EQ (std::set (before.presets.begin(), before.presets.end()).size(), 33u);

    std::vector dumps { client.dump (0x43), client.dump (3, { 0x7F, 0x7F, 0 }) };

    // The address is 4 times the first byte plus the second, so 103 goes out as 25, 3. The check
    // below asks for 0, 103 and must get the same preset.
    for (int n = 0; n < 104; ++n)
        dumps.push_back (client.dump (3, { (std::uint8_t) (n / 4), (std::uint8_t) (n % 4), 0 }));

    EXPECT_EQ (dumps.back(), client.dump (3, { 0, 103, 0 }));
    EXPECT_EQ (dumps.back().size(), 6u);
    EXPECT_EQ (dumps.back()[0], frame (0x77, { 0, 103, 0, 0x20, 0 }));

    for (int n = 0; n < 258; ++n)
        dumps.push_back (client.dump (0x19, pair14 (n)));

    EXPECT_EQ (dumps.back().size(), 10u);
    unit.wipe();
    // Shows that the wipe changed something; otherwise the final comparison would prove nothing.
    EXPECT_FALSE (unit.getMemory() == before);

    for (const auto& dump : dumps)
        ASSERT_TRUE (client.upload (dump));

    EXPECT_TRUE (unit.getMemory() == before);
}

TEST_F (Simulator, AnImageHoldsAllOfTheLargestPreset)
{
    const std::array slots { amp, delay, reverb, drive };

    for (int slot = 0; slot < 4; ++slot)
        unit.setSlot (slot, slots[(std::size_t) slot]);

    for (int p = 0; p < 90; ++p)
        unit.attachModifier (delay, p, 7), unit.attachModifier (amp, p, 8);

    unit.selectScene (3);
    unit.setChannel (drive, 3);
    unit.setBypassed (drive, true);
    unit.setParameter (drive, 49, 0.9f);
    unit.setParameter (34, 34, 0);
    unit.storePreset (50);
    // Leaving preset 50 and coming back reloads the edit buffer from the stored image, so the
    // checks below do not merely see the edits still in place.
    unit.selectPreset (1);
    unit.selectPreset (50);

    EXPECT_TRUE (unit.isBypassed (drive));
    EXPECT_EQ (unit.getParameterText (drive, 49), "9.00");
    EXPECT_EQ (unit.getParameterText (34, 34), "LINEAR");

    Bytes empty (8192);
    std::memcpy (&empty[8], "<EMPTY>", 7);
    EXPECT_EQ (unit.getPresetImage (103), empty);
}

TEST_F (Simulator, ABadUploadChangesNothing)
{
    const auto before = unit.getMemory();
    auto good = client.dump (3, { 0, 1, 0 });
    // Preset 1 with a header that sends it to preset 2, which makes it a valid upload until one of
    // the changes below spoils it.
    good[0] = frame (0x77, { 0, 2, 0, 0x20, 0 });

    auto wrongSum = good, gap = good, nowhere = good;
    // One bit of the preset's sum is flipped, but frame() works out a fitting checksum for the
    // frame, so only the sum over the whole upload is wrong.
    wrongSum[5] = frame (0x79, { (std::uint8_t) (good[5][6] ^ 1), good[5][7], good[5][8] });
    gap.erase (gap.begin() + 4);
    // 26 times 4 is 104, one past the last preset. The list below adds a fourth case, an upload
    // without its header.
    nowhere[0] = frame (0x77, { 26, 0, 0, 0x20, 0 });

    for (const auto& frames : { wrongSum, gap, nowhere, std::vector (good.begin() + 1, good.end()) })
        EXPECT_FALSE (client.upload (frames));

    EXPECT_TRUE (unit.getMemory() == before);
    // The failed uploads must not leave the unit stuck halfway through one.
    EXPECT_TRUE (client.upload (good));
    EXPECT_EQ (unit.getPresetName (2), unit.getPresetName (1));
}

TEST_F (Simulator, BlockDumpsAreChannelMajorAndGoToAnotherInstance)
{
    unit.setChannel (drive, 2);
    unit.setParameter (drive, 10, 5);
    auto frames = client.dump (0x1F, pair14 (drive));
    EXPECT_EQ (frames[0], frame (0x74, pair14 (drive) + pair14 (200)));
    // Values take three bytes each from byte 8 on, one whole channel after another. Channel 2 of
    // 50 parameters, parameter 10, is value 110 and starts at byte 338.
    EXPECT_EQ (frames[1].at (8 + 3 * (2 * 50 + 10)), 5);

    frames[0] = frame (0x74, pair14 (drive + 1) + pair14 (200));
    EXPECT_TRUE (client.upload (frames));
    EXPECT_EQ (unit.getParameter (drive + 1, 10, 2), 5);

    // Value 18 of a modifier is the effect it is attached to.
    EXPECT_EQ (client.dump (0x1F, pair14 (unit.attachModifier (amp, 11, 7)))[1].at (8 + 3 * 18), amp);
}

TEST_F (Simulator, CabinetsHaveNamesAndTypesUntilCleared)
{
    const auto named = client.ask (cab, 12, 18, u32 (1));
    EXPECT_EQ (std::pair (named.textAt (0), named.intAt (32)), std::pair (std::string ("1x12 Open Oak Ribbon"), 1));

    EXPECT_TRUE (client.upload ({ frame (0x1B, { 0, 1, 0 }), frame (0x7D), frame (0x5E), frame (0x62), frame (0x73) }));
    const auto cleared = client.ask (cab, 12, 18, u32 (1));
    EXPECT_EQ (cleared.textAt (0), "");
    // A cleared cabinet loses its name, and its type moves above 2.
    EXPECT_GT (cleared.intAt (32), 2);
}

} // namespace qb7::sim::test
