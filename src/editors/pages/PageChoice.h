#pragma once

#include "model/layout/EffectLayout.h"

namespace qb7
{

/** Decides which pages a block offers and which of them is shown, and remembers that for each block type. */
class PageChoice
{
public:
    static constexpr int numSlots = 10;

    /** Gives a condition the present value of its parameter. */
    using ValueSource = std::function<int (const ValueCondition&)>;

    /** Forgets the pages, but not which slot each block type was left on. */
    void reset (int newBlockType);

    /** Fills each slot with the first page of that number that applies. The variant may be null. */
    void offerPages (const EffectVariant*, VersionControl::Version firmware, const ValueSource&);

    /** False for a slot without a page. */
    bool selectSlot (int slot);

    /** The next or previous slot that has a page, going round at the ends; from the selected slot by default. */
    std::optional<int> findNeighbour (bool forward, std::optional<int> from = {}) const;

    /** Null for an empty slot. */
    const EffectPage* getPage (int slot) const;
    juce::String getTitle (int slot) const;

    int getSelectedSlot() const { return lastPageByBlockType[(size_t) blockType]; }
    const EffectPage* getSelectedPage() const { return getPage (getSelectedSlot()); }

private:
    int blockType = BlockType::none;
    std::array<const EffectPage*, numSlots> slots {};
    std::array<int, BlockType::count> lastPageByBlockType {};
};

} // namespace qb7
