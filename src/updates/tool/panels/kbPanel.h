#pragma once

#include "widgets/SkinSection.h"

namespace qb7
{

/** The base of the panels that take the place of the tool's main controls. */
class kbPanel : public juce::Component
{
public:
    /** The panel may be taken away, but not deleted, during either call. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void panelAccepted (kbPanel&) = 0;
        virtual void panelCancelled (kbPanel&) = 0;
    };

    void paint (juce::Graphics&) override;

protected:
    /** A panel whose section has a "buttonBar" shows it behind its buttons. */
    kbPanel (const SkinSection&, Listener&);

    /** Asked before the listener is told; a panel that says no tells the user why. */
    virtual bool canAccept() { return true; }

    void accept();
    void cancel() { listener.panelCancelled (*this); }

private:
    Listener& listener;
    const juce::Colour background, buttonBarColour;
    const juce::Rectangle<int> buttonBar;
};

} // namespace qb7
