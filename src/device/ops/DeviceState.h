#pragma once

#include "device/link/CommContext.h"
#include "device/ops/OperationArguments.h"
#include "device/protocol/DeviceRecords.h"
#include "device/protocol/DeviceReplies.h"

#include <atomic>
#include <bitset>

namespace qb7
{

/** What the device has said about itself since it was connected. */
struct DeviceIdentity
{
    std::optional<uint8_t> reportedModel;
    std::optional<FirmwareVersionInfo> firmware;
    std::optional<DeviceStatusInfo> status;

    /** The device wants its definitions read again, whatever has been cached. */
    bool definitionsChanged = false;
};

/** The polled picture of the preset that the device is playing. */
struct PresetState
{
    PresetStatusBlock status;
    std::array<BlockStateRecord, numBlockSlots> blocks; ///< By slot; all zero for an empty one.
    BlockStateRecord controllers;
    std::array<bool, numBlockSlots> bypassed {};        ///< By slot.
    std::array<int, numBlockSlots> routing {};          ///< By slot: the preset's parameters 19 to 22.
    std::array<int, 4> ampColours {};                   ///< By amp channel: an index into the colour palette.

    /** Only the status and the block records are in, as an operation that brought another sound leaves them: the
        routing, the amp's colours and the bypass states follow, read by the poller, and are zero until then. Whoever
        shows those shows that it waits for them; the rest of the picture holds.
    */
    bool partlyRead = false;

    /** DeviceState::countConfirmedEdits() as it was when the status was asked for. A status asked before an edit was
        confirmed may say "not edited" of a preset that the edit has changed since.
    */
    uint64_t editsConfirmedBeforeStatus = 0;

    bool operator== (const PresetState&) const = default;
};

struct CabName
{
    juce::String name;
    CabIrType type = CabIrType::unknown;
    int number = 0; ///< As the device counts: see getCabSlotNumber().

    bool operator== (const CabName&) const = default;
};

/** One copied channel. An amp's channel brings its colour along. */
struct ChannelClipboard
{
    BlockLibraryEntry entry;
    std::optional<int> ampColour;
};

/** Everything that the editor knows about the connected device: its identity, its current preset, its name lists, and
    what operations have fetched from it. QB7DeviceManager is one, and keeps it up to date.

    Safe on any thread; everything comes out as a copy.
*/
class DeviceState : public BlockChannelSource
{
public:
    static constexpr const char* emptyName = "<EMPTY>";

    explicit DeviceState (EffectManager&);

    //==============================================================================
    DeviceIdentity getIdentity() const;
    bool isVersionKnown() const { return getIdentity().firmware.has_value(); }

    /** All zero until the version is known. */
    FirmwareVersionInfo getFirmwareVersion() const;

    /** The connected model; the QB7 until the version is known. */
    uint8_t getModelByte() const;
    int getPresetCount() const;

    /** Whether the connected model takes presets of the model that this message is from. */
    bool isMessageFromCompatibleModel (ByteSpan message) const;

    /** Whether the device has this block at all. False for all until it has been initialised. */
    bool isEffectAvailable (uint16_t effectId) const;

    /** The first block of this type that the device has and the current preset does not use. */
    std::optional<uint16_t> findFreeEffectIdOfType (int blockType) const;

    //==============================================================================
    // The current preset. These give nothing until it has been polled, and again once the device has gone.
    //
    // The status's edited flag is set as the device reports it, and also from the moment the device confirms one of
    // the editor's own edits until a status asked for after that says otherwise (after a save, say). EDITED reads it
    // here. Every check before something that would discard unsaved changes reads isPresetEdited(), which also counts
    // the edits that are still on their way.

    std::optional<PresetState> getPresetState() const;
    std::optional<PresetStatusBlock> getPresetStatus() const;
    std::optional<int> getCurrentPresetNumber() const;
    /** Whether the preset has unsaved changes, or may have by the time the device has answered an edit, or an
        operation that edits it has ended. Message thread only, as the operations are.
    */
    bool isPresetEdited() const;

    /** From the hub's thread for any component's edit, and from the operations that edit the preset. */
    void noteEditConfirmed() override;

    /** From the hub's thread: isPresetEdited() holds until a status asked for after this says otherwise. */
    void noteEditInDoubt() override;

    /** From the hub's thread: the picture shows the block in the slot from now on, without its record, channel and
        bypass state, until a status asked for after this tells where the blocks are. Until then no one is shown the
        block that was taken out, nor asks about it.
    */
    void noteSlotFilled (int slot, uint16_t effectId) override;

    /** From any component's queue. */
    void noteEditSent (bool ofPreset) override;
    void noteEditEnded (bool ofPreset) override;

    /** Whether a write that a component sent, to the preset or to a device-wide setting, has not yet ended, or its end
        not yet been handled.
    */
    bool areEditsOnTheirWay() const { return writesOnTheirWay > 0; }

    /** How many edits have ended so far, confirmed or in doubt: take it just before asking for the status, for
        PresetState::editsConfirmedBeforeStatus.
    */
    uint64_t countConfirmedEdits() const;

