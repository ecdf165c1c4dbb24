/*
 * Shows several curves with captions in front of a painted background, and keeps each line's
 * stamp, polls and marker state. storeStamp() tells the caller whether a line's data has changed,
 * and setLineData() then takes the new values. Marker positions come through showMarkerRecord() to
 * setLineCursor(). While levels are unknown, levelsKnownChanged() hides the markers and remembers
 * them in markersHidden, until the levels return, new positions arrive or showNoValue() clears
 * everything.
 */
#include "controls/displays/ZnGraphCtrl.h"

#include "skin/SkinValues.h"
#include "widgets/dials/DialValues.h"

namespace qb7
{

namespace
{
    bool isLine (int index) { return juce::isPositiveAndBelow (index, numGraphLines); }

    void readProperties (const SkinManager& document, const SkinAttributes& keys, ZnGraphSkin& skin)
    {
        skin.graphBounds = keys.getRectangle ("graphBounds");

        for (size_t i = 0; i < numGraphLines; ++i)
        {
            const juce::String number (i + 1);
            skin.lineColours[i] = keys.getColour ("graphLineColor" + number, keys.getColour ("graphLineColor"));
            skin.lineThicknesses[i] =
                keys.getFloat ("graphLineThickness", keys.getFloat ("graphLineThickness" + number));
        }

        // Any text other than "true" leaves these four off.
        skin.graphCenterYZero = keys.getText ("graphCenterYZero") == "true";
        skin.graphSnapToRegion = keys.getText ("graphSnapToRegion") == "true";
        skin.graphBar = keys.getText ("graphBar") == "true";
        skin.graphConcatenate = keys.getText ("graphConcatenate") == "true";
        skin.barGraphSpace = keys.getInt ("barGraphSpace", 1);
        skin.graphLfoColor = keys.getColour ("graphLfoColor");
        skin.graphLfoFill = keys.getBool ("graphLfoFill");

        skin.cursorShow = keys.getBool ("cursorShow");
        skin.cursorColor = keys.getColour ("cursorColor");
        skin.cursorFont = keys.getFont (document, "cursorFont", "cursorFontSize");
        skin.cursorLimitLow = keys.getFloat ("cursorLimitLow");
        skin.cursorLimitHigh = keys.getFloat ("cursorLimitHigh");
        skin.cursorStrUnits = keys.getText ("cursorStrUnits");

        skin.bgBounds = keys.getRectangleFloat ("bgBounds");
        skin.bgRadius = keys.getFloat ("bgRadius");
        skin.bgStroke = keys.getFloat ("bgStroke");
        skin.bgDividerStroke = keys.getFloat ("bgDividerStroke");
        skin.bgFillColor = keys.getColour ("bgFillColor");
        skin.bgStrokeColor = keys.getColour ("bgStrokeColor");
        skin.bgDividerColor = keys.getColour ("bgDividerColor");
        skin.bgDividerHorz = keys.getInt ("bgDividerHorz");
        skin.bgDividerVert = keys.getInt ("bgDividerVert");
    }
} // namespace

void loadGraphCtrlSkin (const SkinManager* document, const juce::XmlElement* element, ZnGraphSkin& skin)
{
    skin = {};

    if (document == nullptr || element == nullptr)
        return;

    skin.bounds = SkinAttributes (element).getRectangle ("bounds");

    // Optional: without it the bounds and captions are still read, and the rest keeps the defaults
    // set by the reset above.
    if (const auto* properties = element->getChildByName ("GraphProperties"))
        readProperties (*document, properties, skin);

    for (const auto* caption : element->getChildWithTagNameIterator ("Label"))
        if (skin.captions.size() < ZnGraphSkin::maxCaptions)
            loadLabelSkin (document, caption, skin.captions.emplace_back());
}

std::unique_ptr<ZnGraphCtrl> createGraphCtrlFromSkin (const ZnGraphSkin& skin)
{
    return std::make_unique<ZnGraphCtrl> (skin);
}

void setGraphLineCursor (KVSGraphDisplay& display, int index, float position)
{
    if (index < 0)
        return;

    auto& curve = display.ensureCurve (index);
    const auto count = curve.getPointCount();
    // Rounds to the nearest point and stays on the last one: with 100 points, 0.5 gives point 50,
    // while 1.0 would give 100 and is held at 99.
    const auto point = std::min ((int) (limitProportion (position) * (float) count + 0.5f), count - 1);

    display.moveCursor (curve, point);
}

//==============================================================================
ZnGraphCtrl::ZnGraphCtrl (const ZnGraphSkin& skinToUse) : skin (skinToUse)
{
    setBounds (skin.bounds);

    display.setBounds (skin.graphBounds);
    display.drawMode = skin.graphBar ? KVSGraphDisplay::DrawMode::bars : KVSGraphDisplay::DrawMode::lines;
    display.barGap = skin.barGraphSpace;
    display.bipolar = skin.graphCenterYZero;
    display.clampToBounds = skin.graphSnapToRegion;
    display.concatenate = skin.graphConcatenate;
    display.markerColour = skin.graphLfoColor;
    display.markerFilled = skin.graphLfoFill;
    display.showReadout = skin.cursorShow;
    display.readoutMin = skin.cursorLimitLow;
    display.readoutMax = skin.cursorLimitHigh;
    display.readoutSuffix = skin.cursorStrUnits;
    display.readoutFont = skin.cursorFont;
    display.readoutColour = skin.cursorColor;
    addAndMakeVisible (display);

    // Added after the display, so captions lie in front of the curves.
    for (const auto& caption : skin.captions)
        addAndMakeVisible (*captions.emplace_back (createLabelFromSkin (caption)));
}

bool ZnGraphCtrl::showsLine (int index) const { return isLine (index) && lines[(size_t) index].shown; }

bool ZnGraphCtrl::storeStamp (int index, uint32_t stamp)
{
    if (! isLine (index))
        return false;

    auto& line = lines[(size_t) index];
    // An answer ends the poll even if the stamp turns out to be the old one; otherwise the line
    // would stay busy.
    line.stampPoll.busy = false;

    // Stores the new stamp and compares the old one in a single step. An equal stamp means that
    // there is nothing new to fetch.
    if (std::exchange (line.stamp, stamp) == stamp)
        return false;

    if (linkedLines)
        for (auto& other : lines)
            other.stamp = stamp;

    return true;
}

void ZnGraphCtrl::setLineData (int index, std::span<const float> values)
{
    if (index < 0)
        return;

    auto& curve = display.ensureCurve (index);
    // An index beyond the skin's lines is still drawn, in black and with a thickness of 1.
    curve.colour = isLine (index) ? skin.lineColours[(size_t) index] : juce::Colours::black;
    curve.thickness = isLine (index) ? skin.lineThicknesses[(size_t) index] : 1.0f;
    // An oscilloscope line takes its last stamp as the draw count, so storeStamp() has to come
    // before this call. Other lines get -1.
    curve.drawCount = isLine (index) && oscilloscope ? (int) lines[(size_t) index].stamp : -1;
    curve.values.assign (values.begin(), values.end());
    // Infinite values and NaN become 0, so that the display has only finite numbers to scale and
    // draw.
    std::ranges::replace_if (curve.values, [] (float value) { return ! std::isfinite (value); }, 0.0f);
    display.repaint();
    valueArrived();
}

void ZnGraphCtrl::showNoValue()
{
    // Forgets the hidden markers first, so that a later levelsKnownChanged (true) doesn't bring
    // them back on a cleared graph.
    endMarkersWait();

    for (int index = 0; index < numGraphLines; ++index)
    {
        display.ensureCurve (index).values.clear();
        display.ensureCurve (index).showMarker = false;
    }

    display.repaint();
}

void ZnGraphCtrl::levelsKnownChanged (bool known)
{
    if (known)
    {
        // Only markers that were hidden by the wait come back; those that were off before it stay
        // off.
        for (int index = 0; index < numGraphLines; ++index)
            if (markersHidden[(size_t) index])
                display.ensureCurve (index).showMarker = true;

        if (markersWait)
            display.repaint();

        return endMarkersWait();
    }

    // A repeated call changes nothing, so a marker that setLineCursor() has brought back during
    // the wait isn't hidden again.
    if (markersWait)
        return;

    // Switches each marker off and notes only those that were on.
    for (int index = 0; index < numGraphLines; ++index)
        if (std::exchange (display.ensureCurve (index).showMarker, false))
            markersHidden.set ((size_t) index);

    // The assignment is intended: a graph that had no marker to hide doesn't start a wait and
    // keeps its normal look.
    if ((markersWait = markersHidden.any()))
        display.setComponentEffect (&getWaitingLook (true));
}

void ZnGraphCtrl::endMarkersWait()
{
    markersHidden.reset();

    // The effect is taken away only if a wait had set it, which makes this harmless to call at any
    // time.
    if (std::exchange (markersWait, false))
        display.setComponentEffect (nullptr);
}

void ZnGraphCtrl::setLineCursor (int index, float position)
{
    setGraphLineCursor (display, index, position);

    if (index >= 0 && markersHidden.reset ((size_t) index).none())
        endMarkersWait();

    if (index >= 0 && ! std::exchange (display.ensureCurve (index).showMarker, true))
        display.repaint();
}

bool ZnGraphCtrl::showMarkerRecord (const ParamValue& record)
{
    bool found = false;

    for (int index = 0; index < numGraphLines; ++index)
    {
        // The search doesn't stop at the first match, since several lines may follow one
        // parameter. Lines without a marker parameter are kept out by the test for noParameter.
        if (auto& line = lines[(size_t) index]; line.markerXParamId == record.paramId && record.paramId != noParameter)
        {
            line.markerPoll.busy = false;
            setLineCursor (index, record.value);
            found = true;
        }
    }

    return found;
}

void ZnGraphCtrl::setLineVisible (int index, bool shouldBeVisible)
{
    // Repaints only on a real change. A negative index is ignored.
    if (index >= 0 && std::exchange (display.ensureCurve (index).visible, shouldBeVisible) != shouldBeVisible)
        display.repaint();
}

void ZnGraphCtrl::paint (juce::Graphics& g)
{
    const auto& area = skin.bgBounds;

    g.setColour (skin.bgFillColor);
    g.fillRoundedRectangle (area, skin.bgRadius);
    g.setColour (skin.bgDividerColor);

    for (int i = 1; i <= skin.bgDividerHorz; ++i)
    {
        // The dividers cut the area into equal parts, one more than their number: three in a
        // height of 100 lie at 25, 50 and 75. With 0 the loop doesn't run.
        const auto y = area.getY() + area.getHeight() * (float) i / (float) (skin.bgDividerHorz + 1);
        g.drawLine (area.getX(), y, area.getRight(), y, skin.bgDividerStroke);
    }

    for (int i = 1; i <= skin.bgDividerVert; ++i)
    {
        const auto x = area.getX() + area.getWidth() * (float) i / (float) (skin.bgDividerVert + 1);
        g.drawLine (x, area.getY(), x, area.getBottom(), skin.bgDividerStroke);
    }

    // The outline comes last, so that it covers the ends of the dividers.
    g.setColour (skin.bgStrokeColor);
    g.drawRoundedRectangle (area, skin.bgRadius, skin.bgStroke);
}

} // namespace qb7
