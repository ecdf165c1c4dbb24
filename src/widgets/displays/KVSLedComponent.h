#pragma once

#include "widgets/KVSResizableComponent.h"

namespace qb7
{

/** An indicator lamp. It is lit while it is enabled, so its owner switches it with setEnabled(). */
class KVSLedComponent : public juce::Component, public KVSResizableComponent, public juce::SettableTooltipClient
{
public:
    /** A lamp drawn from two pictures. */
    KVSLedComponent (juce::Image imageOn, juce::Image imageOff);

    /** A lamp drawn as an outlined ellipse. */
    KVSLedComponent (float strokeWidth, juce::Colour strokeColour, juce::Colour fillColourOn,
                     juce::Colour fillColourOff);

    void paint (juce::Graphics&) override;
    void enablementChanged() override { repaint(); }

    const bool usesImages;
    juce::Image imageOn, imageOff;
    float strokeWidth = 0.0f;
    juce::Colour strokeColour, fillColourOn, fillColourOff;
};

} // namespace qb7
