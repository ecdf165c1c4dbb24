/*
 * Shows a text in the separate label when there is one, otherwise on the bar itself.
 */
#include "widgets/displays/KVSProgressBar.h"

namespace qb7
{

void KVSProgressBar::setTextToDisplay (const juce::String& newText)
{
    text = newText;

    if (textLabel != nullptr)
        textLabel->setText (text, juce::dontSendNotification);

    juce::ProgressBar::setTextToDisplay (textLabel != nullptr ? juce::String() : text);
}

} // namespace qb7
