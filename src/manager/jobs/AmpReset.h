#pragma once

#include "device/ops/jobs/DeviceSession.h"
#include "device/protocol/DeviceReplies.h"

namespace qb7
{

class EffectLayoutManager;

/** Resets every channel of the loaded preset's amp, keeping the values of the controls on its first page.
    After a failure the edit buffer may be half done, and must not be stored.
*/
[[nodiscard]] bool resetAmpChannels (DeviceSession&, const EffectLayoutManager&, const FirmwareVersionInfo&,
                                     const std::function<void (int channel)>& onChannel);

} // namespace qb7
