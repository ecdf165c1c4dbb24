/*
 * Turns presses, releases and keys into a selection and tells the owner about it. The selected
 * state lives in the cells; the list adds the anchor of a Shift range and a flag that links each
 * press to its release. A press selects at once where it can, and the release does what would have
 * spoilt a drag, such as narrowing a multiple selection. Arrow keys go through row and column
 * arithmetic on the cell index, which counts down each column in turn.
 */
#include "widgets/lists/KvsScrollableListCtrl.h"

// Selecting with the mouse and the keys.

namespace qb7
{

void KvsScrollableListCtrl::setItemSelected (int position, bool selected, bool exclusive, bool notify)
{
    // Both cases write to every cell, so `allItems` with `selected` false clears the selection
    // even without `exclusive`. In the other branch a position out of range yields a null cell and
    // changes nothing, though `notify` still sends its code.
    if (position == allItems || exclusive)
    {
        for (auto* cell : cells)
            cell->setSelected (selected && (position == allItems || position == cell->getIndex()));
    }
    else if (auto* cell = cells[position])
    {
        cell->setSelected (selected);
    }

    if (notify)
        sendChangeCode (ListChange::selectionChanged);
}

void KvsScrollableListCtrl::selectAll() { setItemSelected (allItems, true, false, true); }

void KvsScrollableListCtrl::selectItemById (int id)
{
    // The id is kept even if no cell has it now, because selectStartingCell() looks it up again
    // when the arrows need a place to begin.
    currentItemId = id;
    const auto* chosen = findCellById (id);

    for (auto* cell : cells)
    {
        cell->setCurrent (cell == chosen);
        cell->setSelected (cell == chosen);
    }

    if (chosen != nullptr)
    {
        // A later Shift click extends from here.
        anchorIndex = chosen->getIndex();
        scrollIntoView (*chosen);
    }
}

int KvsScrollableListCtrl::getNumSelected() const
{
    return (int) std::ranges::count_if (cells, &ScrollableListCell::isSelected);
}

ScrollableListCell* KvsScrollableListCtrl::getFirstSelectedCell() const
{
    const auto found = std::ranges::find_if (cells, &ScrollableListCell::isSelected);
    return found != cells.end() ? *found : nullptr;
}

std::vector<ScrollableListCell*> KvsScrollableListCtrl::getSelectedCells() const
{
    std::vector<ScrollableListCell*> selection;
    std::ranges::copy_if (cells, std::back_inserter (selection), &ScrollableListCell::isSelected);
    return selection;
}

ScrollableListCell* KvsScrollableListCtrl::findCellById (int id) const
{
    const auto found = std::ranges::find_if (cells, [id] (auto* c) { return c->item.id == id && c->hasText(); });
    return found != cells.end() ? *found : nullptr;
}

//==============================================================================
void KvsScrollableListCtrl::reportClick (bool inImage)
{
    sendChangeCode (inImage && pressInImageAction ? ListChange::secondaryAction : ListChange::clicked);
}

void KvsScrollableListCtrl::cellPressed (ScrollableListCell& cell, bool inImage, juce::ModifierKeys keys)
{
    const int position = cell.getIndex();
    selectionChangedOnPress = false;

    if (! multiSelection)
    {
        setItemSelected (position, true, true, false);

        if (notifyOnPress)
            reportClick (inImage);
    }
    else if (keys.isShiftDown())
    {
        // The anchor is a plain index and can lie beyond the cells of a shorter list.
        if (anchorIndex >= cells.size())
            anchorIndex = 0;

        if (! keys.isCommandDown())
            setItemSelected (allItems, false, false, false);

        // The anchor stays put, so successive Shift clicks pivot on it: with the anchor at 4, a
        // click on 7 selects 4 to 7 and the next on 2 selects 2 to 4. Command keeps what was
        // selected before.
        for (int i = std::min (position, anchorIndex); i <= std::max (position, anchorIndex); ++i)
            cells[i]->setSelected (true);

        selectionChangedOnPress = true;
        sendChangeCode (ListChange::selectionChanged);
    }
    else if (! cell.isSelected())
    {
        setItemSelected (position, true, ! keys.isCommandDown(), true);
        selectionChangedOnPress = true;
        anchorIndex = position;
    }
    else if (! keys.isCommandDown() && getNumSelected() == 1)
    {
        sendChangeCode (ListChange::clicked);
    }

    // Any other press on a selected cell waits for the release, so that the selection can be dragged.
}

void KvsScrollableListCtrl::cellReleased (ScrollableListCell& cell, bool inImage, juce::ModifierKeys keys)
{
    // True only if this press left the selection alone and the cell is still selected. Without the
    // flag, a Command click would add a cell on the press and remove it again on the release.
    const bool wasSelectedBefore = ! std::exchange (selectionChangedOnPress, false) && cell.isSelected();

    if (! multiSelection)
    {
        if (! notifyOnPress)
            reportClick (inImage);

        return;
    }

    if (keys.isShiftDown())
        return;

    if (keys.isCommandDown())
    {
        if (wasSelectedBefore)
            setItemSelected (cell.getIndex(), false, false, true);
    }
    else if (inImage && pressInImageAction)
    {
        sendChangeCode (ListChange::secondaryAction);
    }
    else if (cell.isSelected() && getNumSelected() > 1)
    {
        // The press left the other cells selected in case a drag followed; none did, so the click
        // now narrows the selection to this cell.
        setItemSelected (cell.getIndex(), true, true, true);
        anchorIndex = cell.getIndex();
    }
    else if (wasSelectedBefore && cell.item.renamable)
    {
        sendChangeCode (ListChange::renameRequested);
    }
}

void KvsScrollableListCtrl::cellContextPressed (ScrollableListCell& cell)
{
    // A press inside a multiple selection keeps it, so that the menu can apply to all of it.
    if (! cell.isSelected())
        setItemSelected (cell.getIndex(), true, true, true);
}

//==============================================================================
bool KvsScrollableListCtrl::keyPressed (const juce::KeyPress& key)
{
    if (! isEnabled())
        return false;

    const bool command = key.getModifiers().isCommandDown();
    const bool down = key.isKeyCode (juce::KeyPress::downKey), right = key.isKeyCode (juce::KeyPress::rightKey);
    const bool vertical = down || key.isKeyCode (juce::KeyPress::upKey);
    // Command with left or right is not handled here and goes on to the parents.
    const bool horizontal = (right || key.isKeyCode (juce::KeyPress::leftKey)) && ! command;

    if (vertical || horizontal)
    {
        const auto* before = getFirstSelectedCell();
        const auto forward = vertical ? down : right;
        const auto* after = moveSelectionFrom (before, vertical, forward);

        // The arrows step over an item that is shown but cannot be chosen.
        for (int steps = 0;
             after != nullptr && after->hasText() && ! after->item.isSelectable() && steps < cells.size(); ++steps)
            after = moveSelectionFrom (after, vertical, forward);

        // A move that ends on the same cell, as right does in the last column, activates nothing.
        // This code is sent after the move's `selectionChanged` and replaces it if that is still
        // undelivered.
        if (activateOnArrowKeys && after != nullptr && after != before && after->item.isSelectable())
            sendChangeCode (arrowActivateCode);
    }
    else if (key.isKeyCode (juce::KeyPress::returnKey) && returnKeyCode != ListChange::none && getNumSelected() == 1)
    {
        sendChangeCode (returnKeyCode);
    }
    else if (key.isKeyCode (juce::KeyPress::spaceKey) && spaceKeyEnabled && getNumSelected() > 0)
    {
        sendChangeCode (ListChange::secondaryAction);
    }
    else if ((key.isKeyCode ('a') || key.isKeyCode ('A')) && command && multiSelection)
    {
        selectAll();
    }
    else
    {
        return false;
    }

    return true;
}

// Splits the index into row and column, which needs at least one row per column. With 5 rows,
// index 7 is row 2 of column 1, and right leads to index 12. Down from index 9 runs off the column
// and goes on at row 0 of the next, index 10; up from 5 leads to 4.
ScrollableListCell* KvsScrollableListCtrl::moveSelectionFrom (const ScrollableListCell* start, bool vertical,
                                                              bool forward)
{
    if (start == nullptr)
        return selectStartingCell();

    if (! vertical)
        return moveSelectionTo (start->getIndex() % rowsPerColumn,
                                start->getIndex() / rowsPerColumn + (forward ? 1 : -1));

    const int row = start->getIndex() % rowsPerColumn + (forward ? 1 : -1);
    const int column = start->getIndex() / rowsPerColumn;

    if (row >= rowsPerColumn)
        return moveSelectionTo (0, column + 1);

    return row < 0 ? moveSelectionTo (rowsPerColumn - 1, column - 1) : moveSelectionTo (row, column);
}

ScrollableListCell* KvsScrollableListCtrl::selectStartingCell()
{
    if (cells.isEmpty())
        return nullptr;

    const auto* current = findCellById (currentItemId);
    const int position = current != nullptr ? current->getIndex() : 0;
    return moveSelectionTo (position % rowsPerColumn, position / rowsPerColumn);
}

ScrollableListCell* KvsScrollableListCtrl::moveSelectionTo (int row, int column)
{
    auto* cell = cells[rowsPerColumn * std::clamp (column, 0, columnCount - 1) + row];

    // A cell that cannot be chosen is returned without being selected, so that keyPressed() can
    // step on from it.
    if (cell != nullptr && cell->item.isSelectable())
    {
        setItemSelected (cell->getIndex(), true, true, true);
        scrollIntoView (*cell);
    }

    return cell;
}

} // namespace qb7
