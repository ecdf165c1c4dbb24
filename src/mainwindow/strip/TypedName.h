#pragma once

#include <juce_core/juce_core.h>

namespace qb7
{

/** A preset or scene name that the user typed and that the unit has not yet shown as its own.

    The strip redraws the unit's names at every tick, which would put the old name back over the typed one at once.
    Until the unit's own name moves away from the one it held when the name was typed, the typed name is shown in
    its place; while the unit has not answered it is shown as waiting.
*/
struct TypedName
{
    enum class State
    {
        none,
        waiting, ///< Sent, with no answer yet.
        taken    ///< The unit said it took it, but its status may not show it yet.
    };

    void begin (int presetNumber, const juce::String& typedName, const juce::String& heldName)
    {
        preset = presetNumber;
        typed = typedName;
        held = heldName.trim();
        state = State::waiting;
    }

    /** Follows the unit's status: once it is on another preset or holds another name, its own name is shown. */
    void follow (int presetNumber, const juce::String& unitName)
    {
        if (state != State::none && (presetNumber != preset || unitName.trim() != held))
            state = State::none;
    }

    /** What to show in place of the unit's name. */
    const juce::String& shown (const juce::String& unitName) const { return state == State::none ? unitName : typed; }

    bool isWaiting() const noexcept { return state == State::waiting; }

    State state = State::none;
    int preset = -1;
    juce::String typed, held;
};

} // namespace qb7
