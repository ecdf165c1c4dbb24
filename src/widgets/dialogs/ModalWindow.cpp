#include "widgets/dialogs/ModalWindow.h"

#include "base/Prompts.h"
#include "skin/SkinDrawing.h"
#include "widgets/KeyboardFocus.h"
#include "widgets/look/QB7LookAndFeel.h"

namespace qb7
{

ModalWindow::ModalWindow (const juce::String& title, std::unique_ptr<juce::Component> content)
    // Many alerts bear the program's name, and the look-and-feel leaves a window of exactly that name untitled.
    : juce::DialogWindow (title == QB7LookAndFeel::mainWindowName ? title + " " : title, Palette::panel, true, false)
{
    setTitle (title);
    setUsingNativeTitleBar (false);

    // The window system hands over the focus some time after launch(); this passes it on to the content.
    setWantsKeyboardFocus (false);

    if (const auto* look = dynamic_cast<const QB7LookAndFeel*> (&getLookAndFeel()))
        setTitleBarHeight (look->titleBarHeight);

    setContentOwned (content.release(), true);
}

juce::DialogWindow* ModalWindow::getFrontDialog()
{
    for (int i = 0; i < getNumCurrentlyModalComponents(); ++i)
        if (auto* dialog = dynamic_cast<juce::DialogWindow*> (getCurrentlyModalComponent (i));
            dialog != nullptr && dialog->isShowing())
            return dialog;

    return nullptr;
}

void ModalWindow::launch (juce::Component* centreAround, std::function<void()> onClosed)
{
    // Left to itself, JUCE looks for the active window, and without one a window manager may put this in a corner.
    if (centreAround == nullptr || ! centreAround->isShowing())
        centreAround = getFrontDialog();

    if (auto* active = juce::TopLevelWindow::getActiveTopLevelWindow();
        centreAround == nullptr && active != nullptr && active != this && active->isShowing())
        centreAround = active;

    for (int i = 0; centreAround == nullptr && i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* window = juce::TopLevelWindow::getTopLevelWindow (i); window != this && window->isShowing())
            centreAround = window;

    centreAroundComponent (centreAround, getWidth(), getHeight());
    setAlwaysOnTop (juce::WindowUtils::areThereAnyAlwaysOnTopWindows());
    addToDesktop();

    // This also shows the window. Shown before it is modal, it would send an older modal window in front of itself.
    const std::function<void (int)> report =
        whileAlive (*this, [onClosed] (int) { juce::NullCheckedInvocation::invoke (onClosed); });
    enterModalState (true, juce::ModalCallbackFunction::create (report));

    // Some window managers leave the focus where it was, and so would the keys meant for this window.
    KeyboardFocus::take (*this);
}

void ModalWindow::closeWindowOf (juce::Component& content)
{
    if (auto* window = content.findParentComponentOfClass<juce::DialogWindow>())
        window->closeButtonPressed();
}

void ModalWindow::closeButtonPressed()
{
    exitModalState();
    setVisible (false);
}

void ModalWindow::inputAttemptWhenModal()
{
    DialogWindow::inputAttemptWhenModal();

    // On X11 JUCE stacks modal windows the wrong way round, which would hide the only one that takes input.
    for (int i = getNumCurrentlyModalComponents(); --i >= 0;)
        if (auto* window = getCurrentlyModalComponent (i); window != nullptr && window->isOnDesktop())
            window->toFront (window == this);
}

bool ModalWindow::keyPressed (const juce::KeyPress& key)
{
    // JUCE sends here the keys typed at a window that this one blocks. They are meant for this window's content, but
    // not for whichever of its buttons would take the focus first.
    if (auto* content = getContentComponent(); content != nullptr && ! content->hasKeyboardFocus (true))
    {
        if (content->getWantsKeyboardFocus())
            content->grabKeyboardFocus();

        if (content->keyPressed (key))
            return true;
    }

    return DialogWindow::keyPressed (key);
}

bool ModalWindow::escapeKeyPressed()
{
    closeButtonPressed();
    return true;
}

} // namespace qb7
