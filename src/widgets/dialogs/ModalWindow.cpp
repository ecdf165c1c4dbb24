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

namespace
{
using WindowList = std::vector<juce::Component::SafePointer<juce::Component>>;

/** The modal windows that have a peer, the front one first. */
WindowList getModalWindows()
{
    WindowList windows;

    for (int i = 0; i < juce::Component::getNumCurrentlyModalComponents(); ++i)
        if (auto* window = juce::Component::getCurrentlyModalComponent (i); window != nullptr && window->getPeer())
            windows.emplace_back (window);

    return windows;
}

/** The program's other windows as they were stacked, the front one first, when the first of the open dialogs opened:
    the one in front is the window that it belongs to. The user can't bring another forward while a dialog blocks them,
    so whatever moves them meanwhile is the window manager's doing, which must not be kept.
*/
WindowList& getOrderBeforeDialogs()
{
    static WindowList windows;
    return windows;
}

/** The windows on the desktop, the front one first, as far as JUCE knows: it moves a window to the end of its list
    whenever it is brought to the front, by the program, by a click, or by the window manager on its own.
*/
WindowList getWindowsOnDesktop()
{
    WindowList windows;
    auto& desktop = juce::Desktop::getInstance();

    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* window = desktop.getComponent (i); window != nullptr && window->getPeer() != nullptr)
            windows.emplace_back (window);

    return windows;
}

/** The windows that the modal ones block, the front one first, in the order they had before the first dialog opened;
    any that came since follow them.
*/
WindowList getBlockedWindows (const WindowList& modalWindows)
{
    WindowList windows;

    for (const auto& window : getWindowsOnDesktop())
        if (window->isShowing() && window->isCurrentlyBlockedByAnotherModalComponent()
            && std::ranges::find (modalWindows, window) == modalWindows.end())
            windows.push_back (window);

    const auto& before = getOrderBeforeDialogs();
    std::ranges::stable_sort (windows, {}, [&] (const auto& window)
    {
        return std::distance (before.begin(), std::ranges::find (before, window));
    });

    return windows;
}

/** Stacks the windows that are showing as one chain, the first in front. */
void stackInOrder (const WindowList& allWindows)
{
    // A window closed since the list was made keeps its peer, which restacking shows again on X11: empty, as nothing
    // paints a hidden component.
    WindowList windows;
    std::ranges::copy_if (allWindows, std::back_inserter (windows), [] (const auto& window)
                          { return window != nullptr && window->isShowing() && window->getPeer() != nullptr; });

    for (size_t i = 1; i < windows.size(); ++i)
    {
       #if JUCE_LINUX
        windows[i - 1]->getPeer()->toBehind (windows[i]->getPeer()); // which on X11 puts the other one behind
       #else
        windows[i]->getPeer()->toBehind (windows[i - 1]->getPeer());
       #endif
    }
}

void stackEachBehindTheOneBefore (const WindowList& modalWindows)
{
    // The windows that they block go behind them all, in the order they had: over them, the main window that the window
    // manager hands the focus back to would hide the only window that takes input. They are stacked as one chain, each
    // behind the one before it, because some window managers take "behind that one" as "at the bottom": placing each
    // blocked window behind the modal ones in turn would then reverse them, and bury a tool under the main window.
    auto windows = modalWindows;

   #if JUCE_LINUX
    std::ranges::copy (getBlockedWindows (modalWindows), std::back_inserter (windows));
   #endif

    stackInOrder (windows);
}

/** Puts the windows that the dialogs blocked back as they were before, the one that they belonged to in front with
    the focus: the window manager hands it to whichever window it likes, often the main window that was clicked
    meanwhile.
*/
void restoreOrderBeforeDialogs()
{
    WindowList windows;

    for (const auto& window : std::exchange (getOrderBeforeDialogs(), {}))
        if (window != nullptr && window->isShowing() && window->getPeer() != nullptr
            && (window->getPeer()->getStyleFlags() & juce::ComponentPeer::windowIsTemporary) == 0)
            windows.push_back (window);

    const auto restore = [windows]
    {
        if (juce::Component::getNumCurrentlyModalComponents() > 0 || windows.empty() || windows.front() == nullptr)
            return;

        stackInOrder (windows);

        if (windows.front()->isShowing())
            windows.front()->toFront (true);
    };

    // Again when the window manager is done with the window that went, which on a busy computer may be a while:
    // it hands the focus on, and may raise another window, in its own time.
    restore();
    juce::MessageManager::callAsync (restore);

    for (const auto delayMs : { 100, 400, 1000 })
        juce::Timer::callAfterDelay (delayMs, restore);
}
} // namespace

/** JUCE also brings the modal windows to the front, in its wrong order, whenever the window manager hands the focus
    to a window that they block, and the window manager raises a window that they block when it is clicked, over the
    others that they block, as the main window over a tool whose dialog is open; nothing here is told of either. So
    while there is an order to keep, several dialogs or several windows that they block, they are put back in order
    now and then; it changes nothing when they already are.
*/
struct ModalWindow::StackingWatch : juce::Timer
{
    ~StackingWatch() override { stopTimer(); }

    /** Called as a window becomes modal. */
    void watch()
    {
        if (! isTimerRunning())
            startTimer (250);
    }

    void timerCallback() override
    {
        if (getNumCurrentlyModalComponents() == 0)
        {
            stopTimer();
            return;
        }

        const auto windows = getModalWindows();

        if (windows.size() > 1 || (JUCE_LINUX && getBlockedWindows (windows).size() > 1))
            stackEachBehindTheOneBefore (windows);
    }
};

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

    if (getModalWindows().empty())
        getOrderBeforeDialogs() = getWindowsOnDesktop();

    setAlwaysOnTop (juce::WindowUtils::areThereAnyAlwaysOnTopWindows());
    addToDesktop();

    // This also shows the window. Shown before it is modal, it would send an older modal window in front of itself.
    const std::function<void (int)> report =
        whileAlive (*this, [onClosed] (int) { juce::NullCheckedInvocation::invoke (onClosed); });
    enterModalState (true, juce::ModalCallbackFunction::create (report));
    stackingWatch->watch();

    // A window that it blocks may have risen over the others, as the main window does when a file chooser of the tool
    // closes; opened over them alone, this would be hidden behind it.
    bringModalWindowsToFront();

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

    // JUCE brings the modal windows that are left to the front in the wrong order on X11, which sinks the one in
    // front, the only one that takes input, below the windows that it blocks: the program would look idle and do
    // nothing. So they are stacked again; after the last, the windows that they blocked go back as they were, over
    // whatever the window manager raised meanwhile.
    if (getModalWindows().empty())
        restoreOrderBeforeDialogs();
    else
        bringModalWindowsToFront();
}

void ModalWindow::bringModalWindowsToFront()
{
    const auto windows = getModalWindows();
    stackEachBehindTheOneBefore (windows);

    // They are raised in their order once the window manager is done with the window that went, which some window
    // managers do in their own time, or not at all for a window that the user has not touched yet.
    juce::MessageManager::callAsync ([windows]
    {
        for (auto window = windows.rbegin(); window != windows.rend(); ++window)
            if (*window != nullptr && (*window)->isOnDesktop())
                (*window)->toFront (*window == windows.front());

        stackEachBehindTheOneBefore (windows);
    });
}

void ModalWindow::inputAttemptWhenModal()
{
    DialogWindow::inputAttemptWhenModal();

    // On X11 JUCE stacks modal windows the wrong way round, which would hide the only one that takes input.
    bringModalWindowsToFront();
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
