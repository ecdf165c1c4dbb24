/*
 * Edits sent between the outermost begin() and end() are gathered into one batch, which is then
 * watched until all its records have finished. takeUnfinished() hands over each finished batch
 * once, and only if some edit in it missed.
 */
#include "device/link/EditBatches.h"

#include "device/protocol/SysExCodec.h"

namespace qb7
{
namespace
{
/** Answered, and not refused. */
bool landed (const SysExTransaction& record)
{
    if (! record.isComplete())
        return false;

    const auto reply = SysExCodec::parseParamMessage (record.getReply (0));
    // An answer that does not parse as a parameter message counts as landed; only a parsed error
    // counts as refused.
    return ! reply || reply->isOk();
}
} // namespace

void EditBatches::begin (const juce::String& actionName)
{
    if (depth++ == 0)
        open = Batch { actionName, {} };
}

void EditBatches::end()
{
    jassert (depth > 0);

    // For begin, begin, end, end the depth runs 1, 2, 1, 0, so only the last end() closes the
    // batch, under the first name.
    if (depth == 0 || --depth > 0)
        return;

    if (open->edits.size() > 1)
        watched.push_back (std::move (*open));

    open.reset();
}

void EditBatches::noteSent (const juce::String& what, SysExTransaction::Ptr record)
{
    if (open)
        open->edits.emplace_back (what, std::move (record));
}

std::vector<EditBatches::Unfinished> EditBatches::takeUnfinished()
{
    std::vector<Unfinished> unfinished;

    // The predicate also collects the results; a batch with one edit still pending stays for a
    // later call.
    std::erase_if (watched,
                   [&] (const Batch& batch)
                   {
                       const auto isFinished = [] (const auto& edit) { return edit.second->isFinished(); };

                       if (! std::ranges::all_of (batch.edits, isFinished))
                           return false;

                       Unfinished result { batch.actionName, {}, 0, batch.edits.size() };

                       for (const auto& [what, record] : batch.edits)
                       {
                           if (! landed (*record))
                           {
                               // Names are kept once but misses are all counted: two missed edits
                               // called "Level" give one name and numMissed 2.
                               result.missed.addIfNotAlreadyThere (what);
                               ++result.numMissed;
                           }
                       }

                       if (result.numMissed > 0)
                           unfinished.push_back (std::move (result));

                       return true;
                   });

    return unfinished;
}

} // namespace qb7
