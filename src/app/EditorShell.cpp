/*
 * Builds the running editor from a loaded context and ties its window, menus, preferences and
 * tooltips together. Construction wires up the parts first, then registers commands and applies
 * the settings, and only then shows the window and looks for devices. Afterwards the owner drives
 * it through tick(), and a change in the preferences is applied at once and saved. Quitting goes
 * through requestQuit(), which may refuse with an alert or finish later in a callback.
 */
#include "app/EditorShell.h"

#include "base/Http.h"
#include "base/Launcher.h"
#include "base/Version.h"
#include "mainwindow/view/MainPanels.h"

namespace qb7
{

EditorShell::EditorShell (AppContext& appContext, std::function<void()> quit)
    : context (appContext),
      onQuit (std::move (quit)),
      menuBar (context.commands),
      window (context.getServices(), menuBar),
      preferencesDialog ({ context.getServices(), context.deviceManager, context.skinManager, context.textStore,
                           context.world.launcher, context.commands, window.getMainContent() })
{
    auto& content = window.getMainContent();
    menuBar.attach (content.getPanels());
    content.addPopupPanel (preferencesDialog, [this] { preferencesDialog.close(); });

    preferencesDialog.onSettingsChanged = [this]
    {
        applySettings();
        context.saveSettings();
    };

    addCommands();
    applySettings();
    window.setVisible (true);

    // The count below reads the hub's input ports, so the scan comes first. Two ports with "QB7"
    // in their names are enough to bring up the device list.
    context.midiHub.rescanDevices();

    if (countUnits() > 1)
        context.commands.perform (CommandId::showAvailableDevices);
}

void EditorShell::addCommands()
{
    auto& commands = context.commands;

    commands.add (CommandId::preferences, "Preferences...", {}, [this]
    {
        window.getMainContent().closePopupPanels ([this] { preferencesDialog.open(); });
    });

    commands.add (CommandId::help, "QB7-Edit Help", {}, [this]
    {
        if (const auto address = getServiceBaseUrl() + "/qb7-edit/help"; ! context.world.launcher.openAddress (address))
            context.world.prompts.showAlert (Prompts::Icon::warning, applicationName, "Unable to open " + address);
    });

    commands.add (CommandId::quit, "Quit", {}, [this] { requestQuit(); });
}

void EditorShell::applySettings()
{
    window.getMainContent().getPanels().inputPreferencesChanged();

    // A window that exists is kept when some other setting changes. With tooltips off there is
    // none, which tick() allows for.
    if (! context.settings.showTooltips)
        tooltipWindow.reset();
    else if (! tooltipWindow)
        tooltipWindow.emplace (context.world.clock);
}

int EditorShell::countUnits() const
{
    return (int) std::ranges::count_if (context.midiHub.getInputDevices(),
                                        [] (const DevicePortInfo& port) { return port.name.contains ("QB7"); });
}

void EditorShell::tick()
{
    window.getMainContent().tick();
    preferencesDialog.tick();

    if (tooltipWindow)
        tooltipWindow->tick();
}

void EditorShell::requestQuit()
{
    auto& content = window.getMainContent();

    if (const auto reason = content.getReasonNotToQuit(); reason.isNotEmpty())
        return context.world.prompts.showAlert (Prompts::Icon::warning, applicationName, reason);

    content.prepareToQuit ([this]
    {
        // The window state must be in the settings before saveSettings() writes them. onQuit is
        // handed on in either case: straight away after a successful save, with the alert after a
        // failed one.
        context.deviceManager.saveEffectDefinitionsCache();
        context.settings.mainWindowState = window.getWindowStateAsString();
        context.saveSettings (onQuit);
    });
}

} // namespace qb7
