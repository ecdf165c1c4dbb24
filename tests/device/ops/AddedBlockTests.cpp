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
    device.setPollingSuspended (true);
    panel.setPresetValue (slot, EffectId::drive1);
    ASSERT_TRUE (tickUntil ([this] { return panel.getNumQueuedRequests() == 0; }));
    ASSERT_EQ (unit.getStatus().slots[(size_t) slot], EffectId::drive1);

    const auto read = panel.queueRequest (panel.codec.buildRequest (EffectId::drive1, ParamId::level, ParamAction::query));
    ASSERT_TRUE (tickUntil ([&] { return read->isFinished(); }));
    EXPECT_EQ (read->getStatus(), SysExTransaction::Status::complete);
}

} // namespace qb7::test
