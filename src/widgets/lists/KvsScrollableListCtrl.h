#pragma once

#include "skin/SkinDrawing.h"
#include "skin/SkinManager.h"
#include "widgets/KVSResizableComponent.h"
#include "widgets/lists/ScrollableListCell.h"

namespace qb7
{

class Prompts;

/** What a list tells its owner. All but `renamed` are asynchronous, so a later one replaces one not yet delivered. */
enum class ListChange
{
    none = 0,
    clicked = 1,
    activated = 2,          ///< a double click, or by default Return
    droppedWithShift = 3,   ///< the three item drops: see `dropTargetIndex` and the fields around it
    droppedWithCommand = 4, ///< also a drop on an item that allows no operation
    droppedPlain = 5,
    filesDroppedOnCell = 6, ///< the cell at `dropTargetIndex` holds them in its `droppedFiles`
    filesDroppedOnList = 7, ///< they are in the list's `droppedFiles`
    renameRequested = 8,    ///< a second click on the only selected item; answer with the cell's startRenaming()
    renamed = 9,            ///< synchronous; the cell at `renamedIndex` has its new second text
    contextMenu = 10,
    selectionChanged = 11,
    secondaryAction = 12 ///< Space, or with `pressInImageAction` a click on a cell's picture
};

enum class ListGridMode
{
    fitHeight = 0,    ///< as many rows as the view has room for
    fixedColumns = 1, ///< `gridFixedCount` columns
    fixedRows = 2     ///< `gridFixedCount` rows
};

/** The scrolling grid of cells in which the user browses, selects, renames, drags and drops items.

    The owner sets the styles and the public options, calls setItems(), and listens for changes, reading
    getChangeCode(). Items fill the grid column by column; the last column is padded with empty cells. Message thread
    only.
*/
class KvsScrollableListCtrl : public juce::Component,
                              public juce::ChangeBroadcaster,
                              public juce::DragAndDropContainer,
                              public juce::FileDragAndDropTarget,
                              public KVSResizableComponent,
                              private juce::AsyncUpdater
{
public:
    KvsScrollableListCtrl (int x, int y, int width, int height);
    ~KvsScrollableListCtrl() override;

    //==============================================================================
    /** The main texts' style. A null font is the default one. */
    void setCellFont (const juce::Font*, juce::Colour, float height);
    void setCellFont (const DeferredFont&, juce::Colour, float height);

    /** The second texts' style. A selected colour of 0 leaves a selected text in its normal colour. */
    void setCellTextStyles (const juce::Font* plain, const juce::Font* emphasised, const juce::Font* alternate,
                            const juce::Font* alternateEmphasised, juce::Colour colour, juce::Colour selected,
                            float height);

    /** The same with skin fonts, decoded only when a cell is first drawn: most lists are seldom shown. */
    void setCellTextStyles (const std::array<DeferredFont, 4>& plainEmphasisedAlternateAndBoth, juce::Colour colour,
                            juce::Colour selected, float height);

    void setCellColours (juce::Colour hover, juce::Colour selected, juce::Colour selectedHover);

    /** The picture of every item that has none of its own; drawn where the item's `showImage` is set. */
    void setCellIcon (const juce::Image&);
    void setCellIcon (std::shared_ptr<const juce::Drawable>);

    /** Names (in any letter case) that renaming refuses with a warning. They outlast setItems(). */
    void setReservedNames (const juce::StringArray&, Prompts& promptsForTheWarning);

    //==============================================================================
    /** Replaces all cells, with nothing selected and the view at its origin. */
    void setItems (std::vector<ScrollableListItem>);

    /** Lays the cells out again for the present texts, size and grid options. They keep their state and stay valid,
        apart from the empty ones that pad the last column.
    */
    void refitCells();

    int getNumItems() const { return numItems; }
    int getRowsPerColumn() const { return rowsPerColumn; }
    int getColumnCount() const { return columnCount; }
    int getCellWidth() const { return cellWidth; }
    int getCellHeight() const { return cellHeight; }

    //==============================================================================
    static constexpr int allItems = -1;

    /** With `exclusive` every other cell is deselected; with `notify` the owner hears `selectionChanged`. */
    void setItemSelected (int position, bool selected, bool exclusive, bool notify);
    void selectAll();

    /** Makes the first item with this id the current and only selected one, and scrolls to it. Reports nothing. */
    void selectItemById (int id);

    int getNumSelected() const;
    ScrollableListCell* getFirstSelectedCell() const;
    std::vector<ScrollableListCell*> getSelectedCells() const;
    ScrollableListCell* findCellById (int id) const;
    bool isRenaming() const;
    void scrollIntoView (const ScrollableListCell&);

    ListChange getChangeCode() const { return changeCode; }
    void sendChangeCode (ListChange);

    //==============================================================================
    juce::Viewport viewport;
    juce::OwnedArray<ScrollableListCell> cells; ///< in item order; only the list adds and removes
    int currentItemId = 0;                      ///< as last given to selectItemById()

    // Layout, read by setItems() and refitCells(). Cells grow beyond the base size to fit their texts.
    int baseCellWidth = 0, baseCellHeight = 0;
    int imageColumnWidth = 0; ///< added at the left of every cell; skins call it "columnWidthSpacer"
    ListGridMode gridMode = ListGridMode::fitHeight;
    int gridFixedCount = 0;
    bool refitOnOverflow = false;

    // Look
    bool fillBackground = false;
    juce::Colour backgroundColour = juce::Colours::white;
    juce::Colour editorOutlineColour = Palette::accent, insertLineColour = Palette::text;
    bool underlineCurrent = true;

    // The message shown while there are no cells
    juce::String emptyText;
    juce::Font emptyTextFont { juce::FontOptions (16.0f) };
    juce::Colour emptyTextColour;
    juce::Justification emptyTextJustification = juce::Justification::centred;
    juce::Rectangle<int> emptyTextArea;

    // Mouse and keys
    bool multiSelection = false;
    bool notifyOnPress = true; ///< without multiple selection: report a click on the press rather than the release
    bool pressInImageAction = false;
    bool spaceKeyEnabled = true;
    bool activateOnArrowKeys = false;
    ListChange arrowActivateCode = ListChange::activated;
    ListChange returnKeyCode = ListChange::activated; ///< `none` leaves Return to the parents

    // Renaming
    int editorMaxLength = 0;              ///< 0: no limit
    juce::String editorAllowedCharacters; ///< empty: all
    int renamedIndex = -1;

    // Dragging
    bool dragEnabled = false;      ///< cells may be dragged, and files dropped on the list
    bool ownDragContainer = false; ///< drags stay inside this list, and scroll it
    juce::String dragDescription;
    juce::StringArray acceptedDragDescriptions; ///< of drags from elsewhere

    struct DragCursors
    {
        juce::MouseCursor command, plain, shift;
    } dragCursors;

    // The last drop
    int dropTargetIndex = -1;                  ///< -1: the list itself
    bool dragIsInternal = true;                ///< it came from this list, and the next two describe it
    juce::Array<int> draggedIndices;
    ListInsertPosition dropInsertPosition = ListInsertPosition::onCell;
    SafePointer<Component> externalDragSource; ///< otherwise, where it came from
    juce::StringArray droppedFiles;

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;
    bool isInterestedInFileDrag (const juce::StringArray&) override;
    void filesDropped (const juce::StringArray&, int, int) override;

protected:
    virtual void cellMouseEnter (ScrollableListCell&) {}
    virtual void cellMouseExit (ScrollableListCell&) {}

private:
    friend class ScrollableListCell;

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    void handleAsyncUpdate() override;

    // Layout
    const juce::Font& getMainFont() const { return mainFont.get(); }
    const juce::Font& getSecondFont (bool alternate, bool emphasised) const;
    void addCell (ScrollableListItem);
    void removeCells (int numToKeep);
    void measureCells();
    void computeGrid();
    void cellTextsChanged();

    // Selection
    void cellPressed (ScrollableListCell&, bool inImage, juce::ModifierKeys);
    void cellReleased (ScrollableListCell&, bool inImage, juce::ModifierKeys);
    void cellContextPressed (ScrollableListCell&);
    void reportClick (bool inImage);
    ScrollableListCell* moveSelectionTo (int row, int column);

    /** From the given cell, or from the starting one without. Returns the cell that the move ended on, if any. */
    ScrollableListCell* moveSelectionFrom (const ScrollableListCell*, bool vertical, bool forward);
    ScrollableListCell* selectStartingCell();

    // Renaming
    bool refuseReservedName (const juce::String&, std::function<void()> afterWarning);
    void cellRenamed (ScrollableListCell&);

    // Dragging
    bool startDraggingSelection (ScrollableListCell& draggedCell, const juce::MouseInputSource&);
    const juce::MouseCursor& getDragCursor (ListDragOperation) const;
    void autoScrollWhileDragging (juce::Point<int> pointer, bool fast);
    void setDropHighlight (const ScrollableListCell& first, int count);
    void clearDropHighlight();
    void itemDroppedOnCell (ScrollableListCell&, Component& source, ListDragOperation, ListInsertPosition);
    void cellFilesDropped (ScrollableListCell&);

    Component content;
    int numItems = 0, rowsPerColumn = 0, columnCount = 0, cellWidth = 0, cellHeight = 0, mainTextWidth = 0;

    DeferredFont mainFont;
    std::array<DeferredFont, 4> secondFonts;
    juce::Colour mainTextColour = juce::Colours::black, mainTextSelectedColour = juce::Colours::black;
    juce::Colour secondTextColour = juce::Colours::black, secondTextSelectedColour = juce::Colours::black;
    juce::Colour secondTextHoverColour;
    juce::Colour hoverColour = juce::Colours::lightblue, selectedColour = juce::Colours::darkblue;
    juce::Colour selectedHoverColour = juce::Colours::violet;
    std::shared_ptr<const juce::Drawable> defaultImage;

    ListChange changeCode = ListChange::none;
    int anchorIndex = 0;
    bool selectionChangedOnPress = false;

    juce::StringArray reservedNames;
    Prompts* prompts = nullptr;

    juce::Point<int> gestureStart;
    juce::uint32 gestureTime = 0;
    bool gestureScrolls = false;
};

} // namespace qb7
