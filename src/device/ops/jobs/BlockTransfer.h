#pragma once

#include "device/ops/jobs/Jobs.h"

namespace qb7
{

/** Moves blocks, with their modifiers, between the device and BlockLibraryEntry records, for the length of one job.
    An entry may have come from any file, so all of it is checked before any of it is sent.

    Every block is read before it is first written, so that a job that fails part way can put back what it wrote over
    rather than leave one channel's settings in two channels and the other's nowhere.
*/
class BlockTransfer
{
public:
    explicit BlockTransfer (const JobContext&);

    /** The amp brings its cabinet unless ampOnly is set. A shunt gives an empty entry. */
    std::optional<BlockLibraryEntry> copyBlockWithCab (uint16_t effectId, bool ampOnly);

    /** Replaces all of the target's channels with the entry's. */
    bool pasteWhole (const BlockLibraryEntry&, uint16_t targetId);

    /** Replaces one of the target's channels, or everyChannel, with one channel of the entry: one that was copied from
        the target itself a moment ago, or one from elsewhere.
    */
    bool pasteChannel (const BlockLibraryEntry&, int sourceChannel, uint16_t targetId, int targetChannel,
                       bool fromThisBlock = false);

    //==============================================================================
    /** Reads the block, unless it is kept already, for a job that is about to change it by other means than a paste. */
    bool keep (uint16_t effectId);

    /** Notes what one of the kept blocks holds now, in words that follow its name: "channel C was reset". */
    void noteChange (uint16_t effectId, const juce::String& whatItHoldsNow);

    /** For a block that the job has put back as it was by its own means. */
    void forgetChanges (uint16_t effectId);

    bool hasWritten() const;

    /** Writes every kept block that was changed back as it was, trying again a few times, since a device that has just
        stopped answering may well answer again in a moment. True once all of them are back.
    */
    bool putBack();

    /** A line for each change that putBack() could not undo, saying what the block holds now. */
    juce::StringArray describeWhatIsLeft() const;

    /** Keeps what putBack() could not write back, for the device manager to offer once the device answers again. */
    void holdWhatIsLeft() const;

private:
    using Words = std::vector<uint16_t>;

    struct Block
    {
        uint16_t effectId; ///< Where it goes.
        Words words;
    };

    struct Modifier
    {
        ParamKey target;
        Words words;
    };

    struct Payload
    {
        std::vector<Block> blocks;
        std::vector<Modifier> modifiers;
    };

    struct Kept
    {
        uint16_t effectId;
        Words before;
        juce::StringArray changes;
    };

    enum class Written
    {
        nothing,
        part,
        whole
    };

    Kept* findKept (uint16_t effectId);
    void keepAs (uint16_t effectId, const Words& before);
    Written sendBlock (uint16_t effectId, std::span<const uint16_t> words)
    {
        return sendBlock (session, effectId, words);
    }

    static Written sendBlock (DeviceSession&, uint16_t effectId, std::span<const uint16_t> words);
    static juce::StringArray describe (const std::vector<Kept>&);

    /** Sends a kept block, and notes what the target (a channel, or nothing for the whole block) now holds. */
    bool writeBlock (uint16_t effectId, std::span<const uint16_t> words, const juce::String& target,
                     const juce::String& settings);

    bool copyBlock (BlockLibraryEntry&, uint16_t effectId);
    bool copyModifier (BlockLibraryEntry&, ParamKey);

    std::optional<BlockDumpRecord> decode (ByteSpan frames) const;
    std::optional<Payload> unpack (const BlockLibraryEntry&, uint16_t targetId) const;
    std::optional<Words> mergeChannel (const Block&, int sourceChannel, int targetChannel);
    bool pasteModifiers (const std::vector<Modifier>&);

    const JobContext& job;
    DeviceSession& session;
    std::vector<Kept> kept;
};

/** How a job tells of a channel. */
juce::String describeChannel (int channel);

} // namespace qb7
