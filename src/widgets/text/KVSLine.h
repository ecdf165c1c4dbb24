#pragma once

#include "base/Juce.h"

namespace qb7
{

class SkinManager;

/** What a line's Widget element says. */
struct LineSkin
{
    juce::String name;
    juce::Rectangle<int> bounds;
    juce::Point<float> start, stop;     /**< In the line's own coordinates. */
    juce::Array<float> dashLengths;     /**< Dash, gap, dash...; the line is solid unless all are positive. */
    juce::Colour colour { juce::Colours::black };
    float thickness = 1.0f;
};

/** A straight line, solid or dashed. */
class KVSLine : public juce::Component
{
public:
    explicit KVSLine (const LineSkin&);

    void paint (juce::Graphics&) override;

private:
    LineSkin skin;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KVSLine)
};

/** Resets the record and, given a skin and an element, fills it. */
void loadLineSkin (const SkinManager*, const juce::XmlElement*, LineSkin&);

/** Never null. */
std::unique_ptr<KVSLine> createLineFromSkin (const LineSkin&);

} // namespace qb7
