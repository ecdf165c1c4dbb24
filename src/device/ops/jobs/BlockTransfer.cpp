/*
 * Copies blocks from the device into library entries and writes such entries back, whole or one
 * channel at a time, with the modifiers attached to their parameters. A paste is unpacked and
 * checked before anything is sent, and each block's words are kept before its first write. Every
 * write notes in words what the block then holds; these notes drive both the undoing and the
 * messages to the user. A block with notes counts as written over, and loses them once its old
 * words are back. What can't be put back is handed on, so that it can be tried again after the
 * transfer has ended.
 */
#include "device/ops/jobs/BlockTransfer.h"

#include "device/ops/jobs/DeviceParams.h"
#include "device/protocol/SysExFiles.h"
#include "model/EffectManager.h"

#include <ranges>

namespace qb7
{

namespace
{
/** A dump's header counts its words in 14 bits. */
constexpr size_t maxBlockWords = 0x3fff;

/** How often putBack() goes over what it has not yet put back. */
constexpr int putBackRounds = 3;

/** What was copied from a block of the target's type goes to the target; anything else, such as the cabinet that came
    with an amp, goes back where it came from.
*/
uint16_t getDestination (int sourceId, uint16_t targetId)
{
    // When an amp's entry is pasted onto an amp, the amp's data goes to the target while the
    // cabinet's keeps the id it was read from. Data that names no block goes to the target as
    // well.
    return sourceId == EffectId::none || effectIdToType (sourceId) == effectIdToType (targetId) ? targetId
                                                                                                : uint16_t (sourceId);
}
} // namespace

juce::String describeChannel (int channel)
{
    // Channels count from 0, so 0 reads "channel A" and 2 "channel C".
    return channel == everyChannel ? juce::String ("every channel")
                                   : "channel " + juce::String::charToString (juce::juce_wchar ('A' + channel));
}

BlockTransfer::BlockTransfer (const JobContext& context) : job (context), session (context.session) {}

//==============================================================================
BlockTransfer::Kept* BlockTransfer::findKept (uint16_t effectId)
{
    // The pointer leads into the vector, so it must not be held across a call that keeps another
    // block. Null for a block that isn't kept.
    const auto found = std::ranges::find (kept, effectId, &Kept::effectId);
    return found != kept.end() ? &*found : nullptr;
}

void BlockTransfer::keepAs (uint16_t effectId, const Words& before)
{
    // The first copy stays. A block written several times is thus put back to what it held before
    // the first write, not to a state in between.
    if (findKept (effectId) == nullptr)
        kept.push_back ({ effectId, before, {} });
}

// Must succeed before the block is changed. It asks the device only the first time; false means
// the block could not be read, and nothing is kept.
bool BlockTransfer::keep (uint16_t effectId)
{
    if (findKept (effectId) != nullptr)
        return true;

    const auto current = session.readBlockDump (effectId);

    if (current)
        keepAs (effectId, current->words);

    return current.has_value();
}

void BlockTransfer::noteChange (uint16_t effectId, const juce::String& whatItHoldsNow)
{
    // A change to a block that isn't kept is not recorded, as there would be nothing to put back.
    if (auto* block = findKept (effectId))
        block->changes.add (whatItHoldsNow);
}

void BlockTransfer::forgetChanges (uint16_t effectId)
{
    if (auto* block = findKept (effectId))
        block->changes.clear();
}

bool BlockTransfer::hasWritten() const
{
    // Being kept is not enough: a block counts as written only once a change is noted.
    return std::ranges::any_of (kept, [] (const Kept& block) { return ! block.changes.isEmpty(); });
}

BlockTransfer::Written BlockTransfer::sendBlock (DeviceSession& session, uint16_t effectId,
                                                 std::span<const uint16_t> words)
{
    // The amp wants to hear of a paste before its data comes.
    if (effectIdToType (effectId) == BlockType::amp
        && ! session.sendParamAndWait ({ effectId, DeviceParam::ampPasteNotice, ParamAction::setValue, 1.0f }))
        return Written::nothing;

    // A failed dump may have been taken in part, so the block has to be treated as changed.
    return session.writeBlockDump (effectId, words) ? Written::whole : Written::part;
}

// The block must have been kept. Target and settings become part of a sentence: "channel B" and
// "channel A's settings" give "channel B holds channel A's settings", before which describe() puts
// the block's name.
bool BlockTransfer::writeBlock (uint16_t effectId, std::span<const uint16_t> words, const juce::String& target,
                                const juce::String& settings)
{
    jassert (findKept (effectId) != nullptr);
    const auto written = sendBlock (effectId, words);
    const auto prefix = target.isEmpty() ? juce::String() : target + " ";

    // A partial write is noted too, otherwise the block would be left out when the others are put
    // back.
    if (written != Written::nothing)
        noteChange (effectId, prefix + (written == Written::whole ? "holds " : "may hold part of ") + settings);

    return written == Written::whole;
}

bool BlockTransfer::putBack()
{
    // Ends early once all is back or the session is to stop. A block whose write fails keeps its
    // changes, so the next round tries just those again.
    for (int round = 0; round < putBackRounds && hasWritten() && ! session.shouldStop(); ++round)
    {
        // The last written first, as a cabinet follows its amp.
        for (auto& block : std::views::reverse (kept))
            if (! block.changes.isEmpty() && sendBlock (block.effectId, block.before) == Written::whole)
                block.changes.clear();
    }

    return ! hasWritten();
}

juce::StringArray BlockTransfer::describe (const std::vector<Kept>& blocks)
{
    juce::StringArray lines;

    // One line for each change, so a block changed in several channels gets several lines, and one
    // that was put back gets none.
    for (const auto& block : blocks)
        for (const auto& change : block.changes)
            lines.add (effectIdToName (block.effectId) + " " + change + ".");

    return lines;
}

juce::StringArray BlockTransfer::describeWhatIsLeft() const { return describe (kept); }

void BlockTransfer::holdWhatIsLeft() const
{
    // Copies, since the kept blocks end with this transfer while the held put-back outlives it.
    std::vector<Kept> left;
    std::ranges::copy_if (kept, std::back_inserter (left),
                          [] (const Kept& block) { return ! block.changes.isEmpty(); });

    if (left.empty())
        return;

    // Each call makes one attempt at what is left, again the last written first, and returns the
    // lines for what still isn't back. It is mutable because it strikes out the blocks that
    // succeeded. The session comes as an argument, as the one used here may not be there by then.
    Jobs::holdPutBack (job, describe (left), [left] (DeviceSession& session) mutable
    {
        for (auto& block : std::views::reverse (left))
            if (! block.changes.isEmpty() && sendBlock (session, block.effectId, block.before) == Written::whole)
                block.changes.clear();

        return describe (left);
    });
}

//==============================================================================
std::optional<BlockLibraryEntry> BlockTransfer::copyBlockWithCab (uint16_t effectId, bool ampOnly)
{
    BlockLibraryEntry entry;

    // A shunt has nothing to copy. The empty entry counts as success; only a failed read gives no
    // entry at all.
    if (effectIdToType (effectId) == BlockType::shunt)
        return entry;

    entry.effectId = effectId;
    entry.effectType = effectIdToType (effectId);
    job.setProgressText ("Copying block: " + effectIdToName (effectId));

    if (! copyBlock (entry, effectId))
        return std::nullopt;

    // Only this amp takes its cabinet along. The cabinet's data joins the same entry, and its type
    // is listed so that the entry tells what else it holds.
    if (effectId == EffectId::amp1 && ! ampOnly)
    {
        entry.furtherTypes.push_back (BlockType::cab);

        if (! copyBlock (entry, EffectId::cab1))
            return std::nullopt;
    }

    return entry;
}

// The record gives the number of parameters, the dump their values. Both must be read, as must
// every modifier found, or the copy fails as a whole.
bool BlockTransfer::copyBlock (BlockLibraryEntry& entry, uint16_t effectId)
{
    const auto record = session.readBlockRecord (effectId);
    const auto dump = record ? session.readBlockDump (effectId) : std::nullopt;

    if (! dump)
        return false;

    entry.addChannelData (dump->frames, true);

    for (int paramId = 0; paramId < record->numParameters; ++paramId)
    {
        // Parameters that are unknown or can't carry a modifier are passed over, which saves a
        // request to the device for each.
        const auto definition = job.services.effects.findParamStringList (effectId, paramId);

        if (definition != nullptr && definition->canCarryModifier()
            && ! copyModifier (entry, { effectId, uint16_t (paramId) }))
            return false;
    }

    return true;
}

bool BlockTransfer::copyModifier (BlockLibraryEntry& entry, ParamKey param)
{
    const auto modifierId = session.queryModifier (param.effectId, param.paramId).value_or (EffectId::none);

    // No id can mean that the parameter has no modifier or that the device didn't answer. Only the
    // first is a success, so the session is asked which it was.
    if (modifierId == EffectId::none)
        return session.wasLastRequestAnswered();

    const auto dump = session.readBlockDump (modifierId);

    // Filed under the parameter it controls, so that a paste knows where to attach it.
    if (dump)
        entry.addAuxData (param.effectId, param.paramId, dump->frames);

    return dump.has_value();
}

//==============================================================================
std::optional<BlockDumpRecord> BlockTransfer::decode (ByteSpan frames) const
{
    const auto model = getFrameModel (frames);

    // Data of another model is refused, except between two models of the QB7 family.
    if (model != session.codec.model && ! (isQB7Family (model) && isQB7Family (session.codec.model)))
        return std::nullopt;

    auto record = decodeBlockDumpMessages (frames);

    // An empty dump, or one of more than 16383 words, could not be sent on as a block.
    if (! record || record->words.empty() || record->words.size() > maxBlockWords)
        return std::nullopt;

    return record;
}

// Only decodes, and sends nothing. One frame that can't be used rejects the whole entry, so no
// paste starts with half its data.
std::optional<BlockTransfer::Payload> BlockTransfer::unpack (const BlockLibraryEntry& entry, uint16_t targetId) const
{
    Payload payload;

    for (const auto& frames : entry.channelData)
    {
        auto record = decode (frames);

        if (! record)
            return std::nullopt;

        payload.blocks.push_back ({ getDestination (record->blockId, targetId), std::move (record->words) });
    }

    for (const auto& aux : entry.auxData)
    {
        auto record = decode (aux.data);

        // The word that names the modifier's target must exist, as it is written to below.
        if (! record || record->words.size() <= ParamId::modifierTargetEffect)
            return std::nullopt;

        const ParamKey target { getDestination (aux.effectId, targetId), uint16_t (aux.paramId) };
        // The modifier's own data says which block it controls. Pasted onto another block, it must
        // name that one instead of the one it was copied from.
        record->words[ParamId::modifierTargetEffect] = target.effectId;
        payload.modifiers.push_back ({ target, std::move (record->words) });
    }

    return payload;
}

bool BlockTransfer::pasteWhole (const BlockLibraryEntry& entry, uint16_t targetId)
{
    job.setProgressText ("Pasting block: " + effectIdToName (targetId));
    const auto payload = unpack (entry, targetId);

    // Every block is kept before the first is written. If one can't be read, the paste ends with
    // the device unchanged.
    if (! payload || ! std::ranges::all_of (payload->blocks, [this] (const Block& block) { return keep (block.effectId); }))
        return false;

    for (const auto& block : payload->blocks)
        if (! writeBlock (block.effectId, block.words, {}, "the pasted settings"))
            return false;

    job.setProgressText ("Assigning modifiers...");
    // Each modifier is kept just before it is written, since its id is known only after asking the
    // device.
    return pasteModifiers (payload->modifiers);
}

bool BlockTransfer::pasteChannel (const BlockLibraryEntry& entry, int sourceChannel, uint16_t targetId,
                                  int targetChannel, bool fromThisBlock)
{
    job.setProgressText ("Pasting block: " + effectIdToName (targetId));
    auto payload = unpack (entry, targetId);

    if (! payload)
        return false;

    // Amp and cabinet are both read before either is written, so that a failed read can't leave half a channel.
    for (auto& block : payload->blocks)
    {
        auto merged = mergeChannel (block, sourceChannel, targetChannel);

        if (! merged)
            return false;

        // From here on the payload holds the full words of the target block with the channel
        // already placed in them, since a block is written as a whole.
        block.words = std::move (*merged);
    }

    // These words reach the user if the block can't be put back, and tell apart settings from the
    // block's own channels and those from an entry.
    const auto settings = (fromThisBlock ? describeChannel (sourceChannel) + "'s" : juce::String ("the pasted"))
                          + " settings";
    const auto target = describeChannel (targetChannel);

    for (const auto& block : payload->blocks)
        if (! writeBlock (block.effectId, block.words, target, settings))
            return false;

    return pasteModifiers (payload->modifiers);
}

std::optional<BlockTransfer::Words> BlockTransfer::mergeChannel (const Block& source, int sourceChannel,
                                                                 int targetChannel)
{
    auto current = session.readBlockDump (source.effectId);
    const auto record = current ? session.readBlockRecord (source.effectId) : std::nullopt;

    if (! record || sourceChannel < 0)
        return std::nullopt;

    // Kept before the words are changed in place further down, so that the copy shows the block as
    // the device held it.
    keepAs (source.effectId, current->words);

    // Other firmware may have had more or fewer parameters, so the two sides each have their own channel size.
    const auto targetSize = size_t (record->numParameters);
    // A dump holds its channels one after another. With 400 words and 4 channels each takes 100,
    // so channel 2 starts at word 200. A block without channels counts as one of the target's
    // size.
    const auto sourceSize = record->numChannels > 0 ? source.words.size() / size_t (record->numChannels) : targetSize;
    const auto sourceStart = size_t (sourceChannel) * sourceSize;

    // Refuses a channel that would reach past the end of the copied data.
    if (sourceSize == 0 || sourceStart + sourceSize > source.words.size())
        return std::nullopt;

    const auto channel = std::span (source.words).subspan (sourceStart, sourceSize);

    if (targetChannel == everyChannel)
    {
        Words words;

        // Repeats the channel once for each of the block's channels, and at least once for a block
        // that reports none.
        for (int i = 0; i < std::max (1, record->numChannels); ++i)
            words.insert (words.end(), channel.begin(), channel.end());

        return words;
    }

    const auto targetStart = size_t (targetChannel) * targetSize;

    if (targetStart + targetSize > current->words.size())
        return std::nullopt;

    // Copies only what both sides have. If the source has 100 parameters and the target 110, the
    // target's last 10 keep their values; the other way round, the surplus is dropped.
    std::ranges::copy (channel.first (std::min (sourceSize, targetSize)), current->words.data() + targetStart);
    return std::move (current->words);
}

bool BlockTransfer::pasteModifiers (const std::vector<Modifier>& modifiers)
{
    for (const auto& [target, words] : modifiers)
    {
        // A modifier that already sits on the parameter is reused, and a new one attached only
        // when none is found.
        auto modifierId = session.queryModifier (target.effectId, target.paramId).value_or (EffectId::none);

        if (modifierId == EffectId::none)
            modifierId = session.attachModifier (target.effectId, target.paramId).value_or (EffectId::none);

        // No id may mean no answer or a refusal. Only a missing answer makes the paste fail here.
        if (! session.wasLastRequestAnswered())
            return false;

        // The device may have no modifier left to give; the block is still worth having.
        if (! isModifierId (modifierId))
            continue;

        // The modifier's old words are kept like a block's, so a failure further on puts them back
        // with the rest.
        if (! keep (modifierId))
            return false;

        if (! writeBlock (modifierId, words, {}, "the pasted settings"))
            return false;
    }

    return true;
}

} // namespace qb7
