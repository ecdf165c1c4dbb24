#pragma once

#include "base/Bytes.h"
#include "base/Juce.h"

#include <vector>

namespace qb7
{

/** One stored block: the unit of the block library and of the block and channel clipboards. Copied by value. */
struct BlockLibraryEntry
{
    /** The dump of a modifier that is attached to one parameter. */
    struct AuxRecord
    {
        int effectId = 0; ///< The controlled block; 0 stands for the block that the entry is pasted into.
        uint32_t paramId = 0;
        Bytes data;

        bool operator== (const AuxRecord&) const = default;
    };

    /** Appends the frames of one block dump; the flag marks the entry as holding all of the block's channels. */
    void addChannelData (ByteSpan frames, bool allChannels);
    void addAuxData (int controlledEffectId, uint32_t paramId, ByteSpan frames);

    /** Takes another entry's sound (its dumps, further types and modifiers) and keeps this one's name and identity. */
    void copyDataFrom (const BlockLibraryEntry& source);

    bool hasFurtherType (int type) const;

    // The sound
    int effectType = 0;
    uint16_t effectId = 0;
    std::vector<int> furtherTypes; ///< Blocks carried along, such as an amp's cabinet.
    bool singleChannel = false;    ///< The entry stands for `channel` alone, although its dumps hold every channel.
    int channel = 0;
    bool holdsAllChannels = false;
    std::vector<Bytes> channelData; ///< Each is the 0x74, 0x75 and 0x76 frames of one block dump.
    std::vector<AuxRecord> auxData;

    // Its place in the library
    juce::String name;
    juce::String presetName;
    juce::String subFolder;        ///< Below the library folder, "/" between levels; empty for its type's folder.
    bool timeStampFileName = true; ///< Whether a new file's name ends in the date and time.
    bool factory = false;

    // Filled in by the library
    juce::Uuid identity = juce::Uuid::null();
    uint16_t serial = 0; ///< From 1; valid until the next scan.
    uint16_t deviceId = 0;
    uint8_t firmwareMajor = 0;
    uint8_t firmwareMinor = 0;
    bool changed = false; ///< Not yet written to its file.
    juce::File file;
};

} // namespace qb7
