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

    /** Whether it could be sent now, where the user is. */
    bool canApply() const;

private:
    bool send (const ParameterChange&, bool shouldMerge);

    juce::WeakReference<QB7ComponentComm> target;
    const ParameterChange change, restoringChange;
    const bool merge;
    const BlockChannelSource& channels;
    const int channel;
};

/** Undo and Redo of a history of ParameterActions, for the commands.

    The framework's manager forgets every step when one of them can't be applied, as an edit made on one channel of a
    block can't while the block is on another. These tell beforehand whether the next step can be applied where the
    user is, and leave the history as it was when it can't. Message thread only.
*/
namespace EditHistory
{
bool canUndo (juce::UndoManager&);
bool canRedo (juce::UndoManager&);

/** False, with nothing sent and the history as it was, when the step can't be applied now. */
bool undo (juce::UndoManager&);
bool redo (juce::UndoManager&);
} // namespace EditHistory

} // namespace qb7
