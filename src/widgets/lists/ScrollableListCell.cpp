/*
 * Draws one item of the list and turns the mouse, drag and rename events on it into calls to the
 * list. The cell keeps its own state (selected, current, hover, drop highlight) and repaints when
 * that changes, while shared fonts, column widths and most colours are read from the list as it
 * paints. Clicks and drags go to the list, which decides what they mean for the whole selection.
 * Renaming puts an editable label over the cell, and an accepted name is stored in the item before
 * the list hears of it.
 */
#include "widgets/lists/ScrollableListCell.h"

#include "widgets/KeyboardFocus.h"
#include "widgets/lists/KvsScrollableListCtrl.h"

namespace qb7
{

namespace
{
    /** Keeps drag events, and with them the auto-scroll, coming while the pointer rests. */
    constexpr int dragRepeatMs = 250;

    constexpr float insertBeforeRatio = 0.33f, insertAfterRatio = 0.66f;

    void paintBox (juce::Graphics& g, juce::Rectangle<int> area, juce::Colour colour, float cornerSize)
    {
        // The margin of one pixel keeps the boxes of neighbouring cells apart.
        g.setColour (colour);
        g.fillRoundedRectangle (area.reduced (1).toFloat(), cornerSize);
    }
} // namespace

// A key chooses an operation only if the item allows it; otherwise the item's permissions decide.
// An item that allows only the Shift drag gets it whatever is held, and one that allows Shift and
// Command but not plain gets Command when no key is down. Holding both keys counts the same as
// holding neither.
ListDragOperation getDragOperation (const ScrollableListItem& item, juce::ModifierKeys keys)
{
    const bool shiftOnly = keys.isShiftDown() && ! keys.isCommandDown();
    const bool commandOnly = keys.isCommandDown() && ! keys.isShiftDown();

    if (item.allowShiftDrag && (shiftOnly || ! (item.allowPlainDrag || item.allowCommandDrag)))
        return ListDragOperation::shift;

    if (item.allowCommandDrag && (commandOnly || ! item.allowPlainDrag))
        return ListDragOperation::command;

    return item.allowPlainDrag ? ListDragOperation::plain : ListDragOperation::none;
}

//==============================================================================
void AutoVisibleLabel::editorShown (juce::TextEditor* textEditor)
{
    // The label makes a new editor for each edit, so the limits have to be applied every time.
    textEditor->setInputRestrictions (maxLength, allowedCharacters);
    setVisible (true);
    Label::editorShown (textEditor);
}

void AutoVisibleLabel::editorAboutToBeHidden (juce::TextEditor* textEditor)
{
    // The label is visible only during an edit; afterwards the cell paints the text itself.
    setVisible (false);
    Label::editorAboutToBeHidden (textEditor);

    // Gives the keys back to the list, so that the arrows work again after a rename. A list that
    // is not showing cannot take the focus.
    if (auto* list = findParentComponentOfClass<KvsScrollableListCtrl>(); list != nullptr && list->isShowing())
        list->grabKeyboardFocus();
}

//==============================================================================
ScrollableListCell::ScrollableListCell (KvsScrollableListCtrl& owner, int indexInList, ScrollableListItem itemToShow)
    : item (std::move (itemToShow)),
      mainTextColour (owner.mainTextColour),
      mainTextSelectedColour (owner.mainTextSelectedColour),
      secondTextColour (item.customSecondTextColour ? item.secondTextColour : owner.secondTextColour),
      secondTextSelectedColour (owner.secondTextSelectedColour),
      secondTextHoverColour (owner.secondTextHoverColour),
      list (owner),
      index (indexInList)
{
    updateTitle();
}

ScrollableListCell::~ScrollableListCell() = default;

void ScrollableListCell::setSelected (bool shouldBeSelected)
{
    // This is where items that cannot be chosen are kept out of every selection, including
    // selectAll() and Shift ranges.
    shouldBeSelected = shouldBeSelected && item.isSelectable();

    if (std::exchange (selected, shouldBeSelected) != shouldBeSelected)
        repaint();
}

void ScrollableListCell::setCurrent (bool shouldBeCurrent)
{
    if (std::exchange (current, shouldBeCurrent) != shouldBeCurrent)
        repaint();
}

void ScrollableListCell::setDropHighlight (bool shouldBeHighlighted)
{
    if (std::exchange (dropHighlight, shouldBeHighlighted) != shouldBeHighlighted)
        repaint();
}

void ScrollableListCell::setTexts (const juce::String& mainText, const juce::String& secondText)
{
    // Unchanged texts stop here, which spares the list the work of cellTextsChanged().
    if (item.mainText == mainText && item.secondText == secondText)
        return;

    item.mainText = mainText;
    item.secondText = secondText;
    updateTitle();
    list.cellTextsChanged();
    repaint();
}

// Joins both texts for screen readers. The outer trim drops the joining space when one of them is
// empty.
void ScrollableListCell::updateTitle() { setTitle ((item.mainText.trim() + " " + item.secondText).trim()); }

std::unique_ptr<juce::AccessibilityHandler> ScrollableListCell::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::listItem);
}

