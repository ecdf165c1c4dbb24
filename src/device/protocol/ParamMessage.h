#pragma once

#include "base/Bytes.h"
#include "device/protocol/EffectIds.h"

namespace qb7
{

/** What a parameter message asks the device to do. The reply repeats it. */
enum class ParamAction : uint16_t
{
    none = 0,
    setValue = 1,
    setNormalised = 2,
    stepUp = 3,
    coarseStepUp = 4,
    stepDown = 5,
    coarseStepDown = 6,
    toggle = 7,
    setDefault = 8,
    setName = 12,
    query = 13,
    queryInteger = 14,
    queryFloat = 16,
    queryName = 17,
    queryIndexedName = 18,
    showOnDevice = 23,
    altSetValue = 24,
    altQueryFloat = 25,
    altQueryName = 26,
    storePreset = 27,
    queryPresetStatus = 31,
    resetChannel = 35,
    queryModifier = 38,
    attachModifier = 39,
    removeModifier = 40,
    writeScene = 55,
    readScene = 56,
    ampCommand = 65
};

/** One edit of one parameter. */
struct ParameterChange
{
    uint16_t effectId = 0;
    uint16_t paramId = 0;
    ParamAction action = ParamAction::setValue;
    float value = 0.0f;

    bool isSameParameter (const ParameterChange& other) const
    {
        return effectId == other.effectId && paramId == other.paramId;
    }

    /** Whether the two differ in nothing but their value. */
    bool isSameGesture (const ParameterChange& other) const
    {
        return isSameParameter (other) && action == other.action;
    }
};

/** The contents of a parameter frame, request or reply. */
struct ParamMessage
{
    static constexpr size_t maxDataSize = 1024;

    /** The usual reply: its value at valueOffset, then a display text. */
    static constexpr size_t valueReplySize = 40, valueOffset = 4, valueTextOffset = 8, valueTextLength = 28;

    uint16_t effectId = 0;
    uint16_t paramId = 0;
    ParamAction action = ParamAction::none;
    uint16_t status = 0; ///< In a reply, 0 or the device's error code.
    Bytes data {};

    bool isOk() const { return status == 0; }

    /** Little-endian readers of the data; bytes past its end read as 0. */
    uint16_t u16At (size_t offset) const;
    uint32_t u32At (size_t offset) const;
    float floatAt (size_t offset) const;

    /** The text up to the first zero byte, with bytes of 0x80 and above as blanks. */
    juce::String textAt (size_t offset, size_t maxLength) const;

    /** Whether the data starts with a name, rather than with erased memory. */
    bool holdsName() const { return data.empty() || data.front() < 0x80; }

    /** The parts of the usual reply: 0 or empty when the data has another size. */
    float getValueAsFloat() const;
    uint32_t getValueAsNumber() const;
    juce::String getValueText() const;
};

/** Data blocks for requests. */
Bytes paramDataFromFloat (float value);
Bytes paramDataFromU32 (uint32_t value);
Bytes paramDataFromU32 (uint32_t first, uint32_t second);

/** The number, then the name as 32 seven-bit characters padded with blanks. */
Bytes paramDataFromName (uint32_t number, const juce::String& name);

} // namespace qb7
