#pragma once

#include "base/Juce.h"

namespace qb7::test
{

/** False where the window system can't be asked how it stacks windows. */
bool canSeeWindowStacking();

/** Whether the window system shows the one window above the other, frames and all. */
bool isStackedAbove (const juce::Component& window, const juce::Component& other);

/** Whether the window system shows the window, whatever JUCE thinks of it. */
bool isMappedOnScreen (const juce::Component& window);

} // namespace qb7::test
