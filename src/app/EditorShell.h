#pragma once

#include "app/AppContext.h"
#include "app/QB7MenuBarModel.h"
#include "app/preferences/PreferencesDialog.h"
#include "mainwindow/window/MainAppWindow.h"
#include "widgets/QuietTooltipWindow.h"

namespace qb7
{

/** The running editor: the main window with its menus and preferences, put together from a loaded context.
    The application owns one and ticks it; so can a test. Message thread only.
*/
class EditorShell
{
public:
    static constexpr int tickIntervalMs = 33;

    /** Shows the window. The callback ends the program, once the editor has made ready for that. */
    EditorShell (AppContext&, std::function<void()> onQuit);

    void tick();

    /** Ends all traffic and saves what should last, unless a panel must be closed first. The edits on their way
        reach the device first (see MainContentComponent::prepareToQuit()), so the program may end a few ticks later.
    */
    void requestQuit();

    MainAppWindow& getWindow() { return window; }
    QB7MenuBarModel& getMenuBar() { return menuBar; }

private:
    void addCommands();
    void applySettings();
    int countUnits() const;

    AppContext& context;
    const std::function<void()> onQuit;
    QB7MenuBarModel menuBar;
    MainAppWindow window;
    PreferencesDialog preferencesDialog;
    std::optional<QuietTooltipWindow> tooltipWindow;

    JUCE_DECLARE_NON_COPYABLE (EditorShell)
};

} // namespace qb7
