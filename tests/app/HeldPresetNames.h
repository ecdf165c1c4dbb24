#pragma once

#include "device/ops/jobs/DeviceParams.h"
#include "device/protocol/EffectIds.h"
#include "device/protocol/ParamMessage.h"
#include "simulator/SimulatedUnit.h"

#include <atomic>

namespace qb7::test
{

/** While it lives, and until released, the unit leaves the queries of the preset names unanswered: on a slow unit the
    104 names take seconds, and a test looks at what the editor shows before they have come. Release it to let the
    editor's asking again find the names. The unit must outlive it.
*/
class HeldPresetNames
{
public:
    explicit HeldPresetNames (sim::SimulatedUnit& unitToHold) : unit (unitToHold)
    {
        unit.setInterceptor (
            [this] (const sim::ReceivedMessage& message) -> std::optional<int>
            {
                if (held && message.effect == EffectId::patchControl && message.parameter == PresetParam::name
                    && message.action == (int) ParamAction::queryIndexedName)
                    return sim::SimulatedUnit::noAnswer;

                return std::nullopt;
            });
    }

    ~HeldPresetNames() { unit.setInterceptor (nullptr); }

    void release() { held = false; }

private:
    sim::SimulatedUnit& unit;

    /** Read on the unit's side of the line. */
    std::atomic<bool> held { true };

    JUCE_DECLARE_NON_COPYABLE (HeldPresetNames)
};

} // namespace qb7::test
