#pragma once

#include "device/link/SysExMultiMsgTimer.h"
#include "device/protocol/DeviceReplies.h"
#include "device/link/TransferReach.h"

namespace qb7
{

/** What the tool takes a file for. These are not the kinds of identifySysExFileKind(). */
enum class ToolFileKind
{
    unknown = 0,
    refused,
    otherModel,
    preset,
    presetBank,
    allPresetBanks,
    cab = 7,
    cabBank,
    system = 10,
    firmware,
    tavikData = 14,
    firmware60, ///< Programmed like firmware; named after the function code that opens it.
    firmware71
};

constexpr bool isRejected (ToolFileKind kind)
{
    return kind == ToolFileKind::refused || kind == ToolFileKind::otherModel;
}
constexpr bool isFirmwareLike (ToolFileKind kind) { return kind >= ToolFileKind::firmware; }

/** What the tool's transfers have replaced in the unit, counting those that were cut short. */
struct ToolWrites
{
    bool storedPresets = false; ///< A bank, or all banks.
    bool editBuffer = false;    ///< A single preset.
    bool cabs = false;          ///< A cab or a cab bank, in the user slots or a scratchpad.

    void add (ToolFileKind kind)
    {
        storedPresets = storedPresets || kind == ToolFileKind::presetBank || kind == ToolFileKind::allPresetBanks;
        editBuffer = editBuffer || kind == ToolFileKind::preset;
        cabs = cabs || kind == ToolFileKind::cab || kind == ToolFileKind::cabBank;
    }

    void add (const ToolWrites& other)
    {
        storedPresets = storedPresets || other.storedPresets;
        editBuffer = editBuffer || other.editBuffer;
        cabs = cabs || other.cabs;
    }
};

/** One entry of the tool's device menu. */
struct kbDeviceModel
{
    uint8_t modelId = ModelByte::anyModel;
    juce::String name;

    /** For a unit that has to be sent its messages slowly: the pause that the user is offered, in milliseconds. */
    std::optional<int> bufferDelayMs {};
};

/** A file, made ready to send. */
struct kbTransferRecord
{
    Bytes data;
    std::vector<UploadPlan::Timeout> timeouts {};
};

/** What the user chose to back up. */
struct BackupPlan
{
    bool system = false, currentPreset = false, allPresetBanks = false, cabBank = false;
    std::optional<int> presetNumber {};  ///< From 0.
    std::optional<int> userCabNumber {}; ///< From 1.
};

/** One dump of a backup, and the file that it belongs in. */
struct BackupRequest
{
    SysExRequest request;
    juce::String fileName;   ///< Empty for a file that is named after its content...
    juce::String filePrefix; ///< ...with this in front.
    juce::String itemName;
    std::optional<double> progress {}; ///< Through the file; nothing when the dump is all of it.
    bool endsFile = true;
};

/** Everything that the tool knows about one family of units: which files it takes, how they are confirmed and
    addressed, what to say afterwards, and how to back it up. Lives as long as the tool is open; message thread only.
*/
class kbDevice
{
public:
    struct Validation
    {
        ToolFileKind kind = ToolFileKind::unknown;
        juce::String error {};   ///< Why a file was rejected.
        bool isFirmware = false; ///< Also when it was rejected, as firmware that is not whole is.
    };

    virtual ~kbDevice() = default;

    const std::vector<kbDeviceModel>& getModels() const { return models; }
    bool hasModel (uint8_t model) const;

    bool usesInputPort() const { return capabilities.inputPort; }
    bool usesOutputPort() const { return capabilities.outputPort; }
    bool pollsFirmwareVersion() const { return capabilities.firmwareVersionPoll; }
    bool pollsDeviceStatus() const { return capabilities.statusPoll; }
    bool checksFirmwareUpdates() const { return capabilities.firmwareCheck; }

    /** How long after the end of a firmware transfer getFirmwareCompleteText() is due, in milliseconds. */
    int getFirmwareCompleteDelay() const { return capabilities.firmwareCompleteDelayMs; }

    /** Says which of the family's models is being talked to. */
    void setModel (uint8_t model) { modelId = model; }
    juce::String getUnitName() const { return getDeviceModelName (modelId); }

    virtual Validation validateFile (ByteSpan) const = 0;

    /** Why a file of a kind that validateFile() accepted can't be sent after all, such as a dump cut short. */
    virtual std::optional<juce::String> findDamage (ToolFileKind, ByteSpan) const { return std::nullopt; }

    /** Asks what has to be asked about a file of this kind and then hands it over, addressed to where it should go.
        Nothing is called when the user cancels or the file can't be sent.
    */
    virtual void confirmTransmit (ToolFileKind, const juce::String& fileName, const Bytes&,
                                  std::function<void (kbTransferRecord)> onReady) = 0;

    /** Each is empty where there is nothing to say. */
    juce::String getTransferCompleteText (ToolFileKind) const;
    juce::String getTransferCancelledText (ToolFileKind) const;
    juce::String getFirmwareCompleteText (ToolFileKind) const;

    /** The dumps among the frames that a transfer of these bytes sends to this model, in the order they go: the
        places in the unit that it writes.
    */
    virtual std::vector<SentDump> findDumps (ByteSpan, uint8_t /*model*/) const { return {}; }

    /** For a transfer that the unit's going away cut short: says so, and what that leaves behind. */
    juce::String getTransferCutShortText (ToolFileKind, const TransferReach&) const;

    /** For a transfer stopped because the unit's answer came damaged: says so, and what that leaves behind. */
    juce::String getTransferDamagedText (ToolFileKind, const TransferReach&) const;

    /** Says that the unit went away before what was under way (such as "the backup") had finished. */
    juce::String getDisconnectedText (const juce::String& what) const;

    /** For a file whose question the unit's going away took away: nothing of it was sent. */
    juce::String getNotSentText (const juce::String& fileLabel) const;

    /** The meaning of the code with which a unit refused a message. */
    static juce::String getStatusText (int code);

    /** Forgets what was left of an earlier backup. */
    virtual void startBackup (const BackupPlan&, juce::Time now) = 0;

    /** Nothing when the backup is over. */
    virtual std::optional<BackupRequest> getNextBackupRequest() = 0;

protected:
    struct Capabilities
    {
        bool inputPort = false, outputPort = false, firmwareVersionPoll = false, statusPoll = false;
        bool firmwareCheck = false;
        int firmwareCompleteDelayMs = 0;
    };

    kbDevice (Capabilities, std::vector<kbDeviceModel>);

    uint8_t getModel() const { return modelId; }

private:
    /** The lines that follow the news that a transfer of this kind stopped early; nothing for a kind never sent. */
    std::optional<juce::String> describeWhatIsLeft (ToolFileKind) const;

    /** The same for a transfer that stopped where it did, naming what it overwrote where the kind allows. */
    juce::String describeWhatIsLeft (ToolFileKind, const TransferReach&) const;

    const Capabilities capabilities;
    const std::vector<kbDeviceModel> models;
    uint8_t modelId;
};

} // namespace qb7
