/*
 * Turns curve values into pixels and draws them as separate lines, one joined line or bars. Line
 * painting also records in each curve where its marker landed, and moveCursor() relies on that
 * record to repaint just the old and the new marker spot. The curves are therefore written to
 * during painting, even by const methods. The mouse position is tracked separately and feeds the
 * readout.
 */
#include "widgets/displays/KVSGraphDisplay.h"

namespace qb7
{

namespace
{
    constexpr float discDiameter = 10.0f, ringDiameter = 6.0f, ringThickness = 2.0f;
    constexpr float cursorThickness = 0.75f;

    /** Far outside any display, but small enough for the rasteriser's fixed-point numbers. */
    float limitValue (float value) { return std::isnan (value) ? 0.0f : std::clamp (value, -1000.0f, 1000.0f); }
} // namespace

// Fills the gap below the index as well: asking an empty display for index 2 creates three curves.
// The array holds pointers, so references returned earlier stay valid while it grows.
GraphCurve& KVSGraphDisplay::ensureCurve (int index)
{
    jassert (index >= 0);

    while (curves.size() <= index)
        curves.add (std::make_unique<GraphCurve>());

    return *curves[index];
}

void KVSGraphDisplay::mouseMove (const juce::MouseEvent& e)
{
    // The position is stored even while the readout is hidden, so it is up to date once the
    // readout is switched on. Vertical movement repaints nothing.
    if (std::exchange (mouseX, e.x) != e.x && showReadout)
        repaint();
}

float KVSGraphDisplay::getY (float value) const
{
    const auto height = (float) getHeight();
    // At a height of 100, the value 0.25 lies at y = 75. On a bipolar display 1 lies at 0, 0 at 50
    // and -1 at 100.
    const auto y = (bipolar ? height / 2.0f : height) * (1.0f - limitValue (value));
    return clampToBounds ? std::clamp (y, 0.0f, height) : y;
}

// The first point sits on the left edge and the last on the right, so 5 points across 200 pixels
// are 50 apart. A single point would divide by zero and gets a step of 0.
float KVSGraphDisplay::getStep (int numPoints) const
{
    return numPoints > 1 ? (float) getWidth() / (float) (numPoints - 1) : 0.0f;
}

juce::Rectangle<int> KVSGraphDisplay::getMarkerArea (juce::Point<float> centre)
{
    // Either kind of marker, with its stroke and a pixel of smoothing around it.
    const auto disc = juce::Rectangle (discDiameter, discDiameter).withCentre (centre);
    // A centre at 50, 50 gives the square from 44 to 56.
    return disc.expanded (1.0f).getSmallestIntegerContainer();
}

void KVSGraphDisplay::moveCursor (GraphCurve& curve, int pointIndex)
{
    if (curve.cursorIndex == pointIndex)
        return;

    // A meter moves the marker many times a second over a line that stays as it is.
    for (const auto& area : getAreaChangedByCursor (curve, pointIndex))
        repaint (area);

    curve.cursorIndex = pointIndex;
}

juce::RectangleList<int> KVSGraphDisplay::getAreaChangedByCursor (const GraphCurve& curve, int pointIndex) const
{
    // Only a line drawn by itself has its marker where it is easy to tell; the last picture left the old one.
    if (drawMode != DrawMode::lines || concatenate || ! curve.visible || ! curve.showMarker || ! curve.markerPosition)
        return getLocalBounds();

    juce::RectangleList<int> area (getMarkerArea (*curve.markerPosition));

    // An index outside the points, such as -1, adds no second area, because the marker then stays
    // where it was last drawn.
    if (juce::isPositiveAndBelow (pointIndex, curve.getPointCount()))
        area.add (getMarkerArea (
            { (float) pointIndex * getStep (curve.getPointCount()), getY (curve.values[(size_t) pointIndex]) }));

    return area;
}

void KVSGraphDisplay::paint (juce::Graphics& g)
{
    // A joined line needs the point count of all visible curves before it can place the first one,
    // so it cannot go through the loop below. Bars ignore the concatenate flag.
    if (drawMode == DrawMode::lines && concatenate)
    {
        paintConcatenatedLine (g);
    }
    else
    {
        for (auto* curve : curves)
        {
            if (! curve->visible || curve->values.empty())
                continue;

            if (drawMode == DrawMode::bars)
                paintBars (g, *curve);
            else
                paintPlainLine (g, *curve);
        }
    }

    if (showReadout)
        paintReadout (g);
}

// firstIndex is the number of points that earlier curves have taken up, and it shifts this curve
// to the right. Only the very first point of the joined line opens a sub-path here; for later
// curves the caller has already opened one.
void KVSGraphDisplay::addPoints (juce::Path& line, GraphCurve& curve, int count, int firstIndex, float step) const
{
    for (int i = 0; i < count; ++i)
    {
        const juce::Point point ((float) (firstIndex + i) * step, getY (curve.values[(size_t) i]));

        if (firstIndex + i == 0)
            line.startNewSubPath (point);
        else
            line.lineTo (point);

        // The cursor counts within its own curve, not along the joined line.
        if (i == curve.cursorIndex)
            curve.markerPosition = point;
    }
}

void KVSGraphDisplay::paintLine (juce::Graphics& g, const juce::Path& line, const GraphCurve& curve,
                                 juce::Colour colour) const
{
    g.setColour (colour);
    g.strokePath (line, juce::PathStrokeType (curve.thickness, juce::PathStrokeType::beveled));

    // The marker comes after the stroke so that it lies on top. It has no position until a paint
    // has found the cursor on a point.
    if (! curve.showMarker || ! curve.markerPosition)
        return;

    g.setColour (markerColour);

    if (markerFilled)
        g.fillEllipse (juce::Rectangle (discDiameter, discDiameter).withCentre (*curve.markerPosition));
    else
        g.drawEllipse (juce::Rectangle (ringDiameter, ringDiameter).withCentre (*curve.markerPosition), ringThickness);
}

void KVSGraphDisplay::paintPlainLine (juce::Graphics& g, GraphCurve& curve) const
{
    const int numPoints = curve.getPointCount();
    // The step comes from all points, so a smaller drawCount shortens the line without stretching
    // it: 3 of 5 points end halfway across.
    const int count = curve.drawCount < 0 ? numPoints : std::min (curve.drawCount, numPoints);
    const auto step = getStep (numPoints);

    if (count <= 0)
        return;

    // When only the marker is repainted, the segments far from it would be stroked for nothing: take those whose
    // stroke can reach the clip, and one more on each side so that the joins there come out as in the whole line.
    int first = 0, last = count - 1;

    if (step > 0.0f)
    {
        const auto clip = g.getClipBounds();
        const auto margin = curve.thickness + 2.0f;
        // With a step of 10, a thickness of 1 and a clip from 100 to 112, the margin is 3 and
        // points 8 to 13 are drawn.
        first = std::max (0, (int) std::floor (((float) clip.getX() - margin) / step) - 1);
        last = std::min (count - 1, (int) std::ceil (((float) clip.getRight() + margin) / step) + 1);
    }

    // Worked out apart from the loop below, because the cursor's point may lie outside the clipped
    // range and moveCursor() still needs its position.
    if (juce::isPositiveAndBelow (curve.cursorIndex, count))
        curve.markerPosition = juce::Point ((float) curve.cursorIndex * step,
                                            getY (curve.values[(size_t) curve.cursorIndex]));

    juce::Path line;

    for (int i = first; i <= last; ++i)
    {
        const juce::Point point ((float) i * step, getY (curve.values[(size_t) i]));

        if (i == first)
            line.startNewSubPath (point);
        else
            line.lineTo (point);
    }

    paintLine (g, line, curve, curve.colour);
}

void KVSGraphDisplay::paintConcatenatedLine (juce::Graphics& g) const
{
    int total = 0;

    // Hidden curves take no room in the joined line.
    for (const auto* curve : curves)
        total += curve->visible ? curve->getPointCount() : 0;

    int firstIndex = 0;
    juce::Point<float> lastPoint;

    for (auto* curve : curves)
    {
        if (! curve->visible || curve->values.empty())
            continue;

        juce::Path line;

        // Each curve is a path of its own, as thickness and marker differ. Starting at the
        // previous curve's last point closes the gap between the two.
        if (firstIndex > 0)
            line.startNewSubPath (lastPoint);

        addPoints (line, *curve, curve->getPointCount(), firstIndex, getStep (total));
        // The last curve lends its colour even when it is hidden itself.
        paintLine (g, line, *curve, curves.getLast()->colour);

        firstIndex += curve->getPointCount();
        lastPoint = line.getCurrentPosition();
    }
}

void KVSGraphDisplay::paintBars (juce::Graphics& g, const GraphCurve& curve) const
{
    const int numBars = curve.getPointCount();
    const int spacing = barGap == 0 ? 0 : std::max (numBars - barGap, 0);
    // With a gap of 1, 10 bars in 111 pixels lose 9 to gaps and 2 to the margins, so each is 10
    // wide and the second starts at 12. numBars is not 0 here, since paint() skips empty curves.
    const auto barWidth = (float) (getWidth() - 2 - spacing) / (float) numBars;
    const auto height = (float) getHeight();
    const auto leftOf = [&] (int bar) { return 1.0f + (float) bar * ((float) barGap + barWidth); };

    g.setColour (curve.colour);

    // Zero, negative and NaN values draw no bar.
    for (int i = 0; i < numBars; ++i)
        if (const auto value = limitValue (curve.values[(size_t) i]); value > 0.0f && barWidth > 0.0f)
            g.fillRect (leftOf (i), getY (value), barWidth, value * height);

    if (curve.showMarker)
    {
        // A cursor outside the bars puts the marker on the left edge.
        const auto x = juce::isPositiveAndBelow (curve.cursorIndex, numBars) ? leftOf (curve.cursorIndex) : 0.0f;
        g.setColour (markerColour);
        g.drawLine (x, 0.0f, x, height, 1.0f);
    }
}

juce::String KVSGraphDisplay::getReadoutText() const
{
    // A logarithmic scale needs two positive ends; written as a negation, the test turns NaN away
    // too.
    if (mouseX < 0 || getWidth() <= 0 || ! (readoutMin > 0.0f && readoutMax > 0.0f))
        return {};

    // Equal distances multiply by equal factors: from 20 to 20000 across 300 pixels, x = 100 reads
    // 200 and x = 200 reads 2000.
    const auto value = readoutMin * std::pow ((double) readoutMax / readoutMin, (double) mouseX / getWidth());
    return juce::String (juce::roundToInt (value)) + " " + readoutSuffix;
}

void KVSGraphDisplay::paintReadout (juce::Graphics& g) const
{
    // Until the mouse has moved here, mouseX is -1, which puts the line beyond the left edge, and
    // the text is empty.
    g.setColour (readoutColour);
    g.drawLine ((float) mouseX, 0.0f, (float) mouseX, (float) getHeight(), cursorThickness);

    g.setFont (readoutFont);
    g.drawText (getReadoutText(), readoutPosition.x, readoutPosition.y, getWidth(), (int) readoutFont.getHeight() + 1,
                juce::Justification::centredLeft, true);
}

} // namespace qb7
