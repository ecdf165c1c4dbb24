#pragma once

#include "base/Juce.h"
#include "device/protocol/EffectIds.h"
#include "model/ControlKinds.h"

#include <compare>
#include <optional>
#include <vector>

namespace qb7
{

/** The firmware range to which a layout element is limited. */
struct VersionControl
{
    struct Version
    {
        int major = 0, minor = 0;

        auto operator<=> (const Version&) const = default;
    };

    std::optional<Version> firstVersion; ///< `version_gtet`
    std::optional<Version> endVersion;   ///< `version_lt`: the first version that is not covered.

    /** The major number is compared as given: see withoutBetaFlag(). */
    bool appliesTo (Version firmware) const
    {
        return (! firstVersion || firmware >= *firstVersion) && (! endVersion || firmware < *endVersion);
    }

    /** A beta firmware marks itself in its major number, but has the pages of the release that it precedes. */
    static constexpr Version withoutBetaFlag (int major, int minor) { return { major & ~0x40, minor }; }
};

/** The parameter on whose value it depends whether a control, an image or a field is shown. */
struct ControllingParameter
{
    uint16_t paramId = ParamId::none;
    std::vector<int16_t> values;
    juce::StringArray stringValues;
    bool inverted = false;
};

/** One control of a page, as far as the layouts of all devices describe it. */
struct EditorControl : VersionControl
{
    juce::String name, longName;
    ControlKind kind = ControlKind::none;

    std::optional<uint16_t> effectId; ///< Absent: the block being edited.
    uint16_t paramId = ParamId::none;
    std::optional<uint16_t> modifierParamId;
    bool dynamicParamInfo = false;

    int row = -1, column = -1; ///< -1 only for a control that is in no row.
    std::optional<int> offsetX, offsetY;
    std::optional<juce::Point<int>> exactPosition;

    std::optional<ControllingParameter> controllingParameter;
    std::vector<uint16_t> lockParamIds;

    bool hasParameter() const { return paramId != ParamId::none; }
};

enum class KnobDirection { reverse = -1, forward = 0, bipolar = 1 };

/** The parameter actions that a control's `message` attribute can ask for. */
namespace ControlMessage
{
inline constexpr int none = -1, toggle = 7, execute = 24;
}

/** One control of a QB7 page. A colour that the layout does not give is transparent black. */
struct ZnEditorControl : EditorControl
{
    std::vector<int> graphIndices;
    bool graphOscilloscope = false, graphConcatenate = false;
    uint16_t graphMarkerX = ParamId::none, graphMarkerY = ParamId::none;

    float minDb = 0.0f, maxDb = 0.0f;
    bool useMarker = false;
    juce::Colour markerColour;

    int sectionLabelColumnCount = 0, sectionLabelPixelCount = 0;
    float sectionLabelLineWidth = 0.0f;
    juce::Colour sectionLabelLineColour;

    juce::String labelFont;
    float labelFontSize = 0.0f;
    juce::Colour labelFontColour;
    int labelWidth = 0;

    int dropDownWidth = 0, dropDownHeight = 0;
    bool dropDownEditable = false;
    int separatorHeight = 0;

    KnobDirection knobDirection = KnobDirection::forward;
    juce::Colour knobColour;
    std::optional<juce::Colour> controlLabelColour;

    bool toggleButton = false, alwaysOnTop = false;
    juce::String disabledText;
    int messageCode = ControlMessage::none;

    std::optional<uint16_t> secondaryParamId;
    std::optional<uint16_t> dynamicParamId; ///< paramId plus parameterOffset, when the layout asks for it.
    int parameterOffset = 0;
};

} // namespace qb7
