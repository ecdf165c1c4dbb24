/*
 * Turns the values that the device sends into integers according to the display kind, and reads or
 * replaces single texts once their index has been checked.
 */
#include "model/ParamStringList.h"

#include <cmath>

namespace qb7
{
namespace
{

// The number comes off the wire, and converting one that an int cannot hold is undefined.
int truncateSafely (double number)
{
    // NaN compares false with both limits, so jlimit would pass it on to the cast.
    return std::isnan (number) ? 0 : (int) juce::jlimit<double> (INT_MIN, INT_MAX, number);
}

} // namespace

juce::String ParamStringList::getString (int index, const juce::String& fallback) const
{
    return juce::isPositiveAndBelow (index, texts.size()) ? texts[index] : fallback;
}

void ParamStringList::setString (int index, const juce::String& text)
{
    if (! juce::isPositiveAndBelow (index, texts.size()))
        return;

    texts.set (index, text);
    changed = true;
}

int ParamStringList::toIntegerValue (float deviceValue) const
{
    const auto displayKind = getDisplayKind();

    // The value counts as a fraction of the way from minimum to maximum: 0.5 between 1 and 5 gives
    // 3.
    if (displayKind == DisplayKind::steppedRange || displayKind == DisplayKind::range)
        return truncateSafely (std::round (minimum + (maximum - minimum) * deviceValue));

    if (displayKind >= DisplayKind::firstInteger && displayKind <= DisplayKind::lastInteger)
        return truncateSafely (deviceValue);

    return displayKind == DisplayKind::twoState && deviceValue >= 0.5f ? 1 : 0;
}

} // namespace qb7
