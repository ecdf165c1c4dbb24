#pragma once

#include "controls/dropdowns/QB7DropDownCtrl.h"
#include "widgets/SkinSection.h"

namespace qb7
{

class BlockEditorLink;
struct EditorContext;

/** The drop-down that chooses the edited block's model. It is a child of the block editor, which owns this. */
class TypeSelector
{
public:
    TypeSelector (juce::Component& parent, const SkinSection&, const EditorContext&, BlockEditorLink&);
    ~TypeSelector();

    /** Hides the drop-down for a block that has only one model. Call it again when the definitions have changed. */
    void showBlock (uint16_t effectId);
    void setEditingEnabled (bool shouldBeEnabled) { dropDown->setEnabled (shouldBeEnabled); }

private:
    const EditorContext& context;
    BlockEditorLink& link;
    std::unique_ptr<QB7DropDownCtrl> dropDown;
};

} // namespace qb7
