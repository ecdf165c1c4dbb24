#include "simulator/ParameterService.h"

#include "simulator/FactoryContent.h"

#include <algorithm>
#include <cmath>

namespace qb7::sim
{

namespace
{
enum class Action
{
    nothing = 0,
    setValue,
    setProportion,
    stepUp,
    coarseStepUp,
    stepDown,
    coarseStepDown,
    toggle,
    setDefault,
    setName = 12,
    query,
    queryInteger,
    queryFloat = 16,
    queryText,
    queryListedName,
    refresh = 23,
    execute,
    queryFloatAgain,
    queryTextAgain,
    store,
    queryStatus = 31,
    resetChannel = 35,
    queryModifier = 38,
    attachModifier,
    removeModifier,
    writeScene = 55,
    readScene,
    ampCommand = 65
};

constexpr std::size_t valueReplySize = 40, valueOffset = 4, textOffset = 8, textSize = 28, sceneRecordSize = 80;
constexpr int numCurves = 4;

Bytes makeInt (std::uint32_t value)
{
    Bytes data (4);
    writeInt (data, 0, value);
    return data;
}

Bytes makeFloats (std::span<const float> values)
{
    Bytes data (values.size() * 4);

    for (std::size_t i = 0; i < values.size(); ++i)
        writeFloat (data, i * 4, values[i]);

    return data;
}

Bytes makeName (const std::string& name, std::size_t size = nameSize)
{
    Bytes data (size);
    writeText (data, 0, name);
    return data;
}

Bytes makeNumberReply (std::uint32_t number)
{
    Bytes data (valueReplySize);
    writeInt (data, valueOffset, number);
    return data;
}

std::uint32_t stampOf (const Curve& curve)
{
    std::uint32_t hash = 2166136261u;

    for (const auto byte : makeFloats (curve))
        hash = (hash ^ byte) * 16777619u;

    return (hash >> 2) + 1; // the editor starts from 0 or from all ones
}

/** One message being served. */
struct Request
{
    const ReceivedMessage& message;
    UnitState& state;
    const Signals& signals;
    const float cpuLoad;

    const int effectId = message.effect, id = message.parameter;
    const Action action = (Action) message.action;
    const Block* const block = state.findBlock (effectId);
    const Parameter* const parameter = state.findParameter (effectId, id);
    const int number = (int) message.dataAsInt();

    ParameterReply serve()
    {
        switch (action)
        {
            case Action::store: return message.data.size() < 4 ? badData : state.storePreset (number);
            case Action::readScene: return readScene();
            case Action::writeScene: return writeScene();
            case Action::queryStatus: return describePreset();
            default: break;
        }

        if (action == Action::query && id == param::blockRecord)
            return describeBlock();

        if (action == Action::query && id == param::changeCount)
            return makeNumberReply (state.getChangeCount (effectId));

        if (block == nullptr)
            return unknownEffect;

        switch (action)
        {
            case Action::refresh:
            case Action::ampCommand: return ok;
            case Action::setName: return setName();
            case Action::queryListedName: return getListedName();
            case Action::resetChannel: return state.resetChannel (effectId);
            case Action::removeModifier:
                return effect::isModifier (effectId) ? state.resetChannel (effectId) : unknownEffect;
            default: break;
        }

        if (id == param::channel)
            return serveChannel();

        if (parameter != nullptr)
            return serveParameter();

        // Buttons such as a scene's MIDI test have ids past the block's last parameter.
        if (action == Action::execute)
            return makeNumberReply (0);

        return action == Action::query ? queryPseudoParameter() : unknownParameter;
    }

    //==============================================================================
    ParameterReply serveParameter()
    {
        switch (action)
        {
            case Action::nothing:
            case Action::execute:
            case Action::query: return describeValue();
            case Action::queryInteger: return makeInt ((std::uint32_t) std::lround (state.getValue (effectId, id)));
            case Action::queryFloat:
            case Action::queryFloatAgain: return makeFloats (std::array { getWireValue() });
            case Action::queryText:
            case Action::queryTextAgain: return makeName (state.getText (effectId, id));
            case Action::queryModifier: return makeInt ((std::uint32_t) state.getPreset().findModifier (effectId, id));
            case Action::attachModifier: return attachModifier();
            default: break;
        }

        if (action > Action::setDefault)
            return unknownRequest;

        if (const auto code = edit(); code != ok)
            return code;

        return describeValue();
    }