//==============================================================================
juce::Colour ScrollableListCell::getBackgroundColour() const
{
    // Selection comes before everything else, even the item's own background. An empty padding
    // cell gets a transparent colour, so it does not light up under the pointer.
    if (selected)
        return hover || dropHighlight ? list.selectedHoverColour : list.selectedColour;

    if (! hasText())
        return {};

    if (hover || dropHighlight)
        return list.hoverColour;

    return item.fillBackground ? item.backgroundColour : juce::Colour();
}

void ScrollableListCell::paint (juce::Graphics& g)
{
    // The label covers the whole cell during an edit, so there is nothing to draw beneath it.
    if (isBeingRenamed())
        return;

    g.setColour (getBackgroundColour());
    g.fillRect (getLocalBounds().reduced (1, 0));

    // The cell is split from the left into picture, main text and second text. With a width of
    // 200, a picture column of 20 and a main width of 60, the main text has 20 to 80 and the
    // second 80 to 200.
    auto secondArea = getLocalBounds().withTrimmedLeft (list.imageColumnWidth);
    const auto mainArea = secondArea.removeFromLeft (list.mainTextWidth);

    if (item.mainBox)
        paintBox (g, mainArea, item.mainBoxColour, item.mainBoxCornerSize);

    g.setColour (item.customMainTextColour ? item.mainTextColour
                                           : (selected ? mainTextSelectedColour : mainTextColour));
    g.setFont (list.getMainFont());
    g.drawText (item.mainText, mainArea.toFloat(), item.mainJustification, true);

    if (item.secondBox)
        paintBox (g, secondArea, item.secondBoxColour, item.secondBoxCornerSize);

    // This is a copy, so the underline set below does not reach the font that the other cells
    // share.
    auto font = list.getSecondFont (item.secondFontAlternate, current || item.secondFontEmphasis);

    if (current && list.underlineCurrent)
        font.setUnderline (true);

    // The default colour stands for "none given". A selected text without a selected colour
    // therefore takes its normal colour, not the hover one.
    const auto stateColour = selected ? secondTextSelectedColour : (hover ? secondTextHoverColour : juce::Colour());
    const auto textColour = stateColour == juce::Colour() ? secondTextColour : stateColour;
    g.setColour (textColour);
    g.setFont (font);
    // The gap of 4 pixels separates the two texts and is left out when there is no main column.
    g.drawText (item.secondText, secondArea.toFloat().withTrimmedLeft (mainArea.isEmpty() ? 0.0f : 4.0f),
                item.secondJustification, true);

    if (dropHighlight && hasText() && dropInsertPosition != ListInsertPosition::onCell)
    {
        const auto y = dropInsertPosition == ListInsertPosition::before ? 1.0f : (float) getHeight() - 1.0f;
        g.setColour (list.insertLineColour);
        g.drawLine (0.0f, y, (float) getWidth(), y, 1.0f);
    }

    paintImage (g);
}

const juce::Drawable* ScrollableListCell::getImage() const
{
    return item.image != nullptr ? item.image.get() : list.defaultImage.get();
}

