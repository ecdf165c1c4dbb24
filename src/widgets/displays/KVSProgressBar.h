#pragma once

#include "widgets/KVSResizableComponent.h"

namespace qb7
{

namespace detail
{
    /** A base of its own, because juce::ProgressBar's constructor already reads the value. */
    struct ProgressValue
    {
        double progress = 0.0;
    };
} // namespace detail

/** A progress bar that owns its value: write `progress` (0 to 1) on the message thread and the bar follows. */
class KVSProgressBar : private detail::ProgressValue, public juce::ProgressBar, public KVSResizableComponent
{
public:
    KVSProgressBar() : juce::ProgressBar (ProgressValue::progress) {}

    /** Shows a text in place of the percentage: in `textLabel` if there is one, else on the bar. */
    void setTextToDisplay (const juce::String&);
    const juce::String& getText() const { return text; }

    using ProgressValue::progress;
    std::unique_ptr<juce::Label> textLabel; ///< optional; whoever sets it also places it

private:
    juce::String text;
};

} // namespace qb7
