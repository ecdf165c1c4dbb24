/*
 * Lays items out as a scrolling grid that fills column by column. setItems() makes a cell for each
 * item, then refitCells() measures the texts, works out the grid, pads it with empty cells and
 * places them all. Cells that report changed texts can cause a later refit, which goes ahead when
 * the texts have outgrown their room. Listeners are told of changes by a message, with the kind of
 * change kept in changeCode.
 */
#include "widgets/lists/KvsScrollableListCtrl.h"

#include "base/Prompts.h"
#include "widgets/lists/WidestText.h"

namespace qb7
{

namespace
{
    constexpr float defaultTextHeight = 12.0f;
    constexpr int maxEmptyTextLines = 100;

    // A null font gives the default one at this height, so callers may leave out any style. A
    // given font is copied, and its pointer is not kept.
    DeferredFont withHeight (const juce::Font* font, float height)
    {
        return font != nullptr ? DeferredFont (font->withHeight (height)) : DeferredFont().withHeight (height);
    }

    std::array<DeferredFont, 4> defaultSecondFonts()
    {
        const auto font = withHeight (nullptr, defaultTextHeight);
        return { font, font, font, font };
    }

    // 10 items at 4 to a column need (10 + 3) / 4 = 3 columns. b must be above 0.
    int divideRoundingUp (int a, int b) { return (a + b - 1) / b; }