void ScrollableListCell::paintImage (juce::Graphics& g) const
{
    const auto* image = getImage();

    if (! item.showImage || image == nullptr)
        return;

    // The item's own width and size count only with its own picture and only if not negative;
    // otherwise the list's column and the picture's width apply. With a column of 24, a size of 16
    // and a height of 20 the square starts at x 4, y 2. A picture too large for its place starts
    // at 0 instead of a negative position.
    const bool own = item.image != nullptr;
    const int column = own && item.imageColumnWidth >= 0 ? item.imageColumnWidth : list.imageColumnWidth;
    const int size = own && item.imageSize >= 0 ? item.imageSize : image->getWidth();
    const juce::Rectangle<int> square (std::max (column / 2 - size / 2, 0), std::max (getHeight() / 2 - size / 2, 0),
                                       size, size);

    // A picture is drawn with the opacity of the current colour, which a dim text would otherwise pass on.
    g.setOpacity (1.0f);
    image->drawWithin (g, square.toFloat(), juce::RectanglePlacement::stretchToFit, getAlpha());
}

bool ScrollableListCell::isInImage (juce::Point<int> position) const
{
    // The whole picture column counts, over the full height of the cell, and not just the square
    // that is drawn.
    return getImage() != nullptr && getLocalBounds().withWidth (list.imageColumnWidth).contains (position);
}

void ScrollableListCell::resized()
{
    if (nameEditor != nullptr)
        nameEditor->setBounds (getLocalBounds());
}

//==============================================================================
void ScrollableListCell::mouseEnter (const juce::MouseEvent&)
{
    if (! isEnabled())
        return;

    // One that cannot be chosen does not light up as if it could.
    hover = item.selectable;
    repaint();
    list.cellMouseEnter (*this);
}

void ScrollableListCell::mouseExit (const juce::MouseEvent&)
{
    if (std::exchange (hover, false))
        repaint();

    list.cellMouseExit (*this);
}

void ScrollableListCell::mouseDown (const juce::MouseEvent& e)
{
    // A click on an item that cannot be chosen must not cost the user the items already chosen.
    if (! isEnabled() || ! item.isSelectable())
        return;

    // A popup press only adjusts the selection; the menu itself is requested on the release. Each
    // press after the first in a quick series reports an activation.
    if (e.mods.isPopupMenu())
        list.cellContextPressed (*this);
    else if (e.getNumberOfClicks() == 1)
        list.cellPressed (*this, isInImage (e.getPosition()), e.mods);
    else
        list.sendChangeCode (ListChange::activated);
}

void ScrollableListCell::mouseDrag (const juce::MouseEvent& e)
{
    // The mouse has to move clearly away from where it went down, so a slightly unsteady click
    // does not become a drag.
    if (! isEnabled() || e.mods.isPopupMenu() || ! e.mouseWasDraggedSinceMouseDown() || ! hasText() || ! item.draggable)
        return;

    const auto positionInList = list.getLocalPoint (this, e.getPosition());

    if (! dragStarted)
    {
        // A quick flick may leave the list with its first event; it is still a drag of these items.
        dragStarted = list.startDraggingSelection (*this, e.source);

        // After a refusal the next drag event asks again, and the release is still handled as a
        // click.
        if (! dragStarted)
            return;

        beginDragAutoRepeat (dragRepeatMs);
    }

    if (list.getLocalBounds().contains (positionInList))
        list.autoScrollWhileDragging (positionInList, e.mods.isCommandDown());

    // Set on every event, because the user may press or let go of a key in the middle of the drag.
    setMouseCursor (list.getDragCursor (getDragOperation (item, e.mods)));
}

void ScrollableListCell::mouseUp (const juce::MouseEvent& e)
{
    // The release that ends a drag must not reach cellReleased(), which would narrow the selection
    // that was just dragged. It also stops the repeated events and restores the cursor.
    if (std::exchange (dragStarted, false))
    {
        beginDragAutoRepeat (0);
        setMouseCursor (juce::MouseCursor::NormalCursor);
        return;
    }

    // Moving off the cell before letting go cancels the click.
    if (! isEnabled() || ! item.isSelectable() || ! getLocalBounds().contains (e.getPosition()))
        return;

    if (e.mods.isPopupMenu())
        list.sendChangeCode (ListChange::contextMenu);
    else if (e.getNumberOfClicks() == 1)
        list.cellReleased (*this, isInImage (e.getPosition()), e.mods);
}

