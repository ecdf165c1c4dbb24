/*
 * Adds sending to the device to the sharing dialog. A file is first reduced to its preset; an
 * audition goes straight to the sender, while a preset to be stored waits in pendingPresetData
 * until the picker has given a location. changeListenerCallback() then hands both to the sender
 * and closes the picker.
 */
#include "sharing/view/QB7VornChangeDlg.h"

#include "base/Version.h"
#include "device/ops/QB7DeviceManager.h"

namespace qb7
{

QB7VornChangeDlg::QB7VornChangeDlg (const SharingServices& servicesToUse, std::function<bool()> isLinkReserved)
    : VornChange (servicesToUse),
      sender (services.device, std::move (isLinkReserved)),
      pickerWindow (services, getWidth(), getHeight(), "PickerWindowVornChange")
{
    addChildComponent (pickerWindow);
    // A store leaves the controls enabled; only an audition, queued or running, turns them off,
    // and only in a visible dialog.
    sender.onChange = [this] { setControlsEnabled (! (isVisible() && sender.isAuditioning())); };
}

void QB7VornChangeDlg::closeDialog()
{
    pickerWindow.closePicker();
    VornChange::closeDialog();
}

void QB7VornChangeDlg::resetSearchState()
{
    // An upload that has already started is left to end or fail by itself.
    sender.dropWaiting();
    VornChange::resetSearchState();
}

void QB7VornChangeDlg::sendPresetToDevice (const Bytes& file, bool audition)
{
    auto preset = sender.extractPreset (file);

    if (! preset)
        return services.prompts.showAlert (Prompts::Icon::warning, applicationName,
                                           "Import Preset Error: Unable to convert preset data.");

    if (audition)
        return sender.audition (std::move (*preset));

    // Overwrites a preset that a cancelled picker may have left here.
    pendingPresetData = std::move (*preset);
    askForLocation();
}

void QB7VornChangeDlg::askForLocation()
{
    PickerRequest request;
    request.items = makePresetPickerItems (services.device.getPresetNames());
    // The picker's ids serve as preset numbers, as the chosen one goes to store(). 0 is used while
    // the current preset is unknown.
    request.currentId = services.device.getCurrentPresetNumber().value_or (0);
    request.rowsPerColumn = 16;
    request.saveMode = true;
    pickerWindow.showForControl (this, std::move (request));
}

void QB7VornChangeDlg::changeListenerCallback (juce::ChangeBroadcaster*)
{
    const auto result = pickerWindow.getResult();

    if (result != PickerWindow::Result::chosen && result != PickerWindow::Result::cancelled)
        return;

    if (result == PickerWindow::Result::chosen && ! pickerWindow.getResultIds().empty())
        sender.store (std::exchange (pendingPresetData, {}), pickerWindow.getFirstResultId());

    pickerWindow.closePicker();
}

} // namespace qb7
