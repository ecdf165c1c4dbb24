#pragma once

#include "model/KVSEffectParam.h"

/** The gestures that mean the same on every parameter control, turned into change codes on its binding.

    Each `handle...` function returns true if the event was its kind of gesture and a code was sent. None of them looks
    at whether the control is enabled: its own handlers do that first. Message thread only.
*/
namespace qb7::ParameterGestures
{

/** A context click asks for the modifier editor if the binding allows that and has a modifier, else for the menu. */
bool handleContextClick (KVSEffectParam&, const juce::MouseEvent&, bool synchronous = false);

/** M, without Command, asks for the modifier editor if the binding has a modifier. */
bool handleModifierKey (KVSEffectParam&, const juce::KeyPress&, bool synchronous = false);

enum class StepKeys
{
    upAndDown,
    allArrows ///< Right steps up and Left steps down as well
};

/** An arrow key steps the value: coarsely or finely by `stepMode`, the other way round with `fineModifiers` held. */
bool handleStepKey (KVSEffectParam&, const juce::KeyPress&, StepKeys = StepKeys::upAndDown, bool synchronous = false);

/** The wheel steps the value like the arrow keys, unless `wheelEnabled` is off. Rolling it up steps up, as the Up
    arrow does; `wheelReversed` turns that round. An event that arrives twice (from a child, then from its parent)
    counts once. The caller still passes the event on to its parent.
*/
bool handleWheel (KVSEffectParam&, const juce::MouseEvent&, const juce::MouseWheelDetails&);

/** 1 when a wheel event means a step up, -1 a step down and 0 neither, by the binding's `wheelReversed` and the
    system's own reversed scrolling. Every wheel that steps a value asks this.
*/
int getWheelDirection (const KVSEffectParam&, const juce::MouseWheelDetails&);

/** Focus that came by a click or the Tab key selects the parameter. */
bool handleFocusGained (KVSEffectParam&, juce::Component::FocusChangeType, bool synchronous = false);

/** A press on a control's name selects the parameter; a double click there resets it to its default. */
void handleCaptionClick (KVSEffectParam&, const juce::MouseEvent&, bool synchronous = false);

/** True for a double click with exactly the binding's `defaultValueModifiers` held. Sends nothing. */
bool isDefaultValueClick (const KVSEffectParam&, const juce::MouseEvent&);

/** The binding's `alphaEnabled` or `alphaDisabled`, by the state of the control and its parents. */
float getEnablementAlpha (const KVSEffectParam&, const juce::Component& control);

} // namespace qb7::ParameterGestures
