/*
 * Draws one page of a result list as a striped table and turns clicks, selection changes and
 * header sorts into callbacks. The model and the table read the same ResultList by reference and
 * hold no records themselves, so refresh() has to follow a change to the list. The skin's "Column"
 * elements are read in the same order for the header and for the model, and that order ties a
 * column id to its key and type.
 */
#include "sharing/view/VornChangeTableListBox.h"

namespace qb7
{

namespace
{
    std::vector<SkinAttributes> findColumns (const SkinSection& tableWidget)
    {
        std::vector<SkinAttributes> columns;

        if (const auto* header = tableWidget.find ("tableHeader"))
            for (const auto* column : header->getChildWithTagNameIterator ("Column"))
                columns.emplace_back (column);

        return columns;
    }
} // namespace

VornChangeTableListBoxModel::VornChangeTableListBoxModel (const SkinSection& tableWidget, const ResultList& listToShow)
    : list (listToShow), font (tableWidget["tableModel"].getFont (tableWidget.getSkin()))
{
    const auto look = tableWidget["tableModel"];
    textColour = look.getColour ("fontColor");
    selectedRowColour = look.getColour ("rowColorSelected");
    rowColours = { look.getColour ("rowColorOdd"), look.getColour ("rowColorEven") };

    for (const auto& column : findColumns (tableWidget))
        columns.push_back ({ column.getText ("identifier"), column.getText ("identifierType") });
}

const VornChangeTableListBoxModel::Column* VornChangeTableListBoxModel::findColumn (int columnId) const
{
    // Ids start at 1, because JUCE's table header keeps 0 for no column: id 3 is columns[2], while
    // 0 becomes -1 and gives null.
    return juce::isPositiveAndBelow (columnId - 1, (int) columns.size()) ? &columns[(size_t) columnId - 1] : nullptr;
}

juce::String VornChangeTableListBoxModel::getCellText (int row, int columnId) const
{
    const auto* column = findColumn (columnId);

    // The filler rows that getNumRows() adds have no record behind them and end here.
    if (column == nullptr || column->key.isEmpty() || ! juce::isPositiveAndBelow (row, (int) list.records.size()))
        return {};

    const auto& record = list.records[(size_t) row];

    if (column->type == "int")
        return juce::String (record.getInt (column->key));

    if (column->type == "bool")
        return record.getFlag (column->key) ? "Y" : "N";

    return column->type == "string" ? record.getText (column->key) : juce::String();
}

int VornChangeTableListBoxModel::getNumRows()
{
    // A short page is padded so that the stripes go on: 4 records give 15 rows, 20 give 20. Row
    // numbers in the callbacks can therefore lie past the last record.
    constexpr int numStripedRows = 15;
    return std::max (numStripedRows, (int) list.records.size());
}

void VornChangeTableListBoxModel::paintRowBackground (juce::Graphics& g, int row, int, int, bool isSelected)
{
    // Rows count from 0, so the first one takes "rowColorOdd".
    g.fillAll (isSelected ? selectedRowColour : rowColours[(size_t) row % 2]);
}

void VornChangeTableListBoxModel::paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool)
{
    // Text is laid out whole before it is cut, and no column is wider than this.
    constexpr int maxCharacters = 250;

    g.setColour (textColour);
    g.setFont (font);
    g.drawText (getCellText (row, columnId).substring (0, maxCharacters), 2, 0, width - 4, height,
                juce::Justification::centredLeft, true);
}

void VornChangeTableListBoxModel::cellClicked (int row, int, const juce::MouseEvent& e)
{
    // Leaves out the second click of a double click. A click that changes the selection also
    // arrives through selectedRowsChanged(), so onRowSelected can come twice for one row.
    if (e.getNumberOfClicks() == 1)
        juce::NullCheckedInvocation::invoke (onRowSelected, row);
}

void VornChangeTableListBoxModel::cellDoubleClicked (int, int, const juce::MouseEvent&)
{
    juce::NullCheckedInvocation::invoke (onRowDoubleClicked);
}

void VornChangeTableListBoxModel::sortOrderChanged (int columnId, bool forwards)
{
    if (const auto* column = findColumn (columnId))
        juce::NullCheckedInvocation::invoke (onSortChanged, column->key, forwards);
}

void VornChangeTableListBoxModel::selectedRowsChanged (int row)
{
    if (reportsSelection)
        juce::NullCheckedInvocation::invoke (onRowSelected, row);
}

//==============================================================================
VornChangeTableListBox::VornChangeTableListBox (const SkinSection& widget, const ResultList& listToShow)
    : rows (widget, listToShow), list (listToShow)
{
    for (int id = 1; const auto& column : findColumns (widget))
        getHeader().addColumn (column.getText ("text"), id++, column.getInt ("width"), column.getInt ("minWidth"),
                               column.getInt ("maxWidth"), column.getInt ("columnProperties"));

    setHeaderHeight (widget["tableHeader"].getInt ("headerHeight"));
    setAutoSizeMenuOptionShown (false);
    setColour (backgroundColourId, widget.getColour ("backgroundColor", findColour (backgroundColourId)));
    getViewport()->setScrollBarThickness (widget.getInt ("scrollbarThickness"));
    getViewport()->setSingleStepSizes (widget.getInt ("scrollbarStepSizeX"), widget.getInt ("scrollbarStepSizeY"));
    setModel (&rows);
}

VornChangeTableListBox::~VornChangeTableListBox()
{
    rows.reportsSelection = false;
    // Members are destroyed before the base class, which must not be left pointing at a dead
    // model.
    setModel (nullptr);
}

void VornChangeTableListBox::refresh()
{
    // The calls below can reach selectedRowsChanged(), and the list's own selection would come
    // back as if the user had made it.
    const juce::ScopedValueSetter<bool> silence (rows.reportsSelection, false);
    updateContent();

    if (! juce::isPositiveAndBelow (list.selectedRow, rows.getNumRows()))
        deselectAllRows();
    else if (list.selectedRow != getSelectedRow())
        selectRow (list.selectedRow);

    // On another page the same row may be selected, and have been scrolled away.
    const auto* selected = list.getSelectedRecord();

    // The exchange stores the new id and compares the old one, so a refresh with the same record
    // selected leaves the scroll position alone.
    if (selected != nullptr && std::exchange (selectedId, selected->getId()) != selected->getId())
        scrollToEnsureRowIsOnscreen (list.selectedRow);

    // Cells are drawn straight from the list, whose texts can change while the row count stays the
    // same.
    repaint();
}

} // namespace qb7
