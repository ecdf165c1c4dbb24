#pragma once

#include "widgets/KVSResizableComponent.h"

namespace qb7
{

/** The draggable bar between two panes. It moves along one axis inside `windowBounds`; its owner listens for changes,
    reads getProportion() and lays the panes out. A double click restores `defaultPosition`.
*/
class KVSWindowSplitter : public juce::Component, public KVSResizableComponent, public juce::ChangeBroadcaster
{
public:
    enum class Change
    {
        none = 0,
        moving = 1, ///< during a drag
        placed = 2  ///< after a drag, a double click, or setProportion() with `notify`
    };

    /** A proportion outside 0..1 stands for `defaultPosition`. */
    void setProportion (double proportion, bool notify);
    double getProportion() const;

    Change getChangeCode() const { return changeCode; }

    bool vertical = true;              ///< a vertical bar moves left and right
    juce::Rectangle<int> windowBounds; ///< in the parent
    double defaultPosition = 0.0;
    juce::Colour backgroundColour { 0xff808080 }, stripeColour { 0xffffffff }, dotColour { 0xff808080 };
    int stripeWidth = 5, dotWidth = 5, dotHeight = 5;
    bool showResizeCursor = true;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    juce::MouseCursor getMouseCursor() override;

private:
    int getTravel() const;
    void report (Change);

    std::optional<juce::Point<int>> heldAt; ///< where in the bar a running drag began
    Change changeCode = Change::none;
};

} // namespace qb7
