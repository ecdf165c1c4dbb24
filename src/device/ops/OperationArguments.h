#pragma once

#include "device/protocol/ParamMessage.h"
#include "formats/BlockLibraryEntry.h"

#include <variant>

namespace qb7
{

class DeviceSession;
enum class Operation;

/** The device's two cabinet memories. */
enum class CabBank
{
    user = 0,
    scratchpad = 1
};

inline constexpr int numUserCabSlots = 256, numScratchpadSlots = 2;

/** The device numbers the scratchpads after the user slots. */
constexpr int getCabSlotNumber (CabBank bank, int slot)
{
    return bank == CabBank::user ? slot : numUserCabSlots + slot;
}

/** The kind of impulse response in a cabinet slot. */
enum class CabIrType : uint32_t
{
    standard = 0,
    lumiris = 1,
    broadtap = 2,
    unknown = 255
};

/** A cabinet ready to upload, with what its slot will be called once that has worked. */
struct CabImport
{
    CabBank bank = CabBank::user;
    int slot = 0;
    juce::String name;
    CabIrType type = CabIrType::unknown;
    Bytes dump;
};

struct ParamKey
{
    uint16_t effectId = 0, paramId = 0;

    bool operator== (const ParamKey&) const = default;
};

/** Stands for every channel of a block, wherever an operation says so. */
inline constexpr int everyChannel = -1;

/** What the operations are told. Scenes, channels and slots count from 0. */
namespace Arguments
{
    /** A preset, a scene or a cabinet slot number. */
    struct Number { int value = 0; };

    /** A change of preset that chooses nothing on the device: what its edit buffer holds is read afresh. */
    struct Reread {};

    /** Where the edit buffer goes, and which preset the editor believed it held when the user asked. */
    struct Save { int value = 0; std::optional<int> editing; };

    struct ParamKeys { std::vector<ParamKey> keys; };
    struct SceneName { int scene = 0; juce::String name; };
    struct SceneCopy { int source = 0; unsigned targetMask = 0; };
    struct SceneSwap { int first = 0, second = 0; };

    /** A series of frames; the location is only used for a preset. */
    struct Upload { Bytes data; uint16_t locationHigh = 0, locationLow = 0; };

    struct Bypass { uint16_t effectId = 0; bool bypassed = false; };
    struct BlockMove { int fromSlot = 0, toSlot = 0; bool shift = false; };
    struct ChannelReset { uint16_t effectId = 0; bool allChannels = false, ampOnly = false; };

    /** A block, with the channels that the operation needs. The amp brings its cabinet unless ampOnly is set. */
    struct Block { uint16_t effectId = 0; int channel = 0, otherChannel = 0; bool ampOnly = false; };

    struct Paste { uint16_t effectId = 0; int channel = 0; BlockLibraryEntry entry; std::optional<int> ampColour; };
    struct BatchSet { std::vector<int> presets; int channel = everyChannel; ParameterChange change; };

    /** What an operation that failed part way wrote over and could not put back while the device was silent: it is
        kept, to be put back by the same operation once the device answers again.
    */
    struct PutBack
    {
        Operation from {};
        int presetNumber = 0;         ///< Whose edit buffer it belongs to.
        juce::StringArray whatIsLeft; ///< A line for each block or scene, saying what it holds instead.

        /** Writes it all back; gives the lines of what is still not as it was. */
        std::function<juce::StringArray (DeviceSession&)> write;
    };
} // namespace Arguments

struct PresetState;

/** For an operation that failed part way unsure of where it left the device (on which preset, scene or channel): what
    the failure's alert says of that once the read-back after the failure has looked. It is given what the read-back
    found, or nothing when the device did not answer it or was gone, and may have nothing to say.
*/
using ReadBackNote = std::function<juce::String (const PresetState* found)>;

/** The two notes in one, either of which may be empty. */
juce::String joinFailureNotes (const juce::String&, const juce::String&);

using OperationArguments =
    std::variant<std::monostate, Arguments::Number, Arguments::Reread, Arguments::Save, Arguments::ParamKeys,
                 Arguments::SceneName, Arguments::SceneCopy, Arguments::SceneSwap, Arguments::Upload, Arguments::Bypass,
                 Arguments::BlockMove, Arguments::ChannelReset, Arguments::Block, Arguments::Paste, Arguments::BatchSet,
                 CabImport, Arguments::PutBack>;

} // namespace qb7
