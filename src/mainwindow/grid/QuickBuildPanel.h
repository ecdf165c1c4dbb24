#pragma once

#include "controls/tile/QB7BlockComponent.h"
#include "mainwindow/grid/GridContext.h"
#include "widgets/SkinSection.h"

namespace qb7
{

/** One type of block that can be put into a slot. */
struct QuickBuildEntry
{
    juce::String shortName, fullName;
    uint16_t effectId = 0; ///< The lowest that the device offers.
    int blockType = 0;
};

/** The types that the device offers, in the order of their names. */
std::vector<QuickBuildEntry> getQuickBuildEntries (const DeviceState&);

/** A tile for every type of block, to drag into the grid. A block dragged here from the grid is deleted.

    Owned by the main content, which adds it hidden; message thread only.
*/
class QuickBuildPanel : public juce::Component, public juce::DragAndDropTarget, private QB7BlockComponent::Listener
{
public:
    explicit QuickBuildPanel (const GridContext&);

    /** Fills the tiles and takes the focus. The caller first empties the editor and closes the other panels, and
        leaves the grid's selection alone. Opened by its own command, the panel stays while blocks are selected;
        opened for an empty slot, it gives way to the next block.
    */
    void showPanel (bool byCommand);
    void closePanel();

    bool wasOpenedByCommand() const { return openedByCommand; }

    void tick();

    /** Null when the type isn't offered. */
    QB7BlockComponent* findTile (int blockType) const;

    /** While a tile dragged from here is over a part of the grid that would not take it, its cursor says so. */
    void setDropRefused (bool isRefused) { dropRefused = isRefused; }

    void paint (juce::Graphics&) override;
    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

private:
    static constexpr int numRows = 3, numColumns = 8;

    void createTiles();
    void refreshTiles();
    void blockDropped (int column, uint16_t effectId) override;

    // The routing tile's id stands for a place that takes no drops.
    uint16_t getDragTargetEffectId() const override { return dropRefused ? EffectId::fourCableMethod : 0; }

    const GridContext context;
    const DragCursors cursors;
    RectStyle background;
    std::unique_ptr<KVSLabelComponent> labelTitle, labelDescription, labelHint;
    std::vector<std::unique_ptr<QB7BlockComponent>> tiles;
    bool dropRefused = false;

    std::vector<QuickBuildEntry> entries;
    std::array<uint16_t, numBlockSlots> shownSlots {};
    bool openedByCommand = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuickBuildPanel)
};

} // namespace qb7
