#pragma once

#include "base/Juce.h"

/** Where the keyboard focus is, and taking it where it was meant to go. Message thread only. */
namespace qb7::KeyboardFocus
{

/** True while the focus is in a list or a text field: the keys that it passes on were typed at it, not at another
    panel, so they must not destroy anything elsewhere.
*/
bool isInListOrField();

} // namespace qb7::KeyboardFocus
