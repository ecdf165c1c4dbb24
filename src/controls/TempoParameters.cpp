/*
 * Decides from a fixed table whether a parameter sets a tempo division. An id means something only
 * together with its block type: 15 is listed for the tremolo but not for the rotary.
 */
#include "controls/TempoParameters.h"

#include "device/protocol/EffectIds.h"

namespace qb7
{

bool isTempoParameter (int blockType, int paramId)
{
    // Captures the parameter id, so that each case below needs to name only its list.
    const auto isOneOf = [paramId] (std::initializer_list<int> ids)
    { return std::find (ids.begin(), ids.end(), paramId) != ids.end(); };

    // clang-format off
    switch (blockType)
    {
        // For example, a delay with id 33 gives true, while a chorus with the same id gives false.
        case BlockType::controllers:   return isOneOf ({ 15, 31, 83 });
        case BlockType::reverb:        return isOneOf ({ 64 });
        case BlockType::delay:         return isOneOf ({ 19, 33, 54, 55, 59 });
        case BlockType::multitapDelay: return isOneOf ({ 15, 16, 17, 18, 37, 38, 73 });
        case BlockType::weaveDelay:    return isOneOf ({ 36, 37, 38, 39, 40, 41, 42, 43, 79 });
        case BlockType::chorus:        return isOneOf ({ 13, 31 });
        case BlockType::flanger:       return isOneOf ({ 12 });
        case BlockType::rotary:        return isOneOf ({ 14 });
        case BlockType::phaser:        return isOneOf ({ 14 });
        case BlockType::tremolo:       return isOneOf ({ 15 });
        case BlockType::pitch:         return isOneOf ({ 53, 54, 55, 56, 57, 58, 109 });
        case BlockType::filter:        return isOneOf ({ 40 });
        case BlockType::tenTapDelay:   return isOneOf ({ 14, 19, 47, 48 });
        // Block types without a list have no tempo parameters here.
        default:                       return false;
    }
    // clang-format on
}

} // namespace qb7
