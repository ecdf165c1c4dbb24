#pragma once

#include "base/Juce.h"

namespace qb7
{

/** A dialog window with the skin's title bar that blocks the other windows without blocking the message thread.

    Its creator owns it. Closing hides it and reports in a later message, in which it is safe to delete it; a window
   that is deleted first reports nothing. Message thread only.
*/
class ModalWindow : public juce::DialogWindow
{
public:
    /** The window takes the size of the content. */
    ModalWindow (const juce::String& title, std::unique_ptr<juce::Component> content);

    /** Shows it over a component; for null, or one that is hidden, over the dialog or window in front. The callback
        may be empty. */
    void launch (juce::Component* centreAround, std::function<void()> onClosed);

    /** The dialog in front of all others that block the program's windows, or null. Menus don't count. */
    static juce::DialogWindow* getFrontDialog();

    /** Stacks the windows that block the program's others in their order, the front one on top with the focus. */
    static void bringModalWindowsToFront();

    /** For content: closes the dialog window that holds it. */
    static void closeWindowOf (juce::Component& content);

    void closeButtonPressed() override;
    bool keyPressed (const juce::KeyPress&) override;
    bool escapeKeyPressed() override;
    void inputAttemptWhenModal() override;

private:
    struct StackingWatch;
    juce::SharedResourcePointer<StackingWatch> stackingWatch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModalWindow)
};

} // namespace qb7
