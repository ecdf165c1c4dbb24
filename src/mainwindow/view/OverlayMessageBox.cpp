/*
 * Draws a half-transparent veil with a panel and text over its own area, and lends itself the
 * keyboard focus between show() and dismiss().
 */
#include "mainwindow/view/OverlayMessageBox.h"

namespace qb7
{

OverlayMessageBox::OverlayMessageBox() : Component ("OverlayMessageBox")
{
    setWantsKeyboardFocus (true);
}

void OverlayMessageBox::show (const RectStyle& panel, const TextBlockArray& texts)
{
    // A second show() only swaps the content; the focus holder noted by the first one stays.
    if (! isVisible())
        focusReturn = getCurrentlyFocusedComponent();

    panelStyle = panel;
    textBlocks = texts;
    setAlwaysOnTop (true);
    setVisible (true);
    toFront (isShowing());
    repaint();
}

void OverlayMessageBox::dismiss()
{
    if (! isVisible())
        return;

    setAlwaysOnTop (false);
    setVisible (false);

    // The former holder may have been deleted, which empties the safe pointer, or hidden
    // meanwhile.
    if (focusReturn != nullptr && focusReturn->isShowing())
        focusReturn->grabKeyboardFocus();
}

void OverlayMessageBox::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0x7f000000));
    paintRectStyle (g, panelStyle);
    paintTextBlocks (g, textBlocks);
}

void OverlayMessageBox::mouseDown (const juce::MouseEvent&) { dismiss(); }

bool OverlayMessageBox::keyPressed (const juce::KeyPress& key)
{
    if (! key.isKeyCode (juce::KeyPress::escapeKey))
        return false;

    dismiss();
    return true;
}

} // namespace qb7
