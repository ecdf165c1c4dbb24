#pragma once

#include "base/Bytes.h"
#include "device/protocol/EffectIds.h"
#include "model/ParamStringList.h"
#include "model/ParamValue.h"

#include <array>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace qb7
{

class EffectLayoutManager;

/** What the editor knows about the device's blocks: for each block type the parameter definitions with their value
    texts, and for each block instance the last known value of every parameter on every channel.

    Owned by the application context. Every operation may be called on any thread: the worker fills and discards
    definitions while the message thread reads them, so readers get snapshots that stay valid while held.
*/
class EffectManager
{
public:
    using BuildText = std::array<uint8_t, 32>;

    /** The firmware that the definitions belong to. */
    struct Firmware
    {
        int major = 0, minor = 0;
        BuildText buildText {};

        bool operator== (const Firmware&) const = default;
    };

    virtual ~EffectManager() = default;

    Firmware getFirmware() const;
    void setFirmware (const Firmware&);

    //==============================================================================
    /** Remembers a value. Effect id 0, shunts and channels outside 0 to 3 are ignored. */
    void setParamValue (int channel, const ParamValue&);

    /** The last known value. When the device sent no text with it, it gets the value text of its integer. */
    std::optional<ParamValue> getParamValue (int effectId, int paramId, int channel) const;

    /** Forgets every value that the device reported, keeping those that only the editor knows: they belonged to a
        sound that has gone, and must not be shown as the next one's.
    */
    void forgetDeviceValues();

    /** Forgets what the device reported of one parameter of a block, on every channel, as of a state that each scene
        holds of its own when the scene has changed. Whoever shows it waits for it to be read again.
    */
    void forgetDeviceValue (int effectId, int paramId);

    /** The same on one channel: after an edit there that the device gave no word on, it may hold either value. */
    void forgetDeviceValue (int effectId, int paramId, int channel);

    /** Forgets them when the values are another preset's than this one, which the unit says it is on. */
    void followPreset (std::optional<int> presetNumber);

    /** Counts forgetDeviceValues(), so that whoever shows values can tell that they have gone. */
    uint32_t getValuesGeneration() const;

    //==============================================================================
    /** Stores the data of a definition reply, keeping the parameter's texts. False when it is refused. */
    virtual bool storeParamDefinition (int effectId, int paramId, ByteSpan data) = 0;

    /** A snapshot of the list that the effect's block type has under that key; null for none, and for shunts. */
    ParamStringList::Ptr findParamStringList (int effectId, int key) const;

    ParamStringList::Ptr getPresetNames() const;
    ParamStringList::Ptr getCabNames() const;

    /** Appends one value text, creating the list when it is missing. */
    void addParameterString (int effectId, int key, const juce::String& text);

    /** Replaces one text of an existing list; an index outside it changes nothing. */
    void setParameterString (int effectId, int key, int index, const juce::String& text);

    /** Replaces all texts and values of a list in one step, creating it when it is missing. */
    void setParameterStrings (int effectId, int key, juce::StringArray texts, std::vector<uint32_t> values = {});

    /** Empties the texts and values of a list, if there is one. */
    void clearParameterStrings (int effectId, int key);

    enum class IfMissing { skip, create };

    /** Changes a list in one step and marks it changed; false when there was none to change. The function runs under
        the store's lock and must not call back into the store.
    */
    bool editParamStringList (int effectId, int key, IfMissing, const std::function<void (ParamStringList&)>& edit);

    //==============================================================================
    /** A copy of all lists, ordered by block type and key. */
    std::vector<EffectStringSet> getStringSets() const;

    /** Replaces all lists in one step, keeping their `changed` flags. Of two with one key the first counts. */
    void setStringSets (std::vector<EffectStringSet>);

    void clearStringSets() { setStringSets ({}); }
    bool hasStringSets() const;

    /** True when some list differs from what the definition cache held. */
    bool hasChangedLists() const;

    static juce::String getCacheFileName (int modelByte);
    static juce::String getVersionedCacheFileName (int modelByte, int major, int minor);

    //==============================================================================
    /** The label of the parameter's control in the layouts (which may be null), or an empty text. */
    juce::String getParameterDisplayName (int effectId, int paramId, const EffectLayoutManager* layouts) const;

    /** One line on a modifier block, such as "01 : LFO 1 : Amp (Gain)". */
    virtual juce::String getModifierText (int effectId, const EffectLayoutManager* layouts) const = 0;

private:
    ParamStringList::Ptr findListOfType (int blockType, int key) const;
    std::optional<ParamValue> findStoredValue (int effectId, int paramId, int channel) const;
    juce::String getVariantName (int effectId) const;

    mutable std::mutex lock;
    Firmware firmware;
    std::map<int, std::map<uint16_t, ParamStringList::Ptr>> listsByType;
    std::unordered_map<uint64_t, ParamValue> paramValues;
    std::optional<int> valuesPreset;
    uint32_t valuesGeneration = 0;
};

/** The effect manager with the QB7's definition record and modifier block. */
class QB7EffectManager final : public EffectManager
{
public:
    bool storeParamDefinition (int effectId, int paramId, ByteSpan data) override;
    juce::String getModifierText (int effectId, const EffectLayoutManager* layouts) const override;
};

} // namespace qb7
