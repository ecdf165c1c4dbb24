/*
 * Feeds short runs of operation statuses to a fresh watch, checks whether it takes an operation to
 * be still running, and checks that a reset ends that in every case.
 */
#include "mainwindow/OperationWatch.h"

#include <gtest/gtest.h>

namespace qb7::test
{

TEST (OperationWatch, RestsFromAWatchedStartUntilItsEndOrAFailure)
{
    using enum OperationStatus;
    // The span adds block moves to what is watched. savePresetStarted is not in it and is expected
    // to count all the same, while changePresetStarted alone is expected not to.
    constexpr OperationSpan own[] { { blockMoveStarted, blockMoveEnded } };

    const struct
    {
        std::vector<OperationStatus> statuses;
        bool running;
    } cases[] {
        { { savePresetStarted }, true },
        { { savePresetStarted, savePresetEnded }, false },
        { { blockMoveStarted }, true },
        { { blockMoveStarted, blockMoveEnded }, false },
        { { changePresetStarted }, false },
        { { savePresetStarted, changePresetStarted }, true },
        { { savePresetStarted, failed }, false },
        { { blockMoveStarted, failed, changeSceneStarted }, true },
    };

    for (const auto& [statuses, running] : cases)
    {
        OperationWatch watch { own };

        for (const auto status : statuses)
            watch.statusChanged (status);

        EXPECT_EQ (watch.isRunning(), running) << "after " << statuses.size() << " statuses, the last "
                                               << (int) statuses.back();
        watch.reset();
        EXPECT_FALSE (watch.isRunning());
    }
}

} // namespace qb7::test
