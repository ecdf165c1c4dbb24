#pragma once

#include "base/Juce.h"

#include <memory>
#include <vector>

namespace qb7
{

/** The display kinds that the editor interprets. */
namespace DisplayKind
{
inline constexpr int steppedRange = 1, range = 2, scaled = 5, firstInteger = 10, lastInteger = 12, twoState = 13;
}

/** One parameter's definition as the device sent it, with the texts of its values. The preset names and the user
    cabinet names are kept in two such lists.

    A plain value. The EffectManager hands out snapshots of it that never change, so they need no lock.
*/
struct ParamStringList
{
    using Ptr = std::shared_ptr<const ParamStringList>;

    static constexpr uint16_t modifiableFlag = 1, valueTextsFlag = 4;

    uint16_t key = 0;  ///< The parameter id, or the key of a name list.
    uint32_t kind = 0; ///< The display kind shifted left by four, with the sub-kind below it.
    float minimum = 0.0f, maximum = 0.0f;
    float displayScale = 0.0f;
    uint32_t fourthValue = 0; ///< Only the device knows what it means; it is kept and cached as sent.
    uint16_t flags = 0;
    juce::StringArray texts;
    std::vector<uint32_t> values; ///< For the cabinet names, one state per name.
    bool changed = true;          ///< False while the list is as the definition cache held it.

    int getDisplayKind() const { return (int) ((kind >> 4) & 0xf); }
    bool canCarryModifier() const { return (flags & modifiableFlag) != 0; }
    bool hasValueTexts() const { return (flags & valueTextsFlag) != 0; }

    /** One value text, or the fallback for an index outside the list. */
    juce::String getString (int index, const juce::String& fallback = {}) const;

    /** Replaces one text and marks the list changed; an index outside the list changes nothing. */
    void setString (int index, const juce::String& text);

    /** The integer that a value sent by the device stands for; 0 for a kind that has none. */
    int toIntegerValue (float deviceValue) const;

    bool operator== (const ParamStringList&) const = default;
};

/** The lists of one block type, as the definition cache reads and writes them. */
struct EffectStringSet
{
    int blockType = 0;
    std::vector<ParamStringList> lists;

    bool operator== (const EffectStringSet&) const = default;
};

} // namespace qb7
