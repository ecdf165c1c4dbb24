/*
 * Draws a button's shapes and texts into the graphics context that it is given. A shape sets its
 * fill and then makes the drawing call that its type selects. A label shrinks its bounds, lays
 * down a blurred shadow if it wants one, and puts the text over it. Shadows are kept in JUCE's
 * image cache as masks, so their colour, opacity and position are applied only when a mask is
 * drawn.
 */
#include "widgets/buttons/RectButtonLayers.h"

namespace qb7
{

namespace
{
void setFillOf (const RectButtonShape& shape, juce::Graphics& g)
{
    const auto opacity = juce::jlimit (0.0f, 1.0f, shape.opacity);

    // A gradient keeps the alpha of its colours and multiplies it, so 0.5 at opacity 0.5 gives
    // 0.25. A flat colour has its alpha replaced: a half-transparent red at opacity 1 is drawn
    // solid.
    if (shape.hasGradient)
        g.setGradientFill ({ shape.gradientColour1.withMultipliedAlpha (opacity), shape.gradientPoint1,
                             shape.gradientColour2.withMultipliedAlpha (opacity), shape.gradientPoint2,
                             shape.gradientRadial });
    else
        g.setColour (shape.colour.withAlpha (opacity));
}

void drawTextOf (const RectButtonLabel& label, juce::Graphics& g, juce::Rectangle<int> area, juce::Colour colour)
{
    g.setColour (colour);
    g.setFont (label.font);
    g.drawFittedText (label.text, area, label.justification,
                      std::max (1, (int) ((float) area.getHeight() / label.font.getHeight())));
}

/** The blurred text in device pixels, with a margin of the radius all round. Blurring is slow and most labels are
    painted again and again, so the result is shared through the image cache. */
juce::Image getShadowMask (const RectButtonLabel& label, juce::Rectangle<int> size, float scale, int radius)
{
    // Whatever changes the mask's pixels has to be in this key, or one label would get the mask of
    // another. Colour, opacity and offset stay out, as they are applied later.
    juce::String key { "text shadow " };
    key << label.font.toString() << ' ' << size.toString() << ' ' << label.justification.getFlags() << ' ' << scale
        << ' ' << radius << ' ' << label.text;

    if (auto cached = juce::ImageCache::getFromHashCode (key.hashCode64()); cached.isValid())
        return cached;

    // An area of 100 x 20 at scale 1.5 with radius 6 gives 162 x 42 pixels. The transform below
    // moves the text in by the same radius, so the blur has room to spread.
    const auto pixels = (size.toFloat() * scale).getSmallestIntegerContainer().expanded (radius);
    juce::Image ink { juce::Image::ARGB, pixels.getWidth(), pixels.getHeight(), true };
    juce::Image mask { juce::Image::ARGB, pixels.getWidth(), pixels.getHeight(), true };

    {
        juce::Graphics g { ink };
        g.addTransform (juce::AffineTransform::scale (scale).translated ((float) radius, (float) radius));
        drawTextOf (label, g, size, juce::Colours::black);
    }

    {
        juce::Graphics g { mask };
        juce::DropShadow (juce::Colours::black, radius, {}).drawForImage (g, ink);
    }

    juce::ImageCache::addImageToCache (mask, key.hashCode64());
    return mask;
}

void drawShadowOf (const RectButtonLabel& label, juce::Graphics& g, juce::Rectangle<int> area, float alpha)
{
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto radius = juce::roundToInt ((float) label.dropshadowRadius * scale);

    if (radius <= 0)
        return;

    // Undoes the construction of the mask: takes off the margin in device pixels, returns to
    // logical units, then moves to the label. At scale 2 and radius 8, mask pixel (8, 8) lands on
    // the area's corner plus the offset.
    const auto placement = juce::AffineTransform::translation ((float) -radius, (float) -radius)
                               .scaled (1.0f / scale)
                               .translated ((area.getPosition() + label.dropshadowOffset).toFloat());

    g.setColour (label.dropshadowColor.withMultipliedAlpha (alpha));
    g.drawImageTransformed (getShadowMask (label, area.withZeroOrigin(), scale, radius), placement, true);
}
} // namespace

void RectButtonShape::paint (juce::Graphics& g) const
{
    // This test comes before the gradient is looked at, so a gradient shape needs a non-zero
    // `colour` too.
    if (colour == juce::Colour())
        return;

    setFillOf (*this, g);
    juce::Path outline;

    switch (type)
    {
        case Type::rectFill: radius > 0.0f ? g.fillRoundedRectangle (bounds, radius) : g.fillRect (bounds); break;

        case Type::rectLine:
            radius > 0.0f ? g.drawRoundedRectangle (bounds, radius, lineThickness) : g.drawRect (bounds, lineThickness);
            break;

        case Type::rectPath:
            outline.addRoundedRectangle (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(),
                                         cornerSizeX, cornerSizeY, curveTopLeft, curveTopRight, curveBottomLeft,
                                         curveBottomRight);
            g.fillPath (outline);
            break;

        case Type::ellipseFill: g.fillEllipse (bounds); break;

        case Type::ellipseLine: g.drawEllipse (bounds, lineThickness); break;

        case Type::downArrow:
            outline.addTriangle (bounds.getTopLeft(), bounds.getTopRight(),
                                 { bounds.getCentreX(), bounds.getBottom() });
            g.fillPath (outline);
            break;

        case Type::strokedPath:
            // Replaces the fill set above, so neither opacity nor gradient counts here. The
            // transform moves the path's points before they are stroked, so scaling leaves the
            // line's thickness as given.
            g.setColour (colour);
            g.strokePath (path, juce::PathStrokeType (lineThickness), transform);
            break;
    }
}

void RectButtonLabel::paint (juce::Graphics& g, float textAlpha, float shadowAlpha) const
{
    const auto area = bounds.toNearestIntEdges().reduced (5, 1);

    if (text.isEmpty() || area.isEmpty())
        return;

    if (useDropshadow)
        drawShadowOf (*this, g, area, shadowAlpha * textAlpha);

    drawTextOf (*this, g, area, colour.withMultipliedAlpha (textAlpha));
}

} // namespace qb7
