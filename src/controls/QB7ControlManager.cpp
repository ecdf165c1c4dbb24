/*
 * Turns one item of a page layout into a control that is built, placed and bound to its parameter.
 * createControl() settles the ids first, has ControlBuilder make the object from the shared
 * templates, then sets position, definition, item settings and user preferences. Drop-downs get
 * their items last, since that lookup reads the ids stored on the control. The templates must have
 * been loaded before the first control is made. Value lists and input preferences can also be
 * applied again to a control that already exists.
 */
#include "controls/QB7ControlManager.h"

#include "controls/ControlBuilder.h"
#include "controls/ControlTemplates.h"
#include "controls/dropdowns/ValueLists.h"
#include "model/EffectManager.h"
#include "model/GlobalConfiguration.h"

namespace qb7
{

namespace
{
    bool isBypassButton (ControlKind kind)
    {
        return kind == ControlKind::btnBypass || kind == ControlKind::btnBypassExpert
               || kind == ControlKind::btnBypassMix;
    }

    // The first rule that applies wins: an exact position, the bare offset without a layout, the
    // bypass place, then a grid cell.
    juce::Point<int> findPlace (const ZnEditorControl& item, const ZnPageLayout* layout, bool inMixer)
    {
        if (item.exactPosition)
            return *item.exactPosition;

        const juce::Point offset (item.offsetX.value_or (0), item.offsetY.value_or (0));

        if (layout == nullptr)
            return offset;

        // All bypass kinds share the layout's one place; the item's offset, row and column have no
        // effect on them.
        if (isBypassButton (item.kind))
            return layout->btnBypassPosition;

        if (inMixer)
            return offset.translated (layout->mixerX + item.column * layout->mixerSpacingX,
                                      layout->mixerY + item.row * layout->mixerSpacingY);

        // With parametersX 100, parametersSpacingX 60, column 2 and offsetX 5, x becomes 5 + 100 +
        // 2 * 60 = 225.
        return offset.translated (layout->parametersX + item.column * layout->parametersSpacingX,
                                  layout->parametersY + item.row * layout->parametersSpacingY);
    }

    void bindDefinition (KVSEffectParam& control, const ParamStringList& definition, ControlKind kind)
    {
        constexpr int continuousValueKind = 2;

        const auto type = definition.getDisplayKind();
        // The cabinet number counts as an integer whatever its definition says; other kinds go by
        // the definition's display kind.
        const bool isInteger = kind == ControlKind::readoutCabNumber || type == DisplayKind::steppedRange
                               || (type >= DisplayKind::firstInteger && type <= DisplayKind::lastInteger);

        control.valueType = type;
        control.valueKind = isInteger ? KVSEffectParam::integerValueKind : continuousValueKind;
        control.setModifierAttached (definition.canCarryModifier());

        // The control works in displayed units: a definition from 0 to 1 with a displayScale of
        // 100 gives the range 0 to 100.
        const std::pair range { definition.minimum * definition.displayScale,
                                definition.maximum * definition.displayScale };

        if (range != std::pair { control.rangeLow, control.rangeHigh })
        {
            // Both ends are stored before rangeChanged() is called, so it finds the new pair
            // complete. A control that already has this range is left alone, its clampToRange
            // included.
            std::tie (control.rangeLow, control.rangeHigh) = range;
            control.clampToRange = false;
            control.rangeChanged();
        }
    }

