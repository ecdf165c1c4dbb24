#pragma once

#include "skin/ImageDepot.h"

namespace qb7
{

/** A colour swatch with its name, as an item of a pop-up menu. The menu owns it. */
class ColoredMenuItem : public juce::PopupMenu::CustomComponent
{
public:
    ColoredMenuItem (ColorFilterEntry entryToShow, int width, int height);

    /** Adds the depot's swatches to a menu, with ids from firstItemId on in the depot's order. */
    static void addAllTo (juce::PopupMenu&, const QB7ImageDepot&, int firstItemId);

    void getIdealSize (int& width, int& height) override;
    void paint (juce::Graphics&) override;

private:
    const ColorFilterEntry entry;
    const int idealWidth, idealHeight;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ColoredMenuItem)
};

} // namespace qb7