    /** The nearest start for a view that shows the whole span, or its beginning if it is too long. */
    int startShowing (juce::Range<int> span, int viewStart, int viewLength)
    {
        // For a view of length 100 at 0, the span 120 to 150 gives 50, the visible span 20 to 40
        // gives 0, and the overlong span 120 to 300 gives 120.
        return std::min (span.getStart(), std::max (viewStart, span.getEnd() - viewLength));
    }
} // namespace

KvsScrollableListCtrl::KvsScrollableListCtrl (int x, int y, int width, int height)
    : mainFont (withHeight (nullptr, defaultTextHeight)), secondFonts (defaultSecondFonts())
{
    // The false leaves ownership of the content with this list.
    viewport.setViewedComponent (&content, false);
    // The list takes the keyboard focus itself, so the viewport must not.
    viewport.setWantsKeyboardFocus (false);
    addAndMakeVisible (viewport);

    setWantsKeyboardFocus (true);
    setBounds (x, y, width, height);
    designBounds = getBounds();
}

KvsScrollableListCtrl::~KvsScrollableListCtrl()
{
    // The cells were given a reference to this list, so they go while its members still exist.
    removeCells (0);
    viewport.setViewedComponent (nullptr);
}

//==============================================================================
void KvsScrollableListCtrl::setCellFont (const juce::Font* font, juce::Colour colour, float height)
{
    setCellFont (withHeight (font, height), colour, height);
}

void KvsScrollableListCtrl::setCellFont (const DeferredFont& font, juce::Colour colour, float height)
{
    // This sets the font without measuring again; cell sizes follow at the next refit.
    mainFont = font.withHeight (height);
    mainTextColour = mainTextSelectedColour = colour;

    // Cells carry their own copies of the colours, so those that exist already are updated one by
    // one.
    for (auto* cell : cells)
        cell->mainTextColour = cell->mainTextSelectedColour = colour;

    repaint();
}

void KvsScrollableListCtrl::setCellTextStyles (const juce::Font* plain, const juce::Font* emphasised,
                                               const juce::Font* alternate, const juce::Font* alternateEmphasised,
                                               juce::Colour colour, juce::Colour selected, float height)
{
    setCellTextStyles ({ withHeight (plain, height), withHeight (emphasised, height), withHeight (alternate, height),
                         withHeight (alternateEmphasised, height) },
                       colour, selected, height);
}

void KvsScrollableListCtrl::setCellTextStyles (const std::array<DeferredFont, 4>& fonts, juce::Colour colour,
                                               juce::Colour selected, float height)
{
    for (size_t i = 0; i < fonts.size(); ++i)
        secondFonts[i] = fonts[i].withHeight (height);

    secondTextColour = secondTextHoverColour = colour;
    // A default colour stands for no separate selection colour.
    secondTextSelectedColour = selected == juce::Colour() ? colour : selected;

    for (auto* cell : cells)
    {
        cell->secondTextColour = cell->secondTextHoverColour = colour;
        cell->secondTextSelectedColour = secondTextSelectedColour;
    }

    repaint();
}

void KvsScrollableListCtrl::setCellColours (juce::Colour hover, juce::Colour selected, juce::Colour selectedHover)
{
    hoverColour = hover;
    selectedColour = selected;
    selectedHoverColour = selectedHover;
    repaint();
}

void KvsScrollableListCtrl::setCellIcon (const juce::Image& image)
{
    setCellIcon (std::make_shared<juce::DrawableImage> (image));
}

void KvsScrollableListCtrl::setCellIcon (std::shared_ptr<const juce::Drawable> icon)
{
    defaultImage = std::move (icon);
    repaint();
}

const juce::Font& KvsScrollableListCtrl::getSecondFont (bool alternate, bool emphasised) const
{
    // Follows the order of setCellTextStyles(): plain 0, emphasised 1, alternate 2, both 3.
    return secondFonts[(alternate ? 2u : 0u) + (emphasised ? 1u : 0u)].get();
}

//==============================================================================
void KvsScrollableListCtrl::setItems (std::vector<ScrollableListItem> items)
{
    // Has to be asked before the cells are removed, since they hold the answer.
    const bool wasRenaming = isRenaming();

    // While the content is hidden, JUCE spares every cell a repaint and a search for what is under the mouse.
    content.setVisible (false);
    removeCells (0);
    numItems = (int) items.size();

    for (auto& item : items)
        addCell (std::move (item));

    refitCells();
    content.setVisible (true);

    // refitCells() may have scrolled to a selected cell; new contents start at the top left.
    viewport.setViewPosition (0, 0);
    anchorIndex = 0;
    selectionChangedOnPress = false;

    // A search field that filters the list as the user types must keep the focus.
    const bool userIsTyping = dynamic_cast<juce::TextEditor*> (getCurrentlyFocusedComponent()) != nullptr;

    // An interrupted rename loses its cell, so the list then takes the focus even if a text editor
    // holds it.
    if (isShowing() && ! isCurrentlyBlockedByAnotherModalComponent() && (wasRenaming || ! userIsTyping))
        grabKeyboardFocus();
}

void KvsScrollableListCtrl::addCell (ScrollableListItem item)
{
    // The size is read before the cell is added, so a cell's index equals its place in the array.
    content.addAndMakeVisible (
        cells.add (std::make_unique<ScrollableListCell> (*this, cells.size(), std::move (item))));
}

void KvsScrollableListCtrl::removeCells (int numToKeep)
{
    // From the end and by index: a component that removes itself is searched for from the start.
    for (int i = content.getNumChildComponents(); --i >= numToKeep;)
        content.removeChildComponent (i);

    // Cells are deleted only after they have left the content. Asking to keep more than there are
    // gives a negative count, which becomes 0.
    cells.removeLast (std::max (cells.size() - numToKeep, 0));
}

// Measuring comes first, because the grid may depend on the cell height. Any refit still waiting
// is dropped, as this one does its work.
void KvsScrollableListCtrl::refitCells()
{
    cancelPendingUpdate();
    measureCells();
    computeGrid();

    // The grid is padded to full columns: 10 items in 3 columns of 4 get 2 empty cells. numItems
    // leaves the padding out, so later refits do not count it as items.
    const int numCells = rowsPerColumn * columnCount;
    removeCells (numCells);

    while (cells.size() < numCells)
        addCell ({});

    // With 4 rows, index 5 lands in column 1, row 1. rowsPerColumn can be 0 only when there are no
    // items, and then there is no cell left to divide for.
    for (auto* cell : cells)
        cell->setBounds (cellWidth * (cell->getIndex() / rowsPerColumn),
                         cellHeight * (cell->getIndex() % rowsPerColumn) + 1, cellWidth, cellHeight);

    content.setSize (columnCount * cellWidth, rowsPerColumn * cellHeight);

    if (auto* cell = getFirstSelectedCell())
        scrollIntoView (*cell);

    repaint();
}

void KvsScrollableListCtrl::measureCells()
{
    WidestText main (mainFont.get()), second (secondFonts.front().get());

    for (const auto* cell : cells)
    {
        main.add (cell->item.mainText);
        second.add (cell->item.secondText);
    }

    // The extra letter leaves room for the emphasised font and a gap before the next column.
    mainTextWidth = main.measure();
    // The base width is a minimum for both texts together, and the icon column comes on top: a
    // base of 100, texts of 70 and 50 and an icon column of 20 give 140.
    cellWidth = std::max (baseCellWidth, mainTextWidth + second.measure ("W")) + imageColumnWidth;

    const auto textHeight = std::max (mainFont.getHeight(), secondFonts.front().getHeight());
    // At least 1, because computeGrid() divides by it.
    cellHeight = std::max ({ 1, baseCellHeight, juce::roundToInt (textHeight) });
}

void KvsScrollableListCtrl::computeGrid()
{
    const int fixedCount = std::max (gridFixedCount, 1);

    if (gridMode == ListGridMode::fixedColumns)
    {
        columnCount = fixedCount;
        rowsPerColumn = divideRoundingUp (numItems, columnCount);
        return;
    }

    // Room for a horizontal scroll bar is set aside: 200 pixels less a bar of 8 hold 9 rows of 20.
    // A view too small for one row still gets one.
    const int rowsThatFit = (viewport.getHeight() - viewport.getScrollBarThickness()) / cellHeight;
    rowsPerColumn = gridMode == ListGridMode::fixedRows ? fixedCount : std::max (rowsThatFit, 1);
    columnCount = divideRoundingUp (numItems, rowsPerColumn);
}

// Going through the message queue merges many text changes into a single measurement.
void KvsScrollableListCtrl::cellTextsChanged()
{
    if (refitOnOverflow)
        triggerAsyncUpdate();
}

void KvsScrollableListCtrl::handleAsyncUpdate()
{
    // measureCells() overwrites both widths, so they are kept for comparison and for putting back.
    const auto widthBefore = cellWidth, mainWidthBefore = mainTextWidth;
    measureCells();

    // The main text's width is tested as well, because it can grow while baseCellWidth keeps
    // cellWidth the same.
    if (cellWidth > widthBefore || mainTextWidth > mainWidthBefore)
    {
        refitCells();
        return;
    }

    // Shorter texts still fit, and columns that moved under the pointer would only be a nuisance.
    cellWidth = widthBefore;
    mainTextWidth = mainWidthBefore;
}

void KvsScrollableListCtrl::scrollIntoView (const ScrollableListCell& cell)
{
    const auto view = viewport.getViewPosition();
    const auto area = cell.getBounds();

    viewport.setViewPosition (startShowing (area.getHorizontalRange(), view.x, viewport.getMaximumVisibleWidth()),
                              startShowing (area.getVerticalRange(), view.y, viewport.getMaximumVisibleHeight()));
}

//==============================================================================
void KvsScrollableListCtrl::paint (juce::Graphics& g)
{
    if (fillBackground)
        g.fillAll (backgroundColour);

    // Without items there are no padding cells either, so an empty array means an empty list.
    if (cells.isEmpty() && emptyText.isNotEmpty())
    {
        g.setFont (emptyTextFont);
        g.setColour (emptyTextColour);
        g.drawFittedText (emptyText, emptyTextArea, emptyTextJustification, maxEmptyTextLines);
    }
}

void KvsScrollableListCtrl::resized() { viewport.setBounds (getLocalBounds()); }

std::unique_ptr<juce::AccessibilityHandler> KvsScrollableListCtrl::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::list);
}

