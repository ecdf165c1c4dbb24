#pragma once

#include "manager/ManageSession.h"
#include "manager/ManageWidgets.h"

namespace qb7
{

/** Shows a session's slots, one cell each: staged ones in red with a dot, written ones in green. */
class DeviceMemoryList : public KvsScrollableListCtrl
{
public:
    DeviceMemoryList (const ManageSession&, const SkinSection& listWidget, Prompts&);

    /** Makes new cells, with nothing selected. */
    void fill();

    /** Brings the cells up to date, keeping the selection and the view. */
    void showSlots();

    SlotIndexes getSelectedSlots() const;
    void selectSlots (const SlotIndexes&);

    /** Highlights the slots whose name, or number if that is wanted, contains the text, and scrolls to the first. */
    void applySearch (const juce::String& text, bool includeNumbers);
    int getNumMatches() const { return (int) searchMatches.size(); }

    /** Selects the nearest match after or before the selection, without wrapping. */
    void findNextMatch (bool forward);

    /** Closes a rename box without taking what was typed: an operation on the slots has come first. */
    void cancelRenaming();

private:
    void showSlot (ScrollableListCell&, const ManageSlot&);

    const ManageSession& session;
    Prompts& promptsForNames;
    const juce::Colour numbersColour, stagedColour, writtenColour, namesColour, selectedNameColour, emptyNameColour,
        matchColour, stripeColour;

    juce::String searchText;
    bool searchNumbers = false;
    SlotIndexes searchMatches;
};

} // namespace qb7
