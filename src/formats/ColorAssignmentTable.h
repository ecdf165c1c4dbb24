#pragma once

#include "base/Juce.h"

#include <vector>

namespace qb7
{

/** The names of one category, listed under the colours that the user gave them. A name has one colour at most. */
struct ColorAssignmentGroup
{
    struct Entry
    {
        uint32_t id = 0;
        juce::StringArray names;
    };

    /** Moves the name to the colour `id`; id 0 takes its colour away. */
    void assign (uint32_t id, const juce::String& name);
    uint32_t findIdForName (const juce::String& name) const;
    void clear() { entries.clear(); }

    uint32_t category = 0;
    std::vector<Entry> entries;
};

/** The colours that the user gave to preset and cabinet names.

    The settings own the table and read and write its file. Message thread only.
*/
struct ColorAssignmentTable
{
    static constexpr uint32_t presetCategory = 0;
    static constexpr uint32_t cabinetCategory = 11;

    /** Colour id 0 takes the name's colour away. Empty names, and the cabinet name "EMPTY", are ignored. */
    void assign (uint32_t category, const juce::String& name, uint32_t colourId);

    /** 0 when the name has no colour. */
    uint32_t findIdForName (uint32_t category, const juce::String& name) const;
    void clear() { groups.clear(); }

    uint16_t version = 1;
    std::vector<ColorAssignmentGroup> groups;
};

} // namespace qb7
