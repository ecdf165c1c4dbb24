#include "model/KVSEffectParam.h"

#include "device/protocol/EffectIds.h"
#include "device/protocol/ParameterNames.h"

namespace qb7
{
namespace
{

constexpr float markDot = 3.0f, markGap = 3.0f, markBacking = 2.0f;
constexpr float markWidth = 3.0f * markDot + 2.0f * markGap;
static_assert (juce::exactlyEqual (markWidth + 2.0f * markBacking, waitingMarkWidth));

/** The row of dots, in the middle of an area or at its lower right. */
juce::Rectangle<float> placeMarkRow (juce::Rectangle<float> area, bool valueShown)
{
    if (valueShown)
        return { area.getRight() - markWidth - markBacking, area.getBottom() - markDot - markBacking, markWidth,
                 markDot };

    return juce::Rectangle<float> (markWidth, markDot).withCentre (area.getCentre());
}

/** How a waiting control is drawn: its own picture, dimmed, with three dots in the secondary text colour. The dots say
    that something is on its way, so that the state reads apart from a disabled control, which is dimmed alone.
    With a binding, the dots go where it shows its value (getWaitingMarkBounds); else in the middle of the picture.
*/
class WaitingLook final : public juce::ImageEffectFilter
{
public:
    WaitingLook (const KVSEffectParam* bindingToMark, bool valueShown)
        : binding (bindingToMark), showsValue (valueShown)
    {
    }

    void applyEffect (juce::Image& image, juce::Graphics& g, float scale, float alpha) override
    {
        const juce::Colour panel { 0xff1e2126 }, secondary { 0xffa4abb6 };
        const auto valueShown =
            binding != nullptr ? binding->getWaiting() == KVSEffectParam::Waiting::forAnswer : showsValue;

        g.setOpacity (alpha * (valueShown ? 0.75f : waitingAlpha));
        g.drawImageAt (image, 0, 0);

        const auto mark =
            binding != nullptr
                ? getWaitingMarkBounds (*binding) * scale
                : placeMarkRow (image.getBounds().toFloat() / scale, valueShown).expanded (markBacking) * scale;
        auto row = mark.reduced (markBacking * scale);
        const auto dot = markDot * scale, gap = markGap * scale;

        // A backing keeps the dots legible on any fill, a light knob included.
        g.setOpacity (alpha);
        g.setColour (panel.withAlpha (0.8f));
        g.fillRoundedRectangle (mark, markBacking * scale);
        g.setColour (secondary);

        for (int index = 0; index < 3; ++index)
        {
            g.fillEllipse (row.removeFromLeft (dot));
            row.removeFromLeft (gap);
        }
    }

private:
    const KVSEffectParam* const binding;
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
    static WaitingLook withValue { nullptr, true }, withoutValue { nullptr, false };
    return valueShown ? withValue : withoutValue;
}

juce::Rectangle<float> getWaitingMarkBounds (const KVSEffectParam& binding)
{
    const auto* component = binding.asComponent();
    const auto whole = component != nullptr ? component->getLocalBounds().toFloat() : juce::Rectangle<float>();
    const auto valueShown = binding.getWaiting() == KVSEffectParam::Waiting::forAnswer;

    // A value shown meanwhile sits where the control always shows it, so its mark keeps to the control's corner.
    return placeMarkRow (valueShown ? whole : binding.getWaitingMarkArea().toFloat(), valueShown)
        .expanded (markBacking);
}

juce::Rectangle<int> KVSEffectParam::getWaitingMarkArea() const
{
    const auto* component = asComponent();
    return component != nullptr ? component->getLocalBounds() : juce::Rectangle<int>();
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

    if (isHeldByHand())
    {
        setWaiting (Waiting::forAnswer);
        waitsForValueOnRelease = true;
        return;
    }

    setWaiting (Waiting::forValue);
}

void KVSEffectParam::handReleased()
{
    if (std::exchange (waitsForValueOnRelease, false) && waiting == Waiting::forAnswer)
        awaitValue();
}

void KVSEffectParam::awaitAnswerToHand()
{
    if (waiting != Waiting::no)
        return;

    // The text shown is the unit's answer to an edit from before the hand's last, which it may no longer hold.
    valueText = {};
    showTypedText ({});
    setWaiting (Waiting::forAnswer);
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
    waitsForValueOnRelease = false;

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

    if (waitingLook == nullptr)
        waitingLook = std::make_unique<WaitingLook> (this, false);

    component->setComponentEffect (waits == Waiting::no ? nullptr : waitingLook.get());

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
