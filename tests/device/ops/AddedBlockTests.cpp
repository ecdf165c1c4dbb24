#include "device/ops/SlowPanelRig.h"
#include "device/protocol/SysExCodec.h"

namespace qb7::test
{

using AddedBlock = SlowPanelRig;

TEST_F (AddedBlock, AReadOfABlockJustPutIntoASlotIsAskedBeforeThePictureKnowsOfIt)
{
    constexpr int slot = 3;
    ASSERT_FALSE (device.holdsBlock (EffectId::drive1));
    unit.setParameter (EffectId::drive1, ParamId::level, 0.25f);

    // As the grid does for a block dropped into a slot, then the page of the block as soon as it is in.
    const auto replaced = device.getPresetStatus()->slots[(size_t) slot];
    device.setPollingSuspended (true);
    panel.setPresetValue (slot, EffectId::drive1);
    ASSERT_TRUE (tickUntil ([this] { return panel.getNumQueuedRequests() == 0; }));
    ASSERT_EQ (unit.getStatus().slots[(size_t) slot], EffectId::drive1);

    const auto read = [this] (uint16_t effectId)
    {
        const auto record =
            panel.queueRequest (panel.codec.buildRequest (effectId, ParamId::level, ParamAction::query));
        EXPECT_TRUE (tickUntil ([&] { return record->isFinished(); }));
        return record->getStatus();
    };

    EXPECT_EQ (read (EffectId::drive1), SysExTransaction::Status::complete);

    // The unit's word on the put is enough for the one taken out to be asked nothing, before any status and after.
    ASSERT_NE (replaced, EffectId::none);
    EXPECT_EQ (read (replaced), SysExTransaction::Status::dropped);

    device.setPollingSuspended (false);
    ASSERT_TRUE (sync());
    EXPECT_EQ (read (replaced), SysExTransaction::Status::dropped);
    EXPECT_EQ (read (EffectId::drive1), SysExTransaction::Status::complete);
}

TEST_F (AddedBlock, APictureAskedForBeforeThePutShowsTheBlockPutInAndOneAskedAfterTellsAsItIs)
{
    constexpr int slot = 3;
    auto polled = *device.getPresetState();
    polled.editsConfirmedBeforeStatus = device.countConfirmedEdits();
    const auto replaced = polled.status.slots[(size_t) slot];
    ASSERT_NE (replaced, EffectId::none);

    device.setPollingSuspended (true);
    panel.setPresetValue (slot, EffectId::drive1);
    ASSERT_TRUE (tickUntil ([this] { return panel.getNumQueuedRequests() == 0; }));

    // A picture that was on its way while the put went out, as the poller may publish it just after.
    device.setPresetState (polled);
    EXPECT_EQ (device.getPresetStatus()->slots[(size_t) slot], EffectId::drive1);
    EXPECT_FALSE (device.holdsBlock (replaced));
    EXPECT_FALSE (device.getBlockRecord (replaced).has_value());
    EXPECT_FALSE (device.getBlockRecord (EffectId::drive1).has_value());
    EXPECT_FALSE (device.isBlockBypassed (EffectId::drive1).has_value());

    device.setPollingSuspended (false);
    ASSERT_TRUE (sync());
    EXPECT_EQ (device.getBlockRecord (EffectId::drive1)->effectId, EffectId::drive1);
    EXPECT_TRUE (device.isBlockBypassed (EffectId::drive1).has_value());

    // Put back on the unit itself: the status has the last word.
    unit.setSlot (slot, replaced);
    ASSERT_TRUE (sync());
    EXPECT_EQ (device.getPresetStatus()->slots[(size_t) slot], replaced);
    EXPECT_TRUE (device.holdsBlock (replaced));
}

} // namespace qb7::test
