#pragma once

#include "device/link/QB7ComponentComm.h"

namespace qb7
{

/** One edit in the undo history. It can no longer be undone or redone once the component that made it has gone. */
class ParameterAction : public juce::UndoableAction
{
public:
    ParameterAction (QB7ComponentComm& target, const ParameterChange& change, bool merge,
                     const ParameterChange& restoringChange);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return 10; }

private:
    bool send (const ParameterChange&, bool shouldMerge);

    juce::WeakReference<QB7ComponentComm> target;
    const ParameterChange change, restoringChange;
    const bool merge;
};

} // namespace qb7
