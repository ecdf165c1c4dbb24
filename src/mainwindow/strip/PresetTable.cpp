/*
 * Draws the fixed set of preset locations and keeps two positions apart: the row the device
 * reports, held in the model, and the list box's own selection, which clicks and keys move at
 * once. A click or Return passes through the model to onPresetSelected and leaves the device's row
 * as it was; showCurrentPreset() later brings the new number and pulls the selection along. The
 * selectedByKeys flag holds that pull back while the user browses, and Return, Escape or loss of
 * focus clears it.
 */
#include "mainwindow/strip/PresetTable.h"

#include "device/protocol/EffectIds.h"
#include "skin/SkinDrawing.h"
#include "widgets/SkinSection.h"

namespace qb7
{

namespace
{
enum Column { markerColumn = 1, locationColumn, nameColumn, spacerColumn };

constexpr int presetsPerBank = 4, scrollBarWidth = 8, textIndent = 3;
constexpr float keyedRowCorner = 4.0f, keyedRowRing = 2.0f;
const juce::Colour bankLineColour { 0xff545454 }, thumbColour { 0xff494949 };
} // namespace

class PresetTable::Model final : public juce::TableListBoxModel,
                                 public juce::MouseListener
{
public:
    Model (PresetTable& owner, const SkinSection& keys)
        : table (owner), font (keys.getFont (keys.getSkin())),
          normal { keys.getColour ("fontColor"), {} },
          over { keys.getColour ("fontColorOver"), keys.getColour ("colorBarOver") },
          selected { keys.getColour ("fontColorSelected"), keys.getColour ("colorBarSelected") },
          rowColour (keys.getColour ("colorRowNormal")), selectedRowColour (keys.getColour ("colorRowSelected"))
    {
    }

    // Does not follow presetNames: with too few names, or none yet, the other rows still appear
    // and getShownName() fills them.
    int getNumRows() override { return numPresetLocations; }

    void paintRowBackground (juce::Graphics& g, int row, int width, int height, bool) override
    {
        // The list also paints the rows past its end.
        if (row >= getNumRows())
            return;

        const auto right = (float) (width - scrollBarWidth);
        g.setColour (row == selectedRow ? selectedRowColour : rowColour);
        g.fillRect (0.0f, 0.0f, right, (float) height);

        if (row == selectedRow || row == 0 || row == getNumRows() - 1)
            return;

        g.setColour (bankLineColour);

        // Both rows at a bank border draw it, each inside its own bounds: row 3 (3 % 4 == 3) along
        // its bottom edge, row 4 (4 % 4 == 0) along its top.
        if (row % presetsPerBank == 0)
            g.drawLine (0.0f, 0.0f, right, 0.0f);
        else if (row % presetsPerBank == presetsPerBank - 1)
            g.drawLine (0.0f, (float) height, right, (float) height);
    }

    void paintCell (juce::Graphics& g, int row, int column, int width, int height, bool rowIsSelected) override
    {
        const auto isKeyedRow = rowIsSelected && selectedByKeys;
        // The device's row wins, so hovering over it or reaching it by keys does not change its
        // colours. The normal bar colour is transparent, which makes the marker cell's fill
        // invisible on ordinary rows.
        const auto& colours = row == selectedRow ? selected : row == hoverRow || isKeyedRow ? over : normal;
        const juce::Rectangle textArea { textIndent, 0, width - textIndent, height };
        g.setFont (font);
        g.setColour (colours.text);

        if (column == markerColumn)
            g.fillAll (colours.bar);
        else if (column == locationColumn)
            g.drawFittedText (formatPresetLocation (row) + ":", textArea, juce::Justification::centred, 1);
        else if (column == nameColumn)
            g.drawText (getShownName (row), textArea, juce::Justification::centredLeft);
    }

    void cellClicked (int row, int, const juce::MouseEvent&) override
    {
        // Set before the request goes out, so that a report arriving during the callback already
        // finds it. It stays set until showCurrentPreset() gets a different number.
        selectedByClick = true;
        returnKeyPressed (row);
    }

    void returnKeyPressed (int row) override
    {
        // Cleared before the callback: if that calls showCurrentPreset() straight away, the keyed
        // row no longer counts as browsed and the selection can follow the device.
        selectedByKeys = false;
        juce::NullCheckedInvocation::invoke (table.onPresetSelected, row);
    }

    void mouseMove (const juce::MouseEvent& event) override
    {
        // The event may come from a row or cell inside the table, in that child's coordinates, so
        // it is converted first. Outside the rows the lookup gives -1, which clears the hover.
        const auto position = event.getEventRelativeTo (&table).getPosition();
        setHoverRow (table.getRowContainingPosition (position.x, position.y));
    }

    void mouseExit (const juce::MouseEvent&) override { setHoverRow (-1); }

    juce::StringArray presetNames;
    // The device's preset, not the list box's selection; -1 while there is none.
    int selectedRow = -1;
    bool selectedByClick = false, selectedByKeys = false;

private:
    struct Colours { juce::Colour text, bar; };

    juce::String getShownName (int row) const
    {
        // StringArray gives an empty string for an index past its end, so a missing name and one
        // made of blanks both end up as the placeholder.
        const auto name = presetNames[row].trim();
        return name.isEmpty() ? "<Empty>" : name;
    }

    void setHoverRow (int row)
    {
        if (std::exchange (hoverRow, row) != row)
            table.repaint();
    }

    PresetTable& table;
    const juce::Font font;
    const Colours normal, over, selected;
    const juce::Colour rowColour, selectedRowColour;
    int hoverRow = -1;
};

//==============================================================================
PresetTable::PresetTable (const SkinSection& widget) : presetModel (std::make_unique<Model> (*this, widget))
{
    for (const auto& [id, width] : { std::pair { markerColumn, 4 }, { locationColumn, 40 }, { nameColumn, 250 },
                                     { spacerColumn, scrollBarWidth } })
        getHeader().addColumn (juce::String (id), id, width, width, -1, juce::TableHeaderComponent::visible);

    setHeaderHeight (0);
    setRowHeight (widget.getInt ("rowHeight"));
    setModel (presetModel.get());
    // With true, events of the nested rows and cells reach the model too; the hover depends on
    // them, as the rows cover the table.
    addMouseListener (presetModel.get(), true);
    setColour (backgroundColourId, juce::Colours::transparentBlack);

    getViewport()->setScrollBarThickness (scrollBarWidth);
    auto& scrollBar = getVerticalScrollBar();
    scrollBar.setColour (juce::ScrollBar::backgroundColourId, juce::Colours::transparentBlack);
    scrollBar.setColour (juce::ScrollBar::trackColourId, juce::Colours::black);
    scrollBar.setColour (juce::ScrollBar::thumbColourId, thumbColour);
}

PresetTable::~PresetTable()
{
    // The base class outlives presetModel, a member of this class, so its pointers to the model
    // have to go first.
    removeMouseListener (presetModel.get());
    setModel (nullptr);
}

void PresetTable::setPresetNames (juce::StringArray names)
{
    if (names != presetModel->presetNames)
    {
        presetModel->presetNames = std::move (names);
        repaint();
    }
}

const juce::StringArray& PresetTable::getPresetNames() const { return presetModel->presetNames; }
int PresetTable::getCurrentPreset() const { return presetModel->selectedRow; }

void PresetTable::showCurrentPreset (int presetNumber)
{
    // A row that the user has moved to by keys stays chosen until Return, Escape or the focus leaves.
    const auto keepKeyedRow = isBrowsingByKeys();

    if (std::exchange (presetModel->selectedRow, presetNumber) != presetNumber)
    {
        presetModel->selectedByClick = false;

        if (! keepKeyedRow)
            selectRow (presetNumber);

        repaint();
    }
    else if (getSelectedRow() != presetNumber && ! keepKeyedRow)
    {
        // After a click, scrolling back would pull the list from under the pointer while the device is still changing.
        selectRow (presetNumber, presetModel->selectedByClick);
    }
}

bool PresetTable::isBrowsingByKeys() const { return presetModel->selectedByKeys && hasKeyboardFocus (true); }

void PresetTable::stopBrowsingByKeys()
{
    if (! std::exchange (presetModel->selectedByKeys, false))
        return;

    // Straight back to the device's preset, wherever the list had been moved to.
    if (presetModel->selectedRow >= 0)
        selectRow (presetModel->selectedRow);
    else
        deselectAllRows();

    repaint();
}

bool PresetTable::keyPressed (const juce::KeyPress& key)
{
    using Key = juce::KeyPress;
    const auto isPageKey = key.isKeyCode (Key::pageUpKey) || key.isKeyCode (Key::pageDownKey);

    // These belong to commands, and the list box would swallow them.
    if ((isPageKey && key.getModifiers().isCommandDown()) || key.isKeyCode (Key::backspaceKey))
        return false;

    if (key.isKeyCode (Key::escapeKey) && presetModel->selectedByKeys)
    {
        stopBrowsingByKeys();
        return true;
    }

    // Comparing the selection before and after tells a real move from a key that was merely used:
    // Up on row 0 changes nothing and starts no browsing.
    const auto rowBefore = getSelectedRow();
    const auto used = TableListBox::keyPressed (key);

    if (used && getSelectedRow() != rowBefore)
    {
        presetModel->selectedByKeys = true;
        repaint();
    }

    return used;
}

void PresetTable::paintOverChildren (juce::Graphics& g)
{
    TableListBox::paintOverChildren (g);

    // The row that Return would load wears a ring, so that it is told apart from the device's preset (filled) and
    // from the row under the mouse (brighter text only), whatever the skin's colours.
    if (! isBrowsingByKeys())
        return;

    const auto row = getRowPosition (getSelectedRow(), true).withTrimmedRight (scrollBarWidth);
    g.reduceClipRegion (getViewport()->getBounds());
    g.setColour (Palette::accent);
    // A stroke is centred on its path, so 1 of its 2 pixels lies outside. Reducing by 2 * 0.5 +
    // 0.5 = 1.5 keeps the whole ring within the row, half a pixel from its edge.
    g.drawRoundedRectangle (row.toFloat().reduced (keyedRowRing * 0.5f + 0.5f), keyedRowCorner, keyedRowRing);
}

// Covers a child losing the focus, as focusLost() does for the table itself. Focus may also pass
// between the two without leaving the list, hence the check that counts children.
void PresetTable::focusOfChildComponentChanged (FocusChangeType)
{
    if (! hasKeyboardFocus (true))
        stopBrowsingByKeys();
}

void PresetTable::focusLost (FocusChangeType cause)
{
    TableListBox::focusLost (cause);

    if (! hasKeyboardFocus (true))
        stopBrowsingByKeys();
}

} // namespace qb7
