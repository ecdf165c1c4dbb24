#include "model/KVSEffectParam.h"

#include "device/protocol/EffectIds.h"
#include "device/protocol/ParameterNames.h"

namespace qb7
{
namespace
{

/** How a waiting control is drawn: its own picture, dimmed, with three dots in the secondary text colour. The dots say
    that something is on its way, so that the state reads apart from a disabled control, which is dimmed alone.
*/
class WaitingLook final : public juce::ImageEffectFilter
{
public:
    explicit WaitingLook (bool valueShown) : showsValue (valueShown) {}

    void applyEffect (juce::Image& image, juce::Graphics& g, float scale, float alpha) override
    {
        const juce::Colour panel { 0xff1e2126 }, secondary { 0xffa4abb6 };
        const auto dot = 3.0f * scale, gap = 3.0f * scale;
        const auto area = image.getBounds().toFloat();
        const auto width = 3.0f * dot + 2.0f * gap;

        g.setOpacity (alpha * (showsValue ? 0.75f : 0.35f));
        g.drawImageAt (image, 0, 0);

        auto row = showsValue ? juce::Rectangle<float> (area.getRight() - width - 2.0f * scale,
                                                        area.getBottom() - dot - 2.0f * scale, width, dot)
                              : juce::Rectangle<float> (width, dot).withCentre (area.getCentre());

        // A backing keeps the dots legible on any fill, a light knob included.
        g.setOpacity (alpha);
        g.setColour (panel.withAlpha (0.8f));
        g.fillRoundedRectangle (row.expanded (2.0f * scale), 2.0f * scale);
        g.setColour (secondary);

        for (int index = 0; index < 3; ++index)
        {
            g.fillEllipse (row.removeFromLeft (dot));
            row.removeFromLeft (gap);
        }
    }

private:
    const bool showsValue;
};

/** The number at the start of a text, such as "-18.5" of "-18.5 dB": how many decimals it has, if it is one. */
std::optional<int> countLeadingDecimals (const juce::String& text)
{
    auto rest = text.trimStart();

    if (rest.startsWithChar ('-') || rest.startsWithChar ('+'))
        rest = rest.substring (1);

    const auto whole = rest.initialSectionContainingOnly ("0123456789");

    if (whole.isEmpty())
        return std::nullopt;

    rest = rest.substring (whole.length());
    return rest.startsWithChar ('.') ? rest.substring (1).initialSectionContainingOnly ("0123456789").length() : 0;
}

} // namespace

juce::ImageEffectFilter& getWaitingLook (bool valueShown)
{
    static WaitingLook withValue { true }, withoutValue { false };
    return valueShown ? withValue : withoutValue;
}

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

    if (isWaiting())
        title << ", waiting for the QB7";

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
    setWaiting (Waiting::no);
}

void KVSEffectParam::awaitValue()
{
    lastRecord.reset();
    valueText = {};

    // A binding that only watches a parameter has nothing to show, and may act on what it is shown.
    if (asComponent() != nullptr)
        showNoValue();

    setWaiting (Waiting::forValue);
}

void KVSEffectParam::awaitAnswer (const ParamValue& asked)
{
    waitingTypedValue = {};
    showRecord (asked);
    setWaiting (Waiting::forAnswer);
}

void KVSEffectParam::valueArrived() { setWaiting (Waiting::no); }

void KVSEffectParam::showNoValue() { showRecord ({ effectId, parameterId }); }

void KVSEffectParam::setWaiting (Waiting newWaiting)
{
    if (newWaiting != Waiting::forAnswer)
        waitingTypedValue = {};

    if (std::exchange (waiting, newWaiting) == newWaiting)
        return;

    updateTitle();
    waitingChanged();
}

juce::String KVSEffectParam::formatTypedValue() const
{
    const auto typed = getCommittedText().trim();
    const auto decimals = lastRecord ? countLeadingDecimals (lastRecord->text) : std::nullopt;

    if (typed.isNotEmpty() && (! decimals || ! countLeadingDecimals (typed)))
        return typed;

    const auto number = (double) getRequestedValue();
    const auto isWhole = juce::exactlyEqual (number, std::round (number));
    return juce::String (number, decimals.value_or (isWhole ? 0 : 2));
}

bool KVSEffectParam::isEditCode (PARAM_CHANGE_CODE code)
{
    using enum PARAM_CHANGE_CODE;

    switch (code)
    {
        case toggled:
        case valueChanged:
        case stepUp:
        case stepUpFine:
        case stepDown:
        case stepDownFine:
        case resetToDefault:
        case valueTyped:
        case switchClicked: return true;
        default:            return false;
    }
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
    // Nothing that the control shows is the unit's, so an edit would be made from a value nobody has seen.
    if (waiting == Waiting::forValue && isEditCode (code))
        return;

    if (code == PARAM_CHANGE_CODE::valueTyped && parameterId < firstEditorOnlyParamId)
    {
        const auto typed = formatTypedValue();
        showTypedText (typed);
        setWaiting (Waiting::forAnswer);
        waitingTypedValue = (typed + " " + units).trim();
    }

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

void KVSEffectParam_Impl::waitingChanged()
{
    auto* component = asComponent();

    if (component == nullptr)
        return;

    const auto waits = getWaiting();
    component->setComponentEffect (waits == Waiting::no ? nullptr : &getWaitingLook (waits == Waiting::forAnswer));

    // With no value to start from, a drag or a click would only move the control away from nothing.
    if (waits == Waiting::forValue && ! interceptsBeforeWaiting)
    {
        bool clicks = false, children = false;
        component->getInterceptsMouseClicks (clicks, children);
        interceptsBeforeWaiting = std::pair (clicks, children);
        component->setInterceptsMouseClicks (false, false);
    }
    else if (waits != Waiting::forValue && interceptsBeforeWaiting)
    {
        component->setInterceptsMouseClicks (interceptsBeforeWaiting->first, interceptsBeforeWaiting->second);
        interceptsBeforeWaiting.reset();
    }

    component->repaint();
}

bool KVSEffectParam_Impl::isEventFromControl (const juce::MouseEvent& event)
{
    auto* label = getNameLabel();
    return event.originalComponent == (label != nullptr ? label : asComponent());
}

} // namespace qb7
