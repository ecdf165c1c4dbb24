#include "device/link/ParameterAction.h"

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

bool ParameterAction::send (const ParameterChange& toSend, bool shouldMerge)
{
    const auto canApply =
        target != nullptr
        && (change.paramId == ParamId::channel || channels.getCurrentChannel (change.effectId) == channel);

    if (pass == Pass::probe)
        anyRefused = anyRefused || ! canApply;

    if (pass != Pass::send)
        return true;

    if (! canApply)
        return false;

    target->setParameter (toSend, shouldMerge, nullptr);
    return true;
}

//==============================================================================
bool EditHistory::canUndo (juce::UndoManager& history)
{
    return history.canUndo() && wouldApply (history, &juce::UndoManager::undo, &juce::UndoManager::redo);
}

bool EditHistory::canRedo (juce::UndoManager& history)
{
    return history.canRedo() && wouldApply (history, &juce::UndoManager::redo, &juce::UndoManager::undo);
}

bool EditHistory::undo (juce::UndoManager& history) { return canUndo (history) && history.undo(); }
bool EditHistory::redo (juce::UndoManager& history) { return canRedo (history) && history.redo(); }

} // namespace qb7
