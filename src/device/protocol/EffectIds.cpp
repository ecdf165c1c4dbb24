/*
 * Answers questions about block types and effect ids from constant tables, and converts preset
 * numbers to and from names such as B3. Block types are looked up by position in blockTypes.
 * Effect ids are written down as runs, which EffectIdTable expands on first use into one row per
 * id with an index for direct lookup; the functions that give an id's type or name go through that
 * index. The functions for source ids use the same table but put their own rules for shunts, patch
 * control and a few names in front of it.
 */
#include "device/protocol/EffectIds.h"

#include "device/protocol/DeviceModels.h"

#include <algorithm>
#include <array>
#include <vector>

namespace qb7
{
namespace
{

// clang-format off
constexpr BlockTypeInfo blockTypes[BlockType::count] = {
    // type, name, name in the layouts, instances, channels, parameters, selector
    { BlockType::none,                "NULL",                 "",                   1, 1,   0,  -1 },
    { BlockType::global,              "Global",               "Global",             1, 1, 173,  -1 },
    { BlockType::controllers,         "Controllers",          "Controllers",        1, 4,  99,  -1 },
    { BlockType::modifier,            "Modifier",             "Modifier",          16, 1,  35,  10 },
    { BlockType::tuner,               "Tuner",                "Tuner",              1, 1,   7,  -1 },
    { BlockType::irCapture,           "IR Capture",           "IRCapture",          1, 1,  13,  -1 },
    { BlockType::shunt,               "Shunt",                "Shunt",             64, 0,   0,  -1 },
    { BlockType::compressor,          "Compressor",           "Compressor",         1, 4,  42,  19 },
    { BlockType::graphicEq,           "Graphic EQ",           "GraphicEQ",          1, 4,  23,  20 },
    { BlockType::parametricEq,        "Parametric EQ",        "ParametricEQ",       1, 4,  37,  -1 },
    { BlockType::amp,                 "Amp",                  "Amp",                1, 4, 152,  10 },
    { BlockType::cab,                 "Cabinet",              "Cab",                1, 4,  78,  24 },
    { BlockType::reverb,              "Reverb",               "Reverb",             1, 4,  73,  10 },
    { BlockType::delay,               "Delay",                "Delay",              1, 4,  90,  10 },
    { BlockType::multitapDelay,       "Multitap Delay",       "MultiDelay",         0, 4, 123, 118 },
    { BlockType::weaveDelay,          "Weave Delay",          "WeaveDelay",         0, 4,  98,  94 },
    { BlockType::chorus,              "Chorus",               "Chorus",             1, 4,  35,  10 },
    { BlockType::flanger,             "Flanger",              "Flanger",            1, 4,  36,  10 },
    { BlockType::rotary,              "Rotary",               "Rotary",             1, 4,  24,  -1 },
    { BlockType::phaser,              "Phaser",               "Phaser",             1, 4,  38,  10 },
    { BlockType::wah,                 "Wahwah",               "Wah",                1, 4,  30,  10 },
    { BlockType::formant,             "Formant",              "Formant",            0, 4,  15,  -1 },
    { BlockType::tremolo,             "Tremolo / Panner",     "Tremolo",            1, 4,  25,  10 },
    { BlockType::pitch,               "Pitch Shifter",        "Pitch",              0, 4, 140,  10 },
    { BlockType::filter,              "Filter",               "Filter",             1, 4,  41,  10 },
    { BlockType::drive,               "Drive",                "Drive",              2, 4,  50,  10 },
    { BlockType::enhancer,            "Enhancer",             "Enhancer",           1, 4,  18,  14 },
    { BlockType::effectsLoop,         "",                     "EffectsLoop",        0, 0,   0,  -1 },
    { BlockType::mixer,               "Mixer",                "Mixer",              0, 4,  27,  -1 },
    { BlockType::feedbackSend,        "Feedback Send",        "FeedbackSend",       0, 1,  12,  -1 },
    { BlockType::feedbackReturn,      "Feedback Return",      "FeedbackReturn",     0, 1,  16,  -1 },
    { BlockType::synth,               "Synth",                "Synth",              0, 4,  45,  -1 },
    { BlockType::vocoder,             "Vocoder",              "Vocoder",            0, 1,  77,  -1 },
    { BlockType::manytapDelay,        "Manytap Delay",        "ManyTap",            0, 2,  37,  32 },
    { BlockType::crossover,           "Crossover",            "Crossover",          0, 2,  25,  -1 },
    { BlockType::gate,                "Gate / Expander",      "GateExpander",       1, 4,  23,  19 },
    { BlockType::ringModulator,       "Ring Modulator",       "RingMod",            0, 2,  16,  14 },
    { BlockType::multibandCompressor, "Multiband Compressor", "MultibandComp",      0, 4,  41,  -1 },
    { BlockType::tenTapDelay,         "Ten-Tap Delay",        "TenTapDelay",        0, 4,  58,  10 },
    { BlockType::resonator,           "Resonator",            "Resonator",          0, 2,  44,  10 },
    { BlockType::volumePan,           "Volume / Pan",         "VolPan",             1, 4,  21,  15 },
    { BlockType::input1,              "Input 1",              "Input1/Instr",       1, 4,  18,  -1 },
    { BlockType::input2,              "Input 2",              "Input",              1, 4,  18,  -1 },
    { BlockType::input3,              "Input 3",              "Input",              1, 4,  18,  -1 },
    { BlockType::input4,              "Input 4",              "Input",              1, 4,  18,  -1 },
    { BlockType::inputUsb,            "Input USB",            "Input",              1, 4,  18,  -1 },
    { BlockType::output1,             "Output 1",             "Output",             1, 4,  38,  -1 },
    { BlockType::output2,             "Output 2",             "Output",             1, 4,  38,  -1 },
    { BlockType::output3,             "Output 3",             "Output",             1, 4,  38,  -1 },
    { BlockType::output4,             "Output 4",             "Output",             1, 4,  38,  -1 },
    { BlockType::looper,              "Looper",               "Looper",             0, 1,  34,  -1 },
    { BlockType::quorrel,             "Quor Rel",             "EQMatch",            0, 1,  32,  -1 },
    { BlockType::realtimeAnalyzer,    "Realtime Analyzer",    "RTA",                0, 1,  16,  -1 },
    { BlockType::midiBlock,           "Scene MIDI",           "MidiBlock",          0, 1, 139,  -1 },
    { BlockType::multiplexer,         "Multiplexer",          "Multiplexer",        0, 6,  17,  -1 },
    { BlockType::irPlayer,            "IR Player",            "IRPlayer",           0, 4,  30,  -1 },
    { BlockType::footController,      "Foot Controller",      "FootController",     1, 1,   0,  -1 },
    { BlockType::presetLt,            "Preset LT",            "PresetLT",           1, 1,   0,  -1 },
    { BlockType::performance,         "Performance",          "Performance",        1, 1, 360,  -1 },
    { BlockType::dynamicDistortion,   "Dynamic Distortion",   "DynamicDistortion",  0, 4,  24,  23 },
    { BlockType::patchControl,        "Patch",                "PatchCtrl",          1, 1, 117,  -1 },
    { BlockType::effectControl,       "Effect Ctrl",          "",                   1, 1,   0,  -1 },
    { BlockType::fourCableMethod,     "4CM",                  "",                   1, 1,   0,  -1 },
};

/** Consecutive effect ids of one type. In a run of several, each name gets the instance's number. */
struct EffectIdRun
{
    // The ids go from firstId to firstId + count - 1. Both names are stems, to which makeRow adds
    // a number when count is above 1.
    int firstId, count, type;
    const char* name;
    const char* layoutName;
};

// Runs must not overlap, or the later row takes the earlier one's place in the index, and no id
// may lie above firstShunt, which is the index's last slot. One shunt row stands for the shunts in
// general. A block type may lack a run, as effectsLoop does.
constexpr EffectIdRun effectIdRuns[] = {
    { EffectId::none,                  1, BlockType::none,                "NULL",               "ID_NULL" },
    { EffectId::global,                1, BlockType::global,              "Global",             "ID_GLOBAL" },
    { EffectId::controllers,           1, BlockType::controllers,         "Control",            "ID_CONTROL" },
    { EffectId::modifier1,            32, BlockType::modifier,            "Modifier",           "ID_MODIFIER" },
    { EffectId::tuner,                 1, BlockType::tuner,               "Tuner",              "ID_TUNER" },
    { EffectId::irCapture,             1, BlockType::irCapture,           "IR Capture",         "ID_IRCAPTURE" },
    { EffectId::input1,                1, BlockType::input1,              "Input 1",            "ID_INPUT1" },
    { EffectId::input1 + 1,            1, BlockType::input2,              "Input 2",            "ID_INPUT2" },
    { EffectId::input1 + 2,            1, BlockType::input3,              "Input 3",            "ID_INPUT3" },
    { EffectId::input1 + 3,            1, BlockType::input4,              "Input 4",            "ID_INPUT4" },
    { EffectId::inputUsb,              1, BlockType::inputUsb,            "Input USB",          "ID_INPUT5" },
    { EffectId::output1,               1, BlockType::output1,             "Output 1",           "ID_OUTPUT1" },
    { EffectId::output1 + 1,           1, BlockType::output2,             "Output 2",           "ID_OUTPUT2" },
    { EffectId::output1 + 2,           1, BlockType::output3,             "Output 3",           "ID_OUTPUT3" },
    { EffectId::output1 + 3,           1, BlockType::output4,             "Output 4",           "ID_OUTPUT4" },
    { EffectId::compressor1,           4, BlockType::compressor,          "Compressor",         "ID_COMP" },
    { EffectId::graphicEq1,            4, BlockType::graphicEq,           "Graphic EQ",         "ID_GRAPHEQ" },
    { EffectId::parametricEq1,         4, BlockType::parametricEq,        "Parametric EQ",      "ID_PARAEQ" },
    { EffectId::amp1,                  4, BlockType::amp,                 "Amp",                "ID_DISTORT" },
    { EffectId::cab1,                  4, BlockType::cab,                 "Cab",                "ID_CAB" },
    { EffectId::reverb1,               4, BlockType::reverb,              "Reverb",             "ID_REVERB" },
    { EffectId::delay1,                4, BlockType::delay,               "Delay",              "ID_DELAY" },
    { EffectId::multitapDelay1,        4, BlockType::multitapDelay,       "Multitap Delay",     "ID_MULTITAP" },
    { EffectId::chorus1,               4, BlockType::chorus,              "Chorus",             "ID_CHORUS" },
    { EffectId::flanger1,              4, BlockType::flanger,             "Flanger",            "ID_FLANGER" },
    { EffectId::rotary1,               4, BlockType::rotary,              "Rotary",             "ID_ROTARY" },
    { EffectId::phaser1,               4, BlockType::phaser,              "Phaser",             "ID_PHASER" },
    { EffectId::wah1,                  4, BlockType::wah,                 "Wahwah",             "ID_WAH" },
    { EffectId::formant1,              4, BlockType::formant,             "Formant",            "ID_FORMANT" },
    { EffectId::volumePan1,            4, BlockType::volumePan,           "Volume/Pan",         "ID_VOLUME" },
    { EffectId::tremolo1,              4, BlockType::tremolo,             "Tremolo/Panner",     "ID_TREMOLO" },
    { EffectId::pitch1,                4, BlockType::pitch,               "Pitch",              "ID_PITCH" },
    { EffectId::filter1,               4, BlockType::filter,              "Filter",             "ID_FILTER" },
    { EffectId::drive1,                4, BlockType::drive,               "Drive",              "ID_FUZZ" },
    { EffectId::enhancer1,             4, BlockType::enhancer,            "Enhancer",           "ID_ENHANCER" },
    { EffectId::mixer1,                4, BlockType::mixer,               "Mixer",              "ID_MIXER" },
    { EffectId::synth1,                4, BlockType::synth,               "Synth",              "ID_SYNTH" },
    { EffectId::vocoder1,              4, BlockType::vocoder,             "Vocoder",            "ID_VOCODER" },
    { EffectId::manytapDelay1,         4, BlockType::manytapDelay,        "Manytap Delay",      "ID_MANYTAP" },
    { EffectId::crossover1,            4, BlockType::crossover,           "Crossover",          "ID_CROSSOVER" },
    { EffectId::gate1,                 4, BlockType::gate,                "Gate/Expander",      "ID_GATE" },
    { EffectId::ringModulator1,        4, BlockType::ringModulator,       "Ring Modulator",     "ID_RINGMOD" },
    { EffectId::multibandCompressor1,  4, BlockType::multibandCompressor, "Multiband Comp.",    "ID_MULTICOMP" },
    { EffectId::tenTapDelay1,          4, BlockType::tenTapDelay,         "Ten-Tap Delay",      "ID_TENTAP" },
    { EffectId::resonator1,            4, BlockType::resonator,           "Resonator",          "ID_RESONATOR" },
    { EffectId::looper1,               4, BlockType::looper,              "Looper",             "ID_LOOPER" },
    { EffectId::quorrel1,              4, BlockType::quorrel,             "Quorrel",            "ID_QUORREL" },
    { EffectId::realtimeAnalyzer1,     4, BlockType::realtimeAnalyzer,    "Realtime Analyzer",  "ID_RTA" },
    { EffectId::weaveDelay1,           4, BlockType::weaveDelay,          "Weave Delay",        "ID_WEAVE" },
    { EffectId::feedbackSend1,         4, BlockType::feedbackSend,        "Feedback Send",      "ID_FBSEND" },
    { EffectId::feedbackReturn1,       4, BlockType::feedbackReturn,      "Feedback Return",    "ID_FBRETURN" },
    { EffectId::midiBlock,             1, BlockType::midiBlock,           "MIDI Block",         "ID_MIDIBLOCK" },
    { EffectId::multiplexer1,          4, BlockType::multiplexer,         "Multiplexer",        "ID_MULTIPLEXER" },
    { EffectId::irPlayer1,             4, BlockType::irPlayer,            "IR Player",          "ID_IRPLAYER" },
    { EffectId::footController,        1, BlockType::footController,      "Foot Controller",    "ID_FOOTCONTROLLER" },
    { EffectId::presetLt,              1, BlockType::presetLt,            "Preset LT",          "ID_PRESET_LT" },
    { EffectId::performance,           1, BlockType::performance,         "Performance",        "ID_PERFORM" },
    { EffectId::dynamicDistortion1,    4, BlockType::dynamicDistortion,   "Dynamic Distortion", "ID_DYNDIST" },
    { EffectId::patchControl,          1, BlockType::patchControl,        "Patch Control",      "ID_PATCHCTRL" },
    { EffectId::effectControl,         1, BlockType::effectControl,       "Ctrl",               "ID_CTRL" },
    { EffectId::firstShunt,            1, BlockType::shunt,               "Shunt",              "ID_SHUNT" },
    { EffectId::fourCableMethod,       1, BlockType::fourCableMethod,     "4CM",                "ID_4CM" },
};

// These are the types with 1 in the instances column of blockTypes, but nothing ties the two
// together, so a change to one calls for a change to the other. The number of ids plays no part:
// compressor has four ids and is listed, while drive, with 2 instances, is not.
constexpr int singleInstanceTypes[] = {
    BlockType::none, BlockType::global, BlockType::controllers, BlockType::tuner, BlockType::irCapture,
    BlockType::compressor, BlockType::graphicEq, BlockType::parametricEq, BlockType::amp, BlockType::cab,
    BlockType::reverb, BlockType::delay, BlockType::chorus, BlockType::flanger, BlockType::rotary,
    BlockType::phaser, BlockType::wah, BlockType::tremolo, BlockType::filter, BlockType::enhancer, BlockType::gate,
    BlockType::volumePan, BlockType::input1, BlockType::input2, BlockType::input3, BlockType::input4,
    BlockType::inputUsb, BlockType::output1, BlockType::output2, BlockType::output3, BlockType::output4,
    BlockType::footController, BlockType::presetLt, BlockType::performance, BlockType::patchControl,
    BlockType::effectControl, BlockType::fourCableMethod
};
// clang-format on

constexpr int presetsPerBank = 4;
// The length that isWithinRuns assumes for the last run of a range. It does not set the counts in
// effectIdRuns, which are written out there.
constexpr int instancesPerRun = 4;

// Holds the expanded rows and an index of pointers into them. A copy's index would still point
// into the rows of the original, so the one instance is handed out by reference.
struct EffectIdTable
{
    EffectIdTable()
    {
        for (const auto& run : effectIdRuns)
            for (int instance = 0; instance < run.count; ++instance)
                rows.push_back (makeRow (run, instance));

        // This has to wait until rows is complete: a push_back may move the rows to new memory and
        // leave earlier pointers dangling.
        for (const auto& row : rows)
            rowsById[row.id] = &row;
    }

