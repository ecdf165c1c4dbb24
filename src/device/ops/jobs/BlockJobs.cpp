/*
 * Carries out the queued block and channel operations: copying, pasting, moving, swapping and
 * resetting. The copy jobs gather library entries from the device and hand them to the device
 * state only once everything was read. The jobs that write settings go through a BlockTransfer,
 * which remembers each block as it was before its first write. When a step fails they end in
 * failPartWay(), which puts those blocks back and words the note for the user. What can't be known
 * before the preset is read again, such as the order of the slots, is left to a read-back note
 * that looks at the preset then found.
 */
#include "device/ops/jobs/BlockTransfer.h"
#include "device/ops/jobs/DeviceParams.h"
#include "device/protocol/EffectIds.h"

namespace qb7
{

namespace
{
/** The preset keeps a colour for each of the amp's channels, outside the amp's dump. */
class ChannelColour
{
public:
    /** Nothing when the colour can't be read. Any other block has no colours, and nothing to write. */
    static std::optional<ChannelColour> read (DeviceSession& session, uint16_t effectId, int channel)
    {
        // The result has two layers: the outer one says whether the read worked, the inner one
        // whether there is a colour. For another block the read counts as done, so callers that
        // test only the outer layer carry on.
        if (effectId != EffectId::amp1)
            return ChannelColour (std::nullopt);

        // The colours lie one after another, so channel 2 has its colour at firstAmpColour + 2.
        if (const auto value = session.queryPresetValue (PresetParam::firstAmpColour + channel))
            return ChannelColour (int (*value));

        return std::nullopt;
    }

    explicit ChannelColour (std::optional<int> index) : colour (index) {}

    bool writeTo (DeviceSession& session, int channel) const
    {
        // Having no colour counts as success, so that this can stand at the end of a chain of &&
        // for any block.
        return ! colour || session.setPresetValue (PresetParam::firstAmpColour + channel, float (*colour));
    }

