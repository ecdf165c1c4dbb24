/*
 * Checks that after the first write of a three-way ring, C A B sorted into A B C, two writes are
 * still planned and the last of them is marked mustFollow.
 */
#include "ManagerRig.h"

namespace qb7::test
{

TEST (ManageSlotList, ASaveThatResumesABrokenRingCannotBeStoppedHalfway)
{
    const std::vector<ManageSlot> stored { { .name = "C" }, { .name = "A" }, { .name = "B" } };
    ManageSlotList slots;
    slots.reset (ManageTab::presets, stored);

    for (int i = 0; i < 3; ++i)
        slots.setDataFromDevice (i, { (uint8_t) i }, {});

    slots.sortByName (0, 3);
    slots.markWritten (slots.planWrites().front().index);
    slots.updateStored (stored);

    const auto rest = slots.planWrites();
    ASSERT_EQ (rest.size(), 2u);
    EXPECT_TRUE (rest.back().mustFollow);
}

} // namespace qb7::test
