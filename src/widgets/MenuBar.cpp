/*
 * Listens to the menu model for as long as the bar exists, and repaints when a menu opens or
 * closes.
 */
#include "widgets/MenuBar.h"

namespace qb7
{

MenuBar::MenuBar (juce::MenuBarModel& modelToShow) : juce::MenuBarComponent (&modelToShow), model (modelToShow)
{
    model.addListener (&watch);
}

MenuBar::~MenuBar() { model.removeListener (&watch); }

void MenuBar::Watch::menuBarActivated (juce::MenuBarModel*, bool isActive)
{
    bar.menuOpen = isActive;
    bar.repaint();
}

} // namespace qb7
