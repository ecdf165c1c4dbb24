/*
 * Ranks added texts by the sum of their characters' widths, keeps the sixteen highest estimates,
 * and shapes only those in measure(), so the suffix can differ from call to call.
 */
#include "widgets/lists/WidestText.h"

#include "skin/SkinDrawing.h"

namespace qb7
{

namespace
{
    constexpr size_t numFrontRunners = 16;
}

float WidestText::getCharacterWidth (juce::juce_wchar character)
{
    const auto [entry, isNew] = characterWidths.try_emplace (character, 0.0f);

    if (isNew)
        entry->second = getTextWidth (font, juce::String::charToString (character));

    return entry->second;
}

void WidestText::add (const juce::String& text)
{
    float estimate = 0.0f;

    for (const auto character : text)
        estimate += getCharacterWidth (character);

    if (frontRunners.size() == numFrontRunners)
    {
        // The map is sorted by estimate, so its first entry is the weakest; on a tie the older
        // text stays.
        if (estimate <= frontRunners.begin()->first)
            return;

        frontRunners.erase (frontRunners.begin());
    }

    frontRunners.emplace (estimate, text);
}

int WidestText::measure (const juce::String& suffix) const
{
    float widest = 0.0f;

    for (const auto& [estimate, text] : frontRunners)
        widest = std::max (widest, getTextWidth (font, text + suffix));

    return (int) std::ceil (widest);
}

} // namespace qb7
