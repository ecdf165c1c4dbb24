#pragma once

#include "controls/tile/QB7BlockComponent.h"
#include "device/link/QB7ComponentComm.h"
#include "mainwindow/OperationWatch.h"
#include "mainwindow/grid/GridContext.h"
#include "mainwindow/grid/GridLayout.h"
#include "widgets/SkinSection.h"

namespace qb7
{

class BlockCommands;
class CommandTable;
class QuickBuildPanel;
class SceneManagerPanel;

/** The preset's signal chain: the input, the four block slots, the routing tile when there is one, and the output.

    Selecting a tile opens its block in the editor, or quick build for an empty slot, and the editor follows when the
    selected slot gets another block. Whoever fills the editor with something else calls showSelection().

    A press goes by what was on the screen under the pointer: one that comes on the heels of a change of the layout
    was aimed at the layout before it, and one on a tile that a change of the chain holds still is kept until the
    change has ended.

    Owned by the main content, which must be a juce::DragAndDropContainer; message thread only.
*/
class GridUnitContent : public juce::Component,
                        public juce::DragAndDropTarget,
                        private QB7ComponentComm,
                        private QB7BlockComponent::Listener,
                        private QB7DeviceManager::Listener
{
public:
    /** The slots have the indexes 0 to 3. */
    static constexpr int inputIndex = -1, outputIndex = -2, routingIndex = -3;

    /** A hand that has begun a press can't follow a tile that moves under it: a press this soon after the layout
        changed was aimed at the layout before.
    */
    static constexpr int64_t aimingMs = 300;

    /** The two panels must outlive the grid. */
    GridUnitContent (const GridContext&, QuickBuildPanel&, SceneManagerPanel&);
    ~GridUnitContent() override;

    /** Cut, copy, paste, delete, insert and bypass a block, and move the focus here. */
    void addCommands (CommandTable&);

    /** Both act on the selected slot, and serve the menu bar as well as the tiles' own menu. */
    void addInsertBlockItems (juce::PopupMenu&);
    juce::PopupMenu createLibraryMenu();

    void tick();
    void setPortsConnected (bool);
    void communicationPauseChanged();

    /** Shrinks the grid into the corner that the expert view leaves free, or puts it back. */
    void setCollapsed (bool);

    //==============================================================================
    /** With notify, opens the block as a click does. */
    void selectBlock (int index, bool notify);
    void selectBlockByEffectId (uint16_t);

    /** Selects this block's tile, or nothing when it has none, and opens nothing. */
    void showSelection (uint16_t effectId);

    /** Opens the selected block again; with no selection the first slot's, or else the input. */
    void restoreSelection();

    void deselectAllBlocks();

    /** Also closes quick build and the scene manager, and empties the editor. */
    void clearBlockSelection();

    void openSelectedBlock();

    std::optional<int> getSelectedBlockIndex() const { return selectedIndex; }
    std::optional<int> getSelectedSlot() const;
    uint16_t getSelectedEffectId() const;

    //==============================================================================
    /** Puts a block, or 0 for none, into a slot. The callback runs once the device shows it there, if ever. A block
        that would take the place of another one asks first, since the unit forgets the settings of the one it takes out.
    */
    void setSlotBlock (int slot, uint16_t effectId, std::function<void()> onArrival = {});
    void setSelectedBlockType (uint16_t effectId);

    /** Calls back once the device is idle and the tiles show it as it is, unless it has left the preset by then. */
    void whenSettled (std::function<void()>, SysExTransaction::Ptr afterRequest = nullptr);

    /** Shows a block in the editor, in place of quick build or the scene manager. */
    void editBlock (uint16_t effectId);

    /** False while an operation changes the chain, and while the device can't be reached. */
    bool areTilesEnabled() const { return tiles.front()->isEnabled(); }

    QB7BlockComponent& getTile (int slot) { return *tiles.at ((size_t) slot); }
    QB7BlockComponent& getRoutingTile() { return *routingTile; }

    /** A block from quick build only goes into a slot. Released anywhere else on the grid, it tells the user so. */
    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    /** What the tiles show of a preset. */
    struct Chain
    {
        int presetNumber = 0, scene = 0;
        std::array<BlockStateRecord, numBlockSlots> blocks;
        std::array<bool, numBlockSlots> parallel {};

        /** Nothing for a block whose record has not been read yet, as after it has just been put into its slot. */
        std::array<std::optional<bool>, numBlockSlots> bypassed {};

        /** The routing and bypass states are still being read: the tiles stand in a row, unjoined, and wait. */
        bool waiting = false;

        bool operator== (const Chain&) const = default;
    };

    /** Work that waits until the device has answered a change and has been polled again. */
    struct PendingChange
    {
        SysExTransaction::Ptr request;
        std::optional<int> presetNumber;
        std::function<void()> finish;
    };

    void putBlockInSlot (int slot, uint16_t effectId, std::function<void()> onArrival);
    std::optional<int> findIndexAt (juce::Point<int>, const GridLayout&) const;
    void press (int index);
    void openPressedBlockOnceEnabled();
    void addTile (juce::Button&, int index);
    juce::Button* findButton (int index) const;
    uint16_t getEffectIdAt (int index) const;
    std::optional<int> findIndexOf (uint16_t effectId) const;
    void setSelectedIndex (std::optional<int>);

    std::optional<Chain> readChain() const;
    void updateFromDevice();
    void layoutTiles();
    void pollRoutingPosition();
    void finishPendingChanges();
    void followSelectedSlot();
    void openSelectedSlotIfChanged();
    void updateTilesEnabled();

    uint16_t getDragTargetEffectId() const override { return dragTargetEffectId; }
    void setDragTargetEffectId (uint16_t id) override { dragTargetEffectId = id; }
    void moveBlock (int from, int to, bool shift) override;
    void blockDropped (int column, uint16_t effectId) override;
    void blockFileDropped (int column, const juce::File&) override;
    void showBlockMenu (QB7BlockComponent&) override;

    void deviceStatusChanged (OperationStatus) override;
    void deviceOperationFailed (Operation) override;
    void showBlockAgainAfterDefinitions();
    void onParameterUpdate (const ParamValue&) override;

    const GridContext context;
    QuickBuildPanel& quickBuild;
    SceneManagerPanel& sceneManager;
    const DragCursors cursors;

    RectStyle fieldGrid;
    juce::Rectangle<int> expandedBounds;
    GridLayout layout;

    /** The layout before the last change of it, and when that came. */
    GridLayout layoutBefore;
    std::optional<int64_t> layoutChangedAtMs;

    /** A tile was pressed while a change of the chain held the tiles: its block opens once they are enabled. */
    bool openOnceEnabled = false;

    std::unique_ptr<KVSLabelComponent> labelEffects;
    std::unique_ptr<RectTextButton> inputButton, outputButton;
    std::array<std::unique_ptr<QB7BlockComponent>, numBlockSlots> tiles;
    std::unique_ptr<QB7BlockComponent> routingTile;
    std::unique_ptr<BlockCommands> blockCommands;

    std::optional<Chain> chain;
    std::optional<int> selectedIndex;
    uint16_t followedEffectId = 0; ///< What the selected slot held when the editor was last brought into line.
    uint16_t dragTargetEffectId = 0;

    /** The editor's block while the definitions are read again, during which it shows none. */
    std::optional<uint16_t> shownBeforeDefinitions;
    std::vector<PendingChange> pendingChanges;

    int routingTilePosition = 0;
    PollState routingPoll;
    int64_t lastPollMs = 0;
    bool collapsed = false;
    OperationWatch operations;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GridUnitContent)
};

} // namespace qb7
