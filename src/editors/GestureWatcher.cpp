#include "editors/GestureWatcher.h"

namespace qb7
{

GestureWatcher::GestureWatcher (juce::Component& panelToWatch, QB7ComponentComm& linkToTell,
                                std::function<void()> deliver)
    : panel (panelToWatch), link (linkToTell), deliverEdits (std::move (deliver))
{
    panel.addMouseListener (this, true);
}

GestureWatcher::~GestureWatcher() { panel.removeMouseListener (this); }

void GestureWatcher::tick()
{
    if (link.isInGesture() && ! juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
        end();
}

void GestureWatcher::mouseDown (const juce::MouseEvent&) { link.beginGesture(); }

// The control has had the event first, and its last edit may still be waiting to be delivered.
void GestureWatcher::mouseUp (const juce::MouseEvent&) { end(); }

void GestureWatcher::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) { link.noteWheelTurn(); }

void GestureWatcher::end()
{
    deliverEdits();
    link.endGesture();
}

} // namespace qb7
