/*
 * Paints the background and button bar of a panel, and tells the listener of an accept only if
 * canAccept() agrees.
 */
#include "updates/tool/panels/kbPanel.h"

namespace qb7
{

kbPanel::kbPanel (const SkinSection& section, Listener& listenerToTell)
    : listener (listenerToTell),
      background (section.getColour ("color")),
      buttonBarColour (section.getColour ("buttonBarColor")),
      buttonBar (section.getRectangle ("buttonBar"))
{
    section.setUpPanel (*this);
    // paint() must keep filling the whole area, as JUCE draws nothing behind an opaque component.
    setOpaque (true);
}

void kbPanel::accept()
{
    if (canAccept())
        listener.panelAccepted (*this);
}

void kbPanel::paint (juce::Graphics& g)
{
    g.fillAll (background);
    g.setColour (buttonBarColour);
    g.fillRect (buttonBar);
}

} // namespace qb7
