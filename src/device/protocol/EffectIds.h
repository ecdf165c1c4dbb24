#pragma once

#include "base/Juce.h"

#include <cstdint>
#include <optional>
#include <span>

/*  The device's numbering. An effect id names one block instance ("Amp 1"), a block type what kind of block it is, and
    a parameter id one parameter of a block. Everything here reads constant tables and may be called on any thread.
*/
namespace qb7
{

/** The first id of each run of block instances; further instances follow it (Drive 2 is drive1 + 1). */
namespace EffectId
{
inline constexpr uint16_t none = 0, global = 1, controllers = 2, modifier1 = 3, lastModifier = 34, tuner = 35,
                          irCapture = 36, input1 = 37, inputUsb = 41, output1 = 42, compressor1 = 46, graphicEq1 = 50,
                          parametricEq1 = 54, amp1 = 58, cab1 = 62, reverb1 = 66, delay1 = 70, multitapDelay1 = 74,
                          chorus1 = 78, flanger1 = 82, rotary1 = 86, phaser1 = 90, wah1 = 94, formant1 = 98,
                          volumePan1 = 102, tremolo1 = 106, pitch1 = 110, filter1 = 114, drive1 = 118, enhancer1 = 122,
                          mixer1 = 126, synth1 = 130, vocoder1 = 134, manytapDelay1 = 138, crossover1 = 142,
                          gate1 = 146, ringModulator1 = 150, multibandCompressor1 = 154, tenTapDelay1 = 158,
                          resonator1 = 162, looper1 = 166, quorrel1 = 170, realtimeAnalyzer1 = 174, weaveDelay1 = 178,
                          feedbackSend1 = 182, feedbackReturn1 = 186, midiBlock = 190, multiplexer1 = 191,
                          irPlayer1 = 195, footController = 199, presetLt = 200, performance = 201,
                          dynamicDistortion1 = 202, patchControl = 206, effectControl = 207, fourCableMethod = 208,
                          firstShunt = 210, lastShunt = 273;

/** The shunts of the sibling family whose presets can be translated. */
inline constexpr uint16_t firstSourceShunt = 1024, lastSourceShunt = 1087;
} // namespace EffectId

namespace BlockType
{
inline constexpr int none = 0, global = 1, controllers = 2, modifier = 3, tuner = 4, irCapture = 5, shunt = 6,
                     compressor = 7, graphicEq = 8, parametricEq = 9, amp = 10, cab = 11, reverb = 12, delay = 13,
                     multitapDelay = 14, weaveDelay = 15, chorus = 16, flanger = 17, rotary = 18, phaser = 19, wah = 20,
                     formant = 21, tremolo = 22, pitch = 23, filter = 24, drive = 25, enhancer = 26, effectsLoop = 27,
                     mixer = 28, feedbackSend = 29, feedbackReturn = 30, synth = 31, vocoder = 32, manytapDelay = 33,
                     crossover = 34, gate = 35, ringModulator = 36, multibandCompressor = 37, tenTapDelay = 38,
                     resonator = 39, volumePan = 40, input1 = 41, input2 = 42, input3 = 43, input4 = 44, inputUsb = 45,
                     output1 = 46, output2 = 47, output3 = 48, output4 = 49, looper = 50, quorrel = 51,
                     realtimeAnalyzer = 52, midiBlock = 53, multiplexer = 54, irPlayer = 55, footController = 56,
                     presetLt = 57, performance = 58, dynamicDistortion = 59, patchControl = 60, effectControl = 61,
                     fourCableMethod = 62;

inline constexpr int count = 63;
} // namespace BlockType

/** The parameter ids that many parts of the editor use. For any other, see paramId() in ParameterNames.h. */
namespace ParamId
{
inline constexpr uint16_t none = 0xffff;

// Every block has these.
inline constexpr uint16_t level = 0, mix = 1, pan = 2, bypass = 3, bypassMode = 4, globalMix = 5, sceneIgnore = 6,
                          killDry = 7, outBoost = 8;

// Not settings, but questions that every block answers. There are four graphs, with consecutive ids.
inline constexpr uint16_t channel = 2002, definition = 2012, blockState = 2013, graphData1 = 2014, graphStamp1 = 2018,
                          objectStamp = 2022, blockLevels = 2025, valueText = 2027, channelNames = 2028;

inline constexpr uint16_t globalPresetNumberOffset = 62, globalRereadDefinitions = 154;
inline constexpr uint16_t controllersTempo = 28, firstSequencerStep = 34, lastSequencerStep = 65;
inline constexpr uint16_t modifierSource = 10, modifierTargetEffect = 18, modifierTargetParam = 19,
                          modifierChannel = 27;
inline constexpr uint16_t ampType = 10, delayModel = 10, delayType = 11;
inline constexpr uint16_t cabBank1 = 10, cabBank2 = 11, cabType1 = 12, cabType2 = 13, cabMode = 24;

/** The keys of the two device-wide name lists, kept under EffectId::global and EffectId::cab1. */
inline constexpr uint16_t presetNameList = 0xffff, cabNameList = 0xfff0;
} // namespace ParamId

inline constexpr int numBlockChannels = 4;
inline constexpr int numPresetLocations = 104;

//==============================================================================
/** One row of the block-type table. */
struct BlockTypeInfo
{
    int type;
    const char* name;       ///< As shown to the user; empty for BlockType::effectsLoop.
    const char* layoutName; ///< As the page layouts call it; empty when they cannot name it.
    int maxInstances;       ///< How many one preset can hold; 0 for a type that only sibling models have.
    int numChannels;
    int numParameters;      ///< The device defines the parameter ids from 0 to this number less one.
    int selectorParamId;    ///< The parameter that chooses the block's model, or -1.
};

/** All block types, indexed by type. */
std::span<const BlockTypeInfo> getBlockTypes();

/** The row of a block type; that of BlockType::none for a number that is no type. */
const BlockTypeInfo& getBlockTypeInfo (int blockType);

/** Empty for a type without a name. */
juce::String getBlockTypeName (int blockType);

/** True for the types whose short names carry no instance digit. */
bool isSingleInstanceType (int blockType);

//==============================================================================
/** One row of the effect-id table. */
struct EffectIdInfo
{
    uint16_t id;
    int type;
    juce::String name;       ///< "Drive 2"
    juce::String layoutName; ///< "ID_FUZZ2"
};

/** Every effect id that has a row (of the shunts, only the first), in the device's order. */
std::span<const EffectIdInfo> getEffectIds();

constexpr bool isShuntId (int effectId) { return effectId >= EffectId::firstShunt && effectId <= EffectId::lastShunt; }

constexpr bool isModifierId (int effectId)
{
    return effectId >= EffectId::modifier1 && effectId <= EffectId::lastModifier;
}

/** BlockType::shunt for every id from the first shunt upwards; BlockType::none for an id without a row. */
int effectIdToType (int effectId);

/** The first effect id of a type, which stands for the type when the device is asked for its definitions. */
std::optional<uint16_t> getFirstEffectIdOfType (int blockType);

/** "Amp 1", or "Amp" as the short name of a single-instance type. Empty for an unknown id. */
juce::String effectIdToName (int effectId, bool shortName = false);

bool isEffectIdValidForModel (int effectId, int modelByte);
bool isEffectIdSelectable (int effectId, int modelByte);

/** The same look-ups in the numbering of the sibling family. */
juce::String sourceEffectIdToName (int effectId);
int sourceEffectIdToType (int effectId);

//==============================================================================
/** "A1" to "Z4"; empty for a number that is no location. */
juce::String formatPresetLocation (int presetNumber);

/** The preset number of a text such as "c3". */
std::optional<int> parsePresetLocation (const juce::String& text);

/** Appends the names of the first `count` locations, each between the prefix and the suffix. */
void addPresetLocationNames (int count, const juce::String& prefix, const juce::String& suffix,
                             juce::StringArray& names);

/** The unit ("dB", "ms"...) that a value text contains, or an empty text. */
juce::String findUnitSuffix (const juce::String& valueText);

} // namespace qb7
