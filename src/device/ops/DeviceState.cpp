/*
 * Holds what is known of the unit behind one mutex and answers the editor's questions from it. The
 * picture handed to setPresetState is stored as the unit reported it; queries about status, slots
 * and blocks lay the edits confirmed since then over a copy. To tell which edits a picture already
 * covers, each edit that ends, confirmed or in doubt, takes the next number of one count, and a
 * picture carries the count as it stood when its status was asked for. An edit matters only while
 * its number is above the highest count so received. Preset and user cabinet names are kept by the
 * effect manager instead.
 */
#include "device/ops/DeviceState.h"

#include "device/ops/PresetImport.h"
#include "formats/CabDump.h"
#include "model/EffectManager.h"

namespace qb7
{

namespace
{
// An image of 2047 bytes is refused by prepareCabImport, one of 2048 goes on to be encoded.
constexpr size_t minimumCabImageSize = 2048;

/** The placeable blocks and the output. The cabinet is not among them: it comes with the amp. */
constexpr uint16_t availableBlocks[] { EffectId::output1,  EffectId::compressor1,   EffectId::graphicEq1,
                                       EffectId::amp1,     EffectId::parametricEq1, EffectId::reverb1,
                                       EffectId::delay1,   EffectId::chorus1,       EffectId::flanger1,
                                       EffectId::rotary1,  EffectId::phaser1,       EffectId::wah1,
                                       EffectId::tremolo1, EffectId::volumePan1,    EffectId::filter1,
                                       EffectId::drive1,   EffectId::drive1 + 1,    EffectId::enhancer1,
                                       EffectId::gate1 };

// Names are cleaned as they are read, not as they are stored: "  Lead " shows as "Lead", and a
// name of nothing but spaces shows as the placeholder.
juce::String toShownName (const juce::String& name)
{
    const auto trimmed = name.trim();
    return trimmed.isEmpty() ? juce::String (DeviceState::emptyName) : trimmed;
}

// The two enumerations are matched by name and not cast, so their numbers may differ. A type added
// to one of them shows as unknown until it is listed here too.
CabIrType getIrTypeOfImage (ByteSpan image)
{
    const auto type = getCabImageType (image);

    return type == CabImageType::standard   ? CabIrType::standard
           : type == CabImageType::lumiris  ? CabIrType::lumiris
           : type == CabImageType::broadtap ? CabIrType::broadtap
                                            : CabIrType::unknown;
}

CabName getUserCabinet (const ParamStringList& list, int slot)
{
    // The list of types may be shorter than the list of names. A slot past its end is given type
    // number 0 rather than read out of bounds.
    const auto hasType = juce::isPositiveAndBelow (slot, list.values.size());
    return { toShownName (list.getString (slot)), toCabIrType (hasType ? list.values[size_t (slot)] : 0), slot };
}
} // namespace

// Relies on broadtap having the highest number of the known types. The number comes from outside,
// so one above that becomes unknown instead of an enumerator that does not exist. A new type with
// a higher number has to move this bound.
CabIrType toCabIrType (uint32_t number)
{
    return number <= uint32_t (CabIrType::broadtap) ? CabIrType (number) : CabIrType::unknown;
}

DeviceState::DeviceState (EffectManager& effects) : effectManager (effects) {}

// The copy is complete before the lock is released, so the caller works on a value that no later
// write can change. Two calls in a row may see different states, however; what has to agree must
// be read under one lock.
template <typename Value>
Value DeviceState::read (const Value& field) const
{
    const std::scoped_lock lock (mutex);
    return field;
}

// The new value is taken by value, so copying it, if need be, happens before the lock is taken,
// and only the move is done under it.
template <typename Value>
void DeviceState::write (Value& field, Value newValue)
{
    const std::scoped_lock lock (mutex);
    field = std::move (newValue);
}

//==============================================================================
DeviceIdentity DeviceState::getIdentity() const { return read (identity); }

FirmwareVersionInfo DeviceState::getFirmwareVersion() const
{
    return getIdentity().firmware.value_or (FirmwareVersionInfo());
}

// Until the firmware is known, the unit is taken for a qb7, so getPresetCount then answers with
// its default.
uint8_t DeviceState::getModelByte() const
{
    const auto firmware = getIdentity().firmware;
    return firmware ? firmware->model : ModelByte::qb7;
}

int DeviceState::getPresetCount() const
{
    const auto firmware = getFirmwareVersion();
    // Pairs compare the major number first: 15.3 is below the bound, 15.4 reaches it, and so does
    // 16.0, although its minor number is smaller.
    const auto hasLargerMemory = std::pair (firmware.major, firmware.minor) >= std::pair (15u, 4u);

    switch (getModelByte())
    {
        case ModelByte::vornTwo:        return 384;
        case ModelByte::tk2:
        case ModelByte::tk2RevB:        return 128;
        case ModelByte::vornTwoMax:
        case ModelByte::vornTwoMaxPlus: return hasLargerMemory ? 768 : 512;
        case ModelByte::zl5:
        case ModelByte::vornThree:
        case ModelByte::pw1:
        case ModelByte::pw7:            return 512;
        default:                        return numPresetLocations;
    }
}

bool DeviceState::isMessageFromCompatibleModel (ByteSpan message) const
{
    return qb7::isMessageFromCompatibleModel (message, getModelByte());
}

bool DeviceState::isEffectAvailable (uint16_t effectId) const
{
    // The bound is tested first because the indexing does not check it.
    return effectId < availableEffects.size() && read (availableEffects)[effectId];
}

std::optional<uint16_t> DeviceState::findFreeEffectIdOfType (int blockType) const
{
    // One status serves the whole search, with confirmed slot changes already in it. Without a
    // status no block counts as placed, and the first available one of the type is returned.
    const auto status = getPresetStatus();

    for (const auto& effect : getEffectIds())
        if (effect.type == blockType && isEffectAvailable (effect.id) && ! (status && status->findSlot (effect.id)))
            return effect.id;

    return std::nullopt;
}

//==============================================================================
std::optional<PresetState> DeviceState::withConfirmedEdits() const
{
    // Takes no lock itself: the caller must hold the mutex. The stored picture stays as the unit
    // gave it, so an overlaid edit falls away by itself once a newer status covers it.
    auto state = preset;

    if (! state)
        return state;

    // Say the picture's status was asked for at count 4 and an edit was then confirmed as number
    // 5: the preset counts as edited whatever the status says. Once a status asked for at count 5
    // arrives, the unit's own mark decides alone.
    if (lastConfirmedEdit > editsKnownToStatus)
        state->status.edited = true;

    // The block's record, channel and bypass state are not known until the unit is asked again; the block taken out
    // has gone with its own.
    for (size_t slot = 0; slot < numBlockSlots; ++slot)
        if (const auto& filled = slotsFilled[slot];
            filled.edit > editsKnownToStatus && state->status.slots[slot] != filled.effectId)
        {
            // The bypass state of the slot is left as it was last read and may be the previous
            // block's. Emptying the record is what makes isBlockBypassed answer that it does not
            // know. If the picture already shows the block in this slot, its record is kept.
            state->status.slots[slot] = filled.effectId;
            state->blocks[slot] = {};
        }

    return state;
}

std::optional<PresetState> DeviceState::getPresetState() const
{
    const std::scoped_lock lock (mutex);
    return withConfirmedEdits();
}

std::optional<PresetStatusBlock> DeviceState::getPresetStatus() const
{
    const std::scoped_lock lock (mutex);
    const auto state = withConfirmedEdits();
    return state ? std::optional (state->status) : std::nullopt;
}

std::optional<int> DeviceState::getCurrentPresetNumber() const
{
    const std::scoped_lock lock (mutex);
    // Confirmed edits never change the preset number, so the picture is read directly, without the
    // copy.
    return preset ? std::optional (preset->status.presetNumber) : std::nullopt;
}

bool DeviceState::isPresetEdited() const
{
    // The lock is released again when this returns, which lets the check below take it once more.
    // Without a status the answer is no, even while edits are on their way.
    const auto status = getPresetStatus();

    if (! status)
        return false;

    // An edit in doubt has ended without the unit's word. It counts as made until a status asked
    // for after it settles the matter.
    const auto editInDoubt = [this]
    {
        const std::scoped_lock lock (mutex);
        return lastEditInDoubt > editsKnownToStatus;
    };

    return status->edited || editsOnTheirWay > 0 || isEditOperationUnderWay() || editInDoubt();
}

void DeviceState::noteEditSent (bool ofPreset)
{
    // The wider count goes up first here and comes down last in noteEditEnded, so between the
    // steps there are never more edits than writes. Both calls must be given the same flag for one
    // edit, or the count of edits would drift.
    ++writesOnTheirWay;

    if (ofPreset)
        ++editsOnTheirWay;
}

void DeviceState::noteEditEnded (bool ofPreset)
{
    if (ofPreset)
        --editsOnTheirWay;

    --writesOnTheirWay;
}

// Shares its numbering with noteEditInDoubt: if 6 edits have ended, this one becomes number 7, and
// one in doubt after it number 8. A single bound can therefore settle both kinds.
void DeviceState::noteEditConfirmed()
{
    const std::scoped_lock lock (mutex);
    lastConfirmedEdit = ++editsEnded;
}

void DeviceState::noteEditInDoubt()
{
    const std::scoped_lock lock (mutex);
    lastEditInDoubt = ++editsEnded;
}

// Must come after noteEditConfirmed for the same edit, whose number it borrows. Called earlier, it
// would carry the number of an older edit, which a status may already cover, and the block would
// not show. A slot out of range is ignored.
void DeviceState::noteSlotFilled (int slot, uint16_t effectId)
{
    const std::scoped_lock lock (mutex);

    if (juce::isPositiveAndBelow (slot, numBlockSlots))
        slotsFilled[(size_t) slot] = { lastConfirmedEdit, effectId };
}

uint64_t DeviceState::countConfirmedEdits() const
{
    const std::scoped_lock lock (mutex);
    // Edits that ended in doubt are counted as well, so a status asked for after one settles it
    // too.
    return editsEnded;
}

std::optional<BlockStateRecord> DeviceState::getBlockRecord (uint16_t effectId) const
{
    const std::scoped_lock lock (mutex);

    // This id and the controllers get a record in any case, if only an empty one. For other ids,
    // no value means that no record is held, as for a block just placed and not yet read.
    if (effectId == EffectId::none)
        return BlockStateRecord();

    if (effectId == EffectId::controllers)
        return preset ? preset->controllers : BlockStateRecord();

    if (const auto state = withConfirmedEdits())
        for (const auto& block : state->blocks)
            if (block.effectId == effectId)
                return block;

    return std::nullopt;
}

std::optional<int> DeviceState::getBlockChannel (uint16_t effectId) const
{
    // Comes before the fixed answer below, so that even blocks with a fixed channel have none
    // while there is no preset.
    if (! getCurrentPresetNumber())
        return std::nullopt;

    if (effectId == EffectId::global || isShuntId (effectId))
        return 0;

    // The cabinet goes by the amp's record, as it has no slot of its own.
    const auto record = getBlockRecord (effectId == EffectId::cab1 ? EffectId::amp1 : effectId);
    return record ? std::optional (record->channel) : std::nullopt;
}

EditAddress DeviceState::getEditAddress (uint16_t effectId) const
{
    // The channel is looked up before the lock is taken. Preset, scene and slot then come from one
    // picture and agree with each other; a block in no slot leaves the address its default slot.
    EditAddress address { .channel = getCurrentChannel (effectId), .generation = addressGeneration };
    const std::scoped_lock lock (mutex);

    if (const auto state = withConfirmedEdits())
    {
        address.preset = state->status.presetNumber;
        address.scene = state->status.scene;
        const auto slotted = effectId == EffectId::cab1 ? EffectId::amp1 : effectId;
        if (const auto slot = state->status.findSlot (slotted))
            address.slot = (int) *slot;
    }

    return address;
}

bool DeviceState::holdsBlock (uint16_t effectId) const
{
    // The cabinet goes with the amp, and the other blocks that are not put into slots are in every preset.
    const auto isSlotted = isEffectIdValidForModel (effectId, ModelByte::qb7) && effectIdToType (effectId) != BlockType::cab
                           && effectId != EffectId::effectControl && effectId != EffectId::fourCableMethod;
    const std::scoped_lock lock (mutex);

    // An edit on its way, or one that ended without the unit's word since the status was asked for, may have put the
    // block into a slot, and a page may ask about it before the unit is next asked where its blocks are. One that the
    // unit confirmed is in the picture already.
    const auto slotsMayHaveMoved = editsOnTheirWay > 0 || lastEditInDoubt > editsKnownToStatus;
    const auto state = withConfirmedEdits();

    // In doubt the answer is yes. It is no only for a block that goes into slots, when there is a
    // picture, no edit can have moved anything, and no slot shows it.
    return ! isSlotted || ! state || slotsMayHaveMoved || state->status.findSlot (effectId).has_value();
}

std::optional<bool> DeviceState::isBlockBypassed (uint16_t effectId) const
{
    const std::scoped_lock lock (mutex);

    // A block put into a slot since the status has no record yet, and its bypass state is not known either.
    if (const auto state = withConfirmedEdits(); state && ! state->partlyRead && effectId != EffectId::none)
        if (const auto slot = state->status.findSlot (effectId); slot && state->blocks[*slot].effectId == effectId)
            return state->bypassed[*slot];

    return std::nullopt;
}

std::optional<int> DeviceState::getSceneEntry (int index) const
{
    const std::scoped_lock lock (mutex);

    // A partly read picture does not have its routing yet, so it gives no entry. Edits are not
    // laid over it, as they leave the routing alone.
    if (preset && ! preset->partlyRead && juce::isPositiveAndBelow (index, numBlockSlots))
        return preset->routing[size_t (index)];

    return std::nullopt;
}

//==============================================================================
juce::StringArray DeviceState::getPresetNames (bool withCurrent) const
{
    juce::StringArray names;

    if (const auto list = effectManager.getPresetNames())
        for (const auto& name : list->texts)
            names.add (toShownName (name));

    // While the current preset is edited, its name may differ from the stored one, and the name
    // from the status replaces that of the list. The list in the effect manager is not touched.
    if (const auto status = getPresetStatus(); withCurrent && status && status->edited && status->presetNumber >= 0)
        names.set (status->presetNumber, toShownName (status->presetName));

    return names;
}

void DeviceState::setPresetName (int presetNumber, const juce::String& name)
{
    effectManager.setParameterString (EffectId::global, ParamId::presetNameList, presetNumber, name);
}

CabName DeviceState::getNameListEntry (CabBank bank, int slot) const
{
    if (bank == CabBank::user)
    {
        // Looks up the one slot directly, without building the whole list of names.
        if (const auto list = effectManager.getCabNames())
            return getUserCabinet (*list, slot);
    }
    else if (const auto list = getNameList (bank); juce::isPositiveAndBelow (slot, list.size()))
    {
        return list[size_t (slot)];
    }

    // Reached when the user's names are not there yet, or when the slot is outside the other list.
    // The entry still carries the number of its slot.
    return { emptyName, CabIrType::unknown, getCabSlotNumber (bank, slot) };
}

std::vector<CabName> DeviceState::getNameList (CabBank bank) const
{
    std::vector<CabName> names;

    if (bank == CabBank::scratchpad)
    {
        // The loop runs over a copy that lives until it ends, so the lock is not held while the
        // names are built.
        for (const auto& cabinet : read (scratchCabinets))
            names.push_back ({ toShownName (cabinet.name), cabinet.type, cabinet.number });
    }
    else if (const auto list = effectManager.getCabNames())
    {
        for (int slot = 0; slot < list->texts.size(); ++slot)
            names.push_back (getUserCabinet (*list, slot));
    }

    return names;
}

void DeviceState::setNameListEntry (CabBank bank, int slot, const juce::String& name, CabIrType type)
{
    if (bank == CabBank::user)
    {
        const auto rename = [&] (ParamStringList& list)
        {
            list.setString (slot, name);

            // Types may be fewer than names. The name is set all the same, and the type only where
            // there is a place for it.
            if (juce::isPositiveAndBelow (slot, list.values.size()))
                list.values[size_t (slot)] = uint32_t (type);
        };

        effectManager.editParamStringList (EffectId::cab1, ParamId::cabNameList, EffectManager::IfMissing::skip,
                                           rename);
        return;
    }

    const std::scoped_lock lock (mutex);

    // Replaces an entry that exists and never lengthens the list. The name is stored as given and
    // cleaned when it is read.
    if (juce::isPositiveAndBelow (slot, scratchCabinets.size()))
        scratchCabinets[size_t (slot)] = { name, type, getCabSlotNumber (bank, slot) };
}

std::optional<CabImport> DeviceState::prepareCabImport (CabBank bank, int slot, ByteSpan image) const
{
    const auto isUser = bank == CabBank::user;

    // The range check also makes the narrowing of the slot below harmless, as a negative number
    // never gets there.
    if (image.size() < minimumCabImageSize
        || ! juce::isPositiveAndBelow (slot, isUser ? numUserCabSlots : numScratchpadSlots))
        return std::nullopt;

    auto dump =
        encodeSysexDump (image, isUser ? CabTarget::user : CabTarget::scratchpad, uint16_t (slot), getModelByte());

    if (! dump)
        return std::nullopt;

    // Nothing is sent or stored here: the name, type and finished dump are handed to the caller
    // together, or not at all.
    return CabImport { bank, slot, getNameFromNameField (image), getIrTypeOfImage (image), std::move (*dump) };
}

//==============================================================================
Bytes DeviceState::getPresetDump() const { return read (presetDump); }
Bytes DeviceState::getCabinetDump() const { return read (cabinetDump); }
juce::String DeviceState::getListingText() const { return read (listingText); }
std::vector<BlockLibraryEntry> DeviceState::getEffectRecords() const { return read (capturedBlocks); }
BlockLibraryEntry DeviceState::getBlockClipboard() const { return read (blockClipboard); }
ChannelClipboard DeviceState::getChannelClipboard() const { return read (channelClipboard); }

juce::String DeviceState::describeAmpCabMode() const
{
    // Entry and channel come from one copy of the clipboard. An amp copied from channel 2 along
    // with its cabinet gives "Amp+Cab - C"; an empty clipboard gives no text.
    const auto entry = getChannelClipboard().entry;
    const auto channel = " - " + juce::String::charToString (juce::juce_wchar ('A' + entry.channel));

    switch (entry.effectType)
    {
        case BlockType::none: return {};
        case BlockType::cab:  return "Cab Only" + channel;
        case BlockType::amp:  return (entry.hasFurtherType (BlockType::cab) ? "Amp+Cab" : "Amp Only") + channel;
        default:              return effectIdToName (entry.effectId, true) + channel;
    }
}

//==============================================================================
void DeviceState::fillEffectsPool()
{
    // The set is built from nothing and swapped in by a single write, so no reader sees it half
    // filled and nothing of an earlier set remains. Ids that both loops name are simply set twice.
    decltype (availableEffects) pool;

    for (size_t effectId = 0; effectId <= EffectId::input1; ++effectId)
        pool.set (effectId);

    for (auto effectId : availableBlocks)
        pool.set (effectId);

    write (availableEffects, pool);
}

void DeviceState::setIdentity (const DeviceIdentity& newIdentity) { write (identity, newIdentity); }
// The bound never moves back: if count 5 is covered and a picture asked for at count 3 comes in,
// it stays at 5, and edits already settled do not return. With no preset it jumps to the latest
// count, so no earlier edit or slot change is laid over the next picture.
void DeviceState::setPresetState (std::optional<PresetState> state)
{
    const std::scoped_lock lock (mutex);

    // What the device says of its preset holds for every edit that it had confirmed when it was asked. Without a
    // preset, there is nothing that the edits could belong to any more.
    editsKnownToStatus = state ? std::max (editsKnownToStatus, state->editsConfirmedBeforeStatus) : editsEnded;
    // Moved last, because the count above is still read from it.
    preset = std::move (state);
}
void DeviceState::setScratchCabinets (std::vector<CabName> names) { write (scratchCabinets, std::move (names)); }
void DeviceState::setPresetDump (Bytes dump) { write (presetDump, std::move (dump)); }
void DeviceState::setCabinetDump (Bytes dump) { write (cabinetDump, std::move (dump)); }
void DeviceState::setListingText (const juce::String& text) { write (listingText, text); }
void DeviceState::setEffectRecords (std::vector<BlockLibraryEntry> blocks)
{
    write (capturedBlocks, std::move (blocks));
}
void DeviceState::setBlockClipboard (BlockLibraryEntry entry) { write (blockClipboard, std::move (entry)); }
void DeviceState::setChannelClipboard (ChannelClipboard copy) { write (channelClipboard, std::move (copy)); }

std::optional<Arguments::PutBack> DeviceState::getHeldPutBack() const { return read (heldPutBack); }

// Giving no value drops what is held. Reading it with getHeldPutBack only copies it and leaves it
// held.
void DeviceState::setHeldPutBack (std::optional<Arguments::PutBack> putBack)
{
    write (heldPutBack, std::move (putBack));
}

} // namespace qb7
