#pragma once

#include "sharing/results/ResultBrowser.h"
#include "widgets/SkinSection.h"

namespace qb7
{

/** The rows of a result table, and what the user does with them. The skin names the key and type behind each column. */
class VornChangeTableListBoxModel : public juce::TableListBoxModel
{
public:
    /** The list must outlive the model. */
    VornChangeTableListBoxModel (const SkinSection& tableWidget, const ResultList&);

    juce::String getCellText (int row, int columnId) const;

    /** Also for a click on the row that was selected already; -1 when none is. */
    std::function<void (int row)> onRowSelected;
    std::function<void()> onRowDoubleClicked;
    std::function<void (const juce::String& key, bool forwards)> onSortChanged;
    bool reportsSelection = true;

    int getNumRows() override;
    void paintRowBackground (juce::Graphics&, int row, int width, int height, bool isSelected) override;
    void paintCell (juce::Graphics&, int row, int columnId, int width, int height, bool isSelected) override;
    void cellClicked (int row, int columnId, const juce::MouseEvent&) override;
    void cellDoubleClicked (int row, int columnId, const juce::MouseEvent&) override;
    void sortOrderChanged (int columnId, bool forwards) override;
    void selectedRowsChanged (int row) override;

private:
    struct Column
    {
        juce::String key, type;
    };

    const Column* findColumn (int columnId) const;

    const ResultList& list;
    std::vector<Column> columns;
    juce::Font font;
    juce::Colour textColour, selectedRowColour;
    std::array<juce::Colour, 2> rowColours;
};

/** Shows a page of results. It leaves sorting to the service. */
class VornChangeTableListBox : public juce::TableListBox
{
public:
    /** The list must outlive the table. */
    VornChangeTableListBox (const SkinSection& widget, const ResultList&);
    ~VornChangeTableListBox() override;

    /** Shows the list's rows and selection, and reports nothing. */
    void refresh();

    VornChangeTableListBoxModel rows;

private:
    const ResultList& list;
    int selectedId = -1;
};

} // namespace qb7