    // Numbers start at 1 while instance starts at 0. The third compressor has the id compressor1 +
    // 2, the name "Compressor 3" and the layout name "ID_COMP3"; a run of one, such as the tuner,
    // keeps its names as they stand.
    static EffectIdInfo makeRow (const EffectIdRun& run, int instance)
    {
        EffectIdInfo row { (uint16_t) (run.firstId + instance), run.type, run.name, run.layoutName };

        if (run.count > 1)
        {
            row.layoutName << instance + 1;

            // The first cabinet is plain "Cab", followed by "Cab 2" to "Cab 4". Its layout name
            // has its number already, so that one is "ID_CAB1".
            if (row.id != EffectId::cab1)
                row.name << ' ' << instance + 1;
        }

        return row;
    }

    // Gives null for an id outside the index and for one that no run covers, so callers must test
    // the result. The range check comes first because the index itself is not checked on access.
    const EffectIdInfo* find (int effectId) const
    {
        return juce::isPositiveAndBelow (effectId, (int) rowsById.size()) ? rowsById[(size_t) effectId] : nullptr;
    }

    std::vector<EffectIdInfo> rows;
    // One slot for each id from 0 to firstShunt. The braces set the slots to null, which is how
    // find() reports the gaps between runs.
    std::array<const EffectIdInfo*, EffectId::firstShunt + 1> rowsById {};
};

const EffectIdTable& getEffectIdTable()
{
    // Built on the first call, and by one thread only even if several arrive together, as the
    // language promises for local statics. Pointers to rows stay valid from then on, since the
    // table is const.
    static const EffectIdTable table;
    return table;
}

/** True from the first instance of one run to the last instance of another. */
bool isWithinRuns (int effectId, int firstRun, int lastRun)
{
    // The end is exclusive: a last run that starts at 100 takes in 100 to 103. That holds for a
    // last run of four ids, so one of another length can't be named here. Ids in gaps between the
    // runs count as inside, as the table is not consulted.
    return effectId >= firstRun && effectId < lastRun + instancesPerRun;
}

// Four presets share a letter: 0 is A1, and 7 is B4, from 7 / 4 = 1 and 7 % 4 + 1 = 4. The number
// is not checked here; Z4 is 103, and beyond it the character is no longer a letter.
juce::String makeLocationName (int presetNumber)
{
    return juce::String::charToString ((juce::juce_wchar) ('A' + presetNumber / presetsPerBank))
         + juce::String (presetNumber % presetsPerBank + 1);
}

} // namespace

//==============================================================================
std::span<const BlockTypeInfo> getBlockTypes()
{
    // The position in this array is the type's number, so the rows have to stay in the order of
    // the BlockType values.
    return blockTypes;
}

const BlockTypeInfo& getBlockTypeInfo (int blockType)
{
    // A type out of range gets the row of BlockType::none, so the reference is valid for whatever
    // number is passed.
    return blockTypes[juce::isPositiveAndBelow (blockType, BlockType::count) ? blockType : BlockType::none];
}

// Unlike getBlockTypeInfo, this tells a type out of range, which gives an empty name, from
// BlockType::none, which gives "NULL". An empty name is no proof of a bad type, though:
// effectsLoop has one too.
juce::String getBlockTypeName (int blockType)
{
    return juce::isPositiveAndBelow (blockType, BlockType::count) ? blockTypes[blockType].name : "";
}

bool isSingleInstanceType (int blockType)
{
    return std::ranges::find (singleInstanceTypes, blockType) != std::end (singleInstanceTypes);
}

//==============================================================================
std::span<const EffectIdInfo> getEffectIds()
{
    // The rows come in the order of effectIdRuns, with the instances of a run side by side. The
    // span views the static table, so a caller may keep it.
    return getEffectIdTable().rows;
}

int effectIdToType (int effectId)
{
    // Ids above firstShunt have no slot of their own, so they are brought down to it and come out
    // as shunts. A negative id passes through min() unchanged and is refused by find(), which
    // makes it BlockType::none.
    const auto* row = getEffectIdTable().find (std::min (effectId, (int) EffectId::firstShunt));
    return row != nullptr ? row->type : BlockType::none;
}

// Searches the runs rather than the expanded rows, so the first id of a run is at hand without
// building the table. For input2 the result is input1 + 1; for effectsLoop, which has no run,
// there is none.
std::optional<uint16_t> getFirstEffectIdOfType (int blockType)
{
    for (const auto& run : effectIdRuns)
        if (run.type == blockType)
            return (uint16_t) run.firstId;

    return std::nullopt;
}

// An id without a row gives an empty string. A shunt is named after the one shunt row, so the name
// is "Shunt" without a number.
juce::String effectIdToName (int effectId, bool shortName)
{
    const auto* row = getEffectIdTable().find (isShuntId (effectId) ? EffectId::firstShunt : effectId);

    if (row == nullptr)
        return {};

    // The short form drops the number where the type has one instance: "Compressor 1" becomes
    // "Compressor" and "Output 3" becomes "Output", while "Drive 2" stays. One character is
    // enough, because the listed types have no run longer than four, and trim() takes away the
    // space before it. The digit test keeps "Cab" and "Tuner" whole.
    if (shortName && isSingleInstanceType (row->type)
        && juce::CharacterFunctions::isDigit (row->name.getLastCharacter()))
        return row->name.dropLastCharacters (1).trim();

    return row->name;
}

// Outside the QB7 family the answer is false for every id. Within it, the first three tests take
// whole stretches of ids and so depend on how the ids are ordered: a run added between compressor1
// and synth1 becomes valid with no change here. The remaining tests pick out single types and ids.
bool isEffectIdValidForModel (int effectId, int modelByte)
{
    return isQB7Family ((uint8_t) modelByte)
        && (isWithinRuns (effectId, EffectId::compressor1, EffectId::synth1)
            || isWithinRuns (effectId, EffectId::manytapDelay1, EffectId::resonator1)
            || isWithinRuns (effectId, EffectId::multiplexer1, EffectId::irPlayer1)
            || effectIdToType (effectId) == BlockType::weaveDelay
            || effectIdToType (effectId) == BlockType::dynamicDistortion
            || effectId == EffectId::effectControl || effectId == EffectId::fourCableMethod);
}

// Works by exclusion, where isEffectIdValidForModel lists what it accepts, so a new block type is
// selectable until it is refused here. The two can differ: mixer ids are refused here whether or
// not they lie in a stretch that the other accepts.
bool isEffectIdSelectable (int effectId, int modelByte)
{
    if (! isQB7Family ((uint8_t) modelByte) || effectId == EffectId::none || isShuntId (effectId))
        return false;

    const auto type = effectIdToType (effectId);

    return type != BlockType::controllers && type != BlockType::mixer && type != BlockType::feedbackSend
        && type != BlockType::midiBlock;
}

// Shunts are settled first, by the range of source ids and not by isShuntId(). The two fixed names
// differ from the table's, which has "IR Capture" and "Cab" for the same ids. Other ids below
// patchControl get their full table name, and those from patchControl up get an empty one.
juce::String sourceEffectIdToName (int effectId)
{
    if (effectId >= EffectId::firstSourceShunt && effectId <= EffectId::lastSourceShunt)
        return effectIdToName (EffectId::firstShunt);

    if (effectId == EffectId::irCapture)
        return "Ircapture";

    if (effectId == EffectId::cab1)
        return "Cab 1";

    return effectId < EffectId::patchControl ? effectIdToName (effectId) : juce::String();
}

// Has no upper limit for shunts, whereas sourceEffectIdToName stops at lastSourceShunt, so an id
// beyond that has the shunt type but not the shunt's name.
int sourceEffectIdToType (int effectId)
{
    if (effectId >= EffectId::firstSourceShunt)
        return BlockType::shunt;

    // Whatever rows the table has in this range, their own types are passed over and the result is
    // patchControl. effectIdToType would give the type of the row instead.
    if (effectId >= EffectId::patchControl && effectId < EffectId::firstShunt)
        return BlockType::patchControl;

    const auto* row = getEffectIdTable().find (effectId);
    return row != nullptr ? row->type : BlockType::none;
}

//==============================================================================
juce::String formatPresetLocation (int presetNumber)
{
    // The range check belongs here because makeLocationName takes any number. An empty string
    // therefore means that there is no such location.
    return juce::isPositiveAndBelow (presetNumber, numPresetLocations) ? makeLocationName (presetNumber)
                                                                       : juce::String();
}

// The reverse of formatPresetLocation, taking small letters as well. "b3" gives bank 1 and slot 2,
// so 1 * 4 + 2 = 6, and 6 is written as B3 again. Spaces are not skipped: with one in front the
// text has three characters and is refused.
std::optional<int> parsePresetLocation (const juce::String& text)
{
    if (text.length() != 2)
        return std::nullopt;

    // As an int, a character below 'A' or '1' gives a negative difference, which
    // isPositiveAndBelow refuses. The slot in "A0" comes out as -1.
    const auto letter = (int) text[0];
    const auto bank = letter - (letter >= 'a' ? 'a' : 'A');
    const auto slot = (int) text[1] - '1';

    if (! juce::isPositiveAndBelow (bank, numPresetLocations / presetsPerBank)
        || ! juce::isPositiveAndBelow (slot, presetsPerBank))
        return std::nullopt;

    return bank * presetsPerBank + slot;
}

// Adds to whatever names holds already. Prefix and suffix are joined on without a space, so a
// separator has to be part of them. The count is not held to numPresetLocations, and a count of 0
// or less adds nothing.
void addPresetLocationNames (int count, const juce::String& prefix, const juce::String& suffix,
                             juce::StringArray& names)
{
    for (int presetNumber = 0; presetNumber < count; ++presetNumber)
        names.add (prefix + makeLocationName (presetNumber) + suffix);
}

// The order of the list decides, not the place in the text: where both "Hz" and "%" occur, the
// result is "Hz". Letters are matched by case and also inside a longer word, so "2.5 kHz" gives
// "Hz" without its k. A text with none of the units gives an empty string.
juce::String findUnitSuffix (const juce::String& valueText)
{
    for (const auto* unit : { "dB", "Hz", "sec", "ms", "%", "deg", "ct", "pF", "mm", "BPM", "meters" })
        if (valueText.contains (unit))
            return unit;

    return {};
}

} // namespace qb7
