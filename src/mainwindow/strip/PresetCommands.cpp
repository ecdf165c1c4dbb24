/*
 * Registers the commands that store, revert, clear and change presets and select scenes, and runs
 * the list picker for two of them. Both picker commands go through showPicker, which notes the
 * purpose. The picker's change message then comes back to changeListenerCallback, where the noted
 * purpose decides between loading the chosen preset and saving a copy to it. A names refresh asked
 * for in the picker ends in deviceStatusChanged, which shows the list again. Operations that would
 * lose edits first pass through the device's confirmation.
 */
#include "mainwindow/strip/PresetCommands.h"

#include "base/Version.h"
#include "controls/picker/PickerWindow.h"
#include "device/ops/QB7DeviceManager.h"
#include "model/CommandTable.h"
#include "model/GlobalConfiguration.h"
#include "model/LanguageStrings.h"
#include "widgets/PanelHost.h"

namespace qb7
{

namespace
{
constexpr int pickerRowsPerColumn = 24;
constexpr uint32_t presetColourCategory = 0;
} // namespace

// Requiring a known preset number is what lets savePreset and stepPreset dereference the optional
// without a test of their own.
bool canWorkOnPreset (const StripServices& services)
{
    return services.panelHost.canEditPreset() && services.device.getCurrentPresetNumber().has_value();
}

PresetCommands::PresetCommands (const StripServices& servicesToUse) : services (servicesToUse), device (services.device)
{
    device.addListener (this);
}

// The picker was opened with this object as its control, so it is closed here along with the
// device listening.
PresetCommands::~PresetCommands()
{
    device.removeListener (this);
    services.picker.closeFor (this);
}

void PresetCommands::addCommands (CommandTable& table)
{
    using enum CommandId;
    const auto canWork = [this] { return canWorkOnPreset (services); };

    // Turns a device operation into a command that runs it only as the callback of the
    // confirmation. The operation is captured by value because the command outlives this function.
    const auto discardingEdits = [this] (bool (QB7DeviceManager::*operation)())
    {
        return [this, operation]
        {
            device.confirmDiscardingEdits (lifetime.guard ([this, operation] { (device.*operation)(); }));
        };
    };

    // Under a stale number, the preset just loaded would be stored over the one just left.
    const auto canSave = [this, canWork] { return canWork() && ! device.isChangingPreset(); };

    table.add (savePreset, "Save Preset", canSave, [this] { device.savePreset (*device.getCurrentPresetNumber()); });
    table.add (savePresetCopy, "Save a Copy...", canWork, [this] { showPicker (PickerPurpose::saveCopy); });
    table.add (revertPreset, "Revert Preset", canWork, discardingEdits (&QB7DeviceManager::revertPreset));
    table.add (clearPreset, "Clear Preset", canWork, discardingEdits (&QB7DeviceManager::clearPreset));

    table.add (displayPresetList, "Display Preset List...", canWork, [this] { showPicker (PickerPurpose::load); });
    table.add (nextPreset, "Next Preset", canWork, [this] { stepPreset (1); });
    table.add (previousPreset, "Previous Preset", canWork, [this] { stepPreset (-1); });
    // The argument is a preset number, not a position in the recent list; createRecentPresetsMenu
    // passes the same number.
    table.add ({ loadRecentPreset,
                 "Recent Presets",
                 canWork,
                 [this] (int number) { device.changePreset (number, true); },
                 {},
                 {} });

    // Needs no current preset, only a device that is ready and idle, so the names can be read even
    // when canWork is false.
    table.add (refreshPresetNames, "Refresh Preset Names",
               [this] { return services.panelHost.isDeviceReady() && ! device.isBusy(); },
               [this] { device.refreshPresetNames(); });

    // The scene commands must have consecutive ids from selectScene1 on: scene 0 gives
    // selectScene1 and the text "Select Scene 1". Device scene numbers start at 0, the shown ones
    // at 1.
    for (int scene = 0; scene < numPresetScenes; ++scene)
    {
        // Without a preset status no scene counts as current.
        const auto isCurrent = [this, scene]
        {
            const auto status = device.getPresetStatus();
            return status && status->scene == scene;
        };

        table.add ({ selectScene1 + scene, "Select Scene " + juce::String (scene + 1), canWork,
                     [this, scene] (int) { device.changeScene (scene); }, isCurrent, {} });
    }
}

juce::PopupMenu PresetCommands::createRecentPresetsMenu() const
{
    const auto names = device.getPresetNames();
    juce::PopupMenu menu;

    for (const auto number : device.getRecentPresets().getPresets())
        menu.addItem (services.commands.createMenuItem (CommandId::loadRecentPreset,
                                                        formatPresetLocation (number) + ": " + names[number], number));

    return menu;
}

// Wraps round at both ends. Adding count keeps the left operand of % from going negative: with 128
// presets, stepping back from 0 gives (0 - 1 + 128) % 128 = 127, and stepping on from 127 gives
// 256 % 128 = 0.
void PresetCommands::stepPreset (int step)
{
    const auto count = device.getPresetCount();
    device.changePreset ((*device.getCurrentPresetNumber() + step + count) % count, true);
}

//==============================================================================
void PresetCommands::showPicker (PickerPurpose purpose, bool asItWas)
{
    // Kept as a member because the choice arrives later, in presetPicked, and because a refresh
    // has to reopen the list for the same purpose.
    pickerPurpose = purpose;
    auto& settings = services.comm.settings;

    // The names may not have been read, but every location can be chosen.
    auto names = device.getPresetNames();

    // Pads the list with empty names up to the preset count, so that an item exists for each
    // location.
    while (names.size() < device.getPresetCount())
        names.add ({});

    PickerRequest request;
    request.items = makePresetPickerItems (names);
    request.currentId = device.getCurrentPresetNumber().value_or (0);
    request.rowsPerColumn = pickerRowsPerColumn;
    request.saveMode = purpose == PickerPurpose::saveCopy;
    request.showManage = ! request.saveMode;
    request.title = request.saveMode ? "Save a Copy To" : "";
    request.sorted = settings.presetPickerSort;
    request.onSortChanged = [&settings] (bool isSorted) { settings.presetPickerSort = isSorted; };
    request.colourCategory = presetColourCategory;

    // Taken from the picker before it is shown anew, so that a names refresh loses neither the pin
    // nor the search text.
    if (asItWas)
    {
        request.pinned = services.picker.isPinned();
        request.searchText = services.picker.getSearchText();
    }

    services.picker.showForControl (this, std::move (request));
}

// Ignores the sender and asks the picker itself, as other controls can have it open. A refresh
// request leaves the picker open; deviceStatusChanged fills it again once the names are in.
void PresetCommands::changeListenerCallback (juce::ChangeBroadcaster*)
{
    auto& picker = services.picker;

    if (! picker.isOpenFor (this))
        return;

    switch (picker.getResult())
    {
        case PickerWindow::Result::none:             break;
        case PickerWindow::Result::cancelled:        picker.closePicker(); break;
        case PickerWindow::Result::chosen:           presetPicked (picker.getFirstResultId()); break;
        case PickerWindow::Result::refreshRequested: device.refreshPresetNames(); break;

        case PickerWindow::Result::manageRequested:
            // Closed first, so that the picker is gone when the preset manager's command runs.
            picker.closePicker();
            services.commands.perform (CommandId::managePresets);
            break;
    }
}

void PresetCommands::deviceStatusChanged (OperationStatus status)
{
    // Without the test for an open picker, a refresh started from the Refresh Preset Names command
    // would make the list pop up.
    if (status == OperationStatus::refreshPresetNamesEnded && services.picker.isOpenFor (this))
        showPicker (pickerPurpose, true);
}

// A pinned picker stays open for loading one preset after another, but saving a copy is a single
// choice and closes it regardless. Picking the preset that is already current does nothing, so it
// is not loaded again.
void PresetCommands::presetPicked (int presetNumber)
{
    if (pickerPurpose == PickerPurpose::saveCopy || ! services.picker.isPinned())
        services.picker.closePicker();

    if (pickerPurpose == PickerPurpose::saveCopy)
        saveCopyTo (presetNumber);
    else if (presetNumber != device.getCurrentPresetNumber())
        device.changePreset (presetNumber, true);
}

void PresetCommands::saveCopyTo (int presetNumber)
{
    const auto status = device.getPresetStatus();

    if (! status)
        return;

    // Whatever the list says of the target, it is asked about: the list may be older than what the unit holds.
    // A slot that it lists as empty holds nothing to replace, as far as anybody knows, and the question says so.
    const auto& texts = services.texts;
    const auto location = formatPresetLocation (presetNumber);
    const auto listedName = device.getPresetNames()[presetNumber];
    const auto copyName = status->presetName.quoted();
    // Three cases: listed as empty, no name known, and a known name. Only the last uses the
    // replacement text. There "<name>" is replaced with its closing bracket, so it does not match
    // inside "<name2>", which takes the current preset's name.
    const auto question =
        listedName == DeviceState::emptyName
            ? "Preset (" + location + ") is empty.\nDo you want to save " + copyName + " there?"
        : listedName.isEmpty() ? "Do you want to save " + copyName + " to preset (" + location + ")?"
                               : texts.getText (TextId::promptReplacePreset)
                                     .replace ("<number>", location)
                                     .replace ("<name>", listedName)
                                     .replace ("<name2>", status->presetName);

    services.comm.prompts.confirm (texts.getText (TextId::promptReplacePresetTitle), question,
                                   texts.getText (TextId::promptYes), texts.getText (TextId::promptNo),
                                   lifetime.guard ([this, presetNumber, source = status->presetNumber]
    {
        // A footswitch may have brought another preset meanwhile.
        if (device.getCurrentPresetNumber() != source || ! device.savePreset (presetNumber))
            services.comm.prompts.showAlert (Prompts::Icon::warning, applicationName,
                                             "The copy was not saved.\n"
                                             "The device has changed preset, is busy or is no longer connected.");
    }));
}

} // namespace qb7
