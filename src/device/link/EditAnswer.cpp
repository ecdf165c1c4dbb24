#include "device/link/EditAnswer.h"

#include "device/protocol/SysExCodec.h"

namespace qb7
{

EditAnswer getEditAnswer (const SysExTransaction& record)
{
    using Status = SysExTransaction::Status;

    switch (record.getStatus())
    {
        case Status::dropped: return EditAnswer::notTaken;
        case Status::complete: break;
        case Status::pending:
        case Status::timedOut: return EditAnswer::unknown;
    }

    if (record.answerInDoubt)
        return EditAnswer::unknown;

    if (cameRefused (record))
        return EditAnswer::notTaken;

    const auto reply = SysExCodec::parseParamMessage (record.getReply (0));
    return reply && reply->isOk() ? EditAnswer::taken : EditAnswer::unknown;
}

} // namespace qb7
