#include "mainwindow/grid/GridLayout.h"

#include "controls/tile/QB7BlockComponent.h"

namespace qb7
{

namespace
{
struct Metrics
{
    int firstX, columnStep, shiftPerJoin, inputX, outputX, lead;
};

constexpr Metrics fourTiles { 90, 97, 48, 46, 468, 10 }, fiveTiles { 44, 93, 46, 6, 502, 8 };

constexpr int tileWidth = QB7BlockComponent::designWidth, tileHeight = QB7BlockComponent::designHeight;
constexpr int rowY = 168, rowStep = 102, buttonY = 200, buttonWidth = 28, lineWidth = 2;
constexpr int routing = -1;

using Column = std::vector<int>;

std::vector<Column> arrangeInColumns (const std::array<bool, numBlockSlots>& parallel, int routingTilePosition)
{
    std::vector<int> order { 0, 1, 2, 3 };

    if (routingTilePosition >= 1 && routingTilePosition <= numBlockSlots + 1)
        order.insert (order.begin() + (routingTilePosition - 1), routing);

    std::vector<Column> columns;

    for (const auto slot : order)
    {
        // The first slot has no block before it to run beside, and five tiles would not fit in one column.
        if (slot <= 0 || ! parallel[(size_t) slot])
            columns.emplace_back();

        columns.back().push_back (slot);
    }

    return columns;
}

int getLineY (int tileY) { return tileY + tileHeight / 2 - 1; }
} // namespace

GridLayout::GridLayout (const std::array<bool, numBlockSlots>& parallel, int routingTilePosition)
{
    const auto columns = arrangeInColumns (parallel, routingTilePosition);
    auto numTiles = 0;

    for (const auto& column : columns)
        numTiles += (int) column.size();

    const auto& metrics = numTiles > numBlockSlots ? fiveTiles : fourTiles;
    input = { metrics.inputX, buttonY };
    output = { metrics.outputX, buttonY };

    auto x = metrics.firstX + metrics.shiftPerJoin * (numTiles - (int) columns.size());
    auto wireStart = input.x + buttonWidth;

    for (const auto& column : columns)
    {
        const auto left = x - metrics.lead, right = x + tileWidth + metrics.lead;
        const auto height = rowStep * ((int) column.size() - 1);
        auto y = rowY - height / 2;

        if (left > wireStart)
            lines.emplace_back (wireStart, getLineY (rowY), left - wireStart, lineWidth);

        if (height > 0)
            for (const auto busX : { left, right })
                lines.emplace_back (busX - 1, getLineY (y), lineWidth, height + lineWidth);

        for (const auto slot : column)
        {
            (slot == routing ? routingTile.emplace() : slots[(size_t) slot]) = { x, y };
            lines.emplace_back (left, getLineY (y), right - left, lineWidth);
            y += rowStep;
        }

        wireStart = right;
        x += metrics.columnStep;
    }

    if (output.x > wireStart)
        lines.emplace_back (wireStart, getLineY (rowY), output.x - wireStart, lineWidth);
}

} // namespace qb7
