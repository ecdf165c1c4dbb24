/*
 * Narrows the picker's items by bank, colour and text and can sort them by name, working on
 * copies. Banks are consecutive runs of the unfiltered item list, so positions in that list decide
 * which bank an item belongs to.
 */
#include "controls/picker/PickerFilter.h"

#include "device/ops/DeviceState.h"
#include "skin/SkinDrawing.h"

namespace qb7
{

namespace
{
    juce::Range<int> getBankRange (const std::vector<PickerBank>& banks, int bank)
    {
        // A bank that doesn't exist gives an empty range, and so an empty list.
        if (! juce::isPositiveAndBelow (bank, banks.size()))
            return {};

        int start = 0;

        for (int i = 0; i < bank; ++i)
            start += banks[(size_t) i].count;

        // With counts of 128 and 128, bank 1 covers indices 128 to 255.
        return juce::Range<int>::withStartAndLength (start, banks[(size_t) bank].count);
    }

    bool isUnnamed (const ScrollableListItem& item)
    {
        return item.secondText.isEmpty() || item.secondText == DeviceState::emptyName;
    }

    // Unnamed items go to the end. Two of them compare as equal, which the sort requires, and so
    // keep their order.
    bool comesBefore (const ScrollableListItem& a, const ScrollableListItem& b)
    {
        if (isUnnamed (a) || isUnnamed (b))
            return ! isUnnamed (a);

        return a.secondText.compareNatural (b.secondText) < 0;
    }
} // namespace

std::vector<ScrollableListItem> PickerFilter::apply (const std::vector<ScrollableListItem>& items,
                                                     const std::vector<PickerBank>& banks) const
{
    const juce::Range<int> all { 0, (int) items.size() };
    // The intersection keeps the indices valid when the banks promise more items than there are.
    const auto range = banks.empty() || bank == allBanks ? all : all.getIntersectionWith (getBankRange (banks, bank));

    std::vector<ScrollableListItem> listed;

    for (int i = range.getStart(); i < range.getEnd(); ++i)
    {
        const auto& item = items[(size_t) i];
        // The default colour stands for no colour filter.
        const bool colourMatches = colour == juce::Colour() || (item.mainBox && item.mainBoxColour == colour);
        const bool textMatches = text.isEmpty() || item.secondText.containsIgnoreCase (text)
                                 || (searchNumbers && item.mainText.containsIgnoreCase (text));

        if (colourMatches && textMatches)
            listed.push_back (item);
    }

    if (sorted)
        std::ranges::stable_sort (listed, comesBefore);

    return listed;
}

// Gives 0 as well when the item isn't found or lies beyond the last bank.
int findPickerBank (const std::vector<ScrollableListItem>& items, const std::vector<PickerBank>& banks, int itemId)
{
    const auto item = std::ranges::find (items, itemId, &ScrollableListItem::id);

    for (int bank = 0; item != items.end() && bank < (int) banks.size(); ++bank)
        if (getBankRange (banks, bank).contains ((int) (item - items.begin())))
            return bank;

    return 0;
}

void setAssignedColour (ScrollableListItem& item, juce::Colour colour)
{
    // The default colour removes the assignment by clearing both flags.
    item.mainBox = item.customMainTextColour = colour != juce::Colour();
    item.mainBoxColour = colour;
    item.mainTextColour = Palette::sunken;
}

} // namespace qb7
