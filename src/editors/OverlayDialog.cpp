/*
 * Lays out and paints the shared frame of the editor's dialogs and handles their keyboard focus.
 * Showing a dialog remembers the focused component, and hiding it by whatever route gives the
 * focus back through visibilityChanged(). Escape and the close button both end in requestClose(),
 * which the derived dialog implements.
 */
#include "editors/OverlayDialog.h"

#include "widgets/KeyboardFocus.h"

namespace qb7
{

OverlayDialog::OverlayDialog (const SkinSection& section, int heightOfTitle, juce::uint32 colourOfBody)
    : titleLabel (section.addLabel (*this, "labelTitle")),
      closeButton (section.addImageButton (*this, "btnClose", [this] { requestClose(); })),
      titleHeight (heightOfTitle),
      bodyColour (colourOfBody)
{
    setBounds (viewBounds);
    setWantsKeyboardFocus (true);
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
    titleLabel->setWantsKeyboardFocus (false);
    closeButton->setWantsKeyboardFocus (false);
}

void OverlayDialog::setFrame (juce::Rectangle<int> newFrame)
{
    constexpr int closeButtonInset = 30;

    frame = newFrame;
    titleLabel->setBounds (frame.withHeight (titleHeight));
    // The button is centred in the title's height: 20 pixels high in a title of 28, it sits 4
    // below the frame's top.
    closeButton->setTopLeftPosition (frame.getRight() - closeButtonInset,
                                     frame.getY() + (titleHeight - closeButton->getHeight()) / 2);
    repaint();
}

void OverlayDialog::showAndTakeFocus()
{
    // A second call while the dialog is open must not replace the remembered component with one
    // inside the dialog.
    if (! isVisible())
        previousFocus = getCurrentlyFocusedComponent();

    setVisible (true);
    KeyboardFocus::take (*this);
}

void OverlayDialog::visibilityChanged()
{
    if (isVisible())
        return;

    // The pointer is cleared before focus moves, so it serves one hiding only. A target that was
    // deleted, is hidden or sits in another window gets no focus.
    if (const auto target = std::exchange (previousFocus, nullptr);
        target != nullptr && target->isShowing() && target->getPeer() == getPeer())
        target->grabKeyboardFocus();
}

void OverlayDialog::paint (juce::Graphics& g)
{
    constexpr float cornerSize = 6.0f;
    const auto body = getBody().toFloat();

    g.fillAll (juce::Colour (0x7f000000));
    g.setColour (juce::Colour (0xff444444));
    g.fillRoundedRectangle (frame.toFloat(), cornerSize);
    g.setColour (bodyColour);
    g.fillRoundedRectangle (body, cornerSize);
    // Squares off the body's upper corners, so that only the lower ones stay round.
    g.fillRect (body.withHeight (cornerSize));
}

bool OverlayDialog::keyPressed (const juce::KeyPress& key)
{
    if (! key.isKeyCode (juce::KeyPress::escapeKey))
        return false;

    requestClose();
    return true;
}

} // namespace qb7
