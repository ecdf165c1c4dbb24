/*
 * Applies one parameter change to several presets at once. start() keeps the change and channel,
 * choosePresets() shows the picker, and the picker's change message brings the result back to
 * changeListenerCallback(), which passes the chosen ids with the kept values to the device. If
 * names are missing, namesPending carries the request over a refresh until the device reports its
 * end or failure.
 */
#include "controls/picker/QB7ParamBatchSetter.h"

#include "base/Version.h"
#include "device/ops/QB7DeviceManager.h"

namespace qb7
{

QB7ParamBatchSetter::QB7ParamBatchSetter (QB7DeviceManager& deviceToUse, PickerWindow& pickerToUse,
                                          Prompts& promptsToUse)
    : device (deviceToUse), picker (&pickerToUse), prompts (promptsToUse)
{
    device.addListener (this);
}

QB7ParamBatchSetter::~QB7ParamBatchSetter()
{
    device.removeListener (this);

    // The picker is held by a SafePointer, which turns null if the window is deleted first.
    if (picker != nullptr)
        picker->closeFor (this);
}

void QB7ParamBatchSetter::start (const ParameterChange& newChange, int newChannel)
{
    change = newChange;
    channel = newChannel;
    // A new start replaces a request that still waits for names.
    namesPending = false;

    if (device.getPresetNames (true).size() == device.getPresetCount())
    {
        choosePresets();
    }
    else if (device.isConnected())
    {
        // Set before the refresh is asked for, so that even an immediate report of its end would
        // find the flag.
        namesPending = true;
        device.refreshPresetNames();
    }
}

void QB7ParamBatchSetter::choosePresets()
{
    if (picker == nullptr)
        return;

    PickerRequest request;
    request.items = makePresetPickerItems (device.getPresetNames (true));

    // An empty preset has no block whose parameter could be set. It keeps its place, greyed, so that the banks read
    // as they do everywhere else, but it cannot be chosen.
    for (auto& item : request.items)
        if (item.secondText == DeviceState::emptyName)
            item.selectable = false;
    request.currentId = device.getCurrentPresetNumber().value_or (0);
    request.title = "Set in Mulitiple Presets: Select one or more presets below and then click SAVE";
    request.rowsPerColumn = 24;
    request.showManage = request.showRefresh = false;
    request.saveMode = request.multiSelection = true;
    picker->showForControl (this, std::move (request));
}

void QB7ParamBatchSetter::deviceStatusChanged (OperationStatus status)
{
    // The exchange clears the flag, so one request opens the picker once; refreshes begun
    // elsewhere find it false.
    if (status == OperationStatus::refreshPresetNamesEnded && std::exchange (namesPending, false))
        choosePresets();
}

void QB7ParamBatchSetter::deviceOperationFailed (Operation operation)
{
    // Or the picker would open by itself after some later refresh.
    if (operation == Operation::refreshPresetNames)
        namesPending = false;
}

void QB7ParamBatchSetter::changeListenerCallback (juce::ChangeBroadcaster*)
{
    const auto result = picker->getResult();

    if (result == PickerWindow::Result::none)
        return;

    picker->closeFor (this);

    if (result == PickerWindow::Result::chosen && ! device.batchSetParameter (picker->getResultIds(), channel, change))
        prompts.showAlert (Prompts::Icon::warning, applicationName,
                           "The presets were not changed.\nAnother parameter is still being set in multiple presets.");
}

} // namespace qb7
