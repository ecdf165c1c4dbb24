#include "model/ObjectSetCnt.h"

#include "model/KVSEffectParam.h"

namespace qb7
{

void ObjectSetCnt::addObject (uint16_t id)
{
    if (find (id) == nullptr)
        records.push_back ({ id });
}

ObjectSetCnt::Record* ObjectSetCnt::find (uint16_t id)
{
    const auto found = std::ranges::find (records, id, &Record::id);
    return found != records.end() ? &*found : nullptr;
}

void ObjectSetCnt::setReportedCount (uint16_t id, uint32_t count, uint64_t answerOrder)
{
    if (auto* record = find (id))
    {
        // The unit takes its requests in the order that they are sent, so a move since the count heard before can
        // only be an edit of the component's own if one was sent after that count was asked. A move that came with
        // none, on top of the component's own or not, is a change of the unit's until the block is seen again.
        if (count != record->reportedCount)
        {
            const auto editedSince =
                record->lastEditSentMs
                && (! record->lastCountAskedMs || *record->lastEditSentMs >= *record->lastCountAskedMs);
            record->movedByOwnEdits = editedSince && (record->movedByOwnEdits || ! record->hasChanged());
        }

        record->lastCountAskedMs = record->poll.sentAtMs;
        record->reportedCount = count;
        record->poll.busy = false;

        if (std::exchange (record->countAhead, false) && count != 0)
        {
            record->seenCount = count;
            record->countTakenAs = answerOrder;
        }

        if (count == 0)
            record->seenCount = Record::neverSeen;
    }
}

void ObjectSetCnt::noteEditSent (uint16_t id, int64_t nowMs)
{
    if (auto* record = find (id))
        record->lastEditSentMs = nowMs;
}

void ObjectSetCnt::markAllSeen()
{
    for (auto& record : records)
    {
        record.seenCount = record.reportedCount;
        record.movedByOwnEdits = false;
    }
}

void ObjectSetCnt::resetAll()
{
    for (auto& record : records)
        record.reset();
}

bool ObjectSetCnt::isRefreshDue (KVSEffectParam* binding)
{
    return binding != nullptr
           && (binding->modifierEnabled || isRefreshDueForId (binding->effectId, binding->valuePoll));
}

bool ObjectSetCnt::isRefreshDueForId (uint16_t id, PollState& poll)
{
    const auto* record = find (id);

    if (record == nullptr || ! record->hasChanged())
        return false;

    poll.busy = false;
    return true;
}

} // namespace qb7
