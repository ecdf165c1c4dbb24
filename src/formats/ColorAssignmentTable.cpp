/*
 * Files names under colour ids within categories, and looks them up again by plain search. The
 * table finds or adds the category's group, and the group moves the name between its entries.
 */
#include "formats/ColorAssignmentTable.h"

#include <algorithm>

namespace qb7
{

void ColorAssignmentGroup::assign (uint32_t id, const juce::String& name)
{
    // Removing the name from every entry first keeps it under one colour at most; for id 0 that is
    // the whole job.
    for (auto& entry : entries)
        entry.names.removeString (name);

    if (id != 0)
    {
        if (const auto entry = std::ranges::find (entries, id, &Entry::id); entry != entries.end())
            entry->names.add (name);
        else
            entries.push_back ({ id, juce::StringArray (name) });
    }

    // If "A" was alone under id 3 and moves to 5, entry 3 is dropped here.
    std::erase_if (entries, [] (const Entry& entry) { return entry.names.isEmpty(); });
}

uint32_t ColorAssignmentGroup::findIdForName (const juce::String& name) const
{
    for (const auto& entry : entries)
        if (entry.names.contains (name))
            return entry.id;

    return 0;
}

void ColorAssignmentTable::assign (uint32_t category, const juce::String& name, uint32_t colourId)
{
    if (name.isEmpty() || (category == cabinetCategory && name == "EMPTY"))
        return;

    auto group = std::ranges::find (groups, category, &ColorAssignmentGroup::category);

    if (group == groups.end())
        group = groups.insert (groups.end(), { category, {} });

    group->assign (colourId, name);
}

uint32_t ColorAssignmentTable::findIdForName (uint32_t category, const juce::String& name) const
{
    const auto group = std::ranges::find (groups, category, &ColorAssignmentGroup::category);
    return group != groups.end() ? group->findIdForName (name) : 0;
}

} // namespace qb7
