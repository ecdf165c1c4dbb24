#pragma once

#include "device/ops/DeviceManagerListener.h"
#include "sharing/SharingServices.h"

namespace qb7
{

class CommandTable;
class PanelHost;
class VornChange;

/** The desktop window of the preset-sharing service. The main view owns it for the whole run; it builds its dialog when
    it is first opened, and is only hidden when closed.
*/
class VornChangeWindow final : public juce::DocumentWindow, private DeviceManagerListener
{
public:
    VornChangeWindow (const SharingServices&, const PanelHost&);
    ~VornChangeWindow() override;

    void addCommands (CommandTable&);

    /** Storing needs the names of all presets, so when some are missing the window opens once they have been read. */
    void openPresetSharingWindow();

    /** Losing the device closes the window, and the next opening searches afresh. */
    void setPortsConnected (bool);

    /** While this gives true, presets wait: their frames would mix with those of another transfer. May be empty. */
    std::function<bool()> isLinkReserved;

    /** Null until the window has been opened. */
    VornChange* getDialog() const { return dialog.get(); }

    void closeButtonPressed() override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    bool hasAllPresetNames() const;
    void createDialog();
    void show();

    void deviceStatusChanged (OperationStatus) override;
    void deviceOperationFailed (Operation) override;

    const SharingServices services;
    const PanelHost& host;
    std::unique_ptr<VornChange> dialog;
    bool isWaitingForNames = false;
};

} // namespace qb7
