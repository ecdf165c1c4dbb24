/*
 * Carries a drag from its start in a cell to the drop that the owner hears about. Cells call in
 * with their mouse and drop events; the list notes the selected indices at the start, scrolls
 * while the pointer moves and fills in the drop fields at the end. Those fields are set before the
 * change code is sent, because the owner reads them when the message reaches it later.
 */
#include "widgets/lists/KvsScrollableListCtrl.h"

// Dragging items and dropping items or files.

namespace qb7
{

namespace
{
    /** A drag that has rested for this long has to move sideways again before it scrolls. */
    constexpr juce::uint32 gesturePauseMs = 1000;
} // namespace

bool KvsScrollableListCtrl::startDraggingSelection (ScrollableListCell& draggedCell,
                                                    const juce::MouseInputSource& mouse)
{
    if (! dragEnabled)
        return false;

    // The search covers parents only, so a list with no container above it falls back to being its
    // own.
    auto* container = ownDragContainer ? nullptr : findParentComponentOfClass<DragAndDropContainer>();

    if (container == nullptr)
        container = this;

    // Reporting success makes the cell treat its gesture as a drag, so the release does not count
    // as a click.
    if (container->isDragAndDropActive())
        return true;

    draggedIndices.clear();
    dropTargetIndex = -1;
    externalDragSource = nullptr;
    dragIsInternal = true;

    for (const auto* cell : getSelectedCells())
        draggedIndices.add (cell->getIndex());

    if (auto* first = getFirstSelectedCell())
    {
        // Hold the picture where the pointer holds its cell, however far down the selection that is.
        const auto offset = -draggedCell.getLocalPoint (nullptr, mouse.getLastMouseDownPosition()).roundToInt();
        // Only the first selected cell is pictured, however many are dragged.
        const juce::ScaledImage picture (first->createComponentSnapshot (first->getLocalBounds()));
        container->startDragging (dragDescription, first, picture, false, &offset, &mouse);
    }

    return true;
}

const juce::MouseCursor& KvsScrollableListCtrl::getDragCursor (ListDragOperation operation) const
{
    if (operation == ListDragOperation::plain)
        return dragCursors.plain;

    return operation == ListDragOperation::shift ? dragCursors.shift : dragCursors.command;
}

void KvsScrollableListCtrl::autoScrollWhileDragging (juce::Point<int> pointer, bool fast)
{
    if (! ownDragContainer)
        return;

    const auto now = juce::Time::getMillisecondCounter();
    const int border = cellWidth / 3;

    // The time is stored on each call, so the pause is the gap since the previous call; the
    // unsigned difference stays right when the counter wraps. With cells 300 wide the pointer must
    // then move more than 100 sideways, and scrolling starts with the call after that, in steps of
    // up to 60, or 300 when fast.
    if (now - std::exchange (gestureTime, now) > gesturePauseMs)
    {
        gestureStart = pointer;
        gestureScrolls = false;
    }
    else if (gestureScrolls)
    {
        viewport.autoScroll (pointer.x, pointer.y, border, fast ? cellWidth : cellWidth / 5);
    }
    else
    {
        gestureScrolls = std::abs (pointer.x - gestureStart.x) > border;
    }
}

void KvsScrollableListCtrl::setDropHighlight (const ScrollableListCell& first, int count)
{
    // Marks `count` cells from the first. A single item, or a run past the end (3 from index 8 of
    // 10), leaves the marks as they are.
    const auto range = juce::Range<int>::withStartAndLength (first.getIndex(), count);

    if (count < 2 || range.getEnd() > cells.size())
        return;

    for (auto* cell : cells)
        cell->setDropHighlight (range.contains (cell->getIndex()));
}

void KvsScrollableListCtrl::clearDropHighlight()
{
    for (auto* cell : cells)
        cell->setDropHighlight (false);
}

void KvsScrollableListCtrl::itemDroppedOnCell (ScrollableListCell& cell, Component& source, ListDragOperation operation,
                                               ListInsertPosition insertPosition)
{
    if (! dragEnabled)
        return;

    const auto* sourceCell = dynamic_cast<ScrollableListCell*> (&source);
    dropTargetIndex = cell.getIndex();
    dragIsInternal = sourceCell != nullptr && &sourceCell->getList() == this;
    dropInsertPosition = dragIsInternal ? insertPosition : ListInsertPosition::onCell;
    externalDragSource = dragIsInternal ? nullptr : &source;

    // Indices left from an earlier drag would otherwise pass for those of this one.
    if (! dragIsInternal)
        draggedIndices.clear();

    if (operation == ListDragOperation::plain)
        sendChangeCode (ListChange::droppedPlain);
    else if (operation == ListDragOperation::shift)
        sendChangeCode (ListChange::droppedWithShift);
    else
        sendChangeCode (ListChange::droppedWithCommand);
}

void KvsScrollableListCtrl::cellFilesDropped (ScrollableListCell& cell)
{
    dropTargetIndex = cell.getIndex();
    sendChangeCode (ListChange::filesDroppedOnCell);
}

bool KvsScrollableListCtrl::isInterestedInFileDrag (const juce::StringArray& files)
{
    return isEnabled() && dragEnabled && ! files.isEmpty();
}

void KvsScrollableListCtrl::filesDropped (const juce::StringArray& files, int, int)
{
    if (files.isEmpty())
        return;

    droppedFiles = files;
    dropTargetIndex = -1;
    externalDragSource = nullptr;
    sendChangeCode (ListChange::filesDroppedOnList);
}

} // namespace qb7
