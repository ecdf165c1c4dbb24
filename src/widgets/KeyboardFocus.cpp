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
