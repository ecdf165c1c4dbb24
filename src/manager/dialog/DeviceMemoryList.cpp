/*
 * Shows the slots of a session as a grid of cells and keeps texts, colours and search marks in
 * step with them. fill() builds the cells and showSlots() refreshes the ones there are; the two
 * call each other, so either can be called first. The session is read, not changed, and the
 * current search is repeated at each refresh.
 */
#include "manager/dialog/DeviceMemoryList.h"

namespace qb7
{

namespace
{
// A bank is four slots, and in the presets tab banks alternate: slots 0 to 3 have the stripe, 4 to
// 7 do not. As a column of 24 holds six banks, the pattern starts afresh at the top of the next.
constexpr int rowsInColumn = 24, presetsPerBank = 4, maxNameLength = 31;
}

DeviceMemoryList::DeviceMemoryList (const ManageSession& sessionToShow, const SkinSection& keys, Prompts& promptsToUse)
    : KvsScrollableListCtrl (0, 0, 0, 0), session (sessionToShow), promptsForNames (promptsToUse),
      numbersColour (keys.getColour ("numbersColor")), stagedColour (keys.getColour ("numbersColorStaged")),
      writtenColour (keys.getColour ("numbersColorWritten")), namesColour (keys.getColour ("namesColor")),
      selectedNameColour (keys.getColour ("namesColorSelected")), emptyNameColour (keys.getColour ("namesColorEmpty")),
      matchColour (keys.getColour ("nameSearchMatchColor")), stripeColour (keys.getColour ("stripeColor"))
{
    setName ("DeviceMemoryListCtrl");
    setUpManageList (*this, keys);
    gridMode = ListGridMode::fixedRows;
    gridFixedCount = rowsInColumn;
    refitOnOverflow = true;
    spaceKeyEnabled = false;
    editorMaxLength = maxNameLength;
    editorAllowedCharacters = ReadoutSkin::printableAscii();
    dragDescription = memoryDragDescription;
    acceptedDragDescriptions.add (browserDragDescription);
}

void DeviceMemoryList::fill()
{
    const bool showsPresets = session.getTab() == ManageTab::presets;
    std::vector<ScrollableListItem> items;

    for (int index = 0; index < session.getSlots().size(); ++index)
        items.push_back ({ .id = index,
                           .mainText = " " + session.getSlotNumberText (index) + "  ",
                           .secondText = session.getSlots()[index].name,
                           .fillBackground = showsPresets && (index / presetsPerBank) % 2 == 0,
                           .backgroundColour = stripeColour,
                           .renamable = true });

    setTitle (session.getTitle());
    setReservedNames (showsPresets ? juce::StringArray() : juce::StringArray (ManageSlot::emptyName), promptsForNames);
    setItems (std::move (items));
    // Adds the colours and marks that the new items do not carry yet. The counts now agree, so
    // this does not lead back into fill().
    showSlots();
}

void DeviceMemoryList::showSlots()
{
    if (getNumItems() != session.getSlots().size())
        return fill();

    searchMatches.clear();

    // Going up by index leaves searchMatches sorted, as the binary searches in findNextMatch()
    // require.
    for (int index = 0; index < getNumItems(); ++index)
        showSlot (*cells[index], session.getSlots()[index]);

    repaint();
}

void DeviceMemoryList::showSlot (ScrollableListCell& cell, const ManageSlot& slot)
{
    auto& item = cell.item;
    const bool matches = searchText.isNotEmpty()
                         && (slot.name.containsIgnoreCase (searchText)
                             || (searchNumbers && item.mainText.containsIgnoreCase (searchText)));
    if (matches)
        searchMatches.push_back (cell.getIndex());

    // A box left open over a slot that something else has changed would go on showing what it held.
    if (item.secondText != slot.name)
    {
        cell.cancelRenaming();
        cell.setTexts (item.mainText, slot.name);
    }

    item.showImage = slot.isStaged();
    item.secondFontAlternate = slot.isLumiris;
    item.secondFontEmphasis = matches;

    // Staged outranks written, so a slot that was written and then staged again shows as staged.
    cell.mainTextColour = cell.mainTextSelectedColour = slot.isStaged() ? stagedColour
                                                        : slot.written  ? writtenColour
                                                                        : numbersColour;
    cell.secondTextColour = matches ? matchColour : slot.name == ManageSlot::emptyName ? emptyNameColour : namesColour;
    cell.secondTextSelectedColour = matches ? matchColour : selectedNameColour;
}

void DeviceMemoryList::cancelRenaming()
{
    for (int index = 0; index < getNumItems(); ++index)
        cells[index]->cancelRenaming();
}

SlotIndexes DeviceMemoryList::getSelectedSlots() const
{
    SlotIndexes selected;

    for (const auto* cell : getSelectedCells())
        selected.push_back (cell->getIndex());

    return selected;
}

void DeviceMemoryList::selectSlots (const SlotIndexes& wanted)
{
    // The old selection goes first, so an empty list of slots just clears it, without scrolling.
    setItemSelected (allItems, false, false, false);

    for (const auto index : wanted)
        setItemSelected (index, true, false, false);

    if (const auto* first = getFirstSelectedCell())
        scrollIntoView (*first);
}

void DeviceMemoryList::applySearch (const juce::String& text, bool includeNumbers)
{
    searchText = text;
    searchNumbers = includeNumbers;
    // Refreshing collects the matches anew; an empty text matches nothing. The view then moves to
    // the first match, but the selection stays.
    showSlots();

    if (! searchMatches.empty())
        scrollIntoView (*cells[searchMatches.front()]);
}

void DeviceMemoryList::findNextMatch (bool forward)
{
    // With matches 3, 8 and 20 and slot 8 selected, forward finds 20 and backward 3. With nothing
    // selected the start lies outside the range, at -1 or the number of items, so the first or
    // last match is taken. When no match is left in the wanted direction, the selection stays as
    // it is.
    const auto* selected = getFirstSelectedCell();
    const auto from = selected != nullptr ? selected->getIndex() : forward ? -1 : getNumItems();

    if (const auto next = std::ranges::upper_bound (searchMatches, from); forward && next != searchMatches.end())
        selectSlots ({ *next });
    else if (const auto here = std::ranges::lower_bound (searchMatches, from);
             ! forward && here != searchMatches.begin())
        selectSlots ({ *std::prev (here) });
}

} // namespace qb7
