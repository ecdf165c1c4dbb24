#pragma once

#include "widgets/lists/ScrollableListItem.h"

namespace qb7
{

class KvsScrollableListCtrl;

/** Where, on the target cell, a command drag was dropped. */
enum class ListInsertPosition
{
    onCell = 0,
    before = 1,
    after = 2
};

/** The kind of drag that the held keys ask for, as far as an item allows it. */
enum class ListDragOperation
{
    none = 0,
    command = 1,
    shift = 2,
    plain = 3
};

ListDragOperation getDragOperation (const ScrollableListItem&, juce::ModifierKeys);

/** A cell's in-place editor: a label that is only visible while it is being edited, and limits what can be typed. */
class AutoVisibleLabel final : public juce::Label
{
public:
    int maxLength = 0;              ///< 0: no limit
    juce::String allowedCharacters; ///< empty: all

private:
    void editorShown (juce::TextEditor*) override;
    void editorAboutToBeHidden (juce::TextEditor*) override;
};

/** One cell of a KvsScrollableListCtrl, which makes and owns it: a pointer to one is valid until the next setItems().

    A list may hold thousands, so a cell takes its fonts and backgrounds from the list and makes its editor on demand.
    The owner may change `item` and the text colours, and then repaints the cell.
*/
class ScrollableListCell final : public juce::Component,
                                 public juce::SettableTooltipClient,
                                 public juce::DragAndDropTarget,
                                 public juce::FileDragAndDropTarget
{
public:
    ScrollableListCell (KvsScrollableListCtrl& owner, int indexInList, ScrollableListItem);
    ~ScrollableListCell() override;

    KvsScrollableListCtrl& getList() const { return list; }

    /** The position in the list's `cells`, which is also that of the item given to setItems(). */
    int getIndex() const { return index; }

    bool hasText() const { return item.hasText(); }

    bool isSelected() const { return selected; }
    void setSelected (bool); ///< reports nothing; an empty cell stays unselected

    /** The owner's current item is drawn emphasised. */
    bool isCurrent() const { return current; }
    void setCurrent (bool);

    bool hasDropHighlight() const { return dropHighlight; }
    void setDropHighlight (bool);

    /** If the texts no longer fit, a list with `refitOnOverflow` widens its cells a moment later. */
    void setTexts (const juce::String& mainText, const juce::String& secondText);

    /** Opens the editor on the second text, if the item is renamable and it is not open yet. */
    void startRenaming();
    bool isBeingRenamed() const;
    void cancelRenaming();

    ScrollableListItem item;
    juce::Colour mainTextColour, mainTextSelectedColour;
    juce::Colour secondTextColour, secondTextSelectedColour, secondTextHoverColour;

    bool acceptsFiles = true;
    juce::StringArray droppedFiles; ///< the files last dropped on this cell

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragMove (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

    bool isInterestedInFileDrag (const juce::StringArray&) override;
    void fileDragEnter (const juce::StringArray&, int, int) override;
    void fileDragMove (const juce::StringArray&, int, int) override;
    void fileDragExit (const juce::StringArray&) override;
    void filesDropped (const juce::StringArray&, int, int) override;

private:
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    juce::Colour getBackgroundColour() const;
    void paintImage (juce::Graphics&) const;
    const juce::Drawable* getImage() const;
    bool isInImage (juce::Point<int>) const;
    void updateTitle();
    void updateDropPosition (int pointerY);
    void endDrop();
    void showNameEditor (const juce::String& text);
    void nameEdited();

    KvsScrollableListCtrl& list;
    const int index;
    bool selected = false, current = false, hover = false, dropHighlight = false, dragStarted = false;
    ListInsertPosition dropInsertPosition = ListInsertPosition::onCell;
    std::unique_ptr<AutoVisibleLabel> nameEditor;
};

} // namespace qb7
