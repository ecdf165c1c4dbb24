#pragma once

#include "simulator/Catalogue.h"
#include "simulator/Wire.h"

#include <map>

namespace qb7::sim
{

constexpr int numScenes = 4, numSlots = 4;
constexpr std::size_t presetNameOffset = 8;

/** One effect instance: its values on every channel, and what each scene does with it. */
struct Block
{
    struct SceneState
    {
        int channel = 0;
        bool bypassed = false;
    };

    explicit Block (const BlockType&);

    const Parameter& parameter (int id) const { return type->parameters.at ((std::size_t) id); }
    bool hasParameter (int id) const { return isInRange (id, 0, type->numParameters()); }
    std::uint16_t word (int channel, int id) const;
    float value (int channel, int id) const { return parameter (id).valueOf (word (channel, id)); }

    /** Clamps the word, and skips a parameter that is not stored. */
    void setWord (int channel, int id, int word);

    /** Takes as many channel-major words as there are, with the same care. */
    void setWords (const Words&);
    void resetChannel (int channel);

    const BlockType* type;
    Words words;
    std::array<SceneState, numScenes> scenes;
};

/**
    A preset, taken apart. It holds every block that the unit has, but its image only those that are in use.

    The image is 4,096 words with the name in bytes 8 to 39. After that come the scene names, the scene, the slots
    and the blocks. Values are stored as their difference from the default, so zeros mean "no blocks, defaults".
*/
struct Preset
{
    Preset();

    /** Any bytes will do: what makes no sense is clamped or left out. */
    static Preset fromImage (ByteView);
    Bytes toImage() const;

    /** A block that is already in another slot changes places with this slot's. One that leaves is reset, and
        loses its modifiers. Returns false for an effect that can't be placed. */
    bool setSlot (int slot, int effect);

    int findModifier (int effect, int parameter) const;

    /** Returns the modifier that the parameter has by then, or 0. */
    int attachModifier (int effect, int parameter);
    void resetBlock (int effect);

    std::string name = "<EMPTY>";
    std::array<std::string, numScenes> sceneNames;
    std::array<int, numSlots> slots {};
    int scene = 0;
    std::map<int, Block> blocks;
};

} // namespace qb7::sim
