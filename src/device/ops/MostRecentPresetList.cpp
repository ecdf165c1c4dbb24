/*
 * Keeps a short list of distinct preset numbers, newest first, and turns it into comma-separated
 * text and back.
 */
#include "device/ops/MostRecentPresetList.h"

#include "base/Text.h"

namespace qb7
{

void MostRecentPresetList::addPreset (int presetNumber)
{
    std::erase (presets, presetNumber);
    presets.insert (presets.begin(), presetNumber);

    if (presets.size() > maxLength)
        presets.resize (maxLength);
}

juce::String MostRecentPresetList::toString() const
{
    juce::StringArray numbers;

    for (auto preset : presets)
        numbers.add (juce::String (preset));

    return numbers.joinIntoString (",");
}

void MostRecentPresetList::restoreFromString (const juce::String& text)
{
    presets.clear();
    const auto numbers = juce::StringArray::fromTokens (text, ",", {});

    // Read last to first, because addPreset() puts each number at the front: "5,9,2" adds 2, 9 and
    // then 5, which gives 5, 9, 2 again.
    for (int i = numbers.size(); --i >= 0;)
        if (const auto number = numbers[i].trim(); number.isNotEmpty() && number.containsOnly ("0123456789"))
            addPreset (readInteger (number));
}

} // namespace qb7