    Code edit()
    {
        const auto value = message.dataAsFloat();

        if (action <= Action::setProportion && message.data.size() < 4)
            return badData;

        if (effectId == effect::patch && action == Action::setValue && id == param::scene)
            return state.selectScene (number);

        if (action <= Action::setProportion && std::isnan (value))
            return badData;

        // Clamping would load some other preset, and the edits in hand would be gone.
        if (effectId == effect::patch && id == param::preset && (value < 0 || value > parameter->maximum))
            return badData;

        return state.setWord (effectId, id, getEditedWord (value));
    }

    int getEditedWord (float value) const
    {
        const int word = state.getWord (effectId, id), highest = parameter->highestWord();
        const auto fine = parameter->isStepped() ? 1 : highest / 1000;
        const auto coarse = parameter->isStepped() ? 1 : highest / 100;

        switch (action)
        {
            case Action::setValue: return parameter->wordForValue (value);
            case Action::setProportion: return parameter->wordForProportion (value);
            case Action::stepUp: return word + fine;
            case Action::coarseStepUp: return word + coarse;
            case Action::stepDown: return word - fine;
            case Action::coarseStepDown: return word - coarse;
            case Action::toggle: return word == 0 ? highest : 0;
            default: return parameter->defaultWord;
        }
    }

    float getWireValue() const
    {
        if (parameter->kind == Parameter::Kind::meter)
            return signals.readMeter (effectId, id);

        const auto word = state.getWord (effectId, id);
        return parameter->kind == Parameter::Kind::list ? parameter->valueOf (word) : parameter->proportionOf (word);
    }

    Bytes describeValue() const
    {
        Bytes data (valueReplySize);
        writeInt (data, 0, (std::uint32_t) id);
        writeFloat (data, valueOffset, getWireValue());
        writeText (data, textOffset, state.getText (effectId, id), textSize);

        // Copying a scene may take its level from after a 32-byte text.
        if (effectId == effect::output && isInRange (id, param::firstSceneLevel, numScenes))
            writeFloat (data, nameSize, getWireValue());

        return data;
    }

    ParameterReply attachModifier()
    {
        if (const auto modifier = state.attachModifier (effectId, id))
            return makeInt ((std::uint32_t) modifier);

        return parameter->modifiable ? noModifierLeft : unknownParameter;
    }

    ParameterReply serveChannel()
    {
        if (action == Action::setValue)
        {
            if (message.data.size() < 4 || std::isnan (message.dataAsFloat()))
                return badData;

            state.setChannel (effectId, (int) std::clamp (message.dataAsFloat(), 0.0f, 127.0f));
        }
        else if (action != Action::query && action != Action::queryInteger)
        {
            return unknownRequest;
        }

        const auto channel = (std::uint32_t) state.getChannel (effectId);
        return action == Action::queryInteger ? makeInt (channel) : makeNumberReply (channel);
    }

    //==============================================================================
    ParameterReply queryPseudoParameter() const
    {
        if (isInRange (id, param::firstCurve, numCurves))
            return makeFloats (makeCurve (state, effectId, id - param::firstCurve));

        if (isInRange (id, param::firstCurveStamp, numCurves))
            return makeNumberReply (stampOf (makeCurve (state, effectId, id - param::firstCurveStamp)));

        switch (id)
        {
            case param::definition: return describeDefinition();
            case param::valueText: return describeValueText();
            case param::levels: return makeFloats (signals.readLevels (effectId));
            case param::channelNames: return describeChannels();
            default: return unknownParameter;
        }
    }

    ParameterReply describeDefinition() const
    {
        const auto* p = state.findParameter (effectId, number);

        if (p == nullptr)
            return unknownParameter;

        Bytes data (valueReplySize);
        writeInt (data, 0, (std::uint32_t) number);
        writeInt (data, 4, (std::uint32_t) p->kind, 2);
        writeFloat (data, 8, p->valueOf (p->defaultWord));
        writeFloat (data, 12, p->minimum);
        writeFloat (data, 16, p->maximum);
        writeFloat (data, 24, p->scale);
        writeInt (data, 32, p->texts.empty() ? 0 : 1);
        writeInt (data, 36, p->modifiable ? 1 : 0);
        return data;
    }

    ParameterReply describeValueText() const
    {
        const auto* p = state.findParameter (effectId, number);
        const auto value = (float) (std::int32_t) readInt (message.data, 4);

        if (p == nullptr || value < p->minimum || value > p->maximum)
            return unknownParameter;

        Bytes data (valueReplySize);
        writeInt (data, 0, (std::uint32_t) number, 2);
        writeText (data, textOffset, p->format (value), textSize);
        return data;
    }

