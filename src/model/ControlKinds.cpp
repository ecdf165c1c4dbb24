/*
 * Keeps one constant table that ties each control kind to its layout name, its family and whether
 * it needs a parameter, and answers lookups in both directions. Going from kind to row is plain
 * array indexing, so a row's position must equal the numeric code of its kind. Going from name to
 * kind uses a hash map built from the same table on the first search. The row for
 * ControlKind::none stands at index 0 and serves as the fallback for unknown codes, while the
 * public list and the name map leave it out. A new kind therefore needs its enumerator and its row
 * at the same position.
 */
#include "model/ControlKinds.h"

#include <unordered_map>

namespace qb7
{
namespace
{

// Gives the fourth column of the table a readable word in place of a bare false. Rows that leave
// the column out get the member's default of true, so a new row needs a parameter unless it says
// otherwise. The choice is made per row and not per family: among the labels, labelModifier,
// labelMenuArrow and labelCabName keep the default while the others opt out.
constexpr bool noParameter = false;

// clang-format off
constexpr ControlKindInfo controlKinds[] = {
    { ControlKind::none,                  "",                      ControlFamily::none },
    { ControlKind::spacer,                "spacer",                ControlFamily::spacer, noParameter },
    { ControlKind::knob,                  "knob",                  ControlFamily::knob },
    { ControlKind::knobCompact,           "knobCompact",           ControlFamily::knob },
    { ControlKind::knobSmall,             "knobSmall",             ControlFamily::knob },
    { ControlKind::knobSmall2,            "knobSmall2",            ControlFamily::knob },
    { ControlKind::knobMini,              "knobMini",              ControlFamily::knob },
    { ControlKind::slider,                "slider",                ControlFamily::fader },
    { ControlKind::sliderMiniA,           "sliderMiniA",           ControlFamily::fader },
    { ControlKind::sliderMiniB,           "sliderMiniB",           ControlFamily::fader },
    { ControlKind::hslider,               "hslider",               ControlFamily::fader },
    { ControlKind::toggle,                "toggle",                ControlFamily::toggle },
    { ControlKind::toggleCompact,         "toggleCompact",         ControlFamily::toggle },
    { ControlKind::toggleHorz,            "toggleHorz",            ControlFamily::toggle },
    { ControlKind::btnRectangle,          "btnRectangle",          ControlFamily::button },
    { ControlKind::btnRectangleToggle,    "btnRectangleToggle",    ControlFamily::button },
    { ControlKind::btnSquare,             "btnSquare",             ControlFamily::button },
    { ControlKind::btnMute,               "btnMute",               ControlFamily::button },
    { ControlKind::btnBypass,             "btnBypass",             ControlFamily::button },
    { ControlKind::btnBypassExpert,       "btnBypassExpert",       ControlFamily::button },
    { ControlKind::btnBypassMix,          "btnBypassMix",          ControlFamily::button },
    { ControlKind::btnIconQuestion,       "btnIconQuestion",       ControlFamily::button },
    { ControlKind::btnCabAlign,           "btnCabAlign",           ControlFamily::button },
    { ControlKind::btnKillDry,            "btnKillDry",            ControlFamily::button },
    { ControlKind::btnMidiTest,           "btnMidiTest",           ControlFamily::button },
    { ControlKind::dropdown1,             "dropdown1",             ControlFamily::dropDown },
    { ControlKind::dropdown1LFO,          "dropdown1LFO",          ControlFamily::dropDown },
    { ControlKind::dropdown1LFOOff,       "dropdown1LFO-Off",      ControlFamily::dropDown },
    { ControlKind::dropdown1Tight,        "dropdown1Tight",        ControlFamily::dropDown },
    { ControlKind::dropdown1Tight1Line,   "dropdown1Tight1Line",   ControlFamily::dropDown },
    { ControlKind::dropdown1p5,           "dropdown1p5",           ControlFamily::dropDown },
    { ControlKind::dropdown1p5Mini,       "dropdown1p5Mini",       ControlFamily::dropDown },
    { ControlKind::dropdown1p5Tight,      "dropdown1p5Tight",      ControlFamily::dropDown },
    { ControlKind::dropdown2,             "dropdown2",             ControlFamily::dropDown },
    { ControlKind::dropdownCompact,       "dropdownCompact",       ControlFamily::dropDown },
    { ControlKind::dropdownSmall,         "dropdownSmall",         ControlFamily::dropDown },
    { ControlKind::dropdownTight,         "dropdownTight",         ControlFamily::dropDown },
    { ControlKind::dropdownMini,          "dropdownMini",          ControlFamily::dropDown },
    { ControlKind::dropdownMiniNoLabel,   "dropdownMiniNoLabel",   ControlFamily::dropDown },
    { ControlKind::dropdownExpert,        "dropdownExpert",        ControlFamily::dropDown },
    { ControlKind::dropdownExpertMidi,    "dropdownExpertMidi",    ControlFamily::dropDown },
    { ControlKind::dropdownConfigurable,  "dropdownConfigurable",  ControlFamily::dropDown },
    { ControlKind::dropdownCabBank,       "dropdownCabBank",       ControlFamily::dropDown },
    { ControlKind::dropdownCabTavi,       "dropdownCabTavi",       ControlFamily::dropDown },
    { ControlKind::dropdownLeftLabelLong, "dropdownLeftLabelLong", ControlFamily::dropDown },
    { ControlKind::meterRelVertNoReadout, "meterRelVertNoReadout", ControlFamily::meter },
    { ControlKind::meterVuVert,           "meterVuVert",           ControlFamily::meter },
    { ControlKind::meterVuVertCabExpert,  "meterVuVertCabExpert",  ControlFamily::meter },
    { ControlKind::meterOutputVuVert,     "meterOutputVuVert",     ControlFamily::meter },
    { ControlKind::meterGainVert,         "meterGainVert",         ControlFamily::meter },
    { ControlKind::meterGainVertNoReadout, "meterGainVertNoReadout", ControlFamily::meter },
    { ControlKind::meterGainVertShort,    "meterGainVertShort",    ControlFamily::meter },
    { ControlKind::meterRelHorzNoReadout, "meterRelHorzNoReadout", ControlFamily::meter },
    { ControlKind::meterGainHorz,         "meterGainHorz",         ControlFamily::meter },
    { ControlKind::meterGainInput,        "meterGainInput",        ControlFamily::meter },
    { ControlKind::meterGainExpert,       "meterGainExpert",       ControlFamily::meter },
    { ControlKind::meterVuExpert,         "meterVuExpert",         ControlFamily::meter },
    { ControlKind::meterGainHeadroom,     "meterGainHeadroom",     ControlFamily::meter },
    { ControlKind::sectionLabel,          "sectionLabel",          ControlFamily::label, noParameter },
    { ControlKind::sectionLabelMix,       "sectionLabelMix",       ControlFamily::label, noParameter },
    { ControlKind::labelBold,             "labelBold",             ControlFamily::label, noParameter },
    { ControlKind::labelConfigurable,     "labelConfigurable",     ControlFamily::label, noParameter },
    { ControlKind::labelModifier,         "labelModifier",         ControlFamily::label },
    { ControlKind::labelExpertHeader,     "labelExpertHeader",     ControlFamily::label, noParameter },
    { ControlKind::labelSeparator,        "labelSeperator",        ControlFamily::label, noParameter },
    { ControlKind::labelMenuArrow,        "labelMenuArrow",        ControlFamily::label },
    { ControlKind::labelQuestionIcon,     "labelQuestionIcon",     ControlFamily::label, noParameter },
    { ControlKind::labelCabName,          "labelCabName",          ControlFamily::label },
    { ControlKind::labelCabMasterField,   "labelCabMasterField",   ControlFamily::label, noParameter },
    { ControlKind::graph3,                "graph3",                ControlFamily::graph, noParameter },
    { ControlKind::graph4,                "graph4",                ControlFamily::graph, noParameter },
    { ControlKind::graphEq,               "graph_eq",              ControlFamily::graph, noParameter },
    { ControlKind::graphPhaser,           "graph_phaser",          ControlFamily::graph, noParameter },
    { ControlKind::graphReverb,           "graph_reverb",          ControlFamily::graph, noParameter },
    { ControlKind::graphFilter,           "graph_filter",          ControlFamily::graph, noParameter },
    { ControlKind::graphManytap,          "graph_manytap",         ControlFamily::graph, noParameter },
    { ControlKind::graphModifier,         "graph_modifier",        ControlFamily::graph, noParameter },
    { ControlKind::graphCompStudio,       "graph_comp_studio",     ControlFamily::graph, noParameter },
    { ControlKind::graphPeq,              "graph_peq",             ControlFamily::graph, noParameter },
    { ControlKind::graphLfo,              "graph_lfo",             ControlFamily::graph, noParameter },
    { ControlKind::graphAdsr,             "graph_adsr",            ControlFamily::graph, noParameter },
    { ControlKind::graphAdsrMarker,       "graph_adsr_marker",     ControlFamily::graph, noParameter },
    { ControlKind::graphCab,              "graph_cab",             ControlFamily::graph, noParameter },
    { ControlKind::graphCabZoom,          "graph_cabZoom",         ControlFamily::graph, noParameter },
    { ControlKind::graphCabSpeaker,       "graph_cabSpeaker",      ControlFamily::graph, noParameter },
    { ControlKind::readoutValueFloat,     "readoutValueFloat",     ControlFamily::readout },
    { ControlKind::readoutLeftLabel,      "readoutLeftLabel",      ControlFamily::readout },
    { ControlKind::readoutCabNumber,      "readoutCabNumber",      ControlFamily::readout },
    { ControlKind::sliderExpert,          "sliderExpert",          ControlFamily::sliderBar },
    { ControlKind::sliderExpertMidi,      "sliderExpertMidi",      ControlFamily::sliderBar },
    { ControlKind::sliderExpertLevel,     "sliderExpertLevel",     ControlFamily::sliderBar },
    { ControlKind::tavikControl,          "tavikControl",          ControlFamily::dynamicCab },
    { ControlKind::tavikControlSmall,     "tavikControlSmall",     ControlFamily::dynamicCab },
    { ControlKind::emptyControl,          "emptyControl",          ControlFamily::placeholder },
};
// clang-format on

} // namespace

// The span refers to the constant table itself, which has static storage, so callers may keep it
// for the life of the program and no rows are copied. Positions in it are one lower than the
// codes: element 0 is spacer with code 1, and element 92 is emptyControl with code 93. To get from
// a kind to its row use getControlKindInfo, which indexes the whole table.
std::span<const ControlKindInfo> getControlKinds()
{
    // Skips the row of ControlKind::none. findControlKind builds its map from this span, so
    // dropping the offset would also make the empty name a key there.
    return std::span (controlKinds).subspan (1);
}

// Uses the code of the kind as the table index, so it takes constant time but depends on the rows
// standing in code order. A row inserted out of place would shift the ones after it, and kinds
// would then report the name and family of a neighbour. The reference points into static data and
// stays valid. Values outside the enumeration, which a cast from a stored number can produce,
// yield the row of ControlKind::none, so getControlFamily returns ControlFamily::none for them.
const ControlKindInfo& getControlKindInfo (ControlKind kind)
{
    // The conversion to an unsigned type lets a single upper bound check cover negative values
    // too: -1 becomes the largest size_t and fails the comparison like any other code that is too
    // big.
    const auto code = (size_t) kind;
    // The table has 94 rows, so code 93 still selects emptyControl, while 94 falls back to row 0.
    // That row has an empty name and keeps needsParameter at true.
    return controlKinds[code < std::size (controlKinds) ? code : 0];
}

// Matches the text in the name column, not the spelling of the enumerator, and the two can differ:
// "graph_eq" gives graphEq and "dropdown1LFO-Off" gives dropdown1LFOOff, whereas "graphEq" gives
// ControlKind::none. The comparison is case sensitive and takes the whole string, with no trimming
// or prefix match. An empty name also gives ControlKind::none, so callers can't tell it from an
// unknown one.
ControlKind findControlKind (std::string_view name)
{
    // A local static is initialised once, on the first call, and the language makes other threads
    // wait until that is done. Being const afterwards, the map is only read, so concurrent
    // searches need no lock.
    static const auto kindsByName = []
    {
        // The keys are views that own no characters. That works because they refer to string
        // literals in the table, which outlive the map; a name built at run time would leave a
        // dangling key here.
        std::unordered_map<std::string_view, ControlKind> index;

        // emplace keeps the entry that is already present, so if two rows ever shared a name, the
        // one with the lower code would win without any error. Names must stay unique for each
        // kind to be reachable.
        for (const auto& info : getControlKinds())
            index.emplace (info.name, info.kind);

        // The lambda hands the filled map over by value, so kindsByName is complete before the
        // first search runs and can be const although it is filled in a loop.
        return index;
    }();

    // Hash and comparison work on the characters, not on the address, so the name may come from a
    // temporary buffer. It has to live only until this call returns, since the map doesn't store
    // it.
    const auto found = kindsByName.find (name);
    // The kind is returned by value, and the result for a miss can be passed straight to
    // getControlKindInfo, where code 0 selects the row of ControlKind::none.
    return found != kindsByName.end() ? found->second : ControlKind::none;
}

} // namespace qb7
