#pragma once

#include "device/link/QB7ComponentComm.h"

namespace qb7
{

/** One edit in the undo history. It can no longer be undone or redone once the component that made it has gone, nor
    while its block is on another channel, whose value it would overwrite.
*/
class ParameterAction : public juce::UndoableAction
{
public:
    ParameterAction (QB7ComponentComm& target, const BlockChannelSource&, const ParameterChange& change, bool merge,
                     const ParameterChange& restoringChange);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return 10; }

private:
    bool send (const ParameterChange&, bool shouldMerge);

    juce::WeakReference<QB7ComponentComm> target;
    const ParameterChange change, restoringChange;
    const bool merge;
    const BlockChannelSource& channels;
    const int channel;
};

} // namespace qb7
