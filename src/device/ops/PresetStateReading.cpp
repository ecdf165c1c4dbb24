/*
 * Reads the picture of the current preset from the device, in parts: status, routing and amp
 * colours, block records, bypass states. Each part is a pair of functions, one that builds its
 * request frames and one that takes the replies into the picture. Both walk the same slots in the
 * same order, since replies are matched to requests by position alone. A take function that is
 * given no replies asks the device itself, one request at a time, which is how the single reads
 * work. The block and bypass parts go by the slots in the picture's status, so the status has to
 * be in before them.
 */
#include "device/ops/PresetStateReading.h"

#include "device/ops/jobs/DeviceParams.h"
#include "device/ops/jobs/DeviceSession.h"
#include "device/protocol/EffectIds.h"

namespace qb7
{

namespace
{
/** What DeviceSession::askInTurn() gives. */
using Replies = std::span<const std::optional<ParamMessage>>;

int toInteger (std::optional<float> value)
{
    // A missing value, NaN or anything from a million up in size becomes 0, so the conversion to
    // int stays in range. Fractions are cut off towards zero.
    return value && std::abs (*value) < 1.0e6f ? int (*value) : 0;
}

/** As DeviceSession::queryValue() reads its reply. */
std::optional<float> valueOf (const std::optional<ParamMessage>& reply)
{
    return reply && reply->data.size() == ParamMessage::valueReplySize ? std::optional (reply->getValueAsFloat())
                                                                        : std::nullopt;
}

std::vector<Bytes> askStatus (const SysExCodec& codec, const PresetState&)
{
    return { codec.buildPresetRequest (PresetParam::status, ParamAction::queryPresetStatus) };
}

bool takeStatus (DeviceSession& session, PresetState& picture, Replies replies)
{
    // Three cases: no replies at all means the status is asked for here; a reply is parsed; a
    // refused request gives nothing, which fails the read.
    const auto status = replies.empty()   ? session.readPresetStatus()
                        : replies.front() ? parsePresetStatus (replies.front()->data)
                                          : std::nullopt;

    if (! status)
        return false;

    picture.status = *status;
    return true;
}

std::vector<Bytes> askPresetValues (const SysExCodec& codec, const PresetState& picture)
{
    std::vector<Bytes> frames;

    // Routings first, then colours: takePresetValues() tells them apart by this order.
    for (size_t slot = 0; slot < picture.routing.size(); ++slot)
        frames.push_back (codec.buildRequest (EffectId::patchControl, uint16_t (PresetParam::firstRouting + slot),
                                              ParamAction::query));

    for (size_t channel = 0; channel < picture.ampColours.size(); ++channel)
        frames.push_back (codec.buildRequest (
            EffectId::patchControl, uint16_t (PresetParam::firstAmpColour + int (channel)), ParamAction::queryInteger));

    return frames;
}

bool takePresetValues (DeviceSession& session, PresetState& picture, Replies replies)
{
    const auto numRoutings = picture.routing.size();

    // One index runs over both lists. With four routings, index 3 is the last slot's routing and
    // index 5 is the colour of amp channel 1.
    for (size_t index = 0; index < numRoutings + picture.ampColours.size(); ++index)
    {
        // A refusal leaves the value at nothing, as a read alone would.
        const auto* reply = index < replies.size() ? &replies[index] : nullptr;

        if (index < numRoutings)
        {
            const auto slot = index;
            const auto routingParam = uint16_t (PresetParam::firstRouting + slot);
            const auto value = toInteger (reply != nullptr ? valueOf (*reply)
                                                           : session.queryValue (EffectId::patchControl, routingParam));

            // Only silence on a request made here ends the part. A request that was answered
            // without a usable value stores 0 and the loop goes on.
            if (reply == nullptr && ! session.wasLastRequestAnswered())
                return false;

            picture.routing[slot] = value;
        }
        else
        {
            const auto channel = index - numRoutings;
            const auto value = int (
                reply != nullptr
                    ? (*reply ? (*reply)->u32At (0) : 0)
                    : session.queryPresetValue (PresetParam::firstAmpColour + int (channel)).value_or (0));

            if (reply == nullptr && ! session.wasLastRequestAnswered())
                return false;

            picture.ampColours[channel] = value;
        }
    }

    return true;
}

/** The blocks in the status's slots, and the controllers, in the order of PresetState::blocks. */
std::vector<uint16_t> getBlocksRead (const PresetState& picture)
{
    std::vector<uint16_t> effectIds (picture.status.slots.begin(), picture.status.slots.end());
    effectIds.push_back (EffectId::controllers);
    return effectIds;
}

std::vector<Bytes> askRecords (const SysExCodec& codec, std::span<const uint16_t> effectIds)
{
    std::vector<Bytes> frames;

    // Empty slots get no frame, so there can be fewer replies than slots.
    for (const auto effectId : effectIds)
        if (effectId != EffectId::none)
            frames.push_back (codec.buildBlockRequest (effectId, ParamId::blockState, ParamAction::query));

    return frames;
}

/** Of the blocks read, those from first to before last. */
bool takeRecords (DeviceSession& session, PresetState& picture, size_t first, size_t last, Replies replies)
{
    const auto effectIds = getBlocksRead (picture);

    // The index counts slots while asked counts requests. With blocks in slots 0 and 2 and nothing
    // in slot 1, slot 2 goes with reply 1.
    for (size_t index = first, asked = 0; index < std::min (last, effectIds.size()); ++index)
    {
        const auto effectId = effectIds[index];
        // The index just past the slots stands for the controllers, as getBlocksRead() puts them
        // last.
        auto& record = index < picture.blocks.size() ? picture.blocks[index] : picture.controllers;

        if (effectId == EffectId::none)
        {
            // Cleared rather than skipped, because the picture passed in may still hold the record
            // of a block that was there before.
            record = BlockStateRecord();
            continue;
        }

        // A refusal is asked again, as a read alone would be.
        const auto* together = asked < replies.size() && replies[asked] ? &*replies[asked] : nullptr;
        // Counted even when the reply was a refusal, or the blocks that follow would be given
        // their neighbours' replies.
        ++asked;

        const auto reply = together != nullptr ? parseBlockState (together->data).value_or (BlockStateRecord())
                                               : session.readBlockRecord (effectId);

        if (together == nullptr && ! session.wasLastRequestAnswered())
            return false;

        // A record that names another block, or that could not be parsed, leaves an empty one here
        // instead of failing the whole read.
        record = reply && reply->effectId == effectId ? *reply : BlockStateRecord();
    }

    return true;
}

std::vector<Bytes> askBlocks (const SysExCodec& codec, const PresetState& picture)
{
    return askRecords (codec, getBlocksRead (picture));
}

bool takeBlocks (DeviceSession& session, PresetState& picture, Replies replies)
{
    return takeRecords (session, picture, 0, numBlockSlots + 1, replies);
}

// The controllers' record goes by no slot: asked beside the status, it keeps the line while the status is looked at.
std::vector<Bytes> askControllers (const SysExCodec& codec, const PresetState&)
{
    return askRecords (codec, std::array { EffectId::controllers });
}

bool takeControllers (DeviceSession& session, PresetState& picture, Replies replies)
{
    // A range of one, the controllers. Their reply is the first in the span, since asked starts
    // from 0 whatever the first index is.
    return takeRecords (session, picture, numBlockSlots, numBlockSlots + 1, replies);
}

std::vector<Bytes> askSlotBlocks (const SysExCodec& codec, const PresetState& picture)
{
    // Leaves out the controllers, which askControllers() has asked for already.
    return askRecords (codec, picture.status.slots);
}

bool takeSlotBlocks (DeviceSession& session, PresetState& picture, Replies replies)
{
    return takeRecords (session, picture, 0, numBlockSlots, replies);
}

std::vector<Bytes> askBypassStates (const SysExCodec& codec, const PresetState& picture)
{
    std::vector<Bytes> frames;

    for (const auto effectId : picture.status.slots)
        if (effectId != EffectId::none)
            frames.push_back (codec.buildRequest (effectId, ParamId::bypass, ParamAction::query));

    return frames;
}

bool takeBypassStates (DeviceSession& session, PresetState& picture, Replies replies)
{
    const auto& slots = picture.status.slots;

    for (size_t slot = 0, asked = 0; slot < picture.bypassed.size(); ++slot)
    {
        const auto effectId = slots[slot];

        if (effectId == EffectId::none)
        {
            picture.bypassed[slot] = false;
            continue;
        }

        // Points at the reply even when it is a refusal, so a refused bypass state is not asked
        // again, unlike a block record. It then counts as not bypassed.
        const auto* together = asked < replies.size() ? &replies[asked] : nullptr;
        ++asked;

        const auto value = together != nullptr ? valueOf (*together) : session.queryValue (effectId, ParamId::bypass);

        if (together == nullptr && ! session.wasLastRequestAnswered())
            return false;

        picture.bypassed[slot] = toInteger (value) != 0;
    }

    return true;
}

/*  The parts are asked for together (see DeviceSession::askInTurn()), and what was not answered so is read again one
    request at a time, as each part reads alone. The parts that follow go by the status: they are asked as soon as it
    has come, behind the rest of the first. */
using Ask = std::vector<Bytes> (*) (const SysExCodec&, const PresetState&);
using Take = bool (*) (DeviceSession&, PresetState&, Replies);
using Parts = std::vector<std::pair<Ask, Take>>;

// Works in two passes: the frames of the parts are sent in one exchange, then the take functions
// run in the order in which the parts were asked. Callers that give byTheStatus put the status
// first, so picture.status is filled before the parts that read its slots. On false, the picture
// keeps whatever had been taken until then.
bool readPartsTogether (DeviceSession& session, PresetState& picture, const Parts& first,
                        const Parts& byTheStatus = {})
{
    std::vector<Bytes> frames;
    // Where each part's replies begin. With four slots, all filled, readAll() gets 0 for the
    // status, 1 for the eight preset values, 9 for the five records and 14 for the bypass states.
    std::vector<size_t> starts;

    const auto askFor = [&] (const Parts& parts, const PresetState& known)
    {
        std::vector<Bytes> asked;

        for (const auto& [ask, take] : parts)
        {
            // While the first parts are asked, frames is still empty; for those by the status it
            // holds the whole first batch, so their starts count on from its end.
            starts.push_back (frames.size() + asked.size());
            std::ranges::move (ask (session.codec, known), std::back_inserter (asked));
        }

        return asked;
    };

    frames = askFor (first, picture);

    const auto askByTheStatus = [&] (const std::optional<ParamMessage>& statusReply) -> std::vector<Bytes>
    {
        // Works on a copy, because the picture itself gets its status only when takeStatus() runs,
        // after the exchange.
        auto known = picture;
        const auto status = statusReply ? parsePresetStatus (statusReply->data) : std::nullopt;

        // Without a usable status there are no slots to ask about. No starts are added then
        // either, which repliesFrom() relies on.
        if (! status || byTheStatus.size() == 0)
            return {};

        known.status = *status;
        return askFor (byTheStatus, known);
    };

    const auto replies = session.askInTurn (frames, askByTheStatus);

    const auto repliesFrom = [&] (size_t index)
    {
        // Those that were never asked together are read alone.
        const auto start = index < starts.size() ? starts[index] : replies.size();
        // The span runs on to the end of the replies, past the part's own; each take function
        // reads only as many as it asked for. The clamp yields an empty span when the replies stop
        // before the part's start.
        return Replies (replies).subspan (std::min (start, replies.size()));
    };

    // Has to advance in the order in which askFor() added the starts: the first parts, then those
    // by the status.
    size_t index = 0;

    for (const auto* parts : { &first, &byTheStatus })
        for (const auto& [ask, take] : *parts)
            if (! take (session, picture, repliesFrom (index++)))
                return false;

    return true;
}
} // namespace

bool PresetStateReading::readStatus (DeviceSession& session, PresetState& picture)
{
    return takeStatus (session, picture, {});
}

bool PresetStateReading::readPresetValues (DeviceSession& session, PresetState& picture)
{
    return takePresetValues (session, picture, {});
}

bool PresetStateReading::readBlocks (DeviceSession& session, PresetState& picture)
{
    return takeBlocks (session, picture, {});
}

bool PresetStateReading::readBypassStates (DeviceSession& session, PresetState& picture)
{
    return takeBypassStates (session, picture, {});
}

// The frames are built from the picture as it is passed in, so its status must be the current one
// if blocks or bypass states are among the reads. The status itself is not one of the reads taken
// here.
bool PresetStateReading::readTogether (DeviceSession& session, PresetState& picture, std::span<const Read> reads)
{
    Parts parts;

    for (const auto read : reads)
    {
        // The function's address serves as the key to its pair, so that callers can name parts by
        // the public reads.
        if (read == &readPresetValues)
            parts.emplace_back (&askPresetValues, &takePresetValues);
        else if (read == &readBlocks)
            parts.emplace_back (&askBlocks, &takeBlocks);
        else if (read == &readBypassStates)
            parts.emplace_back (&askBypassStates, &takeBypassStates);
        else
            jassertfalse;
    }

    return readPartsTogether (session, picture, parts);
}

std::optional<PresetState> PresetStateReading::readAll (DeviceSession& session)
{
    PresetState picture;

    // The routing and colours depend on nothing, and keep the line while the status is looked at for the blocks that
    // it names.
    if (readPartsTogether (session, picture,
                           { { &askStatus, &takeStatus }, { &askPresetValues, &takePresetValues } },
                           { { &askBlocks, &takeBlocks }, { &askBypassStates, &takeBypassStates } }))
        return picture;

    // One unanswered part discards the whole picture, so callers don't get one with some parts
    // missing.
    return std::nullopt;
}

std::optional<PresetState> PresetStateReading::readStatusAndBlocks (DeviceSession& session)
{
    PresetState picture;
    // Marks the routing, colours and bypass states as still to come; their zeros are not values
    // from the device.
    picture.partlyRead = true;

    // The slots' records begin at reply 2, behind the status and the controllers.
    if (readPartsTogether (session, picture,
                           { { &askStatus, &takeStatus }, { &askControllers, &takeControllers } },
                           { { &askSlotBlocks, &takeSlotBlocks } }))
        return picture;

    return std::nullopt;
}

} // namespace qb7
