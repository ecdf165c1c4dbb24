#pragma once

#include "model/ParamStringList.h"

#include <optional>

namespace qb7
{

struct ControlContext;

/** The items of a drop-down: the names in the order shown, and the device value that each stands for. */
struct ValueList
{
    void add (const juce::String& name, int value);

    juce::StringArray names;
    std::vector<uint16_t> values;
};

/** The items for one parameter: a fixed list for some, else the definition's texts, sorted and in mixed case where
    that loses nothing. Nothing when the list needs the definition and that is null.

    Only the pitch shifter's note lists read the tonic.
*/
std::optional<ValueList> buildValueList (int effectId, int paramId, const ParamStringList* definition, int tonic = 0);

/** The same, from what is known of the device now. */
std::optional<ValueList> buildValueList (const ControlContext&, int effectId, int paramId);

/** Turns one of the device's upper-case texts into mixed case: "4X12 USA GREEN" becomes "4x12 USA Green". */
juce::String toDisplayCase (const juce::String& deviceText);

} // namespace qb7
