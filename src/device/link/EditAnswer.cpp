/*
 * A finished edit is sorted by its status first, then by doubt about whose answer came, and only
 * then by what the reply says.
 */
#include "device/link/EditAnswer.h"

#include "device/protocol/SysExCodec.h"

namespace qb7
{

EditAnswer getEditAnswer (const SysExTransaction& record) { return getEditAnswer (record, record.getStatus()); }

EditAnswer getEditAnswer (const SysExTransaction& record, SysExTransaction::Status status)
{
    using Status = SysExTransaction::Status;

    switch (status)
    {
        case Status::dropped: return EditAnswer::notTaken;
        case Status::complete: break;
        case Status::pending:
        case Status::timedOut: return EditAnswer::unknown;
    }

    // Must come before the refusal check: a refusal that may belong to another request tells
    // nothing of this edit.
    if (record.answerInDoubt)
        return EditAnswer::unknown;

    if (cameRefused (record))
        return EditAnswer::notTaken;

    const auto reply = SysExCodec::parseParamMessage (record.getReply (0));
    return reply && reply->isOk() ? EditAnswer::taken : EditAnswer::unknown;
}

} // namespace qb7
