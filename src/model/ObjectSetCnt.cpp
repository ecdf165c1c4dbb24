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

void ObjectSetCnt::markAllSeen()
{
    for (auto& record : records)
        record.seenCount = record.reportedCount;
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
