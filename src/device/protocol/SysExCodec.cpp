/*
 * Builds parameter frames, reads them back and sorts them by their effect on the device. The
 * builders all end in buildParamMessage(), which writes five two-byte fields and then the data cut
 * into 7-bit groups. In the other direction parseParamAddress() reads the ids and the action, and
 * parseParamMessage() adds the status and the data. The yes-or-no tests and the reply parsers rest
 * on one of these two, so a frame that does not decode is neither a read nor a change.
 */
#include "device/protocol/SysExCodec.h"

namespace qb7
{
namespace
{

// The order is that on the wire: readField() turns an enumerator into an offset, and
// buildParamMessage() writes the values in the same sequence. numFields has to stay last, as the
// sizes below derive from it.
enum Field { effectField, paramField, actionField, statusField, lengthField, numFields };

constexpr size_t fieldSize = 2;
// Five fields take 10 bytes after the 6 of the frame's head, so the data starts at byte 16.
constexpr size_t packedDataOffset = SysExFrame::payloadOffset + numFields * fieldSize;
constexpr size_t sizeWithoutData = SysExFrame::minimumSize + numFields * fieldSize;

// The slots are ids 15 to 18: firstRoutingParam serves as their exclusive end.
constexpr uint16_t presetNumberParam = 10, presetNameParam = 11, sceneParam = 13, firstSlotParam = 15,
                   firstRoutingParam = 19, firstSceneNameParam = 55;
constexpr size_t nameFieldSize = 32;

uint16_t readField (ByteSpan frame, Field field)
{
    return (uint16_t) readPacked7BitValue (frame, SysExFrame::payloadOffset + field * fieldSize, fieldSize);
}

/** Cuts the bytes, as one stream of bits with the most significant first, into groups of seven. */
void appendPackedData (Bytes& payload, ByteSpan data)
{
    uint32_t bits = 0;
    int numBits = 0;

    for (const auto byte : data)
    {
        // At most 6 bits wait from earlier bytes; older ones are masked off below. FF 01 becomes
        // 7F 40 20: seven bits, then the eighth with six of the next byte, then the last two.
        bits = (bits << 8) | byte;

        // Runs twice when 6 bits were waiting, as 6 + 8 fills two groups.
        for (numBits += 8; numBits >= 7; numBits -= 7)
            payload.push_back ((uint8_t) ((bits >> (numBits - 7)) & 0x7f));
    }

    // Fills the last group up with zero bits on the right: 01 goes out as 0100000.
    if (numBits > 0)
        payload.push_back ((uint8_t) ((bits << (7 - numBits)) & 0x7f));
}

// Undoes appendPackedData(): 7F 40 20 gives FF 01, and the 5 bits left over are dropped as
// padding. At most 7 bits wait when a group arrives, so a group never completes more than one
// byte.
Bytes unpackData (ByteSpan packed)
{
    Bytes data;
    data.reserve (packed.size());
    uint32_t bits = 0;
    int numBits = 0;

    for (const auto group : packed)
    {
        bits = (bits << 7) | (group & 0x7fu);
        numBits += 7;

        if (numBits >= 8)
        {
            numBits -= 8;
            data.push_back ((uint8_t) (bits >> numBits));
        }
    }

    return data;
}

std::optional<ParamMessage> parseSuccessfulReply (ByteSpan frame)
{
    auto message = SysExCodec::parseParamMessage (frame);

    if (message && ! message->isOk())
        message.reset();

    return message;
}

} // namespace

Bytes SysExCodec::buildParamMessage (const ParamMessage& message) const
{
    jassert (message.data.size() <= ParamMessage::maxDataSize);
    Bytes payload;

    // The order must match Field. The length counts the bytes before packing: 4 bytes are
    // announced as 4, though they travel as 5 groups.
    for (const auto field : { message.effectId, message.paramId, (uint16_t) message.action, message.status,
                              (uint16_t) message.data.size() })
        appendPacked7BitValue (payload, field, fieldSize);

    appendPackedData (payload, message.data);
    return buildSysExMessage (SysExFunction::parameter, payload, model);
}

Bytes SysExCodec::buildParameterChange (const ParameterChange& change) const
{
    // The action goes out as the change gives it, whatever the model, unlike in buildRequest().
    return buildParamMessage ({ change.effectId, change.paramId, change.action, 0, paramDataFromFloat (change.value) });
}

Bytes SysExCodec::buildRequest (uint16_t effectId, uint16_t paramId, ParamAction action, Bytes data) const
{
    return buildParamMessage (
        { effectId, paramId, isQB7Family (model) ? action : ParamAction::none, 0, std::move (data) });
}

Bytes SysExCodec::buildBlockRequest (uint16_t effectId, uint16_t fixedParamId, ParamAction action, Bytes data) const
{
    return buildRequest (effectId, isQB7Family (model) ? fixedParamId : 0, action, std::move (data));
}

Bytes SysExCodec::buildPresetRequest (uint16_t paramId, ParamAction action, Bytes data) const
{
    // For other models the effect is blanked here, the parameter in buildBlockRequest() and the
    // action in buildRequest(). Only the data is kept, so selecting scene 2 sends them three zeros
    // and the number 2.
    const auto effectId = isQB7Family (model) ? EffectId::patchControl : EffectId::none;
    return buildBlockRequest (effectId, paramId, action, std::move (data));
}

Bytes SysExCodec::buildSetPresetValue13 (uint32_t scene) const
{
    // The scene travels as an integer, the preset number in buildSetPresetValue10() as a float;
    // the two encodings are not interchangeable.
    return buildPresetRequest (sceneParam, ParamAction::setValue, paramDataFromU32 (scene));
}

Bytes SysExCodec::buildSetPresetValue10 (int presetNumber) const
{
    return buildPresetRequest (presetNumberParam, ParamAction::setValue, paramDataFromFloat ((float) presetNumber));
}

Bytes SysExCodec::buildAction27 (uint32_t presetNumber) const
{
    return buildRequest (EffectId::none, 0, ParamAction::storePreset, paramDataFromU32 (presetNumber));
}

Bytes SysExCodec::buildSetParam2002 (uint16_t effectId, int channel) const
{
    return buildBlockRequest (effectId, ParamId::channel, ParamAction::setValue, paramDataFromFloat ((float) channel));
}

Bytes SysExCodec::buildSetParam3 (uint16_t effectId, int bypassed) const
{
    return buildBlockRequest (effectId, ParamId::bypass, ParamAction::setValue, paramDataFromFloat ((float) bypassed));
}

Bytes SysExCodec::buildSetPresetName (uint32_t presetNumber, const juce::String& name) const
{
    return buildPresetRequest (presetNameParam, ParamAction::setName, paramDataFromName (presetNumber, name));
}

Bytes SysExCodec::buildSetSceneName (int scene, const juce::String& name) const
{
    // Scene 2 has its name at parameter 57. The id already picks the scene, so the number beside
    // the name stays 0.
    return buildPresetRequest ((uint16_t) (firstSceneNameParam + scene), ParamAction::setName,
                               paramDataFromName (0, name));
}

std::optional<ParamMessage> SysExCodec::parseParamAddress (ByteSpan frame)
{
    if (frame.size() < sizeWithoutData || ! hasFunction (frame, SysExFunction::parameter))
        return {};

    // Status and data keep their defaults here, so whoever needs them has to call
    // parseParamMessage().
    return ParamMessage { readField (frame, effectField), readField (frame, paramField),
                          ParamAction (readField (frame, actionField)) };
}

std::optional<ParamMessage> SysExCodec::parseParamMessage (ByteSpan frame)
{
    auto message = parseParamAddress (frame);
    // Can be read before the message is tested, because a field outside the frame reads as 0.
    const size_t length = readField (frame, lengthField);
    // Rounds up, to count a partly filled last group: 2 bytes need (16 + 6) / 7 = 3 groups.
    const auto packedSize = (8 * length + 6) / 7;

    if (! message || length > ParamMessage::maxDataSize || sizeWithoutData + packedSize > frame.size())
        return {};

    message->status = readField (frame, statusField);
    message->data = unpackData (frame.subspan (packedDataOffset, packedSize));
    return message;
}

bool SysExCodec::isValueQuery (ByteSpan frame)
{
    using enum ParamAction;
    const auto message = parseParamMessage (frame);
    const auto action = message ? message->action : none;
    return action == query || action == queryInteger || action == queryFloat || action == queryModifier;
}

bool SysExCodec::isRead (ByteSpan frame)
{
    using enum ParamAction;
    // Includes the four actions of isValueQuery(). An action missing both here and in
    // changesUnit(), such as storePreset, counts as neither a read nor a change.
    constexpr ParamAction reads[] { query,         queryInteger, queryFloat,        queryName,    queryIndexedName,
                                    altQueryFloat, altQueryName, queryPresetStatus, queryModifier };

    const auto message = parseParamAddress (frame);
    return message && std::ranges::find (reads, message->action) != std::end (reads);
}

bool SysExCodec::isValueWrite (ByteSpan frame)
{
    using enum ParamAction;
    const auto message = parseParamAddress (frame);

    if (! message || (message->action != setValue && message->action != setNormalised && message->action != altSetValue)
        || movesParameterAddresses (frame))
        return false;

    // A type that is not listed counts as an ordinary block, so a new one whose writes start
    // something has to be added.
    constexpr int others[] { BlockType::none, BlockType::irCapture, BlockType::shunt, BlockType::looper,
                             BlockType::midiBlock, BlockType::patchControl, BlockType::effectControl,
                             BlockType::fourCableMethod };
    return std::ranges::find (others, effectIdToType (message->effectId)) == std::end (others);
}

bool SysExCodec::movesParameterAddresses (ByteSpan frame)
{
    using enum ParamAction;
    const auto message = parseParamAddress (frame);

    if (! message || (message->action != setValue && message->action != setNormalised && message->action != altSetValue))
        return false;

    // Tested before the effect id, so a channel write counts whichever block it names.
    if (message->paramId == ParamId::channel)
        return true;

    const auto id = message->paramId;
    // These ids have their special meaning only on the preset's own block, which effect none
    // stands for too.
    return (message->effectId == EffectId::patchControl || message->effectId == EffectId::none)
           && (id == presetNumberParam || id == sceneParam || (id >= firstSlotParam && id < firstRoutingParam));
}

std::optional<SysExCodec::SlotWrite> SysExCodec::parseSlotWrite (ByteSpan frame)
{
    const auto message = parseParamMessage (frame);

    if (! message || message->action != ParamAction::setValue
        || (message->effectId != EffectId::patchControl && message->effectId != EffectId::none)
        || message->paramId < firstSlotParam || message->paramId >= firstRoutingParam)
        return std::nullopt;

    const auto effectId = juce::roundToInt (message->floatAt (0));

    // Keeps the cast below from wrapping: 65536 would become 0, which empties the slot. A real 0
    // passes.
    if (! juce::isPositiveAndBelow (effectId, 0x10000))
        return std::nullopt;

    return SlotWrite { message->paramId - firstSlotParam, (uint16_t) effectId };
}

bool SysExCodec::changesUnit (ByteSpan frame)
{
    using enum ParamAction;
    constexpr ParamAction writes[] { setValue,       setNormalised,  stepUp,         coarseStepUp, stepDown,
                                     coarseStepDown, toggle,         setDefault,     setName,      altSetValue,
                                     resetChannel,   attachModifier, removeModifier, writeScene,   ampCommand };

    const auto message = parseParamAddress (frame);
    return message && std::ranges::find (writes, message->action) != std::end (writes);
}

bool SysExCodec::editsPreset (ByteSpan frame)
{
    const auto message = parseParamAddress (frame);

    // The amp's command is left to the device's status to mark the preset as edited.
    if (! message || ! changesUnit (frame) || message->action == ParamAction::ampCommand)
        return false;

    if (message->effectId == EffectId::global || message->effectId == EffectId::tuner)
        return false;

    const auto isPreset = message->effectId == EffectId::patchControl || message->effectId == EffectId::none;
    // Choosing a preset or a scene is no edit, but the same ids on another block are, and so is a
    // channel choice.
    return ! (isPreset && (message->paramId == presetNumberParam || message->paramId == sceneParam));
}

std::optional<juce::String> SysExCodec::parseStringReply (ByteSpan frame)
{
    // A successful reply that holds no name gives an empty string, not nothing.
    if (const auto message = parseSuccessfulReply (frame))
        return message->holdsName() ? message->textAt (0, nameFieldSize) : juce::String();

    return {};
}

std::optional<SysExCodec::NameReply> SysExCodec::parseNameReply (ByteSpan frame)
{
    const auto message = parseSuccessfulReply (frame);

    if (! message)
        return {};

    if (! message->holdsName() || message->data.size() < nameFieldSize)
        return NameReply {};

    // The number follows the 32-byte name field. The text stops at 31 bytes, leaving out the
    // field's last one.
    return NameReply { message->textAt (0, nameFieldSize - 1), message->u32At (nameFieldSize) };
}

std::optional<SysExCodec::NameAndValuesReply> SysExCodec::parseNameAndValuesReply (ByteSpan frame)
{
    const auto message = parseSuccessfulReply (frame);

    if (! message)
        return {};

    // Data of any other size gives number 0, while the effect id and the text are still filled in.
    const auto number = message->data.size() == ParamMessage::valueReplySize ? message->u16At (0) : uint16_t {};
    return NameAndValuesReply { message->effectId, number, message->getValueText() };
}

} // namespace qb7
