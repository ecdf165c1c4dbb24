/*
 * Supplies the fixed name tables for reading layouts and builds one editor control from one
 * EditorControl element. The constructor registers the names, which LayoutElement and
 * VariantReader later look up through the base class. createEditorControl settles the control's
 * kind first, then the block it refers to, then its parameters, and gives up early if kind or
 * parameter is missing. Only then do the remaining helpers fill in placement, graph options and
 * appearance. The helpers share no state beyond the element and the control passed to them.
 */
#include "model/layout/QB7EffectLayoutManager.h"

#include "base/Text.h"
#include "device/protocol/ParameterNames.h"
#include "model/layout/LayoutElement.h"

namespace qb7
{
namespace
{

// The names a page's layout attribute may use. They are matched exactly, letter case included, and
// VariantReader leaves a page without content when its name is not registered.
constexpr std::pair<const char*, int> pageLayoutNames[] = {
    { "LAYOUT_MIXER0", PageLayoutId::mixer0 },
    { "LAYOUT_MIXER1", PageLayoutId::mixer1 },
    { "LAYOUT_MIXER2", PageLayoutId::mixer2 },
    { "LAYOUT_MIXER2_SMALL", PageLayoutId::mixer2Small },
    { "LAYOUT_MIXER3", PageLayoutId::mixer3 },
    { "LAYOUT_MIXER3_XTRA", PageLayoutId::mixer3Extra },
    { "LAYOUT_AMP_GEQ", PageLayoutId::ampGraphicEq },
    { "LAYOUT_GEQ", PageLayoutId::graphicEq },
    { "LAYOUT_EXPERT", PageLayoutId::expert },
    { "LAYOUT_DIALOG", PageLayoutId::dialog },
    { "MODIFIER_DIALOG", PageLayoutId::modifierDialog },
    { "SEQUENCER_DIALOG", PageLayoutId::sequencerDialog },
    { "LAYOUT_AMP_CAB", PageLayoutId::ampCab },
};

// Letter case does not matter here. An absent attribute means forward without a report, while an
// unknown word is reported and then also treated as forward.
KnobDirection readKnobDirection (const LayoutElement& element)
{
    const auto name = element.getText ("knobDirection");

    if (name.equalsIgnoreCase ("reverse"))
        return KnobDirection::reverse;

    if (name.equalsIgnoreCase ("bipolar"))
        return KnobDirection::bipolar;

    if (name.isNotEmpty() && ! name.equalsIgnoreCase ("forward"))
        element.reportUnknown ("knobDirection", name);

    return KnobDirection::forward;
}

// Unlike the knob direction, these names must match in letter case. An unknown name is reported,
// but the control is kept, with no message.
int readMessageCode (const LayoutElement& element)
{
    const auto name = element.getText ("message");

    if (name == "MESSAGE_EXECUTE")
        return ControlMessage::execute;

    if (name == "MESSAGE_TOGGLE")
        return ControlMessage::toggle;

    if (name.isNotEmpty())
        element.reportUnknown ("message", name);

    return ControlMessage::none;
}

// Parameter names are resolved for the element's current effect type, so this has to run after
// switchToNamedEffect. A name that is absent or unknown leaves the main parameter at
// ParamId::none, and the secondary and modifier ones empty.
void readBinding (const LayoutElement& element, ZnEditorControl& control)
{
    control.paramId = element.getParameter ("parameterName").value_or (ParamId::none);
    // A negative offset is raised to 0, so the sum for dynamicParamId below never falls under the
    // base parameter before it is cast.
    control.parameterOffset = std::max (0, element.getInt ("parameterOffset"));
    control.secondaryParamId = element.getParameter ("secondaryParameterName");
    control.modifierParamId = element.getParameter ("modifierName");
    control.lockParamIds = element.getParameterList ("lock", ",");
    control.dynamicParamInfo = element.getBool ("dynamicParamInfo");
    control.messageCode = readMessageCode (element);

    // Uses the parameter and offset set above, so it must follow them: parameter 100 with offset 3
    // gives 103.
    if (element.getBool ("dynamicParamId"))
        control.dynamicParamId = (uint16_t) (control.paramId + control.parameterOffset);

    control.controllingParameter = element.getControllingParameter();

    if (control.controllingParameter)
        control.controllingParameter->inverted = element.getBool ("controllingParamNot");
}

void readPlacement (const LayoutElement& element, ZnEditorControl& control)
{
    // Here -1 stands for "not given", since 0 is a real row and column. VariantReader tests for
    // exactly this value when it numbers rows and columns itself.
    control.row = element.getOptionalInt ("row").value_or (-1);
    control.column = element.getOptionalInt ("col").value_or (-1);
    // Kept optional so that a written 0 differs from no offset: in a row, a written 0 ends the
    // shift carried over from earlier controls.
    control.offsetX = element.getOptionalInt ("offsetX");
    control.offsetY = element.getOptionalInt ("offsetY");
    control.exactPosition = element.getPoint ("positionExact");
    control.alwaysOnTop = element.getBool ("alwaysOnTop");
}

void readGraphOptions (const LayoutElement& element, ZnEditorControl& control)
{
    // Keeps the order, repeats and empty items of the list, unlike getDistinctInts: "0,0,1" gives
    // three entries.
    for (const auto& item : element.getItems ("graphIndex", ","))
        control.graphIndices.push_back (readInteger (item));

    control.graphOscilloscope = element.getBool ("graphOScope");
    control.graphConcatenate = element.getBool ("graphConcatenate");
    control.graphMarkerX = element.getParameter ("graphMarkerX").value_or (ParamId::none);
    control.graphMarkerY = element.getParameter ("graphMarkerY").value_or (ParamId::none);
    control.minDb = element.getFloat ("min_dB");
    control.maxDb = element.getFloat ("max_dB");
    control.useMarker = element.getBool ("useMarker");
}

void readAppearance (const LayoutElement& element, ZnEditorControl& control)
{
    // For colours where an absent attribute may become the default, transparent black. The label
    // colour below stays optional instead, so that its absence can still be told.
    const auto getColour = [&] (const char* name) { return element.getColour (name).value_or (juce::Colour()); };

    control.knobDirection = readKnobDirection (element);
    control.knobColour = getColour ("knobColor");
    control.markerColour = getColour ("markerColor");
    control.controlLabelColour = element.getColour ("ctrl_label_color");
    control.toggleButton = element.getBool ("btnToggle");
    control.disabledText = element.getText ("disabledText");

    control.sectionLabelColumnCount = element.getInt ("sectionLabel_col_count");
    control.sectionLabelPixelCount = element.getInt ("sectionLabel_pixel_count");
    control.sectionLabelLineWidth = element.getFloat ("sectionLabel_line_width");
    control.sectionLabelLineColour = getColour ("sectionLabel_line_color");

    control.labelFont = element.getText ("label_font");
    control.labelFontSize = element.getFloat ("label_fontSize");
    control.labelFontColour = getColour ("label_fontColor");
    control.labelWidth = element.getInt ("label_width");

    control.dropDownWidth = element.getInt ("dropdown_width");
    control.dropDownHeight = element.getInt ("dropdown_height");
    control.dropDownEditable = element.getBool ("dropdown_editable");
    control.separatorHeight = element.getInt ("seperator_height"); // The documents spell it so.
}

} // namespace

QB7EffectLayoutManager::QB7EffectLayoutManager()
{
    // Types without a layout name cannot be looked up from a document and are skipped. Where
    // several share a name, findNameId returns the id registered first, so the order of the block
    // types decides which one that is.
    for (const auto& type : getBlockTypes())
        if (*type.layoutName != 0)
            addEffectTypeName (type.layoutName, type.type);

    for (const auto& effect : getEffectIds())
        addEffectIdName (effect.layoutName, effect.id);

    for (const auto& [name, id] : pageLayoutNames)
        addLayoutTypeName (name, id);
}

int QB7EffectLayoutManager::getEffectType (int effectId) const
{
    return effectIdToType (effectId);
}

int QB7EffectLayoutManager::getParameterId (int effectType, const juce::String& name) const
{
    // LayoutElement relies on a negative result for a name that the type does not have. The UTF-8
    // pointer belongs to the name and is needed only during the call.
    return findParameterId (effectType, name.toRawUTF8());
}

std::optional<ZnEditorControl> QB7EffectLayoutManager::createEditorControl (int effectType, const juce::XmlElement& xml,
                                                                            juce::StringArray* problems) const
{
    LayoutElement element { *this, xml, effectType, problems };

    ZnEditorControl control;
    // Assigns only the version part of the control; its other members are untouched.
    static_cast<VersionControl&> (control) = element.getVersionRange();
    control.name = element.getText ("name");
    control.longName = element.getText ("nameLong");
    control.kind = findControlKind (element.getText ("type").toRawUTF8());

    if (control.kind == ControlKind::none)
    {
        // A missing type ends here too and is reported as an empty name.
        element.reportUnknown ("type", element.getText ("type"));
        return std::nullopt;
    }

    // Must come before readBinding, so that parameter names are looked up in the named block. With
    // an unknown effectName the id stays empty and the names are resolved for the type that was
    // passed in.
    control.effectId = element.switchToNamedEffect();
    readBinding (element, control);

    if (getControlKindInfo (control.kind).needsParameter && ! control.hasParameter())
    {
        // A name that was given has been reported already.
        if (element.getText ("parameterName").isEmpty())
            element.reportUnknown ("parameterName", {});

        // The caller leaves such a control out altogether, so it takes up no column or row, and
        // the automatically placed controls after it move up by one.
        return std::nullopt;
    }

    readPlacement (element, control);
    readGraphOptions (element, control);
    readAppearance (element, control);
    return control;
}

} // namespace qb7
