/*
 * Reads two kinds of painted shape from skin elements and draws them: a rounded rectangle with
 * optional gradient, outline and dividers, and a plain filled shape. Loading and painting share
 * nothing but the style struct, so a style can be loaded once and painted many times. Painting
 * takes the coordinates as they are stored, so any offset has to be put into the style beforehand.
 */
#include "widgets/RectStyle.h"

#include "skin/SkinValues.h"

namespace qb7
{

void loadRectStyle (const juce::XmlElement* element, RectStyle& style)
{
    const SkinAttributes attributes { element };
    style.bounds = attributes.getRectangleFloat ("bounds");
    style.radius = attributes.getFloat ("radius");
    style.fillColor = attributes.getColour ("fillColor");
    style.stroke = attributes.getFloat ("stroke");
    style.strokeColor = attributes.getColour ("strokeColor");
    style.dividerColor = attributes.getColour ("dividerColor");
    style.dividerRadius = attributes.getFloat ("dividerRadius");
    style.boundsDivider1 = attributes.getRectangleFloat ("boundsDivider1");
    style.boundsDivider2 = attributes.getRectangleFloat ("boundsDivider2");
    style.gradient_valid = attributes.getBool ("gradient_valid");
    style.gradient_vertical = attributes.getBool ("gradient_vertical");
    style.gradient_clr1 = attributes.getColour ("gradient_clr1");
    style.gradient_clr2 = attributes.getColour ("gradient_clr2");
    style.gradient_offset1 = attributes.getFloat ("gradient_offset1");
    style.gradient_offset2 = attributes.getFloat ("gradient_offset2");
}

void paintRectStyle (juce::Graphics& g, const RectStyle& style)
{
    // The layers go from back to front: a translucent gradient lets this fill show through, and
    // the outline lies over both. A colour counts as unset only when all four channels are 0, so
    // 0x00ffffff is still painted, though nothing shows.
    if (style.fillColor.getARGB() != 0)
    {
        g.setColour (style.fillColor);
        g.fillRoundedRectangle (style.bounds, style.radius);
    }

    if (style.gradient_valid)
    {
        // The offsets are y coordinates for a vertical gradient and x coordinates for a horizontal
        // one.
        const auto fill = style.gradient_vertical
                              ? juce::ColourGradient::vertical (style.gradient_clr1, style.gradient_offset1,
                                                                style.gradient_clr2, style.gradient_offset2)
                              : juce::ColourGradient::horizontal (style.gradient_clr1, style.gradient_offset1,
                                                                  style.gradient_clr2, style.gradient_offset2);
        g.setGradientFill (fill);
        g.fillRoundedRectangle (style.bounds, style.radius);
    }

    if (style.strokeColor.getARGB() != 0)
    {
        g.setColour (style.strokeColor);
        // The line is centred on the edge: a stroke of 2 reaches 1 beyond the bounds.
        g.drawRoundedRectangle (style.bounds, style.radius, style.stroke);
    }

    if (style.dividerColor.getARGB() != 0)
    {
        g.setColour (style.dividerColor);
        g.fillRoundedRectangle (style.boundsDivider1, style.dividerRadius);
        g.fillRoundedRectangle (style.boundsDivider2, style.dividerRadius);
    }
}

void loadShadowStyle (const juce::XmlElement* element, ShadowStyle& style)
{
    if (element == nullptr)
        return;

    const SkinAttributes attributes { element };
    // Only the bounds are given their present value to fall back on.
    style.bounds = attributes.getRectangleFloat ("bounds", style.bounds);
    style.radius = attributes.getFloat ("radius");
    style.fillColor = attributes.getColour ("fillColor");
    style.deltaX = attributes.getInt ("deltaX");
    style.deltaY = attributes.getInt ("deltaY");
}

void paintShadowStyle (juce::Graphics& g, const ShadowStyle& style)
{
    g.setColour (style.fillColor);

    // With a height of 10, a radius of 10 gives an ellipse, while 5 still gives a rounded
    // rectangle.
    if (style.radius >= style.bounds.getHeight())
        g.fillEllipse (style.bounds);
    else if (juce::exactlyEqual (style.radius, 0.0f))
        g.fillRect (style.bounds);
    else
        g.fillRoundedRectangle (style.bounds, style.radius);
}

} // namespace qb7
