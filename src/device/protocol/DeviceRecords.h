#pragma once

#include "base/Bytes.h"

namespace qb7
{

inline constexpr int numPresetScenes = 4;
inline constexpr int numBlockSlots = 4;

/** What the device says about the preset that it is playing. Names come without their padding. */
struct PresetStatusBlock
{
    int presetNumber = 0;
    bool edited = false; ///< The preset has unsaved changes.
    int scene = 0;
    float cpuPercent = 0.0f; ///< Negative on overload.
    juce::String presetName;
    std::array<juce::String, numPresetScenes> sceneNames;
    std::array<uint16_t, numBlockSlots> slots {}; ///< Effect ids; 0 for an empty slot.

    /** The first slot that holds this effect id. */
    std::optional<size_t> findSlot (uint16_t effectId) const;

    /** Leaves out the CPU load, which never stands still. */
    bool isSameStateAs (const PresetStatusBlock&) const;

    bool operator== (const PresetStatusBlock&) const = default;
};

/** What the device says about one block. */
struct BlockStateRecord
{
    uint16_t effectId = 0;
    int numParameters = 0;
    juce::String name;
    juce::String label; ///< The name in at most eight characters.
    int type = 0;
    int instance = 0;
    int channel = 0;
    int numChannels = 0;

    bool operator== (const BlockStateRecord&) const = default;
};

/*  Both take the data of the parameter reply, and give nothing when it has the wrong size. */
std::optional<PresetStatusBlock> parsePresetStatus (ByteSpan data);
std::optional<BlockStateRecord> parseBlockState (ByteSpan data);

} // namespace qb7