    /** The record of a block in one of the slots, or of the controllers. Effect id 0 gives an empty record. */
    std::optional<BlockStateRecord> getBlockRecord (uint16_t effectId) const;

    /** The cabinet answers with the amp's channel; shunts and the global block with 0. */
    std::optional<int> getBlockChannel (uint16_t effectId) const;
    int getCurrentChannel (uint16_t effectId) const override { return getBlockChannel (effectId).value_or (0); }

    EditAddress getEditAddress (uint16_t effectId) const override;
    bool holdsBlock (uint16_t effectId) const override;
    void noteAddressesMoving() override { ++addressGeneration; }

    /** Nothing for a block that is in no slot, and while the bypass states are still being read. */
    std::optional<bool> isBlockBypassed (uint16_t effectId) const;

    /** One of PresetState::routing; nothing while it is still being read. */
    std::optional<int> getSceneEntry (int index) const;

    //==============================================================================
    // Cached names. They come out trimmed, with emptyName for a blank one.

    /** With withCurrent, an edited preset appears under the name that it has now rather than its stored one. */
    juce::StringArray getPresetNames (bool withCurrent = false) const;
    void setPresetName (int presetNumber, const juce::String& name);

    CabName getNameListEntry (CabBank, int slot) const;
    std::vector<CabName> getNameList (CabBank) const;
    void setNameListEntry (CabBank, int slot, const juce::String& name, CabIrType);

    /** Encodes a cabinet image for a slot of the connected device; nothing when it is too short or doesn't fit.
        The cached name is left alone: call setNameListEntry() once the upload has worked.
    */
    [[nodiscard]] std::optional<CabImport> prepareCabImport (CabBank, int slot, ByteSpan image) const;

    //==============================================================================
    // What the operations have fetched.

    /** The frames of the latest dump; empty unless it arrived whole. */
    Bytes getPresetDump() const;
    Bytes getCabinetDump() const;

    juce::String getListingText() const;

    /** The blocks read by the latest library query. */
    std::vector<BlockLibraryEntry> getEffectRecords() const;

    /** Their effect type is 0 while nothing has been copied. */
    BlockLibraryEntry getBlockClipboard() const;
    ChannelClipboard getChannelClipboard() const;

    /** The channel clipboard in a few words, such as "Amp+Cab - B"; empty when nothing has been copied. */
    juce::String describeAmpCabMode() const;

    /** What the latest operation that failed part way could not put back, if anything. */
    std::optional<Arguments::PutBack> getHeldPutBack() const;

    //==============================================================================
    // For the operations and the poller.

    void setIdentity (const DeviceIdentity&);
    void fillEffectsPool();
    void setPresetState (std::optional<PresetState>);
    void setScratchCabinets (std::vector<CabName>);
    void setPresetDump (Bytes);
    void setCabinetDump (Bytes);
    void setListingText (const juce::String&);
    void setEffectRecords (std::vector<BlockLibraryEntry>);
    void setBlockClipboard (BlockLibraryEntry);
    void setChannelClipboard (ChannelClipboard);
    void setHeldPutBack (std::optional<Arguments::PutBack>);

protected:
    /** Whether an operation that edits the preset is queued or running. Message thread only. */
    virtual bool isEditOperationUnderWay() const { return false; }

private:
    template <typename Value>
    Value read (const Value& field) const;

    template <typename Value>
    void write (Value& field, Value newValue);

    /** The preset state with the edits that the status does not know of yet: the edited mark and the blocks put into
        slots. Under the lock.
    */
    std::optional<PresetState> withConfirmedEdits() const;

    EffectManager& effectManager;

    mutable std::mutex mutex;
    DeviceIdentity identity;
    std::bitset<209> availableEffects;
    std::optional<PresetState> preset;
    /** Edits that ended, each numbered as it ended; and the last of them that was confirmed, and that was left in
        doubt. A status knows of those that had ended when it was asked for.
    */
    uint64_t editsEnded = 0, lastConfirmedEdit = 0, lastEditInDoubt = 0, editsKnownToStatus = 0;

    /** By slot: the block that the device confirmed putting there last, and the number of that edit. */
    struct SlotFilled
    {
        uint64_t edit = 0;
        uint16_t effectId = 0;
    };

    std::array<SlotFilled, numBlockSlots> slotsFilled {};
    /** The edits of the preset among the writes on their way, and all of them. */
    std::atomic<int> editsOnTheirWay { 0 }, writesOnTheirWay { 0 };
    std::vector<CabName> scratchCabinets;
    Bytes presetDump, cabinetDump;
    juce::String listingText;
    std::vector<BlockLibraryEntry> capturedBlocks;
    BlockLibraryEntry blockClipboard;
    ChannelClipboard channelClipboard;
    std::optional<Arguments::PutBack> heldPutBack;
    std::atomic<uint64_t> addressGeneration { 0 };
};

/** The type that a number from the device or the cache stands for. */
CabIrType toCabIrType (uint32_t number);

} // namespace qb7
