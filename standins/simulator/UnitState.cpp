/*
 * Holds the stored presets, the cabinets, the global block and the preset being edited, and
 * answers reads and edits on them by effect and parameter number. Reads build on each other:
 * getText() formats what getValue() converts from getWord(), and getWord() picks the channel,
 * scene, patch view or tempo that decides the word. Edits to blocks go through edit(), which
 * raises the change counts and, through touchPreset(), drops the image that the edit buffer was
 * loaded from. From then on getPresetImage() builds the edit buffer's dump from the current preset
 * instead of returning the loaded bytes.
 */
#include "simulator/UnitState.h"

#include "simulator/FactoryContent.h"

#include <algorithm>
#include <cstdio>

namespace qb7::sim
{

namespace
{
constexpr std::size_t systemImageSize = 2048, cabinetNameSize = 31;
// One cell for each slot in each scene; the patch parameters for scene channels and scene bypasses
// are laid out in such cells.
constexpr int numSceneCells = numScenes * numSlots;

/** The cab has no channel switch of its own. */
int channelOwner (int effectId) { return effectId == effect::cab ? effect::amp : effectId; }

/** From a text such as "1/8 DOT". */
float beatsIn (const std::string& division)
{
    // A text without a fraction leaves these defaults, which make one beat. "1/8 DOT" gives 4 *
    // 1.5 * 1 / 8 = 0.75 beats, as a whole note has four.
    int numerator = 1, denominator = 4;
    std::sscanf (division.c_str(), "%d/%d", &numerator, &denominator);
    const auto stretch = division.ends_with ("DOT") ? 1.5f : division.ends_with ("TRIP") ? 2.0f / 3.0f : 1.0f;
    return 4.0f * stretch * (float) numerator / (float) denominator;
}
} // namespace

// The edit buffer starts as preset 0, in step with the initial presetNumber. Loading it also
// raises the general change count, so no count reads as 0 afterwards.
UnitState::UnitState()
    : presets (getFactoryPresets()), cabinets (getFactoryCabinets()), global (*findBlockType (effect::global))
{
    loadImage (presets[0]);
}

// Empties the presets and cabinets and resets the global block's only addressed channel, 0. The
// load must come after the fill, or the edit buffer would keep the old preset 0.
void UnitState::wipe()
{
    std::ranges::fill (presets, Preset().toImage());
    std::ranges::fill (cabinets, makeEmptyCabinet());
    global.resetChannel (0);
    loadImage (presets[0]);
    presetNumber = 0;
    edited = false;
}

//==============================================================================
const Block* UnitState::findBlock (int effectId) const
{
    // The global block lives outside the preset, so loading another preset leaves it alone.
    if (effectId == effect::global)
        return &global;

    const auto found = current.blocks.find (effectId);
    return found != current.blocks.end() ? &found->second : nullptr;
}

const Parameter* UnitState::findParameter (int effectId, int parameter) const
{
    const auto* block = findBlock (effectId);
    return block != nullptr && block->hasParameter (parameter) ? &block->parameter (parameter) : nullptr;
}

// The channel that the current scene selects. The cab answers with the amp's, and an effect
// without a block reads as channel 0.
int UnitState::getChannel (int effectId) const
{
    const auto* block = findBlock (channelOwner (effectId));
    return block != nullptr ? block->scenes[(std::size_t) current.scene].channel : 0;
}

// The order of the cases matters: patch views come first, then the bypass, which is kept per scene
// and not per channel, then a tempo lock, which overrides the stored word. Only what is left is
// read from the current channel.
std::uint16_t UnitState::getWord (int effectId, int parameter) const
{
    const auto& block = *findBlock (effectId);

    if (effectId == effect::patch)
        if (const auto word = getPatchWord (parameter))
            return *word;

    if (parameter == param::bypass && block.parameter (parameter).isStored())
        return block.scenes[(std::size_t) current.scene].bypassed;

    // The stored word stays as it is underneath, so it shows again once the tempo parameter goes
    // back to 0.
    if (const auto locked = getTempoLockedValue (effectId, parameter))
        return block.parameter (parameter).wordForValue (*locked);

    return block.word (getChannel (effectId), parameter);
}

/** The patch parameters that are views of something held elsewhere. */
std::optional<std::uint16_t> UnitState::getPatchWord (int parameter) const
{
    if (parameter == param::preset)
        return presetNumber;

    if (parameter == param::scene)
        return current.scene;

    if (isInRange (parameter, param::firstSlot, numSlots))
        return current.slots[(std::size_t) (parameter - param::firstSlot)];

    // The scene levels belong to the output block; reading them through getWord() makes them
    // follow that block's current channel.
    if (isInRange (parameter, param::firstSceneOutput, numScenes))
        return getWord (effect::output, param::firstSceneLevel + parameter - param::firstSceneOutput);

    if (! isInRange (parameter, param::firstSceneChannel, 2 * numSceneCells))
        return {};

    // Cells run through the slots of scene 0, then those of scene 1, and so on: cell numSlots + 2
    // is slot 2 of scene 1. The bypass cells follow the channel cells in the same order, so the
    // remainder serves both ranges.
    const auto cell = (std::size_t) ((parameter - param::firstSceneChannel) % numSceneCells);
    const auto* block = findBlock (current.slots[cell % numSlots]);
    // A slot without a block reads as a default scene state.
    const auto state = block != nullptr ? block->scenes[cell / numSlots] : Block::SceneState();
    return parameter < param::firstSceneBypass ? state.channel : state.bypassed;
}

float UnitState::getValue (int effectId, int parameter) const
{
    return findParameter (effectId, parameter)->valueOf (getWord (effectId, parameter));
}

// The value that the tempo dictates, or nothing if the parameter has no tempo parameter or that
// one is 0. getWord() calls this and is called from here, which ends because the second call is
// for the tempo parameter.
std::optional<float> UnitState::getTempoLockedValue (int effectId, int parameter) const
{
    const auto& p = *findParameter (effectId, parameter);

    if (p.tempoParameter < 0 || getWord (effectId, p.tempoParameter) == 0)
        return {};

    // At a tempo of 120, "1/8 DOT" lasts 0.75 * 60 / 120 = 0.375 s; a parameter in Hz gets the
    // inverse, about 2.67.
    const auto seconds =
        beatsIn (getText (effectId, p.tempoParameter)) * 60.0f / getValue (effect::controllers, param::tempo);
    return p.unit == "Hz" ? 1.0f / seconds : seconds;
}

std::string UnitState::getText (int effectId, int parameter) const
{
    if (effectId == effect::cab)
        if (const auto text = getCabText (parameter))
            return *text;

    const auto value = getValue (effectId, parameter);

    // A modifier's ends are shown in the terms of the parameter that it drives.
    if (effect::isModifier (effectId) && (parameter == param::modifierMin || parameter == param::modifierMax))
        if (const auto* target =
                findParameter (getWord (effectId, param::modifierEffect), getWord (effectId, param::modifierParameter)))
            return target->format (target->valueOf (target->wordForProportion (value)));

    // Parentheses mark a value that comes from the tempo and not from the stored word.
    const auto text = findParameter (effectId, parameter)->format (value);
    return getTempoLockedValue (effectId, parameter) ? "(" + text + ")" : text;
}

// Texts that the cab's own parameters can't format by themselves; nothing means that the usual
// formatting applies. Numbers are stored from 0 and shown from 1.
std::optional<std::string> UnitState::getCabText (int parameter) const
{
    if (isInRange (parameter, param::cabBlend, 2) && getWord (effect::cab, param::cabMode) == 0)
        return "N/A";

    if (isInRange (parameter, param::cabNumber, 2))
        return std::to_string (getWord (effect::cab, parameter) + 1);

    if (isInRange (parameter, param::cabName, 2))
        return getCabinetName (getCabinetInUse (parameter - param::cabName));

    return {};
}

// The larger of the effect's own count and the general one. Both draw on numChanges, which only
// goes up, so the later change wins.
std::uint32_t UnitState::getChangeCount (int effectId) const
{
    const auto found = lastChanges.find (effectId);
    return std::max (lastGeneralChange, found != lastChanges.end() ? found->second : 0);
}

//==============================================================================
Block& UnitState::edit (int effectId)
{
    // Counted before the caller writes through the returned reference, so call this only when a
    // change follows or the effect must show as changed. A block that the preset lacks makes at()
    // throw, so callers look it up first.
    lastChanges[effectId] = ++numChanges;

    // A global edit doesn't mark the preset as edited, as it isn't part of it.
    if (effectId == effect::global)
        return global;

    touchPreset();
    return current.blocks.at (effectId);
}

// For changes to the preset that belong to no single block, and for edit(). The patch's count
// rises too, since patch parameters may show what has changed.
void UnitState::touchPreset()
{
    edited = true;
    loadedImage.reset();
    lastChanges[effect::patch] = ++numChanges;
}

// The write side of getWord(). A parameter that isn't stored accepts the write and ignores it, and
// a word out of range is clamped, not refused.
Code UnitState::setWord (int effectId, int parameter, int word)
{
    const auto* p = findParameter (effectId, parameter);

    if (p == nullptr)
        return unknownParameter;

    if (! p->isStored())
        return ok;

    word = std::clamp (word, 0, p->highestWord());

    // getPatchWord() serves as the test here: it returns a word exactly for the parameters that
    // are views, and those are written where they are really held.
    if (effectId == effect::patch && getPatchWord (parameter))
        return setPatchWord (parameter, word);

    if (parameter == param::bypass)
        edit (effectId).scenes[(std::size_t) current.scene].bypassed = word != 0;
    else
        edit (effectId).setWord (getChannel (effectId), parameter, word);

    // Tempo-locked parameters in other blocks now read differently, though their own words haven't
    // changed.
    if (effectId == effect::controllers && parameter == param::tempo)
        touchEverything();

    return ok;
}

Code UnitState::setPatchWord (int parameter, int word)
{
    if (parameter == param::preset)
        return loadPreset (word);

    if (parameter == param::scene)
        return selectScene (word);

    if (isInRange (parameter, param::firstSlot, numSlots))
        return setSlot (parameter - param::firstSlot, word);

    if (isInRange (parameter, param::firstSceneOutput, numScenes))
        return setWord (effect::output, param::firstSceneLevel + parameter - param::firstSceneOutput, word);

    const auto cell = (parameter - param::firstSceneChannel) % numSceneCells;

    // Writing to a cell of an empty slot does nothing and still returns ok.
    if (const auto effectId = current.slots[(std::size_t) (cell % numSlots)])
    {
        auto state = findBlock (effectId)->scenes[(std::size_t) (cell / numSlots)];

        if (parameter < param::firstSceneBypass)
            state.channel = word;
        else
            state.bypassed = word != 0;

        setSceneState (cell / numSlots, effectId, state);
    }

    return ok;
}

// Takes any channel number and clamps it to what the block type has.
void UnitState::setSceneState (int scene, int effectId, Block::SceneState state)
{
    auto& block = edit (effectId);
    state.channel = std::clamp (state.channel, 0, block.type->numChannels - 1);
    block.scenes.at ((std::size_t) scene) = state;

    // The cab follows the amp's channel, so its count must rise with the amp's.
    if (effectId == effect::amp)
        edit (effect::cab);
}

Code UnitState::setChannel (int effectId, int channel)
{
    const auto* block = findBlock (channelOwner (effectId));

    if (block == nullptr)
        return unknownEffect;

    setSceneState (current.scene, channelOwner (effectId),
                   { channel, block->scenes[(std::size_t) current.scene].bypassed });
    return ok;
}

// Resetting the amp resets the cab as well. Both use the amp's channel, so the same channel is
// cleared in each; without a cab block the result is unknownEffect, though the amp has been reset.
Code UnitState::resetChannel (int effectId)
{
    if (findBlock (effectId) == nullptr)
        return unknownEffect;

    edit (effectId).resetChannel (getChannel (effectId));
    touchEverything();
    return effectId == effect::amp ? resetChannel (effect::cab) : ok;
}

Code UnitState::setBlockWords (int effectId, const Words& words)
{
    if (findBlock (effectId) == nullptr)
        return unknownEffect;

    edit (effectId).setWords (words);
    touchEverything();
    return ok;
}

Code UnitState::setSlot (int slot, int effectId)
{
    if (! current.setSlot (slot, effectId))
        return badData;

    touchPreset();
    touchEverything();
    return ok;
}

Code UnitState::selectScene (int scene)
{
    if (! isInRange (scene, 0, numScenes))
        return badData;

    // The loaded image still names the old scene, so a dump must be built anew. Choosing the
    // current scene again keeps the image, and neither case marks the preset as edited.
    if (scene != current.scene)
        loadedImage.reset();

    current.scene = scene;
    touchEverything();
    return ok;
}

Code UnitState::loadPreset (int number)
{
    if (! isInRange (number, 0, SimulatedUnit::numPresets))
        return badData;

    // With this global setting on, loading the preset already in use keeps its unsaved edits; with
    // it off, the load discards them.
    if (number == presetNumber && global.word (0, param::ignoreRedundantLoad) != 0)
        return ok;

    loadImage (presets[(std::size_t) number]);
    presetNumber = number;
    edited = false;
    return ok;
}

Code UnitState::storePreset (int number)
{
    if (! isInRange (number, 0, SimulatedUnit::numPresets))
        return badData;

    // Takes the loaded image itself if nothing was edited, so an unedited preset is stored byte
    // for byte. The unit then stands on the target slot.
    presets[(std::size_t) number] = getPresetImage (SimulatedUnit::editBuffer);
    presetNumber = number;
    edited = false;
    touchEverything();
    return ok;
}

void UnitState::setPresetName (const std::string& name)
{
    // Renaming is how a preset is filed, so it must leave the rest of an uploaded image alone.
    auto image = loadedImage;
    current.name = name.substr (0, nameSize);
    touchPreset();

    // touchPreset() has just dropped the image, so the copy taken before it goes back with only
    // its name field changed.
    if (image)
        writeText (loadedImage.emplace (std::move (*image)), presetNameOffset, name);
}

Code UnitState::setSceneName (int scene, const std::string& name)
{
    if (! isInRange (scene, 0, numScenes))
        return badData;

    current.sceneNames[(std::size_t) scene] = name.substr (0, nameSize);
    touchPreset();
    return ok;
}

int UnitState::attachModifier (int effectId, int parameter)
{
    const auto* p = findParameter (effectId, parameter);
    const auto modifier = p != nullptr && p->modifiable ? current.attachModifier (effectId, parameter) : 0;

    // Both ends have changed: the modifier has a new target, and the target now has a modifier.
    if (modifier != 0)
    {
        edit (modifier);
        edit (effectId);
    }

    return modifier;
}

//==============================================================================
void UnitState::loadImage (Bytes image)
{
    // Parse before the move, which leaves the argument without its bytes.
    current = Preset::fromImage (image);
    loadedImage = std::move (image);
    touchEverything();
}

Bytes UnitState::getPresetImage (int number) const
{
    if (number != SimulatedUnit::editBuffer)
        return presets.at ((std::size_t) number);

    return loadedImage ? *loadedImage : current.toImage();
}

void UnitState::setPresetImage (int number, Bytes image)
{
    // Short images are padded with zeros and long ones cut, so stored images keep one size.
    image.resize (SimulatedUnit::imageSize);

    if (number != SimulatedUnit::editBuffer)
    {
        // Only the memory changes: even if this slot is the current preset, the edit buffer stays
        // as it was until the next load.
        presets.at ((std::size_t) number) = std::move (image);
        return;
    }

    loadImage (std::move (image));
    edited = true;
}

std::string UnitState::getPresetName (int number) const
{
    return number == SimulatedUnit::editBuffer ? current.name
                                               : readText (presets.at ((std::size_t) number), presetNameOffset);
}

void UnitState::setCabinetImage (int slot, Bytes image)
{
    image.resize (SimulatedUnit::imageSize);
    cabinets.at ((std::size_t) slot) = std::move (image);
    // Counted by hand and not through edit(), which would mark the preset as edited although only
    // a cabinet slot has changed.
    lastChanges[effect::cab] = ++numChanges;
}

void UnitState::clearCabinet (int slot) { setCabinetImage (slot, makeEmptyCabinet()); }

std::string UnitState::getCabinetName (int slot) const
{
    const auto& image = getCabinetImage (slot);
    return isEmptyCabinet (image) ? std::string() : readText (image, 0, cabinetNameSize);
}

// The slots of all banks run in one sequence, so bank 1, number 5 is slot numUserCabinets + 5.
// Combinations past the end read as the last slot.
int UnitState::getCabinetInUse (int index) const
{
    const auto slot = getWord (effect::cab, param::cabBank + index) * SimulatedUnit::numUserCabinets
                      + getWord (effect::cab, param::cabNumber + index);
    return std::min (slot, SimulatedUnit::numCabinets - 1);
}

Bytes UnitState::getSystemImage() const
{
    auto image = toBytes (global.words);
    image.resize (systemImageSize);
    return image;
}

void UnitState::setSystemImage (ByteView image) { setBlockWords (effect::global, toWords (image)); }

} // namespace qb7::sim
