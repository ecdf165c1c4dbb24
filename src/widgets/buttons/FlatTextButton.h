#pragma once

#include "base/Juce.h"

namespace qb7
{

/** A text button of the flat look. While it has the keyboard focus, which its look marks, Space presses it as Return
    does: the keys reach the marked button, not the dialog's default one. Message thread only.
*/
class FlatTextButton : public juce::TextButton
{
public:
    using juce::TextButton::TextButton;

    bool keyPressed (const juce::KeyPress& key) override
    {
        if (isEnabled() && key == juce::KeyPress::spaceKey)
        {
            triggerClick();
            return true;
        }

        return juce::TextButton::keyPressed (key);
    }
};

} // namespace qb7
