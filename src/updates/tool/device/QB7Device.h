/*
 * Declares the device model that checks files for the QB7, readies them for sending and queues its
 * backups. Files go through validateFile(), findDamage() and confirmTransmit(), whose private
 * helpers ask the user and then readdress the data. A backup is a separate path: startBackup()
 * fills the queue that getNextBackupRequest() empties.
 */
#pragma once

#include "updates/tool/device/SendQuestions.h"
#include "updates/tool/device/kbDevice.h"

#include <deque>

namespace qb7
{

class Prompts;

/** The tool's model of the QB7. */
class QB7Device : public kbDevice
{
public:
    static constexpr int presetsPerBank = 4, numUserCabs = 256;

    /** A question that is still open must be dismissed before this object goes. */
    QB7Device (SendQuestions&, Prompts&);

    Validation validateFile (ByteSpan) const override;
    std::optional<juce::String> findDamage (ToolFileKind, ByteSpan) const override;
    void confirmTransmit (ToolFileKind, const juce::String& fileName, const Bytes&,
                          std::function<void (kbTransferRecord)> onReady) override;
    std::vector<SentDump> findDumps (ByteSpan, uint8_t model) const override;

    void startBackup (const BackupPlan&, juce::Time now) override;
    std::optional<BackupRequest> getNextBackupRequest() override;

private:
    using Ready = std::function<void (kbTransferRecord)>;

    void confirmPresetBank (ToolFileKind, const juce::String& fileName, const Bytes&, Ready);
    void confirmCabBank (const juce::String& fileName, const Bytes&, Ready);
    void confirmCab (const juce::String& fileName, const Bytes&, Ready);
    void confirmSystemFile (const juce::String& fileName, const Bytes&, Ready);

    /** Without a first location, the preset goes to the edit buffer. */
    void preparePresets (const Bytes&, std::optional<int> firstLocation, const Ready&);
    void prepareCabBank (const Bytes&, const Ready&);
    juce::String getOverwriteWarning (int count, const juce::String& things) const;

    SysExRequest requestPreset (int number, uint32_t flags) const;

    // Both are held by reference and must outlive this object.
    SendQuestions& questions;
    Prompts& prompts;
    // Set when the user answers a cab question with Send, and offered as the starting choice of
    // the next one.
    CabDestination lastCabDestination;
    // Sent from the front, so dumps of one file have to stay together and in order.
    std::deque<BackupRequest> backupRequests;
};

} // namespace qb7
