#pragma once

#include "device/link/GestureWatcher.h"
#include "support/Gestures.h"
#include "support/TestSupport.h"
#include "widgets/dials/KVSRotaryKnob.h"

#include <functional>
#include <gtest/gtest.h>

namespace qb7::test
{

/** Drags the knob twice, its edit answered and then lost, and checks that it shows that it waits only while its edit
    is late to be answered, and then what the unit holds. The rig settles, ticks and runs the simulated unit; the line
    is idle once nothing the knob's panel asked is still to be sent.
*/
template <typename Rig>
void expectAKnobLetGoOfWhileItsEditIsLateToWait (Rig& rig, KVSRotaryKnob& knob, const std::function<bool()>& lineIsIdle,
                                                 const std::function<float()>& heldByTheUnit)
{
    for (const auto lost : { false, true })
    {
        SCOPED_TRACE (lost ? "answer lost" : "answered");
        rig.settle();
        rig.unit.setLineNoise ({ .dropped = lost ? 1.0 : 0.0 });
        drag (knob, centreOf (knob), centreOf (knob).translated (0, lost ? -20 : 20));
        pumpMessages();
        const auto moved = knob.getProportion();

        if (! lost)
            ASSERT_TRUE (rig.tickUntil (lineIsIdle));

        // Answered at once, nothing waits; else the mark comes once the answer is late, and the knob stays put.
        rig.tick();
        EXPECT_FALSE (knob.isWaiting());
        rig.clock.advance (GestureWatcher::lateAnswerMs);
        rig.tick();
        EXPECT_EQ (knob.getWaiting(), lost ? KVSEffectParam::Waiting::forAnswer : KVSEffectParam::Waiting::no);
        EXPECT_NEAR (knob.getProportion(), moved, 0.001f);

        // The text from before the drag is no value the unit holds now: none is shown until it answers.
        EXPECT_EQ (knob.getValueReadout()->getText().isEmpty(), lost);

        rig.unit.setLineNoise ({});
        ASSERT_TRUE (rig.runUntil ([&] { return lineIsIdle() && ! knob.isWaiting(); }));
        EXPECT_NEAR (knob.getProportion(), heldByTheUnit(), 0.001f);
    }
}

} // namespace qb7::test
