#include "device/link/ParameterAction.h"

#include <algorithm>

namespace qb7
{
namespace
{

/** How the actions take a step of the history: for real, or only to find out whether they could (and then back). The
    framework's manager gives no other way to reach the actions of a step that is not the one being recorded.
*/
enum class Pass
{
    send,
    probe,
    replay
};

Pass pass = Pass::send;
bool anyRefused = false;

struct ScopedPass
{
    explicit ScopedPass (Pass p) : previous (std::exchange (pass, p)) {}
    ~ScopedPass() { pass = previous; }

    const Pass previous;
};

/** Takes the step forth and back again, sending nothing. */
bool wouldApply (juce::UndoManager& history, bool (juce::UndoManager::*there)(), bool (juce::UndoManager::*back)())
{
    anyRefused = false;

    {
        const ScopedPass probe (Pass::probe);

        if (! (history.*there)())
            return false;
    }

    const ScopedPass replay (Pass::replay);
    (history.*back)();
    return ! anyRefused;
}

} // namespace

ParameterAction::ParameterAction (QB7ComponentComm& sender, const BlockChannelSource& channelSource,
                                  const ParameterChange& newChange, bool shouldMerge, const ParameterChange& oldChange)
    : target (&sender), change (newChange), restoringChange (oldChange), merge (shouldMerge),
      channels (channelSource), channel (channels.getCurrentChannel (change.effectId))
{
}

bool ParameterAction::perform() { return send (change, merge); }
bool ParameterAction::undo() { return send (restoringChange, false); }

bool ParameterAction::canApply() const
{
    return target != nullptr
           && (change.paramId == ParamId::channel || channels.getCurrentChannel (change.effectId) == channel);
}

bool ParameterAction::send (const ParameterChange& toSend, bool shouldMerge)
{
    const auto applies = canApply();

    if (pass == Pass::probe)
        anyRefused = anyRefused || ! applies;

    if (pass != Pass::send)
        return true;

    if (! applies)
        return false;

    target->setParameter (toSend, shouldMerge, nullptr);
    return true;
}

//==============================================================================
bool EditHistory::canUndo (juce::UndoManager& history)
{
    if (! history.canUndo())
        return false;

    // A step that is still being recorded, such as a slow drag, is read as it stands: taking it back and forth would
    // close it, and the rest of the gesture would become a step of its own.
    juce::Array<const juce::UndoableAction*> open;
    history.getActionsInCurrentTransaction (open);

    if (! open.isEmpty())
        return std::ranges::all_of (open,
                                    [] (const juce::UndoableAction* action)
                                    {
                                        const auto* edit = dynamic_cast<const ParameterAction*> (action);
                                        return edit != nullptr && edit->canApply();
                                    });

    return wouldApply (history, &juce::UndoManager::undo, &juce::UndoManager::redo);
}

bool EditHistory::canRedo (juce::UndoManager& history)
{
    return history.canRedo() && wouldApply (history, &juce::UndoManager::redo, &juce::UndoManager::undo);
}

bool EditHistory::undo (juce::UndoManager& history) { return canUndo (history) && history.undo(); }
bool EditHistory::redo (juce::UndoManager& history) { return canRedo (history) && history.redo(); }

} // namespace qb7
