/*
 * Paints one colour swatch as a menu item, and fills a menu with one such item for each swatch of
 * the depot. Each item keeps its own copy of the entry.
 */
#include "widgets/ColoredMenuItem.h"

#include "skin/SkinDrawing.h"

namespace qb7
{

ColoredMenuItem::ColoredMenuItem (ColorFilterEntry entryToShow, int width, int height)
    : entry (std::move (entryToShow)), idealWidth (width), idealHeight (height)
{
    // Reads the member, because the parameter has been moved from by now.
    setName (entry.text);
    // The outline in paint() depends on the mouse, so entering and leaving must repaint.
    setRepaintsOnMouseActivity (true);
}

void ColoredMenuItem::addAllTo (juce::PopupMenu& menu, const QB7ImageDepot& depot, int firstItemId)
{
    auto itemId = firstItemId;

    for (const auto& swatch : depot.colorFilterEntries)
    {
        auto item = std::make_unique<ColoredMenuItem> (swatch, depot.colorFilterMenuWidth, depot.colorFilterMenuHeight);
        // Ids follow the order of the entries: from 100 they run 100, 101, 102.
        menu.addCustomItem (itemId++, std::move (item), nullptr, swatch.text);
    }
}

void ColoredMenuItem::getIdealSize (int& width, int& height)
{
    width = idealWidth;
    height = idealHeight;
}

void ColoredMenuItem::paint (juce::Graphics& g)
{
    g.fillAll (entry.colour);
    g.setColour (entry.textColour);
    g.setFont (entry.font);
    g.drawText (entry.text, getLocalBounds().toFloat(), juce::Justification::centred, false);

    // Black would be lost on the swatch without a colour, where the dark menu shows through.
    if (isMouseOver() || isItemHighlighted())
        strokeRectangleOutline (g, getLocalBounds().reduced (2),
                                entry.colour.isTransparent() ? entry.textColour : juce::Colours::black, 1.0f);
}

} // namespace qb7
