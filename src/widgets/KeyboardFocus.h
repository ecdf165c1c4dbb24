#pragma once

#include "base/Juce.h"

/** Where the keyboard focus is, and taking it where it was meant to go. Message thread only. */
namespace qb7::KeyboardFocus
{

/** True while the focus is in a list or a text field: the keys that it passes on were typed at it, not at another
    panel, so they must not destroy anything elsewhere.
*/
bool isInListOrField();

/** Counts a control as a list for isInListOrField(): one that offers stored sounds to browse, such as a drop-down of
    them, where a passed-on key was meant for the browsing.
*/
void countAsList (juce::Component&);

/** Gives the component the focus now, and for a moment sees that it gets and keeps it. A dialog or field that a menu
    opens appears before the window has the focus back from the menu, and the window may lose it again as the menu
    goes. The watch ends as soon as the user clicks anything else; a later call takes the place of this one.
*/
void take (juce::Component&);

} // namespace qb7::KeyboardFocus

namespace qb7
{

/** Remembers where the keyboard focus was when an in-place editor opened, and puts it back there when the editor
    closes while it still has the focus. Otherwise JUCE hands the focus to the first sibling that wants it, and the
    next Return would press that. Owned by the editor's owner; message thread only.
*/
class FocusReturn
{
public:
    /** Call before the editor takes the focus. */
    void remember();

    /** Call as the editor closes, while `editorOwner` still holds it. */
    void restore (juce::Component& editorOwner);

private:
    juce::Component::SafePointer<juce::Component> previous;
    bool remembered = false;
};

/** Keeps a panel's place for the keyboard while its controls rest, disabled during an operation. A control that is
    disabled while it has the focus hands it to the panel, which therefore wants the focus: otherwise it would go
    nowhere, and with it the keys and Undo that follow it. It goes back to that control when they are enabled again,
    unless the user has moved it meanwhile. Owned by the panel; message thread only.
*/
class RestingFocus
{
public:
    explicit RestingFocus (juce::Component& panel);

    /** Call before the controls are disabled. */
    void rest();

    /** Call once they are enabled again. */
    void wake();

private:
    juce::Component& panel;
    juce::Component::SafePointer<juce::Component> focusedBeforeRest;
};

} // namespace qb7
