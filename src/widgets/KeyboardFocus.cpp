#include "widgets/KeyboardFocus.h"

#include "widgets/lists/KvsScrollableListCtrl.h"

namespace qb7::KeyboardFocus
{

namespace
{
/** What may have the focus in place of the component: while a dialog blocks its window, the dialog does, so that a
    panel behind it that asks for the focus can't take the keys meant for the dialog.
*/
juce::Component& getReceiver (juce::Component& component)
{
    if (component.isCurrentlyBlockedByAnotherModalComponent())
        if (auto* modal = juce::Component::getCurrentlyModalComponent())
            return *modal;

    return component;
}

/** Watches for a moment while the window gets the focus back from a menu or another window. The window may seem to
    have it and then lose it as the menu goes, or the menu may give it back to what had it before, so the watch lasts
    its whole time unless the user clicks something else.
*/
class LateFocus final : private juce::Timer, public juce::DeletedAtShutdown
{
public:
    static void start (juce::Component& target)
    {
        if (instance == nullptr)
            instance = new LateFocus();

        instance->target = &target;
        instance->pressBefore = getLastPress();
        instance->checksLeft = watchMs / checkIntervalMs;
        instance->startTimer (checkIntervalMs);
    }

    ~LateFocus() override { instance = nullptr; }

private:
    static constexpr int checkIntervalMs = 20, watchMs = 600;

    static juce::Time getLastPress()
    {
        return juce::Desktop::getInstance().getMainMouseSource().getLastMouseDownTime();
    }

    void timerCallback() override
    {
        auto* component = target.getComponent();

        if (component != nullptr)
            component = &getReceiver (*component);

        // As the menu goes, JUCE gives the focus back to what had it before: only a click is the user moving on.
        const auto movedOn =
            component != nullptr && ! component->hasKeyboardFocus (true) && getLastPress() != pressBefore;

        if (component == nullptr || movedOn || --checksLeft < 0)
        {
            delete this;
            return;
        }

        if (! component->isShowing())
            return;

        if (auto* peer = component->getPeer(); peer != nullptr && ! peer->isFocused())
            peer->grabFocus();

        if (! component->hasKeyboardFocus (true))
            component->grabKeyboardFocus();
    }

    static inline LateFocus* instance = nullptr;
    juce::Component::SafePointer<juce::Component> target;
    juce::Time pressBefore;
    int checksLeft = 0;
};

const juce::Identifier countsAsList { "countsAsList" };
} // namespace

void countAsList (juce::Component& control) { control.getProperties().set (countsAsList, true); }

void take (juce::Component& target)
{
    if (auto& receiver = getReceiver (target); receiver.isShowing())
        receiver.grabKeyboardFocus();

    LateFocus::start (target);
}

bool isInListOrField()
{
    for (auto* c = juce::Component::getCurrentlyFocusedComponent(); c != nullptr; c = c->getParentComponent())
        if (dynamic_cast<juce::TextEditor*> (c) != nullptr || dynamic_cast<juce::ListBox*> (c) != nullptr
            || dynamic_cast<KvsScrollableListCtrl*> (c) != nullptr || c->getProperties().contains (countsAsList))
            return true;

    return false;
}

} // namespace qb7::KeyboardFocus

namespace qb7
{

void FocusReturn::remember()
{
    previous = juce::Component::getCurrentlyFocusedComponent();
    remembered = true;
}

void FocusReturn::restore (juce::Component& editorOwner)
{
    // An editor that lost the focus to something the user chose leaves it there.
    if (! std::exchange (remembered, false) || ! editorOwner.hasKeyboardFocus (true))
        return;

    if (auto* target = previous.getComponent();
        target != nullptr && target->isShowing() && ! editorOwner.isParentOf (target))
        target->grabKeyboardFocus();
    else
        editorOwner.giveAwayKeyboardFocus();
}

//==============================================================================
RestingFocus::RestingFocus (juce::Component& owner) : panel (owner) { panel.setWantsKeyboardFocus (true); }

void RestingFocus::rest()
{
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent(); focused != nullptr && panel.isParentOf (focused))
        focusedBeforeRest = focused;
}

void RestingFocus::wake()
{
    if (auto* control = std::exchange (focusedBeforeRest, nullptr).getComponent();
        control != nullptr && control->isShowing() && control->isEnabled() && panel.hasKeyboardFocus (false))
        control->grabKeyboardFocus();
}

} // namespace qb7
