#include "widgets/KeyboardFocus.h"

#include "widgets/lists/KvsScrollableListCtrl.h"

namespace qb7::KeyboardFocus
{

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
