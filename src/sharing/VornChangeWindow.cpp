/*
 * Shows the preset-sharing dialog in a window of its own, and puts off the opening until the
 * device has given all its preset names. The command either shows the window at once or sets
 * isWaitingForNames and starts a refresh, which the listener callbacks then finish or give up. The
 * dialog is built on the first show and kept, so a later opening only gives it the device again.
 */
#include "sharing/VornChangeWindow.h"

#include "device/ops/QB7DeviceManager.h"
#include "device/protocol/DeviceModels.h"
#include "model/CommandTable.h"
#include "model/GlobalConfiguration.h"
#include "sharing/view/QB7VornChangeDlg.h"
#include "widgets/PanelHost.h"
#include "widgets/look/QB7LookAndFeel.h"

namespace qb7
{

// The last base argument keeps the window off the desktop; createDialog() adds it once the content
// has given it a size.
VornChangeWindow::VornChangeWindow (const SharingServices& servicesToUse, const PanelHost& hostToAsk)
    : DocumentWindow ("Vorn-Change", juce::Colours::black, closeButton, false), services (servicesToUse),
      host (hostToAsk)
{
    setUsingNativeTitleBar (false);
    setResizable (false, false);
    services.device.addListener (this);
}

VornChangeWindow::~VornChangeWindow()
{
    services.device.removeListener (this);
    // Lets go of the dialog while it still exists, as members are destroyed before the
    // DocumentWindow base.
    clearContentComponent();
}

void VornChangeWindow::addCommands (CommandTable& commands)
{
    commands.add (CommandId::vornChange, "Vorn-Change", [this] { return host.isDeviceReady(); },
                  [this] { openPresetSharingWindow(); });
}

bool VornChangeWindow::hasAllPresetNames() const
{
    return services.device.getPresetNames().size() == services.device.getPresetCount();
}

void VornChangeWindow::openPresetSharingWindow()
{
    isWaitingForNames = ! hasAllPresetNames();

    if (isWaitingForNames)
        services.device.refreshPresetNames();
    else
        show();
}

void VornChangeWindow::createDialog()
{
    if (const auto* look = dynamic_cast<const QB7LookAndFeel*> (&getLookAndFeel()))
        setTitleBarHeight (look->titleBarHeight);

    dialog = std::make_unique<QB7VornChangeDlg> (services, [this] { return isLinkReserved && isLinkReserved(); });
    // Sizes the window to the dialog, so the size can only be read after this.
    setContentNonOwned (dialog.get(), true);

    const auto width = getWidth(), height = getHeight();
    setResizeLimits (width, height, width, height);

    if (! restoreWindowStateFromString (services.settings.vornChangeWindowState))
        centreAroundComponent (nullptr, width, height);

    // A restored state carries a size as well as a position, so the dialog's own size is set
    // again.
    setSize (width, height);
    addToDesktop();
}

void VornChangeWindow::show()
{
    constexpr int numScratchpads = 2;

    if (dialog == nullptr)
        createDialog();

    if (! isVisible())
        dialog->setDeviceAndRefresh ({ services.device.getModelByte(), numScratchpads, { ModelByte::qn6 } });

    setVisible (true);
    toFront (true);
}

void VornChangeWindow::closeButtonPressed()
{
    // Also guards the dialog pointer: setPortsConnected() may come here before anything was
    // opened, and the window is not visible then.
    if (! isVisible())
        return;

    services.settings.vornChangeWindowState = getWindowStateAsString();
    dialog->closeDialog();
    setVisible (false);
}

bool VornChangeWindow::keyPressed (const juce::KeyPress& key)
{
    if (! key.isKeyCode (juce::KeyPress::escapeKey))
        return false;

    closeButtonPressed();
    return true;
}

void VornChangeWindow::setPortsConnected (bool connected)
{
    if (connected)
        return;

    isWaitingForNames = false;
    closeButtonPressed();

    if (dialog != nullptr)
        dialog->resetSearchState();
}

void VornChangeWindow::deviceStatusChanged (OperationStatus status)
{
    // The flag is cleared even if names are still missing, so a later refresh does not open the
    // window unasked.
    if (status == OperationStatus::refreshPresetNamesEnded && std::exchange (isWaitingForNames, false)
        && hasAllPresetNames())
        show();
}

void VornChangeWindow::deviceOperationFailed (Operation operation)
{
    if (operation == Operation::refreshPresetNames)
        isWaitingForNames = false;
}

} // namespace qb7
