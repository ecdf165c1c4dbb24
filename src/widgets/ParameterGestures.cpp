/*
 * Turns mouse, wheel, key and focus events on a control into change codes on its parameter. Most
 * handlers work out a condition and a code and pass both to sendIf(), whose result tells the
 * caller whether the event was used. Keys and wheel share getStepCode(), so the fine modifiers
 * mean the same for both.
 */
#include "widgets/ParameterGestures.h"

namespace qb7::ParameterGestures
{

namespace
{
    using Code = PARAM_CHANGE_CODE;

    Code getStepCode (const KVSEffectParam& param, bool up, juce::ModifierKeys keys)
    {
        // The fine keys exchange modes 1 and 2. Any other mode always steps finely.
        const bool coarse = param.stepMode == (param.fineModifiers.matches (keys) ? 2 : 1);

        if (up)
            return coarse ? Code::stepUp : Code::stepUpFine;

        return coarse ? Code::stepDown : Code::stepDownFine;
    }

    bool sendIf (bool condition, KVSEffectParam& param, Code code, bool synchronous)
    {
        if (condition)
            param.setChangeCode (code, synchronous);

        return condition;
    }
} // namespace

bool handleContextClick (KVSEffectParam& param, const juce::MouseEvent& e, bool synchronous)
{
    const auto code = param.contextEditsModifier && param.modifierAttached ? Code::editModifier : Code::contextMenu;
    return sendIf (e.mods.isPopupMenu(), param, code, synchronous);
}

bool handleModifierKey (KVSEffectParam& param, const juce::KeyPress& key, bool synchronous)
{
    const bool isM = (key.isKeyCode ('m') || key.isKeyCode ('M')) && ! key.getModifiers().isCommandDown();
    return sendIf (isM && param.modifierAttached, param, Code::editModifier, synchronous);
}

bool handleStepKey (KVSEffectParam& param, const juce::KeyPress& key, StepKeys stepKeys, bool synchronous)
{
    const bool sideways = stepKeys == StepKeys::allArrows;
    const bool up = key.isKeyCode (juce::KeyPress::upKey) || (sideways && key.isKeyCode (juce::KeyPress::rightKey));
    const bool down = key.isKeyCode (juce::KeyPress::downKey) || (sideways && key.isKeyCode (juce::KeyPress::leftKey));
    // If neither direction matches, a down code is still worked out, but sendIf() drops it.
    return sendIf (up || down, param, getStepCode (param, up, key.getModifiers()), synchronous);
}

bool handleWheel (KVSEffectParam& param, const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // An event with the same time as the last one is ignored, so one that reaches a second handler
    // for this parameter can't step it twice. The time is stored even while the wheel is disabled.
    const bool isNew = std::exchange (param.lastWheelTime, e.eventTime) != e.eventTime;
    const auto direction = getWheelDirection (param, wheel);
    return sendIf (isNew && param.wheelEnabled && direction != 0, param, getStepCode (param, direction > 0, e.mods),
                   false);
}

int getWheelDirection (const KVSEffectParam& param, const juce::MouseWheelDetails& wheel)
{
    if (wheel.deltaY == 0.0f)
        return 0;

    // The system's reversed (natural) scrolling has already turned the delta round; the setting turns it once more.
    const bool rolledUp = (wheel.deltaY > 0.0f) != wheel.isReversed;
    // A delta of 0.5 marked as reversed gives rolledUp false, hence -1, or 1 if the parameter
    // reverses the wheel too.
    return rolledUp != param.wheelReversed ? 1 : -1;
}

bool handleFocusGained (KVSEffectParam& param, juce::Component::FocusChangeType cause, bool synchronous)
{
    // Focus gained by a click or the Tab key counts as a click on the parameter; focus that code
    // grabs directly sends nothing.
    return sendIf (cause != juce::Component::focusChangedDirectly, param, Code::clicked, synchronous);
}

void handleCaptionClick (KVSEffectParam& param, const juce::MouseEvent& e, bool synchronous)
{
    // A double click sends both codes in turn: clicked for the first press, the reset for the
    // second.
    param.setChangeCode (e.getNumberOfClicks() > 1 ? Code::resetToDefault : Code::clicked, synchronous);
}

bool isDefaultValueClick (const KVSEffectParam& param, const juce::MouseEvent& e)
{
    return e.getNumberOfClicks() > 1 && param.defaultValueModifiers.matches (e.mods);
}

float getEnablementAlpha (const KVSEffectParam& param, const juce::Component& control)
{
    return control.isEnabled() ? param.alphaEnabled : param.alphaDisabled;
}

} // namespace qb7::ParameterGestures
