#pragma once

#include "base/Clock.h"

namespace qb7
{

/** Shows the tip of the control under the mouse once the mouse has rested on it, as JUCE's TooltipWindow does, but
    learns where the mouse is only from the mouse events of the program's windows. JUCE's window asks the display for
    the mouse position several times a second, and keeps the desktop's own poll of it going, even while the editor
    is left alone; this one costs nothing until the mouse moves.

    Its owner calls tick() from the editor's tick: that watches windows that have come since, asks the control under
    the mouse for its tip again, and shows a tip whose time has come. Message thread only.
*/
class QuietTooltipWindow final : public juce::Component
{
public:
    static constexpr int restBeforeTipMs = 700;

    /** Tips are shown only while the program is in front, which the second argument tells (tests have no front). */
    explicit QuietTooltipWindow (const Clock&, std::function<bool()> isInFront = juce::Process::isForegroundProcess);
    ~QuietTooltipWindow() override;

    void tick();

    juce::String getTipShowing() const { return isVisible() ? tipShowing : juce::String(); }

private:
    /** A tip grows with the window that it speaks in, but never shrinks below its own size, where it can't be read. */
    float getDesktopScaleFactor() const override { return juce::Component::getDesktopScaleFactor() * tipScale; }

    void paint (juce::Graphics&) override;
    void mouseEnter (const juce::MouseEvent& e) override { follow (e.eventComponent, e.getScreenPosition()); }
    void mouseMove (const juce::MouseEvent& e) override { follow (e.eventComponent, e.getScreenPosition()); }
    void mouseDrag (const juce::MouseEvent& e) override { follow (e.eventComponent, e.getScreenPosition()); }
    void mouseExit (const juce::MouseEvent& e) override { follow (nullptr, e.getScreenPosition()); }
    void mouseDown (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    void watchNewWindows();
    void follow (juce::Component* underMouse, juce::Point<int> screenPosition);
    void dismiss();
    void showTip();
    juce::Rectangle<int> placeTip (juce::Rectangle<int> described, juce::Rectangle<int> displayArea) const;
    void hideTip();
    juce::String getTipFor (juce::Component&) const;

    const Clock& clock;
    const std::function<bool()> isInFront;
    std::vector<SafePointer<juce::Component>> watched;
    SafePointer<juce::Component> componentUnderMouse;
    juce::String tipUnderMouse, tipShowing;
    juce::Point<int> mousePosition, lastClickPosition, movedFrom;
    float tipScale = 1.0f;
    int64_t restingSince = 0, movedAt = 0, hiddenAt = std::numeric_limits<int32_t>::min();

    JUCE_DECLARE_NON_COPYABLE (QuietTooltipWindow)
};

} // namespace qb7
