/*
 * Reads the look of an on/off dot from a skin element and draws it as a ring or a filled disc,
 * depending on the state.
 */
#include "widgets/OnOffStyle.h"

#include "skin/SkinValues.h"

namespace qb7
{

void OnOffStyle::load (const juce::XmlElement* element, OnOffStyle& style)
{
    if (element == nullptr)
        return;

    const SkinAttributes attributes { element };
    style.bounds = attributes.getRectangleFloat ("bounds", style.bounds);
    style.onFill = attributes.getBool ("onFill");
    style.onColor = attributes.getColour ("onColor");
    style.onLineThickness = attributes.getFloat ("onLineThickness");
    style.offFill = attributes.getBool ("offFill");
    style.offColor = attributes.getColour ("offColor");
    style.offLineThickness = attributes.getFloat ("offLineThickness");
}

void OnOffStyle::draw (juce::Graphics& g, const OnOffStyle& style, bool isOn)
{
    g.setColour (isOn ? style.onColor : style.offColor);

    if (! (isOn ? style.onFill : style.offFill))
    {
        g.drawEllipse (style.bounds, isOn ? style.onLineThickness : style.offLineThickness);
        return;
    }

    // A ring reaches half its thickness beyond the bounds, and the disc should be just as large.
    if (isOn && ! style.offFill)
        g.drawEllipse (style.bounds, style.offLineThickness);

    // With bounds 10 wide and an off ring 2 thick, the ring spans 12; outlining the lit disc by
    // the same 2 makes it 12 across as well.
    g.fillEllipse (style.bounds);
}

} // namespace qb7
