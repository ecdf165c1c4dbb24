#pragma once

#include "base/Juce.h"

namespace qb7
{

/** The key press with Alt added if it is held but went unreported.

    Under X11 an Alt key that goes down after Shift is called Meta, which JUCE ignores, so Ctrl+Shift+Alt+S would
    arrive as Ctrl+Shift+S. Call this while the key press is being handled.
*/
juce::KeyPress withHeldAlt (const juce::KeyPress&);

} // namespace qb7
