#pragma once

#include "device/link/QB7ComponentComm.h"

namespace qb7
{

/** Tells a panel's link where the user's gestures on its controls begin and end, so that one of them is one undo step
    however slowly it goes: a press, drag and release of the mouse, or a burst of turns of the wheel.

    It watches the mouse events of the panel and everything in it. Owned by the panel; message thread only.
*/
class GestureWatcher final : private juce::MouseListener
{
public:
    /** `deliverEdits` hands the link the edits that the controls have reported but not delivered yet. */
    GestureWatcher (juce::Component& panel, QB7ComponentComm& link, std::function<void()> deliverEdits);
    ~GestureWatcher() override;

    /** Ends a gesture whose release went elsewhere, as to a menu that the press opened. Call it on every tick. */
    void tick();

private:
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    void end();

    juce::Component& panel;
    QB7ComponentComm& link;
    const std::function<void()> deliverEdits;

    JUCE_DECLARE_NON_COPYABLE (GestureWatcher)
};

} // namespace qb7
