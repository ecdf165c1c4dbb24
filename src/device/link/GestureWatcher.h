#pragma once

#include "device/link/MidiProcessing.h"
#include "device/link/QB7ComponentComm.h"

namespace qb7
{

/** Tells a panel's link where the user's gestures on its controls begin and end, so that one of them is one undo step
    however slowly it goes: a press, drag and release of the mouse, or a burst of turns of the wheel.

    It watches the mouse events of the panel and everything in it. Every link builds its own for the component that
    shows what it polls, and ticks it (see QB7ComponentComm::processRequestQueue()); a panel nested in another is
    watched by both links, and each marks only the controls whose edits it has on their way. Message thread only.
*/
class GestureWatcher final : private juce::MouseListener
{
public:
    /** Ending a gesture hands the link the edits that the controls have reported but not delivered yet (see
        QB7ComponentComm::deliverPendingEdits()).
    */
    GestureWatcher (juce::Component& panel, QB7ComponentComm& link);
    ~GestureWatcher() override;

    /** Ends a gesture whose release went elsewhere, as to a menu that the press opened. Call it on every tick.

        A control let go of while its last edit is on its way shows the hand's value, as the unit's answer is still to
        come; should that answer be later than lateAnswerMs, the control is marked as waiting for it (see
        KVSEffectParam::awaitAnswerToHand()), so that a lost answer never leaves a value shown as the unit's.
    */
    void tick();

    /** Later than a prompt unit answers, and than a slow one does a drag's last edit; else the mark would flicker at
        every release.
    */
    static constexpr int64_t lateAnswerMs = 300;

private:
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    void end();

    void markLateAnswer();

    /** The link may outlive the component it watches, as when the component is the link's own derived class. */
    juce::Component::SafePointer<juce::Component> panel;
    QB7ComponentComm& link;

    /** The control that the press began on, and, once let go, when. */
    juce::Component::SafePointer<juce::Component> pressed, released;
    int64_t releasedAt = 0;

    JUCE_DECLARE_NON_COPYABLE (GestureWatcher)
};

/** Keeps the line free for the edit that a press anywhere in a view may be about to make (see
    MidiProcessing::beginPress), from the press to its release.

    It watches the view and everything in it, so that no panel, dialog or control added to it can miss the hold: a
    knob of the modifier dialog, a button of the scene manager or the strip's, as a page's. A press that makes no edit
    only holds the polls back until its release, or for MidiProcessing::longestPressHoldMs at most. A panel's
    GestureWatcher begins a press of its own for the same press, and the two hold as one.

    Owned with the view's panels; message thread only.
*/
class PressWatcher final : private juce::MouseListener
{
public:
    PressWatcher (juce::Component& view, MidiProcessing& hub);
    ~PressWatcher() override;

    /** Ends a press whose release went elsewhere, as to a menu that it opened. Call it on every tick. */
    void tick();

private:
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void end();

    juce::Component& view;
    MidiProcessing& hub;
    bool pressed = false;

    JUCE_DECLARE_NON_COPYABLE (PressWatcher)
};

} // namespace qb7
