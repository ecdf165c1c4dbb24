#pragma once

#include <span>
#include <string_view>

namespace qb7
{

// clang-format off
/** What the `type` attribute of a layout's control can name. The kinds of one family have consecutive codes. */
enum class ControlKind
{
    none = 0,
    spacer = 1,
    knob = 2, knobCompact = 3, knobSmall = 4, knobSmall2 = 5, knobMini = 6,
    slider = 7, sliderMiniA = 8, sliderMiniB = 9, hslider = 10,
    toggle = 11, toggleCompact = 12, toggleHorz = 13,
    btnRectangle = 14, btnRectangleToggle = 15, btnSquare = 16, btnMute = 17, btnBypass = 18, btnBypassExpert = 19,
    btnBypassMix = 20, btnIconQuestion = 21, btnCabAlign = 22, btnKillDry = 23, btnMidiTest = 24,
    dropdown1 = 25, dropdown1LFO = 26, dropdown1LFOOff = 27, dropdown1Tight = 28, dropdown1Tight1Line = 29,
    dropdown1p5 = 30, dropdown1p5Mini = 31, dropdown1p5Tight = 32, dropdown2 = 33, dropdownCompact = 34,
    dropdownSmall = 35, dropdownTight = 36, dropdownMini = 37, dropdownMiniNoLabel = 38, dropdownExpert = 39,
    dropdownExpertMidi = 40, dropdownConfigurable = 41, dropdownCabBank = 42, dropdownCabTavi = 43,
    dropdownLeftLabelLong = 44,
    meterRelVertNoReadout = 45, meterVuVert = 46, meterVuVertCabExpert = 47, meterOutputVuVert = 48, meterGainVert = 49,
    meterGainVertNoReadout = 50, meterGainVertShort = 51, meterRelHorzNoReadout = 52, meterGainHorz = 53,
    meterGainInput = 54, meterGainExpert = 55, meterVuExpert = 56, meterGainHeadroom = 57,
    sectionLabel = 58, sectionLabelMix = 59, labelBold = 60, labelConfigurable = 61, labelModifier = 62,
    labelExpertHeader = 63, labelSeparator = 64, labelMenuArrow = 65, labelQuestionIcon = 66, labelCabName = 67,
    labelCabMasterField = 68,
    graph3 = 69, graph4 = 70, graphEq = 71, graphPhaser = 72, graphReverb = 73, graphFilter = 74, graphManytap = 75,
    graphModifier = 76, graphCompStudio = 77, graphPeq = 78, graphLfo = 79, graphAdsr = 80, graphAdsrMarker = 81,
    graphCab = 82, graphCabZoom = 83, graphCabSpeaker = 84,
    readoutValueFloat = 85, readoutLeftLabel = 86, readoutCabNumber = 87,
    sliderExpert = 88, sliderExpertMidi = 89, sliderExpertLevel = 90,
    tavikControl = 91, tavikControlSmall = 92,
    emptyControl = 93,
};

enum class ControlFamily
{
    none, spacer, knob, fader, toggle, button, dropDown, meter, label, graph, readout, sliderBar, dynamicCab,
    placeholder,
};
// clang-format on

struct ControlKindInfo
{
    ControlKind kind;
    const char* name;
    ControlFamily family;
    bool needsParameter = true; ///< Such a control is dropped from a layout unless its parameter name resolves.
};

/** All kinds but ControlKind::none, in the order of their codes. */
std::span<const ControlKindInfo> getControlKinds();

const ControlKindInfo& getControlKindInfo (ControlKind);

inline ControlFamily getControlFamily (ControlKind kind) { return getControlKindInfo (kind).family; }

/** The kind of exactly that name, or ControlKind::none. */
ControlKind findControlKind (std::string_view name);

} // namespace qb7