    // Empty for a block that has no colours.
    std::optional<int> colour;
};

// The pointer leads into the given preset and is good only while that lives. Null when the block
// isn't in it.
const BlockStateRecord* findBlock (const PresetState& preset, uint16_t effectId)
{
    const auto found = std::ranges::find (preset.blocks, effectId, &BlockStateRecord::effectId);
    return found != preset.blocks.end() ? &*found : nullptr;
}

/** Ends a job that failed: puts back what it wrote over, and tells the user what each block holds, as the edit buffer
    may hold the only copy of what was there. The words for all put back begin with those for nothing written: "Nothing
    was pasted: ..."
*/
bool failPartWay (const JobContext& job, BlockTransfer& transfer, const juce::String& whenAllIsBack,
                  const std::function<juce::StringArray()>& putBackTheRest = {})
{
    // With no change noted there is nothing to undo, and the promise after the colon would be
    // beside the point: "Nothing was pasted: every block holds ..." is cut to "Nothing was
    // pasted."
    if (! transfer.hasWritten())
    {
        juce::NullCheckedInvocation::invoke (job.setFailureNote,
                                             whenAllIsBack.upToFirstOccurrenceOf (":", false, false) + ".");
        return false;
    }

    // What several rounds could not put back is held for a later try, since the transfer and its
    // copies end with the job.
    if (! transfer.putBack())
        transfer.holdWhatIsLeft();

    // Blocks that were put back have no changes left and so add no line; an empty list means that
    // all is back.
    auto left = transfer.describeWhatIsLeft();

    // For what the transfer doesn't track, such as colours or the selected channel. It runs after
    // the blocks are back, and may set a read-back note of its own and return no lines.
    if (putBackTheRest)
        left.addArray (putBackTheRest());

    juce::NullCheckedInvocation::invoke (job.setFailureNote,
                                         left.isEmpty() ? whenAllIsBack
                                                        : "Not all of it could be put back as it was:\n"
                                                              + left.joinIntoString ("\n"));
    // The result is fixed, so that a job can end with "done || failPartWay (...)".
    return false;
}

// All or nothing: the records in the device state are replaced only after every block was read, so
// a failed read leaves the earlier ones as they were.
bool copyAllBlocks (const JobContext& job)
{
    job.setProgressText ({});
    const auto status = job.session.readPresetStatus();

    if (! status)
        return false;

    // Empty slots are dropped. The controllers are added by hand, as they are to be copied
    // whatever the slots hold.
    std::vector<uint16_t> effectIds (status->slots.begin(), status->slots.end());
    std::erase (effectIds, EffectId::none);
    effectIds.push_back (EffectId::controllers);

    std::vector<BlockLibraryEntry> entries;

    for (auto effectId : effectIds)
    {
        // A shunt gives an entry without data rather than a failure, so it doesn't end the loop.
        auto entry = BlockTransfer (job).copyBlockWithCab (effectId, false);

        if (! entry)
            return false;

        entries.push_back (std::move (*entry));
    }

    job.state.setEffectRecords (std::move (entries));
    return true;
}

// The entry keeps the data of all channels; the channel number marks the one that a paste is to
// take. The colour is read first, so that a failed read leaves the clipboard alone.
bool copyChannelToClipboard (const JobContext& job, BlockLibraryEntry entry, int channel)
{
    const auto colour = ChannelColour::read (job.session, entry.effectId, channel);

    if (! colour)
        return false;

    entry.singleChannel = true;
    entry.channel = channel;
    job.state.setChannelClipboard ({ std::move (entry), colour->colour });
    return true;
}
} // namespace

// Serves several steps that differ only in where the entry ends up: the block clipboard, the
// channel clipboard or the effect records. No effect id means every block of the preset, which
// always goes to the records.
bool Jobs::copyBlocks (const JobContext& job)
{
    const auto& block = job.getArguments<Arguments::Block>();

    if (block.effectId == EffectId::none)
        return copyAllBlocks (job);

    auto entry = BlockTransfer (job).copyBlockWithCab (block.effectId, block.ampOnly);

    if (! entry)
        return false;

    if (job.step == Step::copyChannelToClipboard)
        return copyChannelToClipboard (job, std::move (*entry), block.channel);

    if (job.step == Step::copyBlockToClipboard)
        job.state.setBlockClipboard (std::move (*entry));
    else
        job.state.setEffectRecords ({ std::move (*entry) });

    return true;
}

bool Jobs::pasteBlock (const JobContext& job)
{
    const auto& paste = job.getArguments<Arguments::Paste>();
    BlockTransfer transfer (job);

    // failPartWay() runs only when the paste fails, and always gives false, so the whole
    // expression tells whether the paste succeeded.
    return transfer.pasteWhole (paste.entry, paste.effectId)
        || failPartWay (job, transfer, "Nothing was pasted: every block holds its own settings again.");
}

bool Jobs::pasteChannel (const JobContext& job)
{
    const auto& paste = job.getArguments<Arguments::Paste>();
    BlockTransfer transfer (job);

    // The colour goes last, so a paste that fails earlier has not touched it. Without a colour in
    // the arguments, nothing is written for it.
    return (transfer.pasteChannel (paste.entry, paste.entry.channel, paste.effectId, paste.channel)
            && ChannelColour (paste.ampColour).writeTo (job.session, paste.channel))
        || failPartWay (job, transfer, "Nothing was pasted: " + describeChannel (paste.channel)
                                           + " holds its own settings again.");
}

bool Jobs::moveBlock (const JobContext& job)
{
    // The slots are read once, before anything moves. They name the block to be moved throughout,
    // and later serve to tell whether the old order is back.
    const auto& move = job.getArguments<Arguments::BlockMove>();
    const auto status = job.session.readPresetStatus();
    if (! status)
    {
        juce::NullCheckedInvocation::invoke (job.setFailureNote, "Nothing was moved.");
        return false;
    }

    // Putting a block into a slot swaps it with the one there, so a shift walks it past its neighbours one by one.
    const auto putInto = [&] (int slot)
    {
        return job.session.setPresetValue (PresetParam::firstSlot + slot, status->slots[size_t (move.fromSlot)]);
    };

    // A single swap either happens or doesn't, so there is no way back to walk.
    if (! move.shift)
        return putInto (move.toSlot);

    // Slot is the last place that took the block. With A B C D in slots 0 to 3, moving slot 0 to
    // slot 2 gives B A C D and then B C A D: B and C each move up one. Equal slots leave the loop
    // at once and count as done.
    for (auto slot = move.fromSlot; slot != move.toSlot;)
    {
        const auto next = slot + (move.toSlot > slot ? 1 : -1);

        if (putInto (next))
        {
            // Only a step that the device accepted counts, so after a failure the way back starts
            // from where the block is known to be.
            slot = next;
            continue;
        }

        // Walking it back the way it came puts every block it passed back in its place.
        for (auto back = slot; back != move.fromSlot;)
        {
            // From slot 1 towards 4 with the step into 4 refused, the block is in 3, and goes back
            // into 2 and then 1.
            back += move.fromSlot > back ? 1 : -1;

            if (! putInto (back))
            {
                // A step back has failed too, so only the preset as it is read next can tell the
                // order. The old slots are captured by value, as the status ends with this call.
                juce::NullCheckedInvocation::invoke (
                    job.setReadBackNote,
                    [slotsBefore = status->slots] (const PresetState* found)
                    {
                        // Without a preset to look at, the note can only say that the order may
                        // have changed.
                        if (found == nullptr)
                            return juce::String ("Not all of it could be put back as it was: the blocks may be in "
                                                 "another order than before.");

                        return found->status.slots == slotsBefore
                                   ? juce::String ("Nothing was moved: every block is in its place again.")
                                   : juce::String ("Not all of it could be put back as it was: the blocks are in "
                                                   "another order than before.");
                    });
                return false;
            }
        }

        // When the very first step failed, slot is still the starting slot and no block had to be
        // walked back.
        if (slot != move.fromSlot)
            juce::NullCheckedInvocation::invoke (job.setFailureNote,
                                                 "Nothing was moved: every block is in its place again.");

        return false;
    }

    return true;
}

bool Jobs::copyChannelToAll (const JobContext& job)
{
    const auto& block = job.getArguments<Arguments::Block>();
    BlockTransfer transfer (job);
    // The entry comes from the block that is pasted into. It is read before the first write, so
    // the source channel is taken as it was.
    const auto entry = transfer.copyBlockWithCab (block.effectId, block.ampOnly);

    return (entry && transfer.pasteChannel (*entry, block.channel, block.effectId, everyChannel, true))
        || failPartWay (job, transfer, "Nothing was copied: every channel holds its own settings again.");
}

bool Jobs::copyChannelToAnother (const JobContext& job)
{
    const auto& block = job.getArguments<Arguments::Block>();
    BlockTransfer transfer (job);
    const auto entry = transfer.copyBlockWithCab (block.effectId, block.ampOnly);
    // Read before anything is written, and only if there is an entry. A colour therefore implies
    // an entry, which is what allows *entry below.
    const auto colour = entry ? ChannelColour::read (job.session, block.effectId, block.channel) : std::nullopt;

    return (colour && transfer.pasteChannel (*entry, block.channel, block.effectId, block.otherChannel, true)
            && colour->writeTo (job.session, block.otherChannel))
        || failPartWay (job, transfer, "Nothing was copied: " + describeChannel (block.otherChannel)
                                           + " holds its own settings again.");
}

bool Jobs::swapChannels (const JobContext& job)
{
    // The names are bound by position: the channel comes first, the other channel second.
    const auto& [effectId, first, second, ampOnly] = job.getArguments<Arguments::Block>();
    BlockTransfer transfer (job);
    const auto entry = transfer.copyBlockWithCab (effectId, ampOnly);
    const auto firstColour = entry ? ChannelColour::read (job.session, effectId, first) : std::nullopt;
    // Each read depends on the one before, so this last value stands for all three. Testing it
    // alone covers the entry and both colours.
    const auto secondColour = firstColour ? ChannelColour::read (job.session, effectId, second) : std::nullopt;

    if (! secondColour)
    {
        juce::NullCheckedInvocation::invoke (job.setFailureNote, "Nothing was swapped.");
        return false;
    }

    // Each channel's settings are in the entry, read before anything was written, so a swap cut short can be undone.
    const auto swapped = transfer.pasteChannel (*entry, first, effectId, second, true)
                      && transfer.pasteChannel (*entry, second, effectId, first, true);

    // The colours cross over as the settings did: each channel gets the other's.
    if (swapped && secondColour->writeTo (job.session, first) && firstColour->writeTo (job.session, second))
        return true;

    const auto channels = "channels " + juce::String::charToString (juce::juce_wchar ('A' + first)) + " and "
                          + juce::String::charToString (juce::juce_wchar ('A' + second));

    return failPartWay (job, transfer, "Nothing was swapped: " + channels + " hold their own settings again.", [&]
    {
        // If the settings were not both swapped, no colour was written. Otherwise each channel
        // gets its own colour back. For a block without colours these writes succeed at once, so
        // only the amp gets further.
        if (! swapped || (firstColour->writeTo (job.session, first) && secondColour->writeTo (job.session, second)))
            return juce::StringArray();

        // A colour could not be written back, so the note waits for the preset to be read. It
        // captures copies, as it may run after this job has returned.
        juce::NullCheckedInvocation::invoke (
            job.setReadBackNote,
            [channels, first, second,
             colours = std::pair (firstColour->colour, secondColour->colour)] (const PresetState* found)
            {
                if (found == nullptr)
                    return "The colours of " + channels + " may have been swapped.";

                // Wrapped in optionals so that the pair has the same type as the one remembered.
                const auto foundColours = std::pair (std::optional (found->ampColours[size_t (first)]),
                                                     std::optional (found->ampColours[size_t (second)]));

                // An empty text means there is nothing to report: the colours are right after all.
                if (foundColours == colours)
                    return juce::String();

                // With 3 and 5 before, 5 and 3 are reported as swapped, while 5 and 5 are merely
                // not as they were.
                return "The colours of " + channels
                       + (foundColours == std::pair (colours.second, colours.first) ? " are swapped."
                                                                                    : " are not as they were.");
            });

        return juce::StringArray();
    });
}

bool Jobs::resetChannels (const JobContext& job)
{
    const auto& reset = job.getArguments<Arguments::ChannelReset>();
    auto& session = job.session;

    // The cabinet has no channel of its own: it follows the amp's.
    const auto channelBlock = reset.effectId == EffectId::cab1 ? EffectId::amp1 : reset.effectId;
    // Gives the number of channels to go through, and the channel to come back to at the end.
    const auto record = session.readBlockRecord (channelBlock);
    const auto nothingReset = [&]
    {
        juce::NullCheckedInvocation::invoke (job.setFailureNote, "Nothing was reset.");
        return false;
    };

    if (! record)
        return nothingReset();

    // The device resets the cabinet with the amp, so keeping it means putting it back afterwards; and so both are read
    // first, for a reset that fails part way to be undone.
    BlockTransfer transfer (job);
    const auto resetsCabinet = reset.effectId == EffectId::amp1;
    const auto keepsCabinet = reset.ampOnly && resetsCabinet;
    const auto cabinet = keepsCabinet ? transfer.copyBlockWithCab (EffectId::cab1, false) : std::nullopt;

    // All reading is done before the first reset. If any of it fails, the job ends here with the
    // device's settings untouched.
    if ((keepsCabinet && ! cabinet) || ! transfer.keep (reset.effectId)
        || (resetsCabinet && ! transfer.keep (EffectId::cab1)))
        return nothingReset();

    // The device resets whichever channel is selected; the number given here only serves the
    // wording and the cabinet's paste. The caller must therefore have selected that channel.
    const auto resetSelectedChannel = [&] (int channel)
    {
        job.setProgressText ((reset.allChannels ? "Resetting all channels in " : "Resetting current channel in ")
                             + effectIdToName (reset.effectId));

        if (! session.resetBlockChannel (reset.effectId))
            return false;

        // The reset has gone through, so it is noted at once: a later failure then counts the
        // block as written and puts it back. With an amp, the cabinet has changed as well.
        for (const auto effectId : { reset.effectId, EffectId::cab1 })
            if (effectId == reset.effectId || resetsCabinet)
                transfer.noteChange (effectId, describeChannel (channel) + " was reset");

        if (! cabinet)
            return true;

        // Takes this channel from the copy made before the first reset and leaves the cabinet's
        // other channels as they are.
        const auto cabinetBack = transfer.pasteChannel (*cabinet, channel, EffectId::cab1, channel, true);

        // The cabinet holds its old settings again, also in the channels done before, so there is
        // nothing left to undo. If the paste failed, its changes stay noted and failPartWay()
        // writes the whole cabinet back.
        if (cabinetBack)
            transfer.forgetChanges (EffectId::cab1);

        return cabinetBack;
    };

    const auto failed = [&]
    {
        return failPartWay (job, transfer, "Nothing was reset: every channel holds its settings as before.", [&]
        {
            // Resetting only the current channel selects no other one. Otherwise the loop may have
            // stopped on any channel, and the one selected at the start is chosen again.
            if (! reset.allChannels || session.selectBlockChannel (channelBlock, record->channel))
                return juce::StringArray();

            juce::NullCheckedInvocation::invoke (
                job.setReadBackNote,
                [channelBlock, channelBefore = record->channel] (const PresetState* found)
                {
                    const auto block = found == nullptr ? nullptr : findBlock (*found, channelBlock);

                    if (block == nullptr)
                        return "The block may now be on another channel than " + describeChannel (channelBefore) + ".";

                    // Silent when the block turns out to be on its old channel after all.
                    return block->channel == channelBefore
                               ? juce::String()
                               : "The block is now on " + describeChannel (block->channel) + " rather than "
                                     + describeChannel (channelBefore) + ".";
                });

            return juce::StringArray();
        });
    };

    if (! reset.allChannels)
        return resetSelectedChannel (record->channel) || failed();

    // Selecting comes first, as the reset acts on the selected channel. The first failure ends the
    // loop, and all channels are put back, including those already reset.
    for (int channel = 0; channel < record->numChannels; ++channel)
        if (! session.selectBlockChannel (channelBlock, channel) || ! resetSelectedChannel (channel))
            return failed();

    // The loop ends on the last channel, so the one that was current before is selected again.
    return session.selectBlockChannel (channelBlock, record->channel);
}

} // namespace qb7
