#pragma once

#include "widgets/RectStyle.h"
#include "widgets/TextBlock.h"

namespace qb7
{

/** Veils the main view and shows a help text on it, until a click or Escape. Owned by the main content. */
class OverlayMessageBox : public juce::Component
{
public:
    OverlayMessageBox();

    void show (const RectStyle& panel, const TextBlockArray& texts);

    /** Hides the box and gives the keyboard focus back. Nothing happens while it is hidden. */
    void dismiss();

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    RectStyle panelStyle;
    TextBlockArray textBlocks;
    SafePointer<Component> focusReturn;
};

} // namespace qb7
