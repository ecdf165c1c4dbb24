/*
 * Packs a preset into its fixed-size image and unpacks it again, and keeps slots, blocks and
 * modifiers in step during edits. Both directions walk the same block list and the same stored
 * values, so that order is the image format: a change to one needs the same change to the other.
 * The slots precede the blocks because they decide which blocks follow.
 */
#include "simulator/Preset.h"

#include <algorithm>

namespace qb7::sim
{

namespace
{
// With 32-byte names, the scene names start at byte 40, the scene at 168, the slots at 170 and the
// blocks at 178.
constexpr std::size_t sceneNamesOffset = presetNameOffset + nameSize;
constexpr std::size_t sceneOffset = sceneNamesOffset + numScenes * nameSize;
constexpr std::size_t slotsOffset = sceneOffset + 2, blocksOffset = slotsOffset + 2 * numSlots;
// channelBits is a mask, not a count. Four scenes of three bits take 12 bits, so they fit in one
// word.
constexpr int bitsPerScene = 3, channelBits = 3, bypassBit = 4;

/** The blocks of an image, in order. */
std::vector<int> listStoredBlocks (const Preset& preset)
{
    // The slot effects sit between two fixed groups, so their number shifts where the modifiers
    // begin in the image.
    std::vector<int> ids { effect::patch, effect::controllers, effect::input, effect::output, effect::cab };
    std::ranges::copy_if (preset.slots, std::back_inserter (ids), [] (int id) { return id != 0; });

    for (int id = effect::firstModifier; id <= effect::lastModifier; ++id)
        ids.push_back (id);

    return ids;
}

template <typename Visitor>
void forEachStoredValue (const Block& block, Visitor visit)
{
    for (int channel = 0; channel < block.type->numChannels; ++channel)
        for (int id = 0; id < block.type->numParameters(); ++id)
            if (block.parameter (id).isStored())
                visit (channel, id);
}
} // namespace

// Keeps a pointer to the type, which must therefore outlive the block.
Block::Block (const BlockType& blockType) : type (&blockType)
{
    for (int channel = 0; channel < type->numChannels; ++channel)
        for (const auto& p : type->parameters)
            words.push_back (p.defaultWord);
}

std::uint16_t Block::word (int channel, int id) const
{
    // Channel-major: with 10 parameters, channel 1, id 2 is word 12.
    return words.at ((std::size_t) (channel * type->numParameters() + id));
}

void Block::setWord (int channel, int id, int newWord)
{
    const auto& p = parameter (id);

    if (! p.isStored())
        return;

    // A shared parameter gets the same word on every channel, whichever channel was named.
    // Clamping happens before narrowing to 16 bits, so -1 becomes 0 and not 65535.
    for (int c = 0; c < type->numChannels; ++c)
        if (c == channel || p.shared)
            words[(std::size_t) (c * type->numParameters() + id)] =
                (std::uint16_t) std::clamp (newWord, 0, p.highestWord());
}

void Block::setWords (const Words& newWords)
{
    // A short list leaves the remaining words alone, and surplus words are ignored. For a shared
    // parameter, the last channel supplied wins.
    for (int i = 0; i < (int) std::min (newWords.size(), words.size()); ++i)
        setWord (i / type->numParameters(), i % type->numParameters(), newWords[(std::size_t) i]);
}

void Block::resetChannel (int channel)
{
    for (int id = 0; id < type->numParameters(); ++id)
        setWord (channel, id, parameter (id).defaultWord);
}

//==============================================================================
Preset::Preset()
{
    // Every key is created here, so that the other methods can use blocks.at without a check.
    for (const auto& type : getCatalogue())
        for (int id = type.firstId; id <= type.lastId; ++id)
            if (id != effect::global)
                blocks.emplace (id, type);
}

Preset Preset::fromImage (ByteView image)
{
    Preset preset;
    preset.name = readText (image, presetNameOffset);
    preset.scene = (int) readInt (image, sceneOffset, 2) % numScenes;

    for (std::size_t i = 0; i < numScenes; ++i)
        preset.sceneNames[i] = readText (image, sceneNamesOffset + i * nameSize);

    // An effect that setSlot refuses leaves the slot empty. If an image names an effect twice, the
    // swap in setSlot leaves it in the later slot.
    for (std::size_t i = 0; i < numSlots; ++i)
        preset.setSlot ((int) i, (int) readInt (image, slotsOffset + 2 * i, 2));

    // Returns the word at the old offset and moves on two bytes, so each stored word must be
    // fetched exactly once and in order.
    auto next = [image, offset = blocksOffset]() mutable { return (int) readInt (image, (offset += 2) - 2, 2); };

    for (const auto effectId : listStoredBlocks (preset))
    {
        auto& block = preset.blocks.at (effectId);
        auto bits = next();

        for (auto& state : block.scenes)
        {
            // Scene 0 is in the lowest bits: 5 means channel 1, bypassed. The remainder keeps the
            // channel within what the type has.
            state = { (bits & channelBits) % block.type->numChannels, (bits & bypassBit) != 0 };
            bits >>= bitsPerScene;
        }

        // XOR with the default undoes the XOR in toImage, and a zero word gives the default.
        forEachStoredValue (block, [&] (int channel, int id)
                            { block.setWord (channel, id, next() ^ block.parameter (id).defaultWord); });
    }

    return preset;
}

Bytes Preset::toImage() const
{
    Bytes image (SimulatedUnit::imageSize);
    writeText (image, presetNameOffset, name);

    for (std::size_t i = 0; i < numScenes; ++i)
        writeText (image, sceneNamesOffset + i * nameSize, sceneNames[i]);

    // Runs on from the scene through the slots into the blocks without a gap, which matches the
    // offsets that fromImage uses.
    auto put = [&image, offset = sceneOffset] (int word) mutable
    { writeInt (image, (offset += 2) - 2, (std::uint32_t) word, 2); };

    put (scene);

    for (const auto effectId : slots)
        put (effectId);

    for (const auto effectId : listStoredBlocks (*this))
    {
        const auto& block = blocks.at (effectId);
        int bits = 0;

        // Goes backwards so that scene 0 ends up in the lowest bits, where fromImage looks first.
        for (auto state = block.scenes.rbegin(); state != block.scenes.rend(); ++state)
            bits = (bits << bitsPerScene) | state->channel | (state->bypassed ? bypassBit : 0);

        put (bits);
        forEachStoredValue (block, [&] (int channel, int id)
                            { put (block.word (channel, id) ^ block.parameter (id).defaultWord); });
    }

    return image;
}

bool Preset::setSlot (int slot, int effectId)
{
    const auto* type = findBlockType (effectId);

    if (! isInRange (slot, 0, numSlots) || (effectId != 0 && (type == nullptr || ! type->isPlaceable())))
        return false;

    auto& occupant = slots[(std::size_t) slot];

    // With A and B in slots 0 and 1, putting B in slot 0 gives B, A and resets neither. Zero is
    // kept out of the swap, or clearing a slot would move its effect to another empty slot.
    if (const auto other = std::ranges::find (slots, effectId); effectId != 0 && other != slots.end())
        *other = occupant;
    else if (occupant != 0)
        resetBlock (occupant);

    occupant = effectId;
    return true;
}

int Preset::findModifier (int effectId, int parameter) const
{
    for (int id = effect::firstModifier; id <= effect::lastModifier; ++id)
        if (const auto& modifier = blocks.at (id); modifier.word (0, param::modifierEffect) == effectId
                                                   && modifier.word (0, param::modifierParameter) == parameter)
            return id;

    return 0;
}

int Preset::attachModifier (int effectId, int parameter)
{
    if (const auto existing = findModifier (effectId, parameter))
        return existing;

    for (int id = effect::firstModifier; id <= effect::lastModifier; ++id)
    {
        if (auto& modifier = blocks.at (id); modifier.word (0, param::modifierEffect) == 0)
        {
            // Clears what an earlier use left behind before the new target is set.
            modifier.resetChannel (0);
            modifier.setWord (0, param::modifierEffect, effectId);
            modifier.setWord (0, param::modifierParameter, parameter);
            return id;
        }
    }

    return 0;
}

void Preset::resetBlock (int effectId)
{
    auto& block = blocks.at (effectId);
    // Replaces the scene states as well as the values.
    block = Block (*block.type);

    for (int id = effect::firstModifier; id <= effect::lastModifier; ++id)
        if (auto& modifier = blocks.at (id); modifier.word (0, param::modifierEffect) == effectId)
            modifier.resetChannel (0);

    // The cab block has no slot of its own to be reset through, so it goes with the amp.
    if (effectId == effect::amp)
        resetBlock (effect::cab);
}

} // namespace qb7::sim
