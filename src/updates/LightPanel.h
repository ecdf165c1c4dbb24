#pragma once

#include "base/Juce.h"

namespace qb7
{

/** The light grey ground of the update dialogs. */
class LightPanel : public juce::Component
{
public:
    static constexpr float disabledAlpha = 0.3f;

    LightPanel (const juce::String& name, int width, int height) : juce::Component (name)
    {
        setOpaque (true);
        setSize (width, height);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::lightgrey); }
};

} // namespace qb7
