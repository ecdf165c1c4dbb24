/*
 * Builds rotary knobs from skin templates and paints them with a value arc. loadKnobSkin() fills a
 * template, createKnobFromSkin() makes a knob from it if it was loaded, and the constructor hands
 * the pictures, readout and caption to the base class while keeping the arc's settings here. On
 * painting, getValueArc() turns the current angle into the ends of the arc and paintArc() strokes
 * them. The drawables are plain pointers into the skin, which must outlive the knob.
 */
#include "controls/dials/ZnRotaryKnob.h"

#include "controls/dials/DialSkinReading.h"

namespace qb7
{

namespace
{
    /** The track reaches past the pointer's travel, so that even the lowest value shows a stub of the arc. */
    constexpr float trackOvershoot = juce::degreesToRadians (6.0f);

    std::unique_ptr<KVSLabelComponent> createCaption (const ZnKnobSkin& skin)
    {
        const auto area = getCaptionArea (skin);
        auto caption = std::make_unique<KVSLabelComponent> (area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                                            "Label", juce::String(), skin.labelFont,
                                                            skin.labelFontColor, skin.labelTextJustify,
                                                            skin.labelFontSize);
        // A long caption may shrink to four fifths of its width.
        caption->setMinimumHorizontalScale (0.8f);
        caption->setBorderSize ({});
        caption->maxLineCount = 2;
        return caption;
    }
} // namespace

void loadKnobSkin (const SkinManager* document, const juce::XmlElement* element, ZnKnobSkin& skin)
{
    // After this, whatever readDialSkin() keeps for an absent key is the struct's default and not
    // a leftover from an earlier style.
    skin = {};

    if (document == nullptr || element == nullptr)
        return;

    readDialSkin (*document, *element, skin);

    const SkinAttributes keys { element };
    skin.field.fieldHide = keys.getBool ("fieldHide");
    skin.knobBase = keys.getDrawable (*document, "knobBase");
    skin.knobBaseRect = keys.getRectangleFloat ("knobBaseRect");
    skin.knobTop = keys.getDrawable (*document, "knobTop");
    skin.knobTopRect = keys.getRectangleFloat ("knobTopRect");
    skin.arcBounds = keys.getRectangleFloat ("arcBounds");
    skin.arcValueColor = keys.getColour ("arcValueColor");
    skin.arcTrackColor = keys.getColour ("arcTrackColor");
    skin.arcWidth = keys.getFloat ("arcWidth");

    const juce::StringArray directions { "forward", "reverse", "bipolar" };
    // The index is cast straight to the enumeration, so the names must stand in its order. Upper
    // and lower case are alike, and a text that isn't listed gives -1, which is raised to 0, the
    // place of "forward".
    skin.arcDirection = (FillDirection) std::max (0, directions.indexOf (keys.getText ("arcDirection"), true));

    // Moves the three rectangles onto one common centre without changing their sizes, so they must
    // have been read already. A base of 40 by 40 with the centre 30, 35 ends up at 10, 15. Only
    // the position of "knobCenter" counts.
    if (keys.has ("knobCenter"))
        for (auto* area : { &skin.knobBaseRect, &skin.knobTopRect, &skin.arcBounds })
            area->setCentre (keys.getRectangleFloat ("knobCenter").getPosition());
}

std::unique_ptr<ZnRotaryKnob> createKnobFromSkin (const ZnKnobSkin& skin, const juce::String& name)
{
    if (! skin.loaded)
        return nullptr;

    auto knob = std::make_unique<ZnRotaryKnob> (skin);
    // The base is spelled out because juce::Component has a setName() as well.
    knob->KVSEffectParam::setName (name);
    return knob;
}

//==============================================================================
ZnRotaryKnob::ZnRotaryKnob (const ZnKnobSkin& skin)
    : modifierStyle (skin.modifier),
      arcBounds (skin.arcBounds),
      arcValueColour (skin.arcValueColor),
      arcTrackColour (skin.arcTrackColor),
      arcWidth (skin.arcWidth),
      arcDirection (skin.arcDirection)
{
    setBounds (skin.bounds);
    backgroundImage = skin.background;
    backgroundImageBounds = skin.backgroundRect;
    backgroundDrawable = skin.knobBase;
    backgroundDrawableArea = skin.knobBaseRect;
    pointerDrawable = skin.knobTop;
    pointerArea = skin.knobTopRect;
    createValueReadoutFromSkin (skin.field);
    setCaptionLabel (createCaption (skin));
}

void ZnRotaryKnob::setArcDirection (FillDirection direction)
{
    arcDirection = direction;
    repaint();
}

void ZnRotaryKnob::setArcColour (juce::Colour colour)
{
    // Both arcs get the same colour, but paint() draws the value arc opaque, so a translucent
    // colour stays translucent in the track alone.
    arcValueColour = arcTrackColour = colour;
    repaint();
}

// Relies on the caption that the constructor has set.
void ZnRotaryKnob::setCaptionColour (juce::Colour colour) { getCaptionLabel()->setTextColour (colour); }

std::pair<float, float> ZnRotaryKnob::getValueArc() const
{
    const auto end = getMaxAngle() + trackOvershoot;
    const auto origin = arcDirection == FillDirection::bipolar   ? 0.0f
                        : arcDirection == FillDirection::reverse ? end
                                                                 : -end;
    // With a largest angle of 135 degrees, end is 141. At the lowest angle of -135, a forward arc
    // runs from -141 to -135, a stub of 6 degrees, while a reverse arc runs from 141 all the way
    // back to -135. A bipolar arc starts at 0, straight up, and is empty when the angle is 0. The
    // clamp keeps the arc within the track.
    return { origin, std::clamp (getAngle(), -end, end) };
}

void ZnRotaryKnob::paint (juce::Graphics& g)
{
    if (backgroundImage.isValid())
        g.drawImage (backgroundImage, backgroundImageBounds);

    if (backgroundDrawable != nullptr)
        backgroundDrawable->drawWithin (g, backgroundDrawableArea, juce::RectanglePlacement::stretchToFit, 1.0f);

    // Without a value, any angle would read as one: only the track is drawn.
    const auto hasValue = getWaiting() != Waiting::forValue;

    if (pointerDrawable != nullptr && hasValue)
        pointerDrawable->draw (g, 1.0f, getPointerTransform (pointerDrawable->getDrawableBounds()));

    // A template without arc bounds gets neither track nor value arc.
    if (! arcBounds.isEmpty())
    {
        // Must be the same sum as in getValueArc(), or the value arc could reach past the track.
        const auto end = getMaxAngle() + trackOvershoot;
        const auto [origin, value] = getValueArc();
        paintArc (g, -end, end, arcTrackColour);

        if (hasValue)
            paintArc (g, origin, value, arcValueColour.withAlpha (1.0f));
    }

    // Drawn last, so that the dot lies on top of the pointer and the arcs.
    if (modifierAttached)
        OnOffStyle::draw (g, modifierStyle, modifierEnabled);
}

void ZnRotaryKnob::paintArc (juce::Graphics& g, float from, float to, juce::Colour colour) const
{
    // A stroke spreads evenly to both sides of its path, so the radius is cut by half the stroke:
    // bounds 50 wide with a stroke of 4 give 23, and the outer edge at 25 just touches the bounds.
    const auto radius = (arcBounds.getWidth() - arcWidth) / 2.0f;

    juce::Path arc;
    // JUCE counts these angles clockwise from the top. from may be the larger one, as it is for a
    // reverse arc, which is then traced backwards.
    arc.addCentredArc (arcBounds.getCentreX(), arcBounds.getCentreY(), radius, radius, 0.0f, from, to, true);
    g.setColour (colour);
    g.strokePath (arc, { arcWidth, juce::PathStrokeType::curved, juce::PathStrokeType::butt });
}

} // namespace qb7
