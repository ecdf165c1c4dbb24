#pragma once

#include "device/link/SysExTransaction.h"

namespace qb7
{

/** The edits of actions that set several parameters at once, such as all steps of the sequencer or all bands of an
    equaliser, each action watched as one.

    A lone edit that fails is not told: the polls soon show the value that the device kept. An action of several that
    partly failed, though, leaves the sound half changed without a sign, so once all its edits have finished, those
    that did not land are handed back together. Owned by a component's device link; message thread only.
*/
class EditBatches
{
public:
    struct Unfinished
    {
        juce::String actionName;
        juce::StringArray missed; ///< what the edits that did not land were, in the order they were sent
        size_t numMissed = 0, numEdits = 0;
    };

    /** Edits sent from here to end() belong to the action. A batch begun inside another one is part of it. */
    void begin (const juce::String& actionName);
    void end();

    bool isOpen() const noexcept { return open.has_value(); }

    /** An edit of the open action, if there is one, with what it sets in the user's words. */
    void noteSent (const juce::String& what, SysExTransaction::Ptr);

    /** The actions of several edits that have finished since the last call with some of them not answered, timed out
        or dropped. Those that landed whole are forgotten.
    */
    std::vector<Unfinished> takeUnfinished();

private:
    struct Batch
    {
        juce::String actionName;
        std::vector<std::pair<juce::String, SysExTransaction::Ptr>> edits;
    };

    std::optional<Batch> open;
    int depth = 0;
    std::vector<Batch> watched;
};

} // namespace qb7
