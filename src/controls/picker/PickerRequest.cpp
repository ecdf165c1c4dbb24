/*
 * Builds one list item for each preset name, in the order given, with the zero-based index as the
 * id that the picker hands back.
 */
#include "controls/picker/PickerRequest.h"

#include "device/ops/DeviceState.h"
#include "device/protocol/EffectIds.h"

namespace qb7
{

std::vector<ScrollableListItem> makePresetPickerItems (const juce::StringArray& presetNames)
{
    constexpr int presetsPerBank = 4;

    juce::StringArray locations;
    addPresetLocationNames (presetNames.size(), " ", " ", locations);

    std::vector<ScrollableListItem> items ((size_t) presetNames.size());

    for (int number = 0; number < presetNames.size(); ++number)
    {
        auto& item = items[(size_t) number];
        item.id = number;
        item.mainText = locations[number];
        item.mainJustification = juce::Justification::centred;
        item.secondText = presetNames[number].trim();
        // With four presets to a bank, 0 to 3 divide to 0 and are filled, 4 to 7 divide to 1 and
        // are not, and 8 starts a filled bank again.
        item.fillBackground = (number / presetsPerBank) % 2 == 0;
        item.backgroundColour = juce::Colour (0xff292929);
        item.customSecondTextColour = item.secondText == DeviceState::emptyName;
        item.secondTextColour = juce::Colour (0xff666666);
    }

    return items;
}

} // namespace qb7