    void bindItem (KVSEffectParam& control, const ZnEditorControl& item)
    {
        // A readout's name is the text that it shows, which starts as "0".
        if (item.kind != ControlKind::readoutValueFloat)
            control.setName (item.name);

        control.dynamicParamInfo = item.dynamicParamInfo;
        control.dynamicParamId = item.dynamicParamId;
        // Without a modifier parameter of its own, the item uses the control's parameter.
        // createControl() must therefore have set parameterId before this runs.
        control.modifierParameterId = item.modifierParamId.value_or (control.parameterId);
        control.secondaryParameterId = item.secondaryParamId.value_or (KVSEffectParam::noParameter);
        control.contextEditsModifier = false;
        control.disabledText = item.disabledText;

        // An item without a message leaves the control's existing action code in place.
        if (item.messageCode != ControlMessage::none)
            control.actionCode = item.messageCode;

        if (const auto& controlling = item.controllingParameter)
            control.condition = { controlling->paramId,
                                  { controlling->values.begin(), controlling->values.end() },
                                  controlling->stringValues,
                                  controlling->inverted };

        // Ids already on the control stay, and a repeated one is added once: 7 and 9 joined to an
        // existing 7 give 7, 9.
        for (const auto id : item.lockParamIds)
            if (std::ranges::count (control.lockParameterIds, id) == 0)
                control.lockParameterIds.push_back (id);
    }
} // namespace

// Serves new controls and those already on a page, so it sets each preference outright, switching
// off what was on before.
void applyInputPreferences (KVSEffectParam& control, const GlobalConfiguration& settings)
{
    // The two flags are "enabled" and "reversed": disabled gives false and false, reversed gives
    // true and true, and other settings give true and false.
    control.setWheelSettings (settings.mouseScrolling != MouseScrolling::disabled,
                              settings.mouseScrolling == MouseScrolling::reversed);

    if (auto* knob = dynamic_cast<KVSRotaryKnob*> (&control))
        knob->dragMode = settings.knobTracking == KnobTracking::circular ? KVSRotaryKnob::DragMode::circular
                                                                         : KVSRotaryKnob::DragMode::linear;
}

//==============================================================================
QB7ControlManager::QB7ControlManager (const ControlContext& contextToUse)
    : context (contextToUse), templates (std::make_unique<ControlTemplates>())
{
}

// Defined here because the header only declares ControlTemplates, and the unique_ptr needs the
// complete type to delete it.
QB7ControlManager::~QB7ControlManager() = default;

void QB7ControlManager::loadGenericControls (const SkinManager* skin) { templates->load (skin); }

std::unique_ptr<KVSEffectParam> QB7ControlManager::createControl (uint16_t pageEffectId, const ZnEditorControl& item,
                                                                  const ZnPageLayout* layout, bool mixerPlacement) const
{
    // An item may belong to another effect than its page; the page's id is only the fallback.
    const auto effectId = item.effectId.value_or (pageEffectId);
    // The offset lets an item address a parameter relative to its base id: paramId 10 with an
    // offset of 2 binds to 12.
    const auto paramId = item.hasParameter() ? (uint16_t) (item.paramId + item.parameterOffset) : ParamId::none;

    auto control = ControlBuilder (*templates, context, item, layout, effectId, paramId).build();

    if (control == nullptr)
        return nullptr;

    auto& component = *control->asComponent();
    component.setTopLeftPosition (findPlace (item, layout, mixerPlacement));
    component.setName (item.name);

    // The global block keeps the preset names under the id that means "no parameter".
    const auto definition = item.hasParameter() ? context.effects.findParamStringList (effectId, paramId) : nullptr;
    // A control without a definition is bound to this default record, so its value type, range and
    // modifier state are still set.
    const ParamStringList noDefinition;

    control->effectId = effectId;
    control->parameterId = paramId;
    bindDefinition (*control, definition != nullptr ? *definition : noDefinition, item.kind);
    bindItem (*control, item);
    applyInputPreferences (*control, context.settings);

    // This must follow the assignment of effectId and parameterId above, which refreshValueList()
    // uses to find the list.
    if (getControlFamily (item.kind) == ControlFamily::dropDown)
        refreshValueList (*control);

    return control;
}

bool QB7ControlManager::buildValueList (int effectId, int paramId, juce::StringArray& names,
                                        std::vector<uint16_t>& values) const
{
    // The namespace is needed: inside the class the plain name finds this member function, which
    // hides the free one.
    const auto list = qb7::buildValueList (context, effectId, paramId);

    if (! list)
        return false;

    names.addArray (list->names);
    values.insert (values.end(), list->values.begin(), list->values.end());
    return true;
}

void QB7ControlManager::refreshValueList (KVSEffectParam& dropDown) const
{
    // buildValueList() appends, so it gets empty lists here; otherwise a second refresh would
    // double the items.
    juce::StringArray names;
    std::vector<uint16_t> values;

    if (buildValueList (dropDown.effectId, dropDown.parameterId, names, values))
        dropDown.setValueLabels (names, values);
}

std::unique_ptr<RectTextButton> QB7ControlManager::createMenuArrowButton()
{
    auto button = std::make_unique<RectTextButton>();
    button->setSize (25, 20);
    button->setAlwaysOnTop (true);

    RectButtonShape arrow;
    arrow.type = RectButtonShape::Type::downArrow;
    // The arrow is centred across the button, as 6.5 + 12 + 6.5 makes the width of 25.
    arrow.bounds = { 6.5f, 8.5f, 12.0f, 6.0f };
    arrow.colour = juce::Colour (0xff999999);
    button->addStateLayer (juce::Button::buttonNormal, arrow);

    arrow.colour = juce::Colours::white;
    button->addStateLayer (juce::Button::buttonOver, arrow);
    button->addStateLayer (juce::Button::buttonDown, arrow);
    return button;
}

} // namespace qb7
