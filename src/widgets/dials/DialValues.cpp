/*
 * Converts between control positions, proportions and reported values, and switches a control off
 * and on by its value text.
 */
#include "widgets/dials/DialValues.h"

namespace qb7
{

float limitProportion (float proportion) { return proportion > 0.0f ? std::min (proportion, 1.0f) : 0.0f; }

float controlPositionToProportion (uint16_t position)
{
    return (float) std::min ((int) position, maxControlPosition) / (float) maxControlPosition;
}

uint16_t proportionToControlValue (const KVSEffectParam& param, float proportion)
{
    // A range of 0 to 0 counts as no range. The cast cuts off fractions: 0.5 gives 32767.
    if (param.valueKind != KVSEffectParam::integerValueKind || (param.rangeLow == 0.0f && param.rangeHigh == 0.0f))
        return (uint16_t) (proportion * (float) maxControlValue);

    const auto span = param.rangeHigh - param.rangeLow;
    // The cap keeps the top of the travel in range: for -5 to 5, proportion 1 gives min (11, 10),
    // reported as 10.
    const auto offset = std::min (proportion * (span + 1.0f), span);
    return (uint16_t) (int) (std::max (param.rangeLow, 0.0f) + offset + 0.5f);
}

void DisablingPrefix::followValueText (const juce::String& text, juce::Component& control,
                                       juce::SettableTooltipClient& tooltip)
{
    if (! disableOnPrefix)
        return;

    const bool disable = text.isNotEmpty() && text[0] == disablePrefixChar;
    control.setEnabled (! disable);

    // Saving only on the change keeps a second disabling text from storing disabledTooltip as the
    // control's own.
    if (disable && ! savedTooltip)
    {
        savedTooltip = tooltip.getTooltip();
        tooltip.setTooltip (disabledTooltip);
    }
    else if (! disable && savedTooltip)
    {
        tooltip.setTooltip (*std::exchange (savedTooltip, std::nullopt));
    }
}

} // namespace qb7
