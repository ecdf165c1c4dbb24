#pragma once

#include <cstdint>

namespace qb7
{

/** Parameters of the preset's own block, EffectId::patchControl. Each "first" has one id per slot, scene or channel. */
namespace PresetParam
{
inline constexpr uint16_t status = 0, name = 11, scene = 13, firstSlot = 15, firstRouting = 19, firstAmpColour = 113;

/** Three groups of values, each with four per scene. */
inline constexpr uint16_t firstSceneValue = 64, numSceneValueGroups = 3, sceneValuesPerGroup = 4;
} // namespace PresetParam

namespace DeviceParam
{
/** Of the first output: one level per scene. */
inline constexpr uint16_t firstSceneLevel = 24;

/** Of the global block: must be 0 for the current preset to be loaded afresh. */
inline constexpr uint16_t ignoreRedundantPresetChange = 60;

/** Of an amp: set before its values are replaced. */
inline constexpr uint16_t ampPasteNotice = 151;

/** Of the cabinet: asked for a slot's name. */
inline constexpr uint16_t cabName = 12;
} // namespace DeviceParam

} // namespace qb7
