#include "widgets/text/MaskedText.h"

#include "skin/SkinDrawing.h"

namespace qb7
{

void drawMaskedText (juce::Graphics& g, const juce::String& text, int headLength, juce::Rectangle<int> area,
                     juce::Justification justification, juce::Colour headColour, juce::Colour tailColour)
{
    const auto head = text.substring (0, headLength);
    const auto headWidth = juce::roundToInt (getTextWidth (g.getCurrentFont(), head));

    g.setColour (headColour);
    g.drawText (head, area, justification, false);
    g.setColour (tailColour);
    g.drawText (text.substring (headLength), area.translated (headWidth, 0), justification, false);
}

} // namespace qb7