//==============================================================================
bool ScrollableListCell::isInterestedInDragSource (const SourceDetails& details)
{
    // An item must itself be draggable to take a drop, and a cell does not take its own.
    if (! item.draggable || ! hasText() || ! isEnabled() || details.sourceComponent == this)
        return false;

    const auto description = details.description.toString();

    // The list's own description is accepted only from a cell, which may belong to another list
    // that uses the same description. Anything else has to be among the descriptions that the
    // owner accepts.
    if (description == list.dragDescription)
        return dynamic_cast<ScrollableListCell*> (details.sourceComponent.get()) != nullptr;

    return list.acceptedDragDescriptions.contains (description);
}

void ScrollableListCell::updateDropPosition (int pointerY)
{
    auto position = ListInsertPosition::onCell;

    // Inserting between items exists only for the Command operation, worked out from the
    // permissions of this target item. In a cell 30 high, a pointer above 9.9 means before, one
    // below 19.8 means after, and the part between means on the cell.
    if (item.showInsertPosition
        && getDragOperation (item, juce::ModifierKeys::currentModifiers) == ListDragOperation::command)
    {
        const auto ratio = (float) pointerY / (float) getHeight();

        if (ratio < insertBeforeRatio)
            position = ListInsertPosition::before;
        else if (ratio > insertAfterRatio)
            position = ListInsertPosition::after;
    }

    if (std::exchange (dropInsertPosition, position) != position)
        repaint();
}

void ScrollableListCell::endDrop()
{
    dropInsertPosition = ListInsertPosition::onCell;
    list.clearDropHighlight();
}

void ScrollableListCell::itemDragEnter (const SourceDetails& details)
{
    setDropHighlight (true);
    updateDropPosition (details.localPosition.y);
}

void ScrollableListCell::itemDragMove (const SourceDetails& details)
{
    // The keys may have changed since the last event, so the insert position is worked out anew on
    // each move.
    itemDragEnter (details);

    const auto* source = dynamic_cast<ScrollableListCell*> (details.sourceComponent.get());
    // A drag from a list marks as many cells as are selected there; one from elsewhere counts as a
    // single item.
    list.setDropHighlight (*this, source != nullptr ? source->list.getNumSelected() : 1);
    list.autoScrollWhileDragging (list.getLocalPoint (this, details.localPosition),
                                  juce::ModifierKeys::currentModifiers.isCommandDown());
}

void ScrollableListCell::itemDragExit (const SourceDetails&) { endDrop(); }

void ScrollableListCell::itemDropped (const SourceDetails& details)
{
    // The source is held by a weak reference, and if it has been deleted during the drag the drop
    // is ignored. endDrop() has to come last, since it resets the insert position passed here.
    if (auto* source = details.sourceComponent.get())
        list.itemDroppedOnCell (*this, *source, getDragOperation (item, juce::ModifierKeys::currentModifiers),
                                dropInsertPosition);

    endDrop();
}

bool ScrollableListCell::isInterestedInFileDrag (const juce::StringArray& files)
{
    return hasText() && isEnabled() && acceptsFiles && ! files.isEmpty();
}

void ScrollableListCell::fileDragEnter (const juce::StringArray&, int, int) { setDropHighlight (acceptsFiles); }

void ScrollableListCell::fileDragMove (const juce::StringArray& files, int x, int y)
{
    setDropHighlight (acceptsFiles);
    list.setDropHighlight (*this, files.size());
    list.autoScrollWhileDragging (list.getLocalPoint (this, juce::Point (x, y)),
                                  juce::ModifierKeys::currentModifiers.isCommandDown());
}

void ScrollableListCell::fileDragExit (const juce::StringArray&) { endDrop(); }

