#pragma once

#include "model/KVSEffectParam.h"

/*  What the knob and the two sliders have in common. */

namespace qb7
{

/** A binding shows positions from 0 to 127, and reports them from 0 to 65534. */
inline constexpr int maxControlPosition = 127, maxControlValue = 65534;

/** What may be typed into a value field. */
inline constexpr auto numberCharacters = "0123456789.-";

/** Limits to 0..1; NaN gives 0. */
float limitProportion (float);

float controlPositionToProportion (uint16_t position);

/** 0 to 65534 or, for a parameter with a range of whole numbers, one of those; counted from the lowest if that is
    negative.
*/
uint16_t proportionToControlValue (const KVSEffectParam&, float proportion);

/** Disables a control while its value text begins with a character: the device shows a delay time that follows the
    tempo in brackets, for instance. Meanwhile the control's tooltip says why.
*/
class DisablingPrefix
{
public:
    bool disableOnPrefix = false;
    juce::juce_wchar disablePrefixChar = 0;
    juce::String disabledTooltip;

protected:
    void followValueText (const juce::String& text, juce::Component& control, juce::SettableTooltipClient& tooltip);

private:
    std::optional<juce::String> savedTooltip; ///< held while the text disables the control
};

} // namespace qb7
