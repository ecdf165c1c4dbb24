#pragma once

#include "widgets/buttons/RectTextButton.h"

namespace qb7
{

/** Makes the buttons A to D from one Widget element: A at the element's bounds, the others side by side to its right.

    They have no parent yet, and never toggle by themselves. None without a skin or an element.
*/
std::vector<std::unique_ptr<RectTextButton>> buildChannelButtons (const SkinManager*, const juce::XmlElement*,
                                                                  std::function<void (int channel)> onClick);

/** "A" for channel 0. */
juce::String getChannelLetter (int channel);

} // namespace qb7
