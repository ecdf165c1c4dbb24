#include "device/link/ParameterAction.h"

namespace qb7
{

ParameterAction::ParameterAction (QB7ComponentComm& sender, const BlockChannelSource& channelSource,
                                  const ParameterChange& newChange, bool shouldMerge, const ParameterChange& oldChange)
    : target (&sender), change (newChange), restoringChange (oldChange), merge (shouldMerge),
      channels (channelSource), channel (channels.getCurrentChannel (change.effectId))
{
}

bool ParameterAction::perform() { return send (change, merge); }
bool ParameterAction::undo() { return send (restoringChange, false); }

bool ParameterAction::send (const ParameterChange& toSend, bool shouldMerge)
{
    if (target == nullptr)
        return false;

    if (change.paramId != ParamId::channel && channels.getCurrentChannel (change.effectId) != channel)
        return false;

    target->setParameter (toSend, shouldMerge, nullptr);
    return true;
}

} // namespace qb7