void ScrollableListCell::filesDropped (const juce::StringArray& files, int, int)
{
    endDrop();

    if (acceptsFiles && ! files.isEmpty())
    {
        // Stored before the list is told, because the owner fetches the files from this cell.
        droppedFiles = files;
        list.cellFilesDropped (*this);
    }
}

//==============================================================================
void ScrollableListCell::startRenaming()
{
    if (item.renamable && hasText() && ! isBeingRenamed())
        showNameEditor (item.secondText);
}

// The label is kept between edits, so its existence alone does not mean that one is running.
bool ScrollableListCell::isBeingRenamed() const { return nameEditor != nullptr && nameEditor->isBeingEdited(); }

void ScrollableListCell::cancelRenaming()
{
    // Passing true throws away what was typed, so the item keeps its name.
    if (nameEditor != nullptr)
        nameEditor->hideEditor (true);
}

// The given text is what the editor starts with: the present name at first, or the refused one
// when the user is asked again.
void ScrollableListCell::showNameEditor (const juce::String& text)
{
    // Most cells are never renamed, so the label is made on the first use. It is added hidden, and
    // resized() fits it to the cell.
    if (nameEditor == nullptr)
    {
        nameEditor = std::make_unique<AutoVisibleLabel>();
        nameEditor->onTextChange = [this] { nameEdited(); };
        addChildComponent (*nameEditor);
        resized();
    }

    const bool ownLimits = item.customEditorRestrictions;
    nameEditor->maxLength = ownLimits ? item.editorMaxLength : list.editorMaxLength;
    nameEditor->allowedCharacters = ownLimits ? item.editorAllowedCharacters : list.editorAllowedCharacters;

    // Full opacity and a paper of opposite brightness keep the name readable whatever colour the
    // list uses: dark ink gets white, light ink gets black.
    const auto ink = list.secondTextColour.withAlpha (1.0f);
    const auto paper = ink.getPerceivedBrightness() < 0.5f ? juce::Colours::white : juce::Colours::black;
    nameEditor->setFont (list.getSecondFont (false, false));
    nameEditor->setColour (juce::Label::backgroundColourId, paper);
    nameEditor->setColour (juce::Label::backgroundWhenEditingColourId, paper);
    nameEditor->setColour (juce::Label::textWhenEditingColourId, ink);
    nameEditor->setColour (juce::TextEditor::highlightColourId, Palette::accent);
    nameEditor->setColour (juce::TextEditor::highlightedTextColourId, Palette::sunken);
    nameEditor->setColour (juce::CaretComponent::caretColourId, ink);
    nameEditor->setColour (juce::TextEditor::focusedOutlineColourId, list.editorOutlineColour);

    // The label reports a text that differs from its own, so it must hold the old name even after a refusal.
    nameEditor->setText (item.secondText, juce::dontSendNotification);
    nameEditor->setVisible (true);
    nameEditor->showEditor();

    if (auto* editor = nameEditor->getCurrentTextEditor())
    {
        editor->setJustification (juce::Justification::centredLeft);
        // Typing starts where the second text is painted, after the picture and main text columns;
        // with widths of 20 and 60 that is x 80.
        editor->setIndents (list.imageColumnWidth + list.mainTextWidth, 0);
        editor->setText (text, false);
        editor->selectAll();

        // Renaming is often chosen from a menu, and the window may not have the focus back yet.
        KeyboardFocus::take (*editor);
    }

    repaint();
}

void ScrollableListCell::nameEdited()
{
    const auto name = nameEditor->getText();

    // The warning may be closed long after this returns, and the cell may be gone by then. The
    // lambda therefore holds its own copy of the name and a pointer that turns null when the cell
    // is deleted.
    const auto editAgain = [cell = SafePointer (this), name]
    {
        if (cell != nullptr)
            cell->showNameEditor (name);
    };

    // A refused name leaves the item untouched, and the owner hears nothing.
    if (list.refuseReservedName (name, editAgain))
        return;

    // The item must hold the new name first, as the owner is told synchronously and reads it from
    // the cell.
    setTexts (item.mainText, name);

    // The owner may answer with setItems(), which deletes this cell.
    list.cellRenamed (*this);
}

} // namespace qb7
