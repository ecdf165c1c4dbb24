#pragma once

#include "controls/dropdowns/QB7DropDownCtrl.h"
#include "formats/BlockLibraryEntry.h"
#include "widgets/SkinSection.h"

namespace qb7
{

struct EditorContext;

/** The drop-down of the library entries that fit the edited block, with the arrow of the library's menu. It names the
    entry that the block was loaded from or saved as, in grey once the block has been edited.

    The widgets are children of the block editor, which owns this.
*/
class LibrarySelector final : private juce::ChangeListener
{
public:
    LibrarySelector (juce::Component& parent, const SkinSection&, const EditorContext&);
    ~LibrarySelector() override;

    /** Whether blocks like this one can be kept in the library. */
    static bool hasLibrary (uint16_t effectId);

    void showBlock (uint16_t effectId);
    uint16_t getEffectId() const noexcept { return effectId; }

    /** Lists the entries anew. */
    void refresh();

    /** Follows the block's channel, and what has been loaded into it. */
    void tick();

    void setEditingEnabled (bool shouldBeEnabled) { dropDown->setEnabled (shouldBeEnabled); }

    std::optional<BlockLibraryEntry> getSelectedEntry() const;
    juce::PopupMenu createCommandMenu() const;

private:
    struct Selection
    {
        uint16_t serial = 0;
        bool matches = false;
        int librarySize = 0;

        bool operator== (const Selection&) const = default;
    };

    Selection findSelection() const;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    const EditorContext& context;
    uint16_t effectId = 0;
    Selection shown;

    juce::Colour matchColour, changeColour;
    juce::String noEntriesHint; ///< shown while the library has nothing for this block
    std::unique_ptr<QB7DropDownCtrl> dropDown;
    std::unique_ptr<RectTextButton> menuArrow;
};

} // namespace qb7
