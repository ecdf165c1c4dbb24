/*
 * Draws a level bar with coloured zones and converts linear levels to a position on it.
 * valueToProportion() turns a level into decibels, moves the zones where the meter's type asks for
 * it, and hands the position to setProportion(). The meter changes its own copy of the skin, so
 * other meters made from the same record are unaffected.
 */
#include "widgets/displays/KVSMeter.h"

#include "skin/SkinValues.h"

namespace qb7
{

namespace
{
    // Floors that keep log10 away from zero: -60 dB for an amplitude, -50 dB for a power.
    constexpr float lowestAmplitude = 0.001f, lowestPower = 0.00001f;
    constexpr float internalHeadroomDb = 12.0f;

    // std::clamp would let NaN through, and converting that to a pixel count is undefined.
    float limitToBar (float proportion) { return std::isnan (proportion) ? 0.0f : std::clamp (proportion, 0.0f, 1.0f); }

    // Rounds to the nearest pixel: 0.25 of 50 is 12.5 and gives 13.
    int toPixels (float proportion, int length) { return (int) (limitToBar (proportion) * (float) length + 0.5f); }

    MeterType parseMeterType (const juce::String& text)
    {
        static constexpr std::pair<const char*, MeterType> names[] = { { "gain", MeterType::gain },
                                                                       { "vu", MeterType::vu },
                                                                       { "vu_internal", MeterType::vuInternal } };
        for (const auto& [name, type] : names)
            if (text.equalsIgnoreCase (name))
                return type;

        // An unknown or absent type ends up here.
        return MeterType::linear;
    }
} // namespace

KVSMeter::KVSMeter (const MeterSkin& skinToUse) : Component (skinToUse.name), skin (skinToUse)
{
    setBounds (skin.bounds);
}

void KVSMeter::setProportion (float newProportion)
{
    // Compared in whole pixels, so small changes cost no repaint: on a bar of 100, both 0.501 and
    // 0.503 light 50.
    const auto litBefore = getLitArea();
    proportion = limitToBar (newProportion);

    if (getLitArea() != litBefore)
        repaint();
}

float KVSMeter::valueToProportion (float level, float minimumDb, float maximumDb)
{
    // A linear meter has no decibel scale, so a level sent this way empties the bar.
    if (skin.type == MeterType::linear)
    {
        setProportion (0.0f);
        return 0.0f;
    }

    const auto decibels = skin.type == MeterType::gain ? 20.0f * std::log10 (std::max (level, lowestAmplitude))
                                                       : 10.0f * std::log10 (std::max (level, lowestPower));
    // A NaN level passes through std::max above, fails this comparison and shows as the minimum.
    const auto shown = decibels >= minimumDb ? std::min (decibels, maximumDb) : minimumDb;

    // An empty or reversed scale would make positionOf() divide by zero or run backwards. The
    // limited decibels are still returned.
    if (! (maximumDb > minimumDb))
    {
        setProportion (0.0f);
        return shown;
    }

    const auto positionOf = [=] (float db) { return (db - minimumDb) / (maximumDb - minimumDb); };

    // A gain meter keeps the skin's zones. On a scale from -36 to 24 dB, vuInternal warns from 0.6
    // and clips from 0.8. A start beyond the scale exceeds 1 and leaves that zone without area.
    if (skin.type == MeterType::vu)
        setZones (skin.preclipAt, positionOf (0.0f));
    else if (skin.type == MeterType::vuInternal)
        setZones (positionOf (0.0f), positionOf (internalHeadroomDb));

    setProportion (positionOf (shown));
    return shown;
}

void KVSMeter::setZones (float preclipAt, float clipAt)
{
    if (juce::exactlyEqual (skin.preclipAt, preclipAt) && juce::exactlyEqual (skin.clipAt, clipAt))
        return;

    skin.preclipAt = preclipAt;
    skin.clipAt = clipAt;
    repaint();
}

// The start counts from the left or from the bottom, and the area runs to the far end: 0.75 on a
// vertical bar of 100 pixels gives the top 25.
juce::Rectangle<int> KVSMeter::getAreaFrom (float start) const
{
    return skin.horizontal ? getLocalBounds().withTrimmedLeft (toPixels (start, getWidth()))
                           : getLocalBounds().withHeight (toPixels (1.0f - start, getHeight()));
}

juce::Rectangle<int> KVSMeter::getLitArea() const
{
    return skin.horizontal ? getLocalBounds().withWidth (toPixels (proportion, getWidth()))
                           : getLocalBounds().removeFromBottom (toPixels (proportion, getHeight()));
}

void KVSMeter::paint (juce::Graphics& g)
{
    const auto lit = getLitArea(), preclip = getAreaFrom (skin.preclipAt), clip = getAreaFrom (skin.clipAt);

    // The order matters, as later layers cover earlier ones. The pre-clip area reaches to the end
    // of the bar, so clip has to follow it, and the lit layers have to follow the unlit ones.
    const std::pair<juce::Rectangle<int>, juce::Colour> layers[] = {
        { getLocalBounds(), skin.colourOff },
        { preclip, skin.colourOffPreClip },
        { clip, skin.colourOffClip },
        { lit, skin.colourOn },
        { lit.getIntersection (preclip), skin.colourOnPreClip },
        { lit.getIntersection (clip), skin.colourOnClip },
    };

    for (const auto& [area, colour] : layers)
    {
        if (! area.isEmpty())
        {
            g.setColour (colour);
            g.fillRect (area);
        }
    }
}

void loadMeterSkin (const juce::XmlElement* element, MeterSkin& skin)
{
    const SkinAttributes attributes (element);

    skin.name = attributes.getText ("name");
    skin.bounds = attributes.getRectangle ("bounds");
    skin.clipAt = attributes.getFloat ("clipAt");
    skin.preclipAt = attributes.getFloat ("preclipAt");
    skin.colourOn = attributes.getColour ("fillColorOn");
    skin.colourOff = attributes.getColour ("fillColorOff");
    // Without pre-clip colours the zone looks like the normal part, which is why the normal
    // colours are read first.
    skin.colourOnPreClip = attributes.getColour ("fillColorOnPreClip", skin.colourOn);
    skin.colourOffPreClip = attributes.getColour ("fillColorOffPreClip", skin.colourOff);
    skin.colourOnClip = attributes.getColour ("fillColorOnClip");
    skin.colourOffClip = attributes.getColour ("fillColorOffClip");
    skin.horizontal = attributes.getText ("mode").equalsIgnoreCase ("horizontal");
    skin.type = parseMeterType (attributes.getText ("type"));
}

std::unique_ptr<KVSMeter> createMeterFromSkin (const MeterSkin& skin) { return std::make_unique<KVSMeter> (skin); }

} // namespace qb7
