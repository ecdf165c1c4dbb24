/*
 * Maps a variant's pages to ten numbered slots and keeps one selected slot for each block type.
 * reset() sets the block type that the selection is stored under, so it comes before offerPages(),
 * which fills the slots and repairs a selection that has no page.
 */
#include "editors/pages/PageChoice.h"

namespace qb7
{

void PageChoice::reset (int newBlockType)
{
    blockType = newBlockType;
    slots = {};
}

// The slots point into the variant's own pages, so the variant must outlive them or be replaced by
// another call or reset().
void PageChoice::offerPages (const EffectVariant* variant, VersionControl::Version firmware, const ValueSource& valueOf)
{
    slots = {};

    if (variant == nullptr)
        return;

    for (const auto& page : variant->pages)
        if (juce::isPositiveAndBelow (page.pageNum, numSlots) && getPage (page.pageNum) == nullptr
            && page.appliesTo (firmware) && (page.paramId == ParamId::none || page.accepts (valueOf (page))))
            slots[(size_t) page.pageNum] = &page;

    // A remembered slot that still has a page is kept. Otherwise the lowest filled slot is chosen,
    // and with no pages at all the remembered number stays.
    for (int slot = 0; slot < numSlots && getSelectedPage() == nullptr; ++slot)
        selectSlot (slot);
}

bool PageChoice::selectSlot (int slot)
{
    if (getPage (slot) == nullptr)
        return false;

    lastPageByBlockType[(size_t) blockType] = slot;
    return true;
}

std::optional<int> PageChoice::findNeighbour (bool forward, std::optional<int> from) const
{
    // Going back adds numSlots - distance to avoid a negative remainder: from slot 0 the first try
    // is (0 + 9) % 10 = 9. The last distance leads back to the start, so a lone page finds itself.
    for (int distance = 1; distance <= numSlots; ++distance)
        if (const auto slot =
                (from.value_or (getSelectedSlot()) + (forward ? distance : numSlots - distance)) % numSlots;
            getPage (slot))
            return slot;

    return {};
}

const EffectPage* PageChoice::getPage (int slot) const
{
    return juce::isPositiveAndBelow (slot, numSlots) ? slots[(size_t) slot] : nullptr;
}

juce::String PageChoice::getTitle (int slot) const
{
    const auto* page = getPage (slot);

    if (page == nullptr)
        return {};

    // Empty slots are not counted: with pages in slots 0, 2 and 4, slot 4 has two empty ones
    // before it, 4 - 2 = 2, and an unnamed page there is "Page 3".
    const auto pagesBefore = slot - (int) std::count (slots.begin(), slots.begin() + slot, nullptr);
    return page->name.isNotEmpty() ? page->name : "Page " + juce::String (pagesBefore + 1);
}

} // namespace qb7
