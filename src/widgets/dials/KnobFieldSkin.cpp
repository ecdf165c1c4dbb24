/*
 * Builds the number field of a knob or fader from its skin and later carries the control's range,
 * units and enabled state over to it. createValueField() comes first; the copy functions are then
 * called whenever the matching property of the control changes.
 */
#include "widgets/dials/KnobFieldSkin.h"

#include "widgets/dials/DialValues.h"
#include "widgets/text/KVSValueReadout.h"

namespace qb7
{

std::unique_ptr<KVSValueReadout> createValueField (const KnobFieldSkin& skin)
{
    constexpr int maxTypedLength = 100;

    const auto& area = skin.fieldRect;
    auto readout = std::make_unique<KVSValueReadout> (area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                                      juce::String(), skin.fieldImage, &skin.fieldFont,
                                                      skin.fieldFontColor, skin.fieldTextJustify, skin.fieldTextRect,
                                                      skin.fieldFontSize);
    readout->minimumHorizontalScale = skin.fieldMinHorzScaling;
    readout->cornerSize = 4.0f;
    readout->hideWithEditor = skin.fieldHide;
    readout->hideUnits = skin.fieldHideUnits;
    readout->setBackgroundColour (skin.fieldColor);
    // Filters single characters; `numberCheck` below judges the text as a whole.
    readout->setInputRestrictions (maxTypedLength, numberCharacters);

    // Checked from the start, not only once the control has its range: a sign alone would otherwise be sent as 0.
    readout->numberCheck = { .enabled = true, .allowDecimalPoint = true, .allowSign = true };
    // Goes with `hideWithEditor` above: a field that vanishes with its editor also starts out
    // hidden.
    readout->setVisible (! skin.fieldHide);
    return readout;
}

void copyRangeToReadout (const KVSEffectParam& control, KVSValueReadout& readout)
{
    // The whole struct is replaced, so the flags set at creation must be repeated or they would
    // fall back to their defaults.
    readout.numberCheck = { .enabled = true,
                            .allowDecimalPoint = true,
                            .allowSign = true,
                            .clamp = control.clampToRange,
                            .minimum = control.rangeLow,
                            .maximum = control.rangeHigh };
}

void copyUnitsToReadout (const KVSEffectParam& control, KVSValueReadout& readout)
{
    readout.setUnits (control.units);
    readout.hasUnits = control.units.isNotEmpty();
}

void copyParamEnabledToReadout (const KVSEffectParam& control, KVSValueReadout& readout)
{
    // The new state is stored before enabledChanged() runs, and an unchanged one triggers nothing.
    if (std::exchange (readout.paramEnabled, control.paramEnabled) != control.paramEnabled)
        readout.enabledChanged();
}

} // namespace qb7
