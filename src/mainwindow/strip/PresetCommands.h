#pragma once

#include "base/Prompts.h"
#include "device/ops/DeviceManagerListener.h"
#include "mainwindow/strip/StripServices.h"

namespace qb7
{

class CommandTable;

/** The commands that choose, store, revert and clear presets and select scenes. Two of them use the list picker.
    Owned by the control strip; message thread only.
*/
class PresetCommands final : private juce::ChangeListener,
                             private DeviceManagerListener
{
public:
    explicit PresetCommands (const StripServices&);
    ~PresetCommands() override;

    void addCommands (CommandTable&);
    juce::PopupMenu createRecentPresetsMenu() const;

private:
    enum class PickerPurpose { load, saveCopy };

    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void deviceStatusChanged (OperationStatus) override;

    void stepPreset (int step);
    void showPicker (PickerPurpose, bool asItWas = false);
    void presetPicked (int presetNumber);
    void saveCopyTo (int presetNumber);

    const StripServices services;
    QB7DeviceManager& device;
    PickerPurpose pickerPurpose = PickerPurpose::load;
    Lifetime lifetime;
};

/** The enabling rule of every command that works on the current preset. */
bool canWorkOnPreset (const StripServices&);

} // namespace qb7
