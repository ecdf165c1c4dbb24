#pragma once

#include "base/Juce.h"

#include <cstdint>

namespace qb7
{

/** The model byte that each of the maker's devices carries in its frames. */
namespace ModelByte
{
    constexpr uint8_t vornOne = 0x00, vornOnePlus = 0x01, rcx303Classic = 0x02, vornTwo = 0x03, rcx303RevC = 0x04,
                      tk2 = 0x05, vornTwoMax = 0x06, vornTwoMaxPlus = 0x07, zl5 = 0x08, tk2RevB = 0x0A,
                      vornThree = 0x10, pw1 = 0x11, pw7 = 0x12, qn6 = 0x14, qb7 = 0x15;

    /** Written into the probe, which every model answers. */
    constexpr uint8_t broadcast = 0x7F;

    /** Wildcards for scanning a blob: frames of any of the maker's models, and any SysEx message at all. */
    constexpr uint8_t anyModel = 0xFE, anySysEx = 0xFF;
} // namespace ModelByte

/** The models from the Vorn Three on, which share one set of dump layouts. */
constexpr bool isCurrentModel (uint8_t model) { return model >= ModelByte::vornThree; }

/** The QN6 and the QB7: the only models that understand this editor's parameter actions and fixed ids. */
constexpr bool isQB7Family (uint8_t model) { return model == ModelByte::qn6 || model == ModelByte::qb7; }

/** The older models with more than 128 user cabinets, which send a cabinet number high group first. */
constexpr bool sendsCabNumberHighFirst (uint8_t model)
{
    return model >= ModelByte::vornTwoMax && model <= ModelByte::zl5;
}

/** The model's display name, or an empty text for an unknown model. */
juce::String getDeviceModelName (int model);

/** Whether presets of one model can be used on the other. */
bool areModelsCompatible (uint8_t a, uint8_t b);

/** As above; crossModel tells whether they are compatible but different, so that a translation is needed. */
bool areModelsCompatible (uint8_t a, uint8_t b, bool& crossModel);

} // namespace qb7
