#pragma once

#include "device/protocol/DeviceRecords.h"
#include "skin/ImageDepot.h"

namespace qb7
{

/** The mouse pointers that tell what dropping a dragged tile would do. */
struct DragCursors
{
    explicit DragCursors (const SkinManager&);

    juce::MouseCursor move, swap, notAllowed;
};

/** The tile that stands for one block: its icon, short label and channel, lit unless it is bypassed.

    The grid and quick build make theirs draggable with setRole(); any other only shows its block. It is drawn at 77 x
   94 and stretched to its bounds. Owned by the panel that shows it; message thread only.
*/
class QB7BlockComponent : public juce::Button, public juce::DragAndDropTarget, public juce::FileDragAndDropTarget
{
public:
    static constexpr int designWidth = 77, designHeight = 94;

    enum class Role
    {
        picture,   ///< Is not dragged and takes no drops.
        gridSlot,  ///< Takes tiles of the grid and of quick build, and library files.
        routing,   ///< Stays put, and shows that nothing can be dropped on it.
        quickBuild ///< Takes tiles of the grid.
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** The block under the present drag; 0 for none. */
        virtual uint16_t getDragTargetEffectId() const { return 0; }
        virtual void setDragTargetEffectId (uint16_t) {}

        /** One tile of the grid was dropped on another. Without shift, the two change places. */
        virtual void moveBlock (int /*fromColumn*/, int /*toColumn*/, bool /*shift*/) {}

        /** A tile of the other panel was dropped on this one. */
        virtual void blockDropped (int column, uint16_t droppedEffectId) = 0;

        virtual void blockFileDropped (int /*column*/, const juce::File&) {}
        virtual void showBlockMenu (QB7BlockComponent&) {}
    };

    struct GridPosition
    {
        int row = 0, column = 0;
    };

    QB7BlockComponent (GridPosition, juce::Rectangle<int> bounds, const QB7ImageDepot&);
    ~QB7BlockComponent() override;

    /** The listener and the cursors must outlive the tile. */
    void setRole (Role, Listener&, const DragCursors&);

    /** An all-zero record is an empty slot. Without a bypass state, the block's is still being read: the tile shows
        the block unlit and marked as waiting, claiming neither. Repaints on change only.
    */
    void setBlockState (const BlockStateRecord&, std::optional<bool> bypassed);

    uint16_t getEffectId() const { return state.effectId; }
    int getColumn() const { return gridPosition.column; }
    bool isEngaged() const { return engaged; }
    bool isWaitingForBypass() const { return waiting; }

    /** While a block of quick build is held over this one, which dropping it would replace. */
    bool showsReplace() const noexcept { return dragOver && dropReplaces; }

    /** The tile behind a drag that carries a block out of the grid, else null. */
    static const QB7BlockComponent* findDraggedGridBlock (const SourceDetails&);

    /** The tile behind a drag that carries a block out of quick build, else null. */
    static const QB7BlockComponent* findDraggedQuickBuildBlock (const SourceDetails&);

    bool showChannelLetter = true;
    bool useBypassedIcon = true; ///< Otherwise an unlit tile keeps a hint of its colour.
    bool acceptsFileDrop = false;

    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragMove (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

    /** Not over a block that the drop would replace, which must show it unhidden. */
    bool shouldDrawDragImageWhenOver() override { return ! dropReplaces; }

    bool isInterestedInFileDrag (const juce::StringArray&) override;
    void fileDragEnter (const juce::StringArray&, int, int) override;
    void fileDragExit (const juce::StringArray&) override;
    void filesDropped (const juce::StringArray&, int, int) override;

    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void modifierKeysChanged (const juce::ModifierKeys&) override;

private:
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
    void paintFace (juce::Graphics&) const;
    void paintTexts (juce::Graphics&) const;
    void paintReplaceHint (juce::Graphics&) const;
    void paintWaitingDots (juce::Graphics&) const;

    void updateIcon();
    void updateTitle();
    void updateDragCursor();
    void setDragOver (bool);

    const GridPosition gridPosition;
    const QB7ImageDepot& imageDepot;
    Role role = Role::picture;
    Listener* listener = nullptr;
    const DragCursors* cursors = nullptr;

    BlockStateRecord state;
    const QB7BlockImages* images = nullptr;
    std::unique_ptr<juce::Drawable> icon;
    bool engaged = false, waiting = false, dragOver = false, dropReplaces = false, dragging = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QB7BlockComponent)
};

} // namespace qb7
