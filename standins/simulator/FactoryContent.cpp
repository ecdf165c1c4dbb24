#include "simulator/FactoryContent.h"

#include "simulator/Preset.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>
#include <stdexcept>

namespace qb7::sim
{

namespace
{
constexpr std::string_view presetsText =
#include "simulator/FactoryPresets.inc"
    ;

int findEffect (std::string name)
{
    const auto second = name.ends_with ('2');

    if (second)
        name.pop_back();

    for (const auto& type : getCatalogue())
        if (type.prefix == name)
            return type.firstId + (second ? 1 : 0);

    throw std::logic_error ("A factory preset names an unknown block: " + name);
}

float parseValue (const Parameter& p, std::string text)
{
    std::ranges::replace (text, '_', ' ');

    if (const auto found = std::ranges::find (p.texts, text); found != p.texts.end())
        return (float) (found - p.texts.begin());

    std::istringstream stream (text);
    stream.imbue (std::locale::classic());
    float value = 0;

    if (p.kind == Parameter::Kind::list || ! (stream >> value))
        throw std::logic_error ("A factory preset has a bad value: " + p.symbol + "=" + text);

    return value / p.scale;
}

/** A letter for each scene, in lower case where the block is bypassed. */
void applyScenes (Block& block, const std::string& letters)
{
    for (std::size_t scene = 0; scene < numScenes; ++scene)
        block.scenes[scene] = { std::toupper (letters.at (scene)) - 'A', std::islower (letters.at (scene)) != 0 };
}

/** SYMBOL=a,b,c,d sets the channels, repeating the last value; SYMBOL~source attaches a modifier. */
void applySetting (Preset& preset, int effectId, const std::string& setting)
{
    auto& block = preset.blocks.at (effectId);
    const auto mark = setting.find_first_of ("=~");
    const auto id = block.type->find (setting.substr (0, mark));
    const auto values = split (setting.substr (mark + 1), ',');

    if (setting.at (mark) == '~')
    {
        auto& modifier = preset.blocks.at (preset.attachModifier (effectId, id));
        modifier.setWord (0, param::modifierSource,
                          (int) parseValue (modifier.parameter (param::modifierSource), values[0]));
        return;
    }

    for (int channel = 0; channel < block.type->numChannels; ++channel)
    {
        const auto& p = block.parameter (id);
        const auto& text = values[std::min ((std::size_t) channel, values.size() - 1)];
        block.setWord (channel, id, p.wordForValue (parseValue (p, text)));
    }
}

void applyBlockLine (Preset& preset, const std::vector<std::string>& fields)
{
    const auto effectId = findEffect (fields[0]);
    preset.setSlot ((int) (std::ranges::find (preset.slots, 0) - preset.slots.begin()), effectId);

    for (auto field = fields.begin() + 1; field != fields.end(); ++field)
    {
        if (field->find_first_of ("=~") == std::string::npos)
            applyScenes (preset.blocks.at (effectId), *field);
        else
            applySetting (preset, effectId, *field);
    }
}

std::vector<Bytes> makePresets()
{
    std::vector<Preset> presets;

    for (const auto& line : split (presetsText, '\n'))
    {
        if (line.empty() || line.starts_with ("//"))
            continue;

        const auto fields = splitFields (line);

        if (fields[0] != "preset")
        {
            applyBlockLine (presets.back(), fields);
            continue;
        }

        auto& preset = presets.emplace_back();
        preset.name = fields.at (1);

        for (std::size_t i = 2; i < fields.size(); ++i)
            preset.sceneNames.at (i - 2) = fields[i];
    }

    std::vector<Bytes> images (SimulatedUnit::numPresets, Preset().toImage());
    std::ranges::transform (presets, images.begin(), &Preset::toImage);
    return images;
}

/** A few damped resonances: it looks like a speaker, and differs for every number. */
Bytes makeCabinet (const std::string& name, int number)
{
    constexpr double sampleRate = 48000, fullScale = 2147483647;
    Bytes image (SimulatedUnit::imageSize);
    writeText (image, 0, name, cabinetTypeOffset);
    image[cabinetTypeOffset] = cabinetTypeBytes[(std::size_t) number % cabinetTypeBytes.size()];

    for (auto offset = cabinetSamplesOffset; offset < image.size(); offset += 4)
    {
        const auto time = (double) (offset - cabinetSamplesOffset) / 4 / sampleRate;
        const auto ring = [time] (double hertz, double decaySeconds)
        { return std::sin (2 * std::numbers::pi * hertz * time) * std::exp (-time / decaySeconds); };

        const auto sample = 0.6 * ring (2200 + 70 * number, 0.0004) + 0.2 * ring (700 + 23 * number, 0.001)
                            + 0.04 * ring (85 + 2 * number, 0.008);
        writeInt (image, offset, (std::uint32_t) std::lround (sample * fullScale));
    }

    return image;
}

std::vector<Bytes> makeCabinets()
{
    std::vector<Bytes> images;

    for (const std::string cabinet : { "1x12 Open Oak", "1x10 Parlour", "2x12 Bellwether", "2x12 Silver Birch",
                                       "4x10 Roadhouse", "4x12 Moss", "4x12 Granite", "8x10 Monolith" })
        for (const auto* microphone : { " Dynamic", " Ribbon", " Room" })
            images.push_back (makeCabinet (cabinet + microphone, (int) images.size()));

    images.resize (SimulatedUnit::numCabinets, makeEmptyCabinet());
    return images;
}
} // namespace

const std::vector<Bytes>& getFactoryPresets()
{
    static const auto images = makePresets();
    return images;
}

const std::vector<Bytes>& getFactoryCabinets()
{
    static const auto images = makeCabinets();
    return images;
}

Bytes makeEmptyCabinet() { return Bytes (SimulatedUnit::imageSize, 0xFF); }

bool isEmptyCabinet (ByteView image) { return readInt (image, 0, 2) == 0xFFFF; }

} // namespace qb7::sim
