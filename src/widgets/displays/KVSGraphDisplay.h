#pragma once

#include "base/Juce.h"

namespace qb7
{

struct GraphCurve
{
    int getPointCount() const { return (int) values.size(); }

    std::vector<float> values; ///< 0 to 1, or -1 to 1 on a bipolar display
    int drawCount = 0;         ///< how many leading values a plain line shows; negative: all
    juce::Colour colour { 0xfff5f5f5 };
    float thickness = 1.0f;
    bool visible = true;
    bool showMarker = false;
    int cursorIndex = -1; ///< the point that carries the marker

    std::optional<juce::Point<float>> markerPosition; ///< kept while no drawn point has the cursor's index
};

/** Draws curves across its whole width as lines or bars, with a marker on each and a readout that follows the mouse.
    The owner sets the public fields and the curves, and then repaints it.
*/
class KVSGraphDisplay : public juce::Component
{
public:
    enum class DrawMode
    {
        lines = 0,
        bars = 1
    };

    /** Adds default curves until there is one at this index (which must not be negative), and returns it. */
    GraphCurve& ensureCurve (int index);

    /** Puts a curve's marker on another of its points, and repaints what that changes. */
    void moveCursor (GraphCurve&, int pointIndex);

    /** Where the picture changes when a curve's marker moves to another point: the whole display when that is not
        easy to tell. */
    juce::RectangleList<int> getAreaChangedByCursor (const GraphCurve&, int pointIndex) const;

    /** What the readout says at the mouse's last position; empty before it has been here, or without a valid scale. */
    juce::String getReadoutText() const;

    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;

    juce::OwnedArray<GraphCurve> curves;

    DrawMode drawMode = DrawMode::lines;
    bool bipolar = false; ///< 0 is the middle instead of the bottom edge
    bool clampToBounds = true;
    bool concatenate = false; ///< the visible curves form one line, in the last curve's colour
    int barGap = 1;

    juce::Colour markerColour;
    bool markerFilled = false;

    bool showReadout = false;
    float readoutMin = 0.0f, readoutMax = 0.0f; ///< the ends of a logarithmic scale
    juce::String readoutSuffix;
    juce::Font readoutFont { juce::FontOptions (16.0f) };
    juce::Colour readoutColour { 0xffd3d3d3 };
    juce::Point<int> readoutPosition;

private:
    float getY (float value) const;
    float getStep (int numPoints) const;
    static juce::Rectangle<int> getMarkerArea (juce::Point<float> centre);
    void addPoints (juce::Path&, GraphCurve&, int count, int firstIndex, float step) const;
    void paintLine (juce::Graphics&, const juce::Path&, const GraphCurve&, juce::Colour) const;
    void paintPlainLine (juce::Graphics&, GraphCurve&) const;
    void paintConcatenatedLine (juce::Graphics&) const;
    void paintBars (juce::Graphics&, const GraphCurve&) const;
    void paintReadout (juce::Graphics&) const;

    int mouseX = -1;
};

} // namespace qb7
