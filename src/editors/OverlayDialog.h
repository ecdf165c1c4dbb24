#pragma once

#include "widgets/SkinSection.h"

namespace qb7
{

/** What the editor's dialogs have in common: a veil over the whole main view, and a frame with a title and a close
    button, made from the widgets "labelTitle" and "btnClose". Hidden at first. Message thread only.
*/
class OverlayDialog : public juce::Component
{
public:
    /** What the close button and Escape do. */
    virtual void requestClose() = 0;

    juce::Rectangle<int> getFrame() const noexcept { return frame; }

    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;

protected:
    static inline const juce::Rectangle<int> viewBounds { 0, 0, 1538, 922 };
    static constexpr int usualTitleHeight = 28;
    static constexpr juce::uint32 usualBodyColour = 0xff2d2d2d;

    OverlayDialog (const SkinSection&, int titleHeight = usualTitleHeight, juce::uint32 bodyColour = usualBodyColour);

    void setFrame (juce::Rectangle<int>);

    /** The inside of the frame, below the title. */
    juce::Rectangle<int> getBody() const { return frame.withTrimmedTop (titleHeight - 2).reduced (1); }

    /** The focus goes back to where it was when the dialog is hidden. */
    void showAndTakeFocus();

    const std::unique_ptr<KVSLabelComponent> titleLabel;
    const std::unique_ptr<KVSDrawableButton> closeButton;

private:
    void visibilityChanged() override;

    const int titleHeight;
    const juce::Colour bodyColour;
    juce::Rectangle<int> frame;
    SafePointer<Component> previousFocus;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OverlayDialog)
};

} // namespace qb7
