#pragma once

#include "widgets/SkinSection.h"
#include "widgets/displays/KVSProgressBar.h"

namespace qb7
{

/** The tool's green progress bar. */
class ToolProgressBar : public KVSProgressBar
{
public:
    /** Places it as the section's "progressBar". */
    void addTo (juce::Component& parent, const SkinSection& section)
    {
        setColour (backgroundColourId, section["progressBar"].getColour ("color"));
        setColour (foregroundColourId, juce::Colours::limegreen.darker (0.2f));
        section.place (parent, "progressBar", *this);
    }

    /** Shows the text, or without one the percentage. */
    void show (double proportion, const juce::String& textToShow = {})
    {
        KVSProgressBar::progress = proportion;

        if (textToShow != getText())
        {
            setTextToDisplay (textToShow);
            setPercentageDisplay (textToShow.isEmpty());
        }
    }
};

} // namespace qb7