void KvsScrollableListCtrl::sendChangeCode (ListChange code)
{
    // Stored first, so that it is in place when listeners run. A rename reaches them before this
    // method returns, whereas other changes arrive later and several may merge into one message,
    // leaving just the last code to read.
    changeCode = code;

    if (code == ListChange::renamed)
        sendSynchronousChangeMessage();
    else
        sendChangeMessage();
}

//==============================================================================
void KvsScrollableListCtrl::setReservedNames (const juce::StringArray& names, Prompts& promptsForTheWarning)
{
    reservedNames = names;
    // Only the address is kept, so the object has to outlive the list's use of it.
    prompts = &promptsForTheWarning;
}

bool KvsScrollableListCtrl::isRenaming() const
{
    return std::ranges::any_of (cells, [] (const auto* cell) { return cell->isBeingRenamed(); });
}

bool KvsScrollableListCtrl::refuseReservedName (const juce::String& name, std::function<void()> afterWarning)
{
    // Upper and lower case count as equal. For a name that is not reserved, afterWarning is
    // dropped without being called.
    if (! reservedNames.contains (name, true))
        return false;

    prompts->showAlert (Prompts::Icon::warning, "Warning", "This name is reserved.\nPlease enter a different name.",
                        std::move (afterWarning));
    return true;
}

void KvsScrollableListCtrl::cellRenamed (ScrollableListCell& cell)
{
    // Has to be set before sending, because a rename is announced synchronously.
    renamedIndex = cell.getIndex();
    sendChangeCode (ListChange::renamed);
}

} // namespace qb7
