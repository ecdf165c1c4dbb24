/*
 * Paints a lamp lit or unlit, as isEnabled() says at that moment, either from one of two pictures
 * or as a filled ellipse with an optional outline; the constructor chosen fixes which.
 */
#include "widgets/displays/KVSLedComponent.h"

namespace qb7
{

KVSLedComponent::KVSLedComponent (juce::Image on, juce::Image off)
    : usesImages (true), imageOn (std::move (on)), imageOff (std::move (off))
{
}

KVSLedComponent::KVSLedComponent (float width, juce::Colour stroke, juce::Colour on, juce::Colour off)
    : usesImages (false), strokeWidth (width), strokeColour (stroke), fillColourOn (on), fillColourOff (off)
{
}

void KVSLedComponent::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();

    if (usesImages)
    {
        // The default placement stretches the picture to the lamp's bounds, whatever its own
        // proportions.
        g.drawImage (isEnabled() ? imageOn : imageOff, area);
        return;
    }

    g.setColour (isEnabled() ? fillColourOn : fillColourOff);
    g.fillEllipse (area);

    if (strokeWidth > 0.0f)
    {
        // Inside the bounds, or they would cut the outline flat on four sides.
        g.setColour (strokeColour);
        g.drawEllipse (area.reduced (strokeWidth / 2.0f), strokeWidth);
    }
}

} // namespace qb7
