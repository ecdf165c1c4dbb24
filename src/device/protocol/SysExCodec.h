#pragma once

#include "device/protocol/ParamMessage.h"
#include "device/protocol/SysExFrame.h"

#include <optional>

namespace qb7
{

/** Encodes and decodes parameter frames. Its only state is the model byte that it writes. */
struct SysExCodec
{
    uint8_t model = ModelByte::qb7;

    /** Encodes the message exactly as given. */
    Bytes buildParamMessage (const ParamMessage&) const;
    Bytes buildParameterChange (const ParameterChange&) const;

    /*  Action codes and fixed ids mean something else to models outside the QB7's family, which get 0 for them. */

    /** A request on the caller's effect and parameter: other models get no action. */
    Bytes buildRequest (uint16_t effectId, uint16_t paramId, ParamAction, Bytes data = {}) const;

    /** A request on one of the ids that every block answers: other models get no parameter and no action. */
    Bytes buildBlockRequest (uint16_t effectId, uint16_t fixedParamId, ParamAction, Bytes data = {}) const;

    /** A request on the preset's own block: other models get no effect, no parameter and no action. */
    Bytes buildPresetRequest (uint16_t paramId, ParamAction, Bytes data = {}) const;

    /** Selects a scene. */
    Bytes buildSetPresetValue13 (uint32_t scene) const;

    /** Loads a preset. */
    Bytes buildSetPresetValue10 (int presetNumber) const;

    /** Stores the edit buffer as a preset. */
    Bytes buildAction27 (uint32_t presetNumber) const;

    /** Selects a block's channel. */
    Bytes buildSetParam2002 (uint16_t effectId, int channel) const;

    /** Bypasses (1) or engages (0) a block. */
    Bytes buildSetParam3 (uint16_t effectId, int bypassed) const;

    Bytes buildSetPresetName (uint32_t presetNumber, const juce::String& name) const;
    Bytes buildSetSceneName (int scene, const juce::String& name) const;

    /** Nothing unless the frame is a parameter frame that holds all the data it announces. */
    static std::optional<ParamMessage> parseParamMessage (ByteSpan frame);

    /** Whether the frame only asks for a parameter's value, so that nothing on the device depends on its being sent. */
    static bool isValueQuery (ByteSpan frame);

    /** Whether the frame only asks the device for something (a value, a definition, a name, a text, the preset's
        status), so that asking twice changes nothing on it.
    */
    static bool isRead (ByteSpan frame);

    /** Whether the frame only sets one parameter of a block, or a device-wide setting, to a value that it gives in
        full, so that, sent twice in a row, it leaves the device as it was after the first: not a step, a toggle, a
        name, a store, a choice of preset, scene or channel, a slot, nor a write to a block that starts something on
        the device (a capture, the looper, the MIDI block) or to the preset's own controls, some of which are commands.
    */
    static bool isValueWrite (ByteSpan frame);

    /** Whether the frame, once the device takes it, makes the blocks' parameters stand for other values: it selects a
        block's channel, a scene or a preset, or puts a block into a slot.
    */
    static bool movesParameterAddresses (ByteSpan frame);

    /** Whether the frame, once the device takes it, changes what the device holds: a value of the preset, of one of
        its blocks or of a device-wide setting, a name, a scene, a modifier, a channel reset. Whoever drops such a
        write unconfirmed drops something that the user made.
    */
    static bool changesUnit (ByteSpan frame);

    /** Whether the frame, once the device confirms it, leaves the current preset with unsaved changes: it writes to one
        of the preset's blocks, slots, names, scenes or modifiers. Device-wide settings, and choosing a preset or a
        scene, change nothing that a save would keep.
    */
    static bool editsPreset (ByteSpan frame);

    /** A block, or 0 for none, put into a slot (0 to 3) of the current preset. */
    struct SlotWrite
    {
        int slot = 0;
        uint16_t effectId = 0;
    };

    /** What the frame puts into a slot, if it is a write of one. */
    static std::optional<SlotWrite> parseSlotWrite (ByteSpan frame);

    /** The effect id, parameter id and action alone. */
    static std::optional<ParamMessage> parseParamAddress (ByteSpan frame);

    struct NameReply
    {
        juce::String name;
        uint32_t number = 0;
    };

    struct NameAndValuesReply
    {
        uint16_t effectId = 0;
        uint16_t number = 0;
        juce::String text;
    };

    /*  These give nothing for a frame that does not decode, or that carries an error status. */
    static std::optional<juce::String> parseStringReply (ByteSpan frame);
    static std::optional<NameReply> parseNameReply (ByteSpan frame);
    static std::optional<NameAndValuesReply> parseNameAndValuesReply (ByteSpan frame);
};

} // namespace qb7
