#pragma once

#include "widgets/lists/ScrollableListItem.h"

#include <optional>

namespace qb7
{

/** A run of the picker's items: a bank holds the `count` items that follow those of the banks before it. */
struct PickerBank
{
    juce::String name;
    int count = 0;
};

/** What the list picker is to show, and which of its features it offers this time. */
struct PickerRequest
{
    std::vector<ScrollableListItem> items; ///< `mainText` is the number, `secondText` the name; `id` is the result.
    std::vector<PickerBank> banks;         ///< Two or more bring the bank selector.
    int currentId = 0;                     ///< Selected and scrolled into view.
    juce::String searchText, title;
    int rowsPerColumn = 0; ///< 0: as many as fit.

    bool showManage = true, showRefresh = true, showCabLock = false;

    /** Save and Cancel replace Manage. A click then only selects; Save, Return or a double click chooses. */
    bool saveMode = false;
    bool multiSelection = false;
    bool pinned = false;

    std::optional<bool> sorted;              ///< Brings the sort button, in this state.
    std::function<void (bool)> onSortChanged;
    std::optional<uint32_t> colourCategory;  ///< Of the ColorAssignmentTable; brings assigning and filtering by colour.
};

/** One item per preset, with its location and its number as the id. Banks are shaded in turn, empty presets greyed. */
std::vector<ScrollableListItem> makePresetPickerItems (const juce::StringArray& presetNames);

} // namespace qb7
