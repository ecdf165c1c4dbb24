/*
 * Turns one Widget element into a row of buttons, one for each block channel, by building the same
 * button again for every channel, then shifting and lettering it.
 */
#include "widgets/buttons/ChannelButtons.h"

#include "device/protocol/EffectIds.h"

namespace qb7
{

std::vector<std::unique_ptr<RectTextButton>>
buildChannelButtons (const SkinManager* skin, const juce::XmlElement* widget, std::function<void (int)> onClick)
{
    std::vector<std::unique_ptr<RectTextButton>> buttons;

    for (int channel = 0; channel < numBlockChannels; ++channel)
    {
        auto button = createRectTextButtonFromWidget (skin, widget);

        if (button == nullptr)
            continue;

        // A button 40 wide at x 100 puts channel 2 at 100 + 2 * 40 = 180.
        button->setTopLeftPosition (button->getX() + channel * button->getWidth(), button->getY());
        button->setText (getChannelLetter (channel));
        button->Component::setName ("Channel " + getChannelLetter (channel));
        button->setClickingTogglesState (false);
        button->setWantsKeyboardFocus (true);
        // Each button keeps its own copy of the callback and its channel number. An empty callback
        // is skipped.
        button->onClick = [onClick, channel] { juce::NullCheckedInvocation::invoke (onClick, channel); };
        buttons.push_back (std::move (button));
    }

    return buttons;
}

juce::String getChannelLetter (int channel) { return juce::String::charToString (juce::juce_wchar ('A' + channel)); }

} // namespace qb7
