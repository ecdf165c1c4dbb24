#pragma once

#include "base/Bytes.h"

namespace qb7
{

/** Whether a device of the given model takes presets of the model that this message is from. */
bool isMessageFromCompatibleModel (ByteSpan message, uint8_t connectedModel);

/** Rewrites the location in a preset dump's header. False, and nothing changes, unless the data starts with one. */
[[nodiscard]] bool retargetDumpMessage (uint16_t locationHigh, uint16_t locationLow, Bytes& dump);

/** The frames of the first preset in the data, without any others; nothing unless that preset is whole. */
[[nodiscard]] std::optional<Bytes> extractPresetDump (ByteSpan data);

} // namespace qb7
