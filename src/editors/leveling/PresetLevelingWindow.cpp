/*
 * Wraps the levelling panel in a desktop window that is set up on the first open() and afterwards
 * only hidden and shown. Each open() loads the page again, and each close stores the window's
 * position in the settings. The menu command, the close button, the shortcuts and the loss of the
 * device all close it through closeButtonPressed().
 */
#include "editors/leveling/PresetLevelingWindow.h"

#include "model/CommandTable.h"
#include "model/GlobalConfiguration.h"

namespace qb7
{

PresetLevelingWindow::PresetLevelingWindow (const EditorContext& contextToUse)
    : DocumentWindow ("Preset Leveling - QB7-Edit", juce::Colours::black, closeButton, false),
      context (contextToUse),
      panel (context)
{
    setUsingNativeTitleBar (false);
    setResizable (false, false);
}

void PresetLevelingWindow::addCommands (CommandTable& commands)
{
    // The command stays enabled while the window is visible, so that it can be hidden even when
    // the device isn't ready.
    commands.add ({ .id = CommandId::presetLeveling,
                    .name = "Preset Leveling",
                    .isEnabled = [this] { return isVisible() || context.panels.isDeviceReady(); },
                    .perform = [this] (int) { isVisible() ? closeButtonPressed() : open(); },
                    .description = "Show Leveling Panel" });
}

void PresetLevelingWindow::open()
{
    // True on the first call only, as closing hides the window but leaves it on the desktop. Later
    // calls therefore keep the place it has.
    if (! isOnDesktop())
    {
        setContentNonOwned (&panel, true);
        // The size that fits the panel is noted before the stored state is restored, because that
        // state brings a size of its own. Only the position is wanted from it, so the size is set
        // again below.
        const auto size = getLocalBounds();

        if (! restoreWindowStateFromString (context.settings.levelingWindowState))
            centreAroundComponent (nullptr, size.getWidth(), size.getHeight());

        setSize (size.getWidth(), size.getHeight());
        addToDesktop();
    }

    panel.loadPage();
    setVisible (true);
    toFront (true);
    panel.grabKeyboardFocus();
}

void PresetLevelingWindow::closeButtonPressed()
{
    // Also reached when the ports go away before the window was ever opened; without this check,
    // the stored position would be overwritten by that of a window not yet placed.
    if (! isVisible())
        return;

    context.settings.levelingWindowState = getWindowStateAsString();
    setVisible (false);
}

void PresetLevelingWindow::setPortsConnected (bool connected)
{
    if (! connected)
        closeButtonPressed();
}

bool PresetLevelingWindow::keyPressed (const juce::KeyPress& key)
{
    constexpr int numScenes = 4;
    const auto withCommand = key.getModifiers().isCommandDown();

    if (key.isKeyCode (juce::KeyPress::escapeKey)
        || (withCommand && key == juce::KeyPress ('l', key.getModifiers(), 0)))
    {
        closeButtonPressed();
        return true;
    }

    // Command with 1 to 4 gives 0 to 3: for "3" it is 2, and selectScene1 + 2 is performed. "0"
    // gives -1, which the range check rejects.
    if (const auto scene = key.getKeyCode() - '1'; withCommand && juce::isPositiveAndBelow (scene, numScenes))
    {
        context.commands.perform (CommandId::selectScene1 + scene);
        return true;
    }

    // The window itself has the focus after a click on its title bar.
    return panel.keyPressed (key);
}

} // namespace qb7
