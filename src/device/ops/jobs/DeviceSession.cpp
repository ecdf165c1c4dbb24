/*
 * Turns a worker's calls into requests on the shared line to the device and blocks until they have
 * ended. Requests go out singly through exchangeToTheEnd(), together through askInTurn(), or as a
 * series through upload(); exchangeTrying() and ask() add repeating and parsing, and the typed
 * reads and writes build their frames with the codec and pass them down. The flags about the last
 * request outlive the call: after a silence, the next answered request is followed by a pause, and
 * askInTurn() queues nothing until then.
 */
#include "device/ops/jobs/DeviceSession.h"

#include "device/link/MidiProcessing.h"
#include "device/ops/jobs/DeviceParams.h"
#include "device/protocol/EffectIds.h"

namespace qb7
{

namespace
{
// Waits are cut into slices this long, so that a request to exit or to give up the line is noticed
// long before a timeout.
constexpr int exitCheckIntervalMs = 5;
constexpr int maxAttempts = 3;

// An id of 0 comes through as a value, so the caller can tell "no modifier" from a refusal or a
// silence, which give nothing.
std::optional<uint16_t> getModifierId (const std::optional<ParamMessage>& reply)
{
    return reply ? std::optional (reply->u16At (0)) : std::nullopt;
}
} // namespace

std::optional<ParamMessage> parseAcceptedReply (ByteSpan frame)
{
    auto reply = SysExCodec::parseParamMessage (frame);
    return reply && reply->isOk() ? std::move (reply) : std::nullopt;
}

DeviceSession::DeviceSession (MidiProcessing& hubToUse, uint8_t model, const juce::Thread& thread)
    : codec { model }, hub (hubToUse), worker (thread)
{
}

// Passes on only a transaction that completed, so callers may read its replies without looking at
// its status.
SysExTransaction::Ptr DeviceSession::exchange (SysExRequest request, uint32_t timeoutMs)
{
    const auto transaction = exchangeToTheEnd (std::move (request), timeoutMs);
    return lastRequestAnswered ? transaction : nullptr;
}

SysExTransaction::Ptr DeviceSession::exchangeToTheEnd (SysExRequest request, uint32_t timeoutMs)
{
    // Taken and cleared in one step, so that a call cut short by an exit also counts as a silence.
    // If request A times out, B finds followsSilence true, and once B is answered the wait below
    // lets A's late answer pass before C is sent.
    const auto followsSilence = ! std::exchange (lastRequestHeard, false);
    // Cleared before the first return, or a call that never sent anything would report the result
    // of the one before.
    lastAnswerDamaged = lastAnswerRefused = lastRequestAnswered = false;

    if (shouldStop())
        return nullptr;

    const auto transaction = SysExTransaction::create (std::move (request), timeoutMs);
    transaction->rank = rank;
    hub.queueTransaction (transaction);

    while (transaction->waitUntilFinished (exitCheckIntervalMs) == SysExTransaction::Status::pending)
    {
        if (shouldStop())
        {
            hub.dropTransactions ({ &transaction, 1 });
            return nullptr;
        }

        // The loop goes on after this: a request taken back ends as dropped and the next wait
        // returns, while one already on the line stays pending until it is answered or times out.
        if (withdrawal != nullptr && withdrawal())
            hub.dropTransactions ({ &transaction, 1 });

        // Runs on the worker's own thread, inside this wait. A request on this same session would
        // come back into this loop, so the callback needs a session of its own.
        if (whileWaiting != nullptr)
            whileWaiting();
    }

    // These three are set before lastRequestHeard, which is worked out from them. If A timed out
    // and B was then dropped, B restores the false that it found, so C still makes up for A's
    // silence.
    lastRequestAnswered = transaction->isComplete();
    lastAnswerDamaged = cameDamaged (*transaction);
    lastAnswerRefused = cameRefused (*transaction);

    // One that never went out leaves no late answer to wait for, nor takes away one still to come.
    lastRequestHeard = transaction->getStatus() == SysExTransaction::Status::dropped
                           ? ! followsSilence
                           : lastRequestAnswered || lastAnswerDamaged;

    // An answer that came back damaged has come all the same, and leaves no late one to wait for.
    if (followsSilence && lastRequestAnswered)
        worker.wait (lateReplyWaitMs);

    return transaction;
}

int DeviceSession::countStrayAnswers() const { return hub.getStrayAnswerCount(); }

// A refusal serves as well as a value here, since all that counts is that the unit has answered
// something sent after the read.
bool DeviceSession::letLastAnswersCome()
{
    return askUntilAnswered (codec.buildBlockRequest (EffectId::amp1, ParamId::objectStamp, ParamAction::query))
        .has_value();
}

SysExTransaction::Ptr DeviceSession::exchangeTrying (const SysExRequest& request, int maxTries, uint32_t timeoutMs)
{
    for (RequestTries tries (maxTries);;)
    {
        // Uses exchangeToTheEnd() because exchange() would give null for a refusal that did not
        // complete, and the refusal would then be asked for again.
        if (auto transaction = exchangeToTheEnd (request, timeoutMs); transaction != nullptr && ! lastAnswerDamaged
                                                                       && (lastRequestAnswered || lastAnswerRefused))
            return transaction;

        // Once the thread has to exit, each further pass returns at once without sending and
        // counts as a silence, so the tries soon run out.
        if (! tries.shouldTryAgain (lastAnswerDamaged))
            return nullptr;
    }
}

std::optional<ParamMessage> DeviceSession::ask (Bytes frame)
{
    return ask (std::move (frame), SysExTransaction::defaultTimeoutMs);
}

std::optional<ParamMessage> DeviceSession::ask (Bytes frame, uint32_t timeoutMs)
{
    const auto transaction = exchange ({ std::move (frame) }, timeoutMs);
    // A refusal and a silence both come out as nothing; the flags tell them apart.
    return transaction != nullptr ? parseAcceptedReply (transaction->getReply (0)) : std::nullopt;
}

bool DeviceSession::tell (Bytes frame) { return ask (std::move (frame)).has_value(); }

std::vector<std::optional<ParamMessage>> DeviceSession::askInTurn (const std::vector<Bytes>& frames)
{
    return askInTurn (frames, nullptr);
}

std::vector<std::optional<ParamMessage>> DeviceSession::askInTurn (const std::vector<Bytes>& frames,
                                                                   const FollowUp& thenAsk)
{
    std::vector<std::optional<ParamMessage>> answered;

    // After a silence, the late answer must pass before anything is asked again: one at a time, as after any other.
    if (frames.empty() || shouldStop() || ! lastRequestHeard)
        return answered;

    std::vector<SysExTransaction::Ptr> transactions;

    const auto queueAll = [&] (const std::vector<Bytes>& toAsk)
    {
        for (const auto& frame : toAsk)
        {
            auto& transaction = transactions.emplace_back (SysExTransaction::create (frame));
            transaction->rank = rank;
            hub.queueTransaction (transaction);
        }
    };

    queueAll (frames);

    // The size is read afresh on each pass, since the follow-up frames join the list while the
    // loop runs. With three frames and two follow-ups, it goes on to index 4.
    for (size_t index = 0; index < transactions.size(); ++index)
    {
        // A copy of the pointer, not a reference: queueAll() below may make the vector reallocate.
        const auto transaction = transactions[index];

        while (transaction->waitUntilFinished (exitCheckIntervalMs) == SysExTransaction::Status::pending)
        {
            if (shouldStop())
            {
                // Takes back the whole batch, and the answers that have already come are given up
                // with it.
                hub.dropTransactions (transactions);
                return {};
            }

            if (withdrawal != nullptr && withdrawal())
                hub.dropTransactions (transactions);

            if (whileWaiting != nullptr)
                whileWaiting();
        }

        // Only the first frame's answer can lead to more, and a refusal reaches thenAsk as
        // nothing. After a silence or a damaged answer it is not called, as there is no answer to
        // go by.
        if (index == 0 && thenAsk != nullptr && transaction->isComplete() && ! cameDamaged (*transaction))
            queueAll (thenAsk (parseAcceptedReply (transaction->getReply (0))));
    }

    for (const auto& transaction : transactions)
    {
        // If the third of five came damaged, the caller gets two entries, even when the fourth and
        // fifth look whole. A refusal keeps its place as an empty entry, so each position still
        // matches its frame.
        if (! transaction->isComplete() || cameDamaged (*transaction))
            break;

        answered.push_back (parseAcceptedReply (transaction->getReply (0)));
    }

    // Those after the first that failed are asked again, and say for themselves whether the unit answered; but a late
    // answer to the last one sent must pass before the next asking, as after any request. Those taken back unsent
    // leave none.
    const auto isSent = [] (const SysExTransaction::Ptr& transaction)
    { return transaction->getStatus() != SysExTransaction::Status::dropped; };

    // There is always a last one, as an empty list of frames returned at the top.
    const auto& last = *transactions.back();
    lastRequestAnswered = last.isComplete();

    // Searched from the back for the last one that really went out. If none did, lastRequestHeard
    // stays true, as it was on entry.
    if (const auto lastSent = std::ranges::find_if (transactions.rbegin(), transactions.rend(), isSent);
        lastSent != transactions.rend())
        lastRequestHeard = (*lastSent)->isComplete() || cameDamaged (**lastSent);
    lastAnswerDamaged = lastAnswerRefused = false;
    return answered;
}

std::optional<Bytes> DeviceSession::askUntilAnswered (const Bytes& frame)
{
    if (const auto transaction = exchangeTrying ({ frame }, maxAttempts))
        return transaction->getReply (0);

    return std::nullopt;
}

void DeviceSession::sendWithoutWaiting (Bytes frame) { hub.send (std::move (frame)); }

bool DeviceSession::upload (Bytes frames)
{
    using State = SysExMultiMsgTimer::State;

    auto& uploader = hub.getUploader();
    const UploadPlan plan { .messages = std::move (frames), .model = codec.model };

    // The uploader is shared through the hub and may be busy with another series, so the start is
    // tried again after each short wait until it is accepted or the thread must exit.
    for (;; uploader.waitUntilFinished (exitCheckIntervalMs))
    {
        if (shouldStop())
            return false;

        if (uploader.start (plan))
            break;
    }

    while (! shouldStop())
    {
        if (const auto state = uploader.waitUntilFinished (exitCheckIntervalMs); state != State::running)
        {
            lastAnswerDamaged = uploader.endedOnDamagedAnswer();
            // An error code from the device counts as a refusal, and so as an answer, though the
            // upload itself has failed.
            lastAnswerRefused = uploader.getDeviceErrorCode() != 0;
            lastRequestAnswered = state == State::done || lastAnswerRefused;
            return state == State::done;
        }
    }

    // Reached only when the thread must exit during the upload; without this the shared uploader
    // would go on sending for a worker that has left.
    uploader.stop();
    return false;
}

//==============================================================================
std::optional<PresetStatusBlock> DeviceSession::readPresetStatus()
{
    const auto reply = ask (codec.buildPresetRequest (PresetParam::status, ParamAction::queryPresetStatus));
    return reply ? parsePresetStatus (reply->data) : std::nullopt;
}

std::optional<BlockStateRecord> DeviceSession::readBlockRecord (uint16_t effectId)
{
    const auto request = codec.buildBlockRequest (effectId, ParamId::blockState, ParamAction::query);

    // exchangeTrying() ends at a refusal, so the second try is made out here and covers refusals
    // as well as silences. Nothing means that both tries failed, while a reply that cannot be
    // parsed still gives an empty record.
    for (int attempt = 0; attempt < 2; ++attempt)
        if (const auto transaction = exchangeTrying ({ request }, 1))
            if (const auto reply = parseAcceptedReply (transaction->getReply (0)))
                return parseBlockState (reply->data).value_or (BlockStateRecord());

    return std::nullopt;
}

std::optional<DeviceSession::BlockDump> DeviceSession::readBlockDump (uint16_t effectId)
{
    // Only the exchange is repeated. A reply that arrives but does not collect into a dump gives
    // nothing without another request.
    if (const auto transaction = exchangeTrying (buildBlockDumpRequest (effectId, codec.model), maxAttempts))
        if (auto record = collectBlockDump (*transaction))
            return BlockDump { std::move (record->words), transaction->getAllReplyData() };

    return std::nullopt;
}

bool DeviceSession::writeBlockDump (uint16_t effectId, std::span<const uint16_t> words)
{
    const auto chunkSize = getBlockChunkWords (codec.model);
    // The header states the word count in 16 bits, so a block may hold at most 65535 words.
    auto frames = buildBlockDumpHeader ({ effectId, uint16_t (words.size()) }, codec.model);

    // The last chunk takes what remains: 150 words in chunks of 64 would go as 64, 64 and 22.
    // Without words, the header is followed directly by the footer.
    for (size_t start = 0; start < words.size(); start += chunkSize)
        append (frames,
                buildBlockDumpChunks (words.subspan (start, std::min (chunkSize, words.size() - start)), codec.model));

    append (frames, buildBlockDumpFooter (codec.model));
    return upload (std::move (frames));
}

std::optional<float> DeviceSession::queryValue (uint16_t effectId, uint16_t paramId)
{
    const auto reply = ask (codec.buildRequest (effectId, paramId, ParamAction::query));

    // A reply of another size holds no single value, and reading one from it would give a
    // meaningless number.
    if (! reply || reply->data.size() != ParamMessage::valueReplySize)
        return std::nullopt;

    return reply->getValueAsFloat();
}

std::optional<uint32_t> DeviceSession::queryInteger (uint16_t effectId, uint16_t paramId)
{
    const auto reply = ask (codec.buildRequest (effectId, paramId, ParamAction::queryInteger));
    return reply ? std::optional (reply->u32At (0)) : std::nullopt;
}

std::optional<uint32_t> DeviceSession::queryPresetValue (int paramId)
{
    return queryInteger (EffectId::patchControl, uint16_t (paramId));
}

std::optional<int> DeviceSession::queryBlockChannel (uint16_t effectId)
{
    const auto reply = ask (codec.buildBlockRequest (effectId, ParamId::channel, ParamAction::query));
    return reply ? std::optional (int (reply->getValueAsNumber())) : std::nullopt;
}

std::optional<uint16_t> DeviceSession::queryModifier (uint16_t effectId, uint16_t paramId)
{
    return getModifierId (ask (codec.buildRequest (effectId, paramId, ParamAction::queryModifier)));
}

std::optional<uint16_t> DeviceSession::attachModifier (uint16_t effectId, uint16_t paramId)
{
    // Read like the answer to queryModifier(), so an id of 0 is passed on and has to be checked by
    // the caller.
    return getModifierId (ask (codec.buildRequest (effectId, paramId, ParamAction::attachModifier)));
}

bool DeviceSession::selectBlockChannel (uint16_t effectId, int channel)
{
    return ask (codec.buildSetParam2002 (effectId, channel)).has_value();
}

bool DeviceSession::resetBlockChannel (uint16_t effectId)
{
    // The request carries the block's id and no channel, so the caller cannot choose here which
    // one is reset.
    return ask (codec.buildRequest (effectId, 0, ParamAction::resetChannel)).has_value();
}

bool DeviceSession::setBypass (uint16_t effectId, bool bypassed)
{
    return ask (codec.buildSetParam3 (effectId, bypassed ? 1 : 0)).has_value();
}

bool DeviceSession::selectScene (int scene) { return ask (codec.buildSetPresetValue13 (uint32_t (scene))).has_value(); }
bool DeviceSession::loadPreset (int presetNumber)
{
    return ask (codec.buildSetPresetValue10 (presetNumber)).has_value();
}

bool DeviceSession::storePreset (int presetNumber)
{
    // With a shorter timeout, a slow store could pass for a silence, and its late answer might be
    // taken for the reply to the next request.
    return ask (codec.buildAction27 (uint32_t (presetNumber)), storeTimeoutMs).has_value();
}

bool DeviceSession::sendParamAndWait (const ParameterChange& change)
{
    return tell (codec.buildParameterChange (change));
}

bool DeviceSession::setPresetValue (int paramId, float value)
{
    // Preset values are written as floats through the preset's own block, whereas
    // queryPresetValue() reads them as integers.
    return sendParamAndWait ({ EffectId::patchControl, uint16_t (paramId), ParamAction::setValue, value });
}

bool DeviceSession::sendSceneName (int scene, const juce::String& name)
{
    return tell (codec.buildSetSceneName (scene, name));
}

} // namespace qb7
