/*
 * Keeps a mutex-guarded store of two maps: parameter lists by block type and 16-bit key, and last
 * known values under one packed number for effect, parameter and channel. Lists are immutable once
 * stored: an edit copies one, changes the copy and swaps the pointer, so a reader's snapshot never
 * changes under it. Display texts join both maps, as a value without text borrows one from the
 * list of its block's type. The mutex is not recursive, so methods that combine lookups let each
 * helper take the lock in turn instead of holding it across the calls.
 */
#include "model/EffectManager.h"

#include "device/protocol/ParameterNames.h"
#include "model/layout/EffectLayoutManager.h"

namespace qb7
{
namespace
{

// Packs the channel above bit 31, the effect id into bits 16 to 31 and the parameter id into the
// low 16. Effect 58, parameter 11, channel 2 gives 0x2003A000B. The 16-bit casts come before
// widening, so that a negative id cannot spread ones into its neighbours' bits.
constexpr uint64_t makeValueKey (int effectId, int paramId, int channel)
{
    return (uint64_t) (uint32_t) channel << 32 | (uint64_t) (uint16_t) effectId << 16 | (uint16_t) paramId;
}

// Pads to two hex digits: 5 gives "effectDefinitions_05". Both cache file names start from this
// stem.
juce::String getCacheFileStem (int modelByte)
{
    return "effectDefinitions_" + juce::String::toHexString (modelByte).paddedLeft ('0', 2);
}

/** The byte offsets in the data of a definition reply. */
namespace DefinitionRecord
{
// Only these fields are read; the bytes between them are skipped. The kinds and flags are read as
// 16 bits, the others as 32, and size is the length of the whole record.
constexpr size_t displayKind = 4, subKind = 6, minimum = 12, maximum = 16, displayScale = 24, fourthValue = 28,
                 hasValueTexts = 32, flags = 36, size = 40;
}

} // namespace

EffectManager::Firmware EffectManager::getFirmware() const
{
    const std::scoped_lock guard (lock);
    return firmware;
}

void EffectManager::setFirmware (const Firmware& newFirmware)
{
    const std::scoped_lock guard (lock);
    firmware = newFirmware;
}

//==============================================================================
void EffectManager::setParamValue (int channel, const ParamValue& value)
{
    // The channel limit matters for erasing too: forgetDeviceValue() without a channel visits only
    // the channels below numBlockChannels, so a value stored beyond them would outlast it.
    if (value.effectId == EffectId::none || isShuntId (value.effectId)
        || ! juce::isPositiveAndBelow (channel, numBlockChannels))
        return;

    const std::scoped_lock guard (lock);
    paramValues[makeValueKey (value.effectId, value.paramId, channel)] = value;
}

void EffectManager::forgetDeviceValues()
{
    const std::scoped_lock guard (lock);
    std::erase_if (paramValues, [] (const auto& entry) { return entry.second.paramId < firstEditorOnlyParamId; });
    // Counts even when nothing was erased. The two forgetDeviceValue() overloads leave the count
    // alone.
    ++valuesGeneration;
}

void EffectManager::forgetDeviceValue (int effectId, int paramId)
{
    const std::scoped_lock guard (lock);

    for (int channel = 0; channel < numBlockChannels; ++channel)
        paramValues.erase (makeValueKey (effectId, paramId, channel));
}

void EffectManager::forgetDeviceValue (int effectId, int paramId, int channel)
{
    const std::scoped_lock guard (lock);
    paramValues.erase (makeValueKey (effectId, paramId, channel));
}

void EffectManager::followPreset (std::optional<int> presetNumber)
{
    {
        // This lock must end before forgetDeviceValues() takes the same mutex, or the thread would
        // wait for itself.
        const std::scoped_lock guard (lock);

        // Stores the new number and compares the old one in a single step. Going from 5 to no
        // preset counts as a change and forgets the values; a repeated number, or none after none,
        // does nothing.
        if (std::exchange (valuesPreset, presetNumber) == presetNumber)
            return;
    }

    forgetDeviceValues();
}

uint32_t EffectManager::getValuesGeneration() const
{
    const std::scoped_lock guard (lock);
    return valuesGeneration;
}

// Returns a copy with the text exactly as stored, without the fallback to a value list that
// getParamValue() adds.
std::optional<ParamValue> EffectManager::findStoredValue (int effectId, int paramId, int channel) const
{
    const std::scoped_lock guard (lock);
    const auto found = paramValues.find (makeValueKey (effectId, paramId, channel));
    return found != paramValues.end() ? std::optional (found->second) : std::nullopt;
}

std::optional<ParamValue> EffectManager::getParamValue (int effectId, int paramId, int channel) const
{
    auto value = findStoredValue (effectId, paramId, channel);

    // The text goes into the returned copy only. The stored value stays without one, so a list
    // that arrives or changes later is used at the next call.
    if (value && value->text.isEmpty())
        if (const auto list = findListOfType (effectIdToType (effectId), paramId))
            value->text = list->getString (value->intValue);

    return value;
}

//==============================================================================
ParamStringList::Ptr EffectManager::findListOfType (int blockType, int key) const
{
    const std::scoped_lock guard (lock);

    // Uses find rather than the index operator, which would add empty entries and make
    // hasStringSets() true merely because somebody looked.
    if (const auto lists = listsByType.find (blockType); lists != listsByType.end())
        if (const auto list = lists->second.find ((uint16_t) key); list != lists->second.end())
            return list->second;

    return nullptr;
}

ParamStringList::Ptr EffectManager::findParamStringList (int effectId, int key) const
{
    // Lists belong to the type, so two blocks of one type get the same list.
    const auto type = effectIdToType (effectId);
    return type == BlockType::none || type == BlockType::shunt ? nullptr : findListOfType (type, key);
}

ParamStringList::Ptr EffectManager::getPresetNames() const
{
    return findParamStringList (EffectId::global, ParamId::presetNameList);
}

ParamStringList::Ptr EffectManager::getCabNames() const
{
    return findParamStringList (EffectId::cab1, ParamId::cabNameList);
}

bool EffectManager::editParamStringList (int effectId, int key, IfMissing ifMissing,
                                         const std::function<void (ParamStringList&)>& edit)
{
    const auto type = effectIdToType (effectId);

    if (type == BlockType::none)
        return false;

    const std::scoped_lock guard (lock);

    // Tests the type before indexing, because listsByType[type] would otherwise create an empty
    // entry for a list that is to be skipped.
    if (ifMissing == IfMissing::skip && ! (listsByType.contains (type) && listsByType[type].contains ((uint16_t) key)))
        return false;

    // Readers may still hold the stored list, so the edit is made on a copy, which then takes its place.
    auto& stored = listsByType[type][(uint16_t) key];
    // With IfMissing::create a missing list starts out empty. An existing one is copied whole, so
    // whatever the edit does not touch is kept.
    auto list = stored != nullptr ? *stored : ParamStringList();
    edit (list);
    // Set after the edit, so that the list's own key agrees with its place in the map.
    // setStringSets() files lists by this field when a copy from getStringSets() comes back.
    list.key = (uint16_t) key;
    list.changed = true;
    stored = std::make_shared<const ParamStringList> (std::move (list));
    return true;
}

void EffectManager::addParameterString (int effectId, int key, const juce::String& text)
{
    editParamStringList (effectId, key, IfMissing::create, [&] (ParamStringList& list) { list.texts.add (text); });
}

void EffectManager::setParameterString (int effectId, int key, int index, const juce::String& text)
{
    const auto current = findParamStringList (effectId, key);

    // Checked before the edit, since editParamStringList() marks the list changed even if the
    // function alters nothing.
    if (current != nullptr && juce::isPositiveAndBelow (index, current->texts.size()))
        editParamStringList (effectId, key, IfMissing::skip,
                             [&] (ParamStringList& list) { list.setString (index, text); });
}

void EffectManager::setParameterStrings (int effectId, int key, juce::StringArray texts, std::vector<uint32_t> values)
{
    editParamStringList (effectId, key, IfMissing::create, [&] (ParamStringList& list)
    {
        list.texts = std::move (texts);
        list.values = std::move (values);
    });
}

// Leaves the entry with its range, kind and flags in place, so a cleared list still counts for
// hasStringSets() and is now marked changed.
void EffectManager::clearParameterStrings (int effectId, int key)
{
    editParamStringList (effectId, key, IfMissing::skip, [] (ParamStringList& list)
    {
        list.texts.clear();
        list.values.clear();
    });
}

//==============================================================================
std::vector<EffectStringSet> EffectManager::getStringSets() const
{
    const std::scoped_lock guard (lock);
    std::vector<EffectStringSet> sets;

    for (const auto& [type, lists] : listsByType)
    {
        auto& set = sets.emplace_back();
        set.blockType = type;

        for (const auto& [key, list] : lists)
            set.lists.push_back (*list);
    }

    return sets;
}

void EffectManager::setStringSets (std::vector<EffectStringSet> sets)
{
    // Built without the lock, so other threads wait only for the swap. Being declared before the
    // guard, it also outlives it, and the old lists are released after the mutex is free.
    decltype (listsByType) newLists;

    for (auto& set : sets)
    {
        // Creates the type even if its set has no lists. Two sets of one type are merged.
        auto& lists = newLists[set.blockType];

        for (auto& list : set.lists)
        {
            // Copied first, because the list is moved from within the same call that needs its
            // key.
            const auto key = list.key;
            lists.emplace (key, std::make_shared<const ParamStringList> (std::move (list)));
        }
    }

    const std::scoped_lock guard (lock);
    listsByType.swap (newLists);
}

bool EffectManager::hasStringSets() const
{
    const std::scoped_lock guard (lock);
    return ! listsByType.empty();
}

bool EffectManager::hasChangedLists() const
{
    const std::scoped_lock guard (lock);

    // The flag is set by each successful editParamStringList() and goes only when setStringSets()
    // puts other lists in place.
    for (const auto& [type, lists] : listsByType)
        for (const auto& [key, list] : lists)
            if (list->changed)
                return true;

    return false;
}

juce::String EffectManager::getCacheFileName (int modelByte)
{
    return getCacheFileStem (modelByte) + ".cache";
}

// Model byte 0x10 with version 3.2 gives "effectDefinitions_10_3p2.cache".
juce::String EffectManager::getVersionedCacheFileName (int modelByte, int major, int minor)
{
    return getCacheFileStem (modelByte) + "_" + juce::String (major) + "p" + juce::String (minor) + ".cache";
}

//==============================================================================
juce::String EffectManager::getVariantName (int effectId) const
{
    // A delay's variants are named after its type, although its selector is the model.
    const auto type = effectIdToType (effectId);
    const auto selector = type == BlockType::delay ? ParamId::delayType : getBlockTypeInfo (type).selectorParamId;
    // A negative selector means that the type has none. Only channel 0 is asked, and only stored
    // text counts, so a selector value that came without text gives an empty name.
    const auto value = selector >= 0 ? findStoredValue (effectId, selector, 0) : std::nullopt;
    return value ? value->text : juce::String();
}

juce::String EffectManager::getParameterDisplayName (int effectId, int paramId,
                                                     const EffectLayoutManager* layouts) const
{
    // Sequencer steps are named by position, before any layout is needed: the first step is
    // "Sequencer 1", the fourth "Sequencer 4".
    if (effectId == EffectId::controllers && paramId >= ParamId::firstSequencerStep
        && paramId <= ParamId::lastSequencerStep)
        return "Sequencer " + juce::String (paramId - ParamId::firstSequencerStep + 1);

    const auto* layout = layouts != nullptr ? layouts->findLayoutForEffectType (layouts->getEffectType (effectId))
                                            : nullptr;

    if (layout == nullptr || layout->variants.empty())
        return {};

    // An unknown or empty variant name falls back to the first variant, which exists because an
    // empty list was turned away above.
    const auto* named = EffectLayoutManager::findEffectVariant (*layout, getVariantName (effectId));
    const auto& variant = named != nullptr ? *named : layout->variants.front();
    const auto version = getFirmware();

    // The first page that fits the firmware and has the control decides. Line breaks in its label
    // become spaces to keep the name on one line.
    for (const auto& page : variant.pages)
        if (page.appliesTo ({ version.major, version.minor }))
            if (const auto* control = page.findControl (paramId))
                return (control->longName.isNotEmpty() ? control->longName : control->name)
                    .replaceCharacter ('\n', ' ');

    return {};
}

//==============================================================================
bool QB7EffectManager::storeParamDefinition (int effectId, int paramId, ByteSpan data)
{
    // The exact length is required before any read, so all the offsets above lie inside the data.
    if (data.size() != DefinitionRecord::size)
        return false;

    return editParamStringList (effectId, paramId, IfMissing::create, [&] (ParamStringList& list)
    {
        // The display kind sits above the low four bits: display kind 3 with sub kind 2 gives
        // 0x32.
        list.kind = (uint32_t) readU16 (data, DefinitionRecord::displayKind) << 4
                  | readU16 (data, DefinitionRecord::subKind);
        list.minimum = readF32 (data, DefinitionRecord::minimum);
        list.maximum = readF32 (data, DefinitionRecord::maximum);
        list.displayScale = readF32 (data, DefinitionRecord::displayScale);
        list.fourthValue = readU32 (data, DefinitionRecord::fourthValue);
        list.flags = readU16 (data, DefinitionRecord::flags);

        // Must follow the assignment of flags, which would otherwise wipe the added bit.
        if (readU32 (data, DefinitionRecord::hasValueTexts) != 0)
            list.flags |= ParamStringList::valueTextsFlag;

        // A modifier acts on all channels or on one of the four, whatever range the device reports.
        if (isModifierId (effectId) && paramId == ParamId::modifierChannel)
            list.maximum = (float) numBlockChannels;
    });
}

juce::String QB7EffectManager::getModifierText (int effectId, const EffectLayoutManager* layouts) const
{
    const juce::String notUsed ("Not Used");
    auto text = juce::String (effectId - EffectId::modifier1 + 1).paddedLeft ('0', 2) + " : ";
    const auto source = getParamValue (effectId, ParamId::modifierSource, 0);

    // Source 0 means an unassigned modifier, as does a source not yet known: the first block then
    // reads "01 : Not Used".
    if (! source || source->intValue == 0)
        return text + notUsed;

    const auto sourceNames = findParamStringList (effectId, ParamId::modifierSource);
    text << (sourceNames != nullptr ? sourceNames->getString (source->intValue, notUsed) : notUsed);

    const auto target = getParamValue (effectId, ParamId::modifierTargetEffect, 0);

    // Without a known target the line ends after the source, as in "01 : LFO 1".
    if (! target)
        return text;

    // Ids are 16 bits wide, so only the low half of the stored integer is used, as for the
    // parameter below.
    const auto targetId = (uint16_t) target->intValue;

    if (const auto effectName = effectIdToName (targetId, true); effectName.isNotEmpty())
        text << " : " << effectName;

    if (const auto param = getParamValue (effectId, ParamId::modifierTargetParam, 0))
        if (const auto name = getParameterDisplayName (targetId, (uint16_t) param->intValue, layouts);
            name.isNotEmpty())
            text << " (" << name << ")";

    return text;
}

} // namespace qb7
