#pragma once

#include "updates/tool/ToolConnection.h"
#include "updates/tool/device/QB7Device.h"
#include "updates/tool/firmware/FirmwareOffer.h"
#include "updates/tool/firmware/FirmwarePackage.h"
#include "updates/tool/transfers/BackupRunner.h"
#include "updates/tool/transfers/FileSender.h"

namespace qb7
{

/** The firmware and backup tool without its window: the unit, what is being sent or received, and the firmware on
    offer. KorvaneBotDialog shows it. Lives for one opening of the tool; message thread only.
*/
class KorvaneBot
{
public:
    /** The skin is the tool's, for the download's window, and may be null. */
    KorvaneBot (MidiProcessing&, const UpdateContext&, SendQuestions&, const SkinManager*);
    ~KorvaneBot();

    /** Once the tool's window is on screen: an alert opened before it would be hidden and blocked by it. */
    void tellWhatWentWrongOnOpening();

    /** Starts afresh with one of the device's models. `forceNotice` is for FirmwareOffer::force(). */
    void selectModel (const kbDeviceModel&, bool forceNotice);
    const kbDeviceModel& getCurrentModel() const { return currentModel; }

    void tick();

    bool isBusy() const { return sender.isBusy() || backup.isBusy(); }
    bool canBeginTransfer() const { return ! isBusy() && ! isEditorBusy(); }
    void beginSending();
    void beginBackup (const BackupPlan&);
    void cancelTransfer();
    void interrupt (Interruption);

    /** A single file ends up loaded for sending; several become the package. */
    void downloadFirmware (juce::Component* centreAround);

    /** Asks where to keep the firmware that is held in memory. */
    void saveFirmware();

    /** The package being installed, or null. It stays through the reboots between its files. */
    const FirmwarePackage* getPackage() const { return package ? &*package : nullptr; }
    void sendPackageFile (int index);
    void openPackageNotes (int index);
    void closePackage();

    /** Which of the package's files is being sent or programmed. */
    std::optional<int> getPackageFileInProgress() const { return packageFileIndex; }

    MidiProcessing& hub;
    const UpdateContext context;
    KorvaneBotSettings settings;
    QB7Device device;
    ToolConnection connection { hub, context.prompts, device };
    FileSender sender { hub, device, context.prompts };
    BackupRunner backup { hub, device, context.prompts };
    FirmwareOffer offer;

    /** The pause between the messages of a send, for a model that asks for one. */
    int bufferDelayMs = 0;

    /** The editor shares the link, and its messages must not come between those of a transfer. */
    std::function<bool()> isEditorBusy = [] { return false; };

private:
    void resetTransferState();
    void firmwareDownloaded (Bytes);
    juce::String getFirmwareLabel (const KVSFirmwareReleaseInfo&) const;
    std::optional<Bytes> readPackageEntry (const juce::String& name);

    /** Why a downloaded package can't be offered, or nothing when each of its files is whole firmware. */
    std::optional<juce::String> findPackageFault (const FirmwarePackage&) const;

    SendQuestions& questions;
    kbDeviceModel currentModel;
    std::optional<FirmwarePackage> package;
    std::optional<int> packageFileIndex;
    Lifetime lifetime;

    JUCE_DECLARE_NON_COPYABLE (KorvaneBot)
};

} // namespace qb7
