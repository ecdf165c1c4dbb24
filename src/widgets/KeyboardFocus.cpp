#include "widgets/KeyboardFocus.h"

#include "widgets/lists/KvsScrollableListCtrl.h"

namespace qb7::KeyboardFocus
{

namespace
{
/** Tries again for a moment, while the window gets the focus back from a menu or another window. */
class LateFocus final : private juce::Timer, public juce::DeletedAtShutdown
{
public:
    static void start (juce::Component& target)
    {
        if (instance == nullptr)
            instance = new LateFocus();

        instance->target = &target;
        instance->attemptsLeft = maxAttempts;
        instance->startTimer (retryIntervalMs);
    }

    static void cancel() { delete instance; }

    ~LateFocus() override { instance = nullptr; }

private:
    static constexpr int retryIntervalMs = 20, maxAttempts = 40;

    void timerCallback() override
    {
        auto* component = target.getComponent();

        if (component != nullptr && component->isShowing())
            component->grabKeyboardFocus();

        if (component == nullptr || component->hasKeyboardFocus (true) || --attemptsLeft <= 0)
            delete this;
    }

    static inline LateFocus* instance = nullptr;
    juce::Component::SafePointer<juce::Component> target;
    int attemptsLeft = 0;
};
} // namespace

void take (juce::Component& target)
{
    LateFocus::cancel();

    if (target.isShowing())
        target.grabKeyboardFocus();

    if (! target.hasKeyboardFocus (true))
        LateFocus::start (target);
}

bool isInListOrField()
{
    for (auto* c = juce::Component::getCurrentlyFocusedComponent(); c != nullptr; c = c->getParentComponent())
        if (dynamic_cast<juce::TextEditor*> (c) != nullptr || dynamic_cast<juce::ListBox*> (c) != nullptr
            || dynamic_cast<KvsScrollableListCtrl*> (c) != nullptr)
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

} // namespace qb7
