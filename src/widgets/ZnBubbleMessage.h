#pragma once

#include "base/Clock.h"

namespace qb7
{

/** A speech bubble for short notices. It goes at the next click anywhere, or fades out when its time is up.
    The main view owns one as a hidden child. Message thread only. */
class ZnBubbleMessage : public juce::BubbleComponent,
                        private juce::Timer
{
public:
    explicit ZnBubbleMessage (const Clock&);

    /** What the bubble's tail points at: the target, or nothing for a notice about no part of the window. */
    enum class Pointing { atTarget, atNothing };

    /** Stands beside an area of the parent. With a time of 0 or less it stays until the next click. */
    void show (const juce::AttributedString& text, juce::Colour background, juce::Rectangle<int> target,
               int milliseconds, Pointing = Pointing::atTarget);

    float maxTextWidth = 256.0f;

    void paint (juce::Graphics&) override;
    void getContentSize (int& width, int& height) override;
    void paintContent (juce::Graphics&, int width, int height) override;

private:
    void timerCallback() override;

    const Clock& clock;
    juce::TextLayout textLayout;
    std::optional<int64_t> expiryTime;
    std::optional<int> clickCountWhenShown;
    Pointing pointing = Pointing::atTarget;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZnBubbleMessage)
};

} // namespace qb7
