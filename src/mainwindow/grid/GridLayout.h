#pragma once

#include "base/Juce.h"
#include "device/protocol/DeviceRecords.h"

namespace qb7
{

/** Where the grid puts its tiles, buttons and connecting lines, in its design space. */
struct GridLayout
{
    GridLayout() = default;

    /** A parallel slot is stacked under the tile before it. The routing tile stands at position 1 to 5, or is absent.
     */
    GridLayout (const std::array<bool, numBlockSlots>& parallel, int routingTilePosition);

    std::array<juce::Point<int>, numBlockSlots> slots;
    std::optional<juce::Point<int>> routingTile;
    juce::Point<int> input, output;
    std::vector<juce::Rectangle<int>> lines;

    bool operator== (const GridLayout&) const = default;
};

} // namespace qb7
