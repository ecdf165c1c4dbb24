#pragma once

#include "widgets/displays/KVSGraphDisplay.h"
#include "widgets/text/KVSLabelComponent.h"

#include <bitset>
#include <span>

namespace qb7
{

inline constexpr int numGraphLines = 4;

/** The template of one graph style. Fields are named after the keys of its "GraphProperties". */
struct ZnGraphSkin
{
    static constexpr size_t maxCaptions = 20;

    juce::Rectangle<int> bounds, graphBounds;
    std::vector<WidgetSkin> captions;

    std::array<juce::Colour, numGraphLines> lineColours;
    std::array<float, numGraphLines> lineThicknesses {};
    bool graphCenterYZero = true, graphBar = false, graphSnapToRegion = false, graphConcatenate = false;
    int barGraphSpace = 1;
    juce::Colour graphLfoColor;
    bool graphLfoFill = false;

    bool cursorShow = false;
    float cursorLimitLow = 0.0f, cursorLimitHigh = 0.0f;
    juce::String cursorStrUnits;
    juce::Font cursorFont { juce::FontOptions (14.0f) };
    juce::Colour cursorColor;

    juce::Rectangle<float> bgBounds;
    float bgRadius = 0.0f, bgStroke = 0.0f, bgDividerStroke = 0.0f;
    juce::Colour bgFillColor, bgStrokeColor, bgDividerColor;
    int bgDividerVert = 0, bgDividerHorz = 0;
};

/** What a page needs to keep one line of a graph up to date. */
struct GraphLineInfo
{
    bool shown = false; ///< The layout asks for this line, so the page polls it.

    /** The device's last stamp, which changes with the line's data. On an oscilloscope it counts the valid points. */
    uint32_t stamp = 0xffffffff;

    uint16_t markerXParamId = KVSEffectParam::noParameter; ///< Moves the marker along the line.
    uint16_t markerYParamId = KVSEffectParam::noParameter;
    PollState stampPoll, markerPoll;
};

/** Up to four of the device's response curves, on a grid with axis captions. It shows no parameter value and reports
    nothing. The page owns it; message thread only.
*/
class ZnGraphCtrl final : public juce::Component,
                          public KVSEffectParam_Impl,
                          public KVSResizableComponent
{
public:
    explicit ZnGraphCtrl (const ZnGraphSkin&);

    bool showsLine (int index) const;

    /** Takes the answer to a line's stamp query. True when it is a new one, so that the data must be read again. */
    bool storeStamp (int index, uint32_t stamp);

    /** Replaces the points of a line; what is not a finite number becomes 0. A negative index changes nothing. */
    void setLineData (int index, std::span<const float> values);

    /** Shows a line's marker at a position from 0 to 1 along it. A negative index changes nothing. */
    void setLineCursor (int index, float position);

    /** Moves the markers that follow the record's parameter. True if there was one. */
    bool showMarkerRecord (const ParamValue&);

    /** Hides or shows a line's curve, as when a cabinet is muted; the line is still polled. */
    void setLineVisible (int index, bool shouldBeVisible);

    KVSGraphDisplay& getDisplay() noexcept { return display; }

    std::array<GraphLineInfo, numGraphLines> lines;
    bool linkedLines = false; ///< All lines share one stamp, so one stamp query per pass is enough.
    bool oscilloscope = false;

    /** Empties every curve: what the graph showed belonged to a sound that has gone. */
    void showNoValue() override;

    /** While the levels can't be believed, the markers, which show a live level, are hidden and the graph is marked
        as waiting for them, as a meter is; the curves, which the unit tells anew only when they change, stay as they
        are, and so less dimmed. A marker's next reading ends the wait, and so does the levels' being known again,
        which shows the markers where they were last read, as a meter shows its last reading: every level display of
        the view shows the same state on the same tick, whichever of their readings comes first.
    */
    void levelsKnownChanged (bool known) override;
    bool areMarkersWaiting() const noexcept { return markersWait; }

    void nameChanged() override {}
    void paint (juce::Graphics&) override;

private:
    const ZnGraphSkin skin;
    KVSGraphDisplay display;
    std::vector<std::unique_ptr<KVSLabelComponent>> captions;
    bool markersWait = false;
    std::bitset<numGraphLines> markersHidden;

    void endMarkersWait();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZnGraphCtrl)
};

/** Moves a curve's marker point without showing or hiding it. A negative index changes nothing. */
void setGraphLineCursor (KVSGraphDisplay&, int index, float position);

/** Resets the template and, given a skin and an element, fills it. */
void loadGraphCtrlSkin (const SkinManager*, const juce::XmlElement*, ZnGraphSkin&);

std::unique_ptr<ZnGraphCtrl> createGraphCtrlFromSkin (const ZnGraphSkin&);

} // namespace qb7