    /** A channel is named after its model, where the block has models. */
    Bytes describeChannels() const
    {
        Bytes data (4 * nameSize);
        const auto model = block->type->find (block->type->prefix == "DELAY" ? "MODEL" : "TYPE");

        for (int channel = 0; model >= 0 && channel < block->type->numChannels; ++channel)
            writeText (data, (std::size_t) channel * nameSize,
                       block->parameter (model).format (block->value (channel, model)));

        return data;
    }

    /** A type that the unit lacks has a record too, without parameters. */
    ParameterReply describeBlock() const
    {
        if (effectId > effect::lastKnown)
            return unknownEffect;

        Bytes data (54);
        writeInt (data, 0, (std::uint32_t) effectId, 2);

        if (block != nullptr)
        {
            const auto& type = *block->type;
            const auto instance = effectId - type.firstId;
            const auto suffix = type.lastId > type.firstId ? " " + std::to_string (instance + 1) : "";

            writeInt (data, 2, (std::uint32_t) type.numParameters(), 2);
            writeText (data, 4, type.name + suffix);
            writeText (data, 36, type.label, 8);
            writeInt (data, 44, (std::uint32_t) type.type, 2);
            writeInt (data, 46, (std::uint32_t) instance, 2);
            writeInt (data, 50, (std::uint32_t) state.getChannel (effectId), 2);
            writeInt (data, 52, (std::uint32_t) type.numChannels, 2);
        }

        return data;
    }

    Bytes describePreset() const
    {
        const auto& preset = state.getPreset();
        Bytes data (192);
        writeInt (data, 0, (std::uint32_t) state.getPresetNumber());
        writeInt (data, 4, state.isEdited() ? 1 : 0);
        writeInt (data, 8, (std::uint32_t) preset.scene);
        writeFloat (data, 12, cpuLoad);
        writeText (data, 16, preset.name);

        for (std::size_t i = 0; i < numScenes; ++i)
            writeText (data, 48 + i * nameSize, preset.sceneNames[i]);

        for (std::size_t i = 0; i < numSlots; ++i)
            writeInt (data, 176 + i * 4, (std::uint32_t) preset.slots[i]);

        return data;
    }

    //==============================================================================
    Code setName()
    {
        if (effectId != effect::patch)
            return unknownParameter;

        if (message.data.size() < 4 + nameSize)
            return badData;

        if (id != param::presetName)
            return state.setSceneName (id - param::firstSceneName, readText (message.data, 4));

        state.setPresetName (readText (message.data, 4));
        return ok;
    }

    ParameterReply getListedName() const
    {
        if (effectId == effect::patch && id == param::presetName && isInRange (number, 0, SimulatedUnit::numPresets))
            return makeName (state.getPresetName (number));

        if (effectId != effect::cab || ! isInRange (number, 0, SimulatedUnit::numCabinets))
            return badData;

        constexpr std::uint32_t unknownType = 255;
        const auto type = std::ranges::find (cabinetTypeBytes, state.getCabinetImage (number)[cabinetTypeOffset]);
        auto data = makeName (state.getCabinetName (number), nameSize + 4);
        writeInt (data, nameSize,
                  type == cabinetTypeBytes.end() ? unknownType : (std::uint32_t) (type - cabinetTypeBytes.begin()));
        return data;
    }

    /** After the name, a scene record has a channel byte and a bypass byte for each of these. */
    std::array<int, 7> listSceneBlocks() const
    {
        const auto& slots = state.getPreset().slots;
        return { slots[0], slots[1], slots[2], slots[3], effect::controllers, effect::input, effect::output };
    }

    ParameterReply readScene() const
    {
        if (! isInRange (number, 0, numScenes))
            return badData;

        auto data = makeName (state.getPreset().sceneNames[(std::size_t) number], sceneRecordSize);
        auto offset = nameSize;

        for (const auto member : listSceneBlocks())
        {
            const auto scene =
                member != 0 ? state.findBlock (member)->scenes[(std::size_t) number] : Block::SceneState();
            data[offset++] = (std::uint8_t) scene.channel;
            data[offset++] = scene.bypassed;
        }

        return data;
    }

    Code writeScene()
    {
        if (! isInRange (number, 0, numScenes) || message.data.size() != 4 + sceneRecordSize)
            return badData;

        const auto record = ByteView (message.data).subspan (4);
        auto offset = nameSize;

        for (const auto member : listSceneBlocks())
        {
            if (member != 0)
                state.setSceneState (number, member, { record[offset], record[offset + 1] != 0 });

            offset += 2;
        }

        return state.setSceneName (number, readText (record, 0));
    }
};
} // namespace

ParameterReply serveParameterMessage (const ReceivedMessage& message, UnitState& state, const Signals& signals,
                                      float cpuLoad)
{
    return Request { message, state, signals, cpuLoad }.serve();
}

} // namespace qb7::sim
