#include "model/KVSEffectParam.h"

#include "device/protocol/EffectIds.h"

namespace qb7
{

KVSEffectParam::Edit KVSEffectParam::getEdit() const
{
    if (const auto* button = dynamic_cast<const juce::Button*> (this); button != nullptr && button->isToggleable())
        return { Edit::Kind::toggle, 0.0f };

    return { Edit::Kind::integer, (float) getControlValue() };
}

void KVSEffectParam::updateTitle()
{
    auto* component = asComponent();

    if (component == nullptr)
        return;

    auto title = (longName.isNotEmpty() ? longName : shortName).replaceCharacters ("\r\n", "  ");

    if (valueText.isNotEmpty())
        title << ": " << valueText;

    if (modifierAttached)
        title << ", " << (modifierEnabled ? "Modifier Enabled" : "Modifier Disabled");

    component->setTitle (title);
}

void KVSEffectParam::setName (const juce::String& name)
{
    if (std::exchange (shortName, name) != name)
    {
        updateTitle();
        nameChanged();
    }
}

void KVSEffectParam::takeRecord (const ParamValue& record)
{
    lastRecord = record;
    previousRawValue = std::exchange (currentRawValue, (uint32_t) record.intValue);
    ++receiveCount;
    valuePoll.busy = false;
    valueText = record.text;
    setUnits (findUnitSuffix (record.text));
    showRecord (record);
}

void KVSEffectParam::setUnits (const juce::String& newUnits)
{
    if (std::exchange (units, newUnits) != newUnits)
        unitsChanged();
}

void KVSEffectParam::setModifierAttached (bool attached)
{
    if (std::exchange (modifierAttached, attached) != attached)
        modifierAttachedChanged();
}

void KVSEffectParam::setModifierEnabled (bool enabled)
{
    if (std::exchange (modifierEnabled, enabled) != enabled)
        modifierEnabledChanged();
}

void KVSEffectParam::setParamEnabled (bool enabled)
{
    if (std::exchange (paramEnabled, enabled) != enabled)
        enabledChanged();
}

void KVSEffectParam::setWheelSettings (bool enabled, bool reversed)
{
    if (wheelEnabled == enabled && wheelReversed == reversed)
        return;

    wheelEnabled = enabled;
    wheelReversed = reversed;
    wheelSettingsChanged();
}

void KVSEffectParam::setChangeCode (PARAM_CHANGE_CODE code, bool synchronous, int extra)
{
    changeCode = code;
    changeExtra = extra;

    if (synchronous)
        sendSynchronousChangeMessage();
    else
        sendChangeMessage();
}

void KVSEffectParam::setValueLabels (const juce::StringArray& texts, const std::vector<uint16_t>& values)
{
    valueLabels.clear();

    for (const auto& text : texts)
    {
        const auto index = valueLabels.size();
        valueLabels.push_back ({ index < values.size() ? values[index] : uint16_t(), text });
    }
}

std::vector<uint16_t> KVSEffectParam::getValueLabelValues() const
{
    std::vector<uint16_t> values;

    for (const auto& label : valueLabels)
        values.push_back (label.value);

    return values;
}

bool KVSEffectParam_Impl::isEventFromControl (const juce::MouseEvent& event)
{
    auto* label = getNameLabel();
    return event.originalComponent == (label != nullptr ? label : asComponent());
}

} // namespace qb7
