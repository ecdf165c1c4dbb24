/*
 * Turns mouse events and a regular tick into the beginnings and ends of gestures on a link and of
 * presses on the hub. GestureWatcher remembers the control under a press, and after the release
 * keeps it until its last edit has settled. PressWatcher needs only a flag, which pairs each
 * beginPress() with one endPress().
 */
#include "device/link/GestureWatcher.h"

#include "model/KVSEffectParam.h"

namespace qb7
{

GestureWatcher::GestureWatcher (juce::Component& panelToWatch, QB7ComponentComm& linkToTell)
    : panel (&panelToWatch), link (linkToTell)
{
    panelToWatch.addMouseListener (this, true);
}

GestureWatcher::~GestureWatcher()
{
    // The pointer is null once the component has been deleted, and there is nothing left to
    // unregister from.
    if (auto* watched = panel.getComponent())
        watched->removeMouseListener (this);
}

void GestureWatcher::tick()
{
    if (link.isInGesture() && ! juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
        end();

    markLateAnswer();
}

static KVSEffectParam* findBinding (juce::Component* component)
{
    // Starts at the component itself and climbs, so a press on a child of a bound control finds
    // that control.
    for (; component != nullptr; component = component->getParentComponent())
        if (auto* binding = dynamic_cast<KVSEffectParam*> (component))
            return binding;

    return nullptr;
}

void GestureWatcher::mouseDown (const juce::MouseEvent& e)
{
    auto* binding = findBinding (e.originalComponent);
    pressed = binding != nullptr ? binding->asComponent() : nullptr;
    released = nullptr;
    link.beginGesture();
}

// The control has had the event first, and its last edit may still be waiting to be delivered.
void GestureWatcher::mouseUp (const juce::MouseEvent&) { end(); }

void GestureWatcher::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) { link.noteWheelTurn(); }

void GestureWatcher::end()
{
    // Delivered while the gesture is still open, so that the last edits belong to it.
    link.deliverPendingEdits();
    link.endGesture();
    released = std::exchange (pressed, nullptr);
    releasedAt = link.getCommTime();
}

void GestureWatcher::markLateAnswer()
{
    auto* binding = findBinding (released.getComponent());

    if (binding == nullptr || link.isInGesture())
        return;

    // With releasedAt at 1000, a tick at 1299 does nothing and one at 1300 marks the control,
    // unless the edit has settled by then.
    if (! link.isEditOnItsWay (binding->effectId, binding->parameterId))
        released = nullptr;
    else if (link.getCommTime() - releasedAt >= lateAnswerMs)
        binding->awaitAnswerToHand();
}

//==============================================================================
PressWatcher::PressWatcher (juce::Component& viewToWatch, MidiProcessing& hubToTell)
    : view (viewToWatch), hub (hubToTell)
{
    view.addMouseListener (this, true);
}

PressWatcher::~PressWatcher()
{
    view.removeMouseListener (this);
    // The hub counts presses, so one still held must be given back here.
    end();
}

void PressWatcher::tick()
{
    if (pressed && ! juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
        end();
}

void PressWatcher::mouseDown (const juce::MouseEvent&)
{
    if (! std::exchange (pressed, true))
        hub.beginPress();
}

// The control has had the event first: a click's edit is queued by now, and goes before whatever the hold kept back.
void PressWatcher::mouseUp (const juce::MouseEvent&) { end(); }

void PressWatcher::end()
{
    if (std::exchange (pressed, false))
        hub.endPress();
}

} // namespace qb7
