/*
 * Turns a deviation in cents into a needle, a filled stretch of scale and two arrows. setCents()
 * reduces the value to `needleCents`, from which the arrows, the in-tune state and the fill all
 * follow, and repaints only the areas whose look has changed. Every horizontal position on the
 * scale comes from getStrip().
 */
#include "editors/tuner/TunerMeter.h"

namespace qb7
{

TunerMeter::Arrow::Arrow (const SkinSection& widget)
    : colourOn (widget.getColour ("colorOn")), colourOff (widget.getColour ("colorOff"))
{
    // The skin gives each corner as a rectangle, of which only the position is used.
    const auto corner = [&] (const char* key) { return widget.getRectangleFloat (key).getPosition(); };
    shape.addTriangle (corner ("pt1"), corner ("pt2"), corner ("pt3"));
}

void TunerMeter::Arrow::paint (juce::Graphics& g, bool lit) const
{
    g.setColour (lit ? colourOn : colourOff);
    g.fillPath (shape);
}

TunerMeter::TunerMeter (const SkinSection& section)
    : field (section.getRectStyle ("fieldTuner")),
      readoutField (section.getRectStyle ("fieldReadout")),
      flatArrow (section["arrowFlat"]),
      sharpArrow (section["arrowSharp"])
{
    const auto markers = section["tunerMarkers"];
    centColour      = markers.getColour ("centColor");
    centWidth       = markers.getFloat ("centWidth");
    indicatorColour = markers.getColour ("indicatorColor");
    indicatorWidth  = markers.getFloat ("idicatorWidth");
    deviationColour = markers.getColour ("deviationColor");
    inTuneColour    = markers.getColour ("inTuneColor");
    captionColour   = markers.getColour ("fontColor");
    captionFont     = markers.getFont (section.getSkin());

    // It fills the frame, so clicks have to pass through to the component behind it.
    setInterceptsMouseClicks (false, false);
}

void TunerMeter::setCents (std::optional<float> cents)
{
    // Taken before `needleCents` changes, to compare with afterwards.
    const auto wasLit = std::pair (isFlatLit(), isSharpLit());
    std::optional<int> whole;

    // NaN and infinity count as no value. The cast cuts towards zero, so 2.9 becomes 2 and is
    // still in tune, while 3.0 is not; 73 stops at 50.
    if (cents && std::isfinite (*cents))
        whole = (int) std::clamp (*cents, (float) -range, (float) range);

    // Widened because a needle at either end is centred on the field's edge and sticks out.
    if (std::exchange (needleCents, whole) != whole)
        repaint (field.bounds.expanded (indicatorWidth).getSmallestIntegerContainer());

    // Going from 10 to 30 cents leaves just the sharp arrow lit, so nothing is repainted here.
    if (wasLit != std::pair (isFlatLit(), isSharpLit()))
        repaint (readoutField.bounds.getSmallestIntegerContainer().getUnion (
            flatArrow.shape.getBounds().getUnion (sharpArrow.shape.getBounds()).getSmallestIntegerContainer()));
}

juce::Rectangle<float> TunerMeter::getStrip (int cents, float width) const
{
    const auto& area = field.bounds;
    // The field's width stands for 100 cents: on one 500 wide, 20 cents lie 100 to the right of
    // the centre.
    return area.withSizeKeepingCentre (width, area.getHeight())
        .translated ((float) cents * area.getWidth() / (2 * range), 0.0f);
}

void TunerMeter::paintScale (juce::Graphics& g) const
{
    constexpr int centsPerTick = 10;
    constexpr float centreOverhang = 4.0f, captionWidth = 56.0f, captionRise = 36.0f;

    g.setFont (captionFont);

    for (int cents = -range; cents <= range; cents += centsPerTick)
    {
        g.setColour (centColour);
        g.fillRect (getStrip (cents, centWidth).expanded (0.0f, cents == 0 ? centreOverhang : 0.0f));

        g.setColour (captionColour);
        g.drawText ((cents > 0 ? "+" : "") + juce::String (cents),
                    getStrip (cents, captionWidth).translated (0.0f, -captionRise), juce::Justification::centredTop,
                    false);
    }
}

void TunerMeter::paint (juce::Graphics& g)
{
    paintRectStyle (g, readoutField);
    paintRectStyle (g, field);

    // A thin needle is lost at a distance, so the way from the centre to it is filled, or all of the scale when in
    // tune.
    if (needleCents)
    {
        g.setColour (isInTune() ? inTuneColour : deviationColour);
        // Joining the strips at the centre and at the needle covers the way between them, on
        // whichever side the needle is.
        g.fillRect (isInTune() ? field.bounds : getStrip (0, 1.0f).getUnion (getStrip (*needleCents, 1.0f)));
    }

    // Over the fill, which would otherwise hide the ticks; the needle then goes over both.
    paintScale (g);

    if (needleCents)
    {
        g.setColour (indicatorColour);
        g.fillRect (getStrip (*needleCents, indicatorWidth));
    }

    flatArrow.paint (g, isFlatLit());
    sharpArrow.paint (g, isSharpLit());
}

} // namespace qb7
