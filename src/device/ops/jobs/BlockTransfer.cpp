#include "device/ops/jobs/BlockTransfer.h"

#include "device/ops/jobs/DeviceParams.h"
#include "device/protocol/SysExFiles.h"
#include "model/EffectManager.h"

namespace qb7
{

namespace
{
/** A dump's header counts its words in 14 bits. */
constexpr size_t maxBlockWords = 0x3fff;

/** What was copied from a block of the target's type goes to the target; anything else, such as the cabinet that came
    with an amp, goes back where it came from.
*/
uint16_t getDestination (int sourceId, uint16_t targetId)
{
    return sourceId == EffectId::none || effectIdToType (sourceId) == effectIdToType (targetId) ? targetId
                                                                                                : uint16_t (sourceId);
}
} // namespace

BlockTransfer::BlockTransfer (const JobContext& context) : job (context), session (context.session) {}

//==============================================================================
std::optional<BlockLibraryEntry> BlockTransfer::copyBlockWithCab (uint16_t effectId, bool ampOnly)
{
    BlockLibraryEntry entry;

    if (effectIdToType (effectId) == BlockType::shunt)
        return entry;

    entry.effectId = effectId;
    entry.effectType = effectIdToType (effectId);
    job.setProgressText ("Copying block: " + effectIdToName (effectId));

    if (! copyBlock (entry, effectId))
        return std::nullopt;

    if (effectId == EffectId::amp1 && ! ampOnly)
    {
        entry.furtherTypes.push_back (BlockType::cab);

        if (! copyBlock (entry, EffectId::cab1))
            return std::nullopt;
    }

    return entry;
}

bool BlockTransfer::copyBlock (BlockLibraryEntry& entry, uint16_t effectId)
{
    const auto record = session.readBlockRecord (effectId);
    const auto dump = record ? session.readBlockDump (effectId) : std::nullopt;

    if (! dump)
        return false;

    entry.addChannelData (dump->frames, true);

    for (int paramId = 0; paramId < record->numParameters; ++paramId)
    {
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

    if (modifierId == EffectId::none)
        return session.wasLastRequestAnswered();

    const auto dump = session.readBlockDump (modifierId);

    if (dump)
        entry.addAuxData (param.effectId, param.paramId, dump->frames);

    return dump.has_value();
}

//==============================================================================
std::optional<BlockDumpRecord> BlockTransfer::decode (ByteSpan frames) const
{
    const auto model = getFrameModel (frames);

    if (model != session.codec.model && ! (isQB7Family (model) && isQB7Family (session.codec.model)))
        return std::nullopt;

    auto record = decodeBlockDumpMessages (frames);

    if (! record || record->words.empty() || record->words.size() > maxBlockWords)
        return std::nullopt;

    return record;
}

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

        if (! record || record->words.size() <= ParamId::modifierTargetEffect)
            return std::nullopt;

        const ParamKey target { getDestination (aux.effectId, targetId), uint16_t (aux.paramId) };
        record->words[ParamId::modifierTargetEffect] = target.effectId;
        payload.modifiers.push_back ({ target, std::move (record->words) });
    }

    return payload;
}

bool BlockTransfer::pasteWhole (const BlockLibraryEntry& entry, uint16_t targetId)
{
    job.setProgressText ("Pasting block: " + effectIdToName (targetId));
    const auto payload = unpack (entry, targetId);

    if (! payload)
        return false;

    for (const auto& block : payload->blocks)
        if (! session.writeBlockDump (block.effectId, block.words))
            return false;

    job.setProgressText ("Assigning modifiers...");
    return pasteModifiers (payload->modifiers);
}

bool BlockTransfer::pasteChannel (const BlockLibraryEntry& entry, int sourceChannel, uint16_t targetId,
                                  int targetChannel)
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

        block.words = std::move (*merged);
    }

    for (const auto& block : payload->blocks)
    {
        if (effectIdToType (targetId) == BlockType::amp
            && ! session.sendParamAndWait ({ targetId, DeviceParam::ampPasteNotice, ParamAction::setValue, 1.0f }))
            return false;

        if (! session.writeBlockDump (block.effectId, block.words))
            return false;
    }

    return pasteModifiers (payload->modifiers);
}

std::optional<BlockTransfer::Words> BlockTransfer::mergeChannel (const Block& source, int sourceChannel,
                                                                 int targetChannel)
{
    auto current = session.readBlockDump (source.effectId);
    const auto record = current ? session.readBlockRecord (source.effectId) : std::nullopt;

    if (! record || sourceChannel < 0)
        return std::nullopt;

    // Other firmware may have had more or fewer parameters, so the two sides each have their own channel size.
    const auto targetSize = size_t (record->numParameters);
    const auto sourceSize = record->numChannels > 0 ? source.words.size() / size_t (record->numChannels) : targetSize;
    const auto sourceStart = size_t (sourceChannel) * sourceSize;

    if (sourceSize == 0 || sourceStart + sourceSize > source.words.size())
        return std::nullopt;

    const auto channel = std::span (source.words).subspan (sourceStart, sourceSize);

    if (targetChannel == everyChannel)
    {
        Words words;

        for (int i = 0; i < std::max (1, record->numChannels); ++i)
            words.insert (words.end(), channel.begin(), channel.end());

        return words;
    }

    const auto targetStart = size_t (targetChannel) * targetSize;

    if (targetStart + targetSize > current->words.size())
        return std::nullopt;

    std::ranges::copy (channel.first (std::min (sourceSize, targetSize)), current->words.data() + targetStart);
    return std::move (current->words);
}

bool BlockTransfer::pasteModifiers (const std::vector<Modifier>& modifiers)
{
    for (const auto& [target, words] : modifiers)
    {
        auto modifierId = session.queryModifier (target.effectId, target.paramId).value_or (EffectId::none);

        if (modifierId == EffectId::none)
            modifierId = session.attachModifier (target.effectId, target.paramId).value_or (EffectId::none);

        if (! session.wasLastRequestAnswered())
            return false;

        // The device may have no modifier left to give; the block is still worth having.
        if (isModifierId (modifierId) && ! session.writeBlockDump (modifierId, words))
            return false;
    }

    return true;
}

} // namespace qb7
