#pragma once

#include "widgets/KVSResizableComponent.h"
#include "widgets/RectStyle.h"

namespace qb7
{

class CommandPerformer;
class LanguageStrings;
class SkinManager;

/** Veils the main view while communication is paused. A click or the space bar asks to resume.
    The main content adds it hidden; the window calls setPaused(). Message thread only.
*/
class PausedCommContent final : public juce::Component,
                                public KVSResizableComponent
{
public:
    PausedCommContent (const SkinManager&, const LanguageStrings&, CommandPerformer&);

    /** Shows the panel and gives it the keyboard focus, or hides it. */
    void setPaused (bool isPaused);

    /** Losing the ports ends the pause. */
    void setPortsConnected (bool);

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    void requestResume();

    CommandPerformer& commands;
    const juce::String textLarge, textSmall;
    juce::Font fontLarge { juce::FontOptions() }, fontSmall { juce::FontOptions() };
    juce::Colour backgroundColour, textColour;
    RectStyle box;
    bool resumeRequested = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PausedCommContent)
};

} // namespace qb7
