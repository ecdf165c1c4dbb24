#pragma once

#include "controls/picker/PickerRequest.h"

namespace qb7
{

/** Which of the picker's items are listed, and in what order. */
struct PickerFilter
{
    static constexpr int allBanks = 0xffff;

    std::vector<ScrollableListItem> apply (const std::vector<ScrollableListItem>&,
                                           const std::vector<PickerBank>&) const;

    int bank = allBanks;
    juce::String text;          ///< Found in the name, in any letter case.
    bool searchNumbers = false; ///< Or in the number.
    juce::Colour colour;        ///< 0 lists every colour.
    bool sorted = false;        ///< By name, with empty slots last.
};

/** The index of the bank that holds the item with this id; 0 when none does. */
int findPickerBank (const std::vector<ScrollableListItem>&, const std::vector<PickerBank>&, int itemId);

/** Shows a colour that the user has assigned as a box behind the item's number. 0 takes it away. */
void setAssignedColour (ScrollableListItem&, juce::Colour);

} // namespace qb7
