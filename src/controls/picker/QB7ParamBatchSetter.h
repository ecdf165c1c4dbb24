#pragma once

#include "controls/picker/PickerWindow.h"
#include "device/ops/DeviceManagerListener.h"
#include "device/protocol/ParamMessage.h"

namespace qb7
{

class Prompts;
class QB7DeviceManager;

/** "Set In Multiple Presets": lets the user choose presets in the picker, then has the device manager write one
    parameter's value into each. A page owns one and uses it again and again. Message thread only.
*/
class QB7ParamBatchSetter final : private juce::ChangeListener,
                                  private DeviceManagerListener
{
public:
    QB7ParamBatchSetter (QB7DeviceManager&, PickerWindow&, Prompts&);
    ~QB7ParamBatchSetter() override;

    /** Opens the picker, after reading the preset names if some are missing. The channel may be everyChannel. */
    void start (const ParameterChange&, int channel);

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void deviceStatusChanged (OperationStatus) override;
    void deviceOperationFailed (Operation) override;
    void choosePresets();

    QB7DeviceManager& device;
    juce::Component::SafePointer<PickerWindow> picker;
    Prompts& prompts;

    ParameterChange change;
    int channel = 0;
    bool namesPending = false;

    JUCE_DECLARE_NON_COPYABLE (QB7ParamBatchSetter)
};

} // namespace qb7
