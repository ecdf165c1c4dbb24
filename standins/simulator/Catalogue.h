#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qb7::sim
{

/** One row of Catalogue.inc. Values are raw, as on the wire; times `scale` they are in the units shown. */
struct Parameter
{
    /** The numbers are those of a definition reply. */
    enum class Kind : std::uint16_t
    {
        unused = 0,
        integer = 1,
        linear = 2,
        logarithmic = 3,
        meter = 4,
        knob = 5,
        list = 10,
        toggle = 13
    };

    std::string symbol, label, unit;
    Kind kind = Kind::unused;
    float minimum = 0, maximum = 0, scale = 1;
    std::vector<std::string> texts;
    std::uint16_t defaultWord = 0;
    int tempoParameter = -1;
    bool modifiable = false, shared = false, transient = false;

    bool isStored() const { return kind != Kind::unused && kind != Kind::meter && ! transient; }
    bool isStepped() const { return kind == Kind::integer || kind == Kind::list || kind == Kind::toggle; }

    /** A value is held in 16 bits: a stepped one counts from its minimum, any other runs along its taper. */
    int highestWord() const;
    std::uint16_t wordForValue (float) const;
    std::uint16_t wordForProportion (float) const;
    float valueOf (std::uint16_t word) const;
    float proportionOf (std::uint16_t word) const;

    std::string format (float value) const;
};

struct BlockType
{
    std::string prefix, name, label;
    int type = 0, numChannels = 0, firstId = 0, lastId = 0;
    float cpuPercent = 0;
    std::vector<Parameter> parameters; ///< by parameter id, gaps included

    int numParameters() const { return (int) parameters.size(); }

    /** Only blocks that process sound cost anything. */
    bool isPlaceable() const { return cpuPercent > 0; }

    /** The id of the last parameter with this symbol, so that a block's own hides a common one; or -1. */
    int find (std::string_view symbol) const;
};

/** The block types that the unit has. */
const std::vector<BlockType>& getCatalogue();

/** Null for an effect that the unit doesn't have. */
const BlockType* findBlockType (int effect);

/** Splits a line of a data file at blanks, keeping "quoted" and [bracketed] stretches whole. Quotes are dropped. */
std::vector<std::string> splitFields (std::string_view line);
std::vector<std::string> split (std::string_view, char separator);

namespace effect
{
constexpr int global = 1, controllers = 2, firstModifier = 3, lastModifier = 34, tuner = 35, input = 37, output = 42,
              amp = 58, cab = 62, patch = 206, lastKnown = 210;

constexpr bool isModifier (int id) { return id >= firstModifier && id <= lastModifier; }
} // namespace effect

/** The parameters that mean something to the unit itself. */
namespace param
{
constexpr int bypass = 3, tempo = 28, ignoreRedundantLoad = 60;
constexpr int modifierSource = 10, modifierMin = 11, modifierMax = 12, modifierEffect = 18, modifierParameter = 19;
constexpr int cabBank = 10, cabNumber = 12, cabMode = 24, cabName = 73, cabBlend = 75;
constexpr int firstSceneLevel = 24;

// Of the patch. Each scene has four channels and four bypass states, one for each slot.
constexpr int preset = 10, presetName = 11, scene = 13, firstSlot = 15, firstSceneChannel = 23, firstSceneBypass = 39,
              firstSceneName = 55, firstSceneOutput = 59;

// Of every block, and never stored.
constexpr int channel = 2002, definition = 2012, blockRecord = 2013, firstCurve = 2014, firstCurveStamp = 2018,
              changeCount = 2022, levels = 2025, valueText = 2027, channelNames = 2028;
} // namespace param

constexpr bool isInRange (int value, int first, int count) { return value >= first && value < first + count; }

} // namespace qb7::sim
