#pragma once

#include "base/Juce.h"

namespace qb7
{

class KVSEffectParam;
class KVSValueReadout;

/** The value field of a knob's or a fader's skin. */
struct KnobFieldSkin
{
    juce::Rectangle<int> fieldRect;
    juce::Image fieldImage; ///< drawn behind the text
    juce::Colour fieldColor;
    juce::Font fieldFont { juce::FontOptions (14.0f) };
    float fieldFontSize = 0.0f;
    juce::Colour fieldFontColor;
    int fieldTextJustify = 0;
    float fieldMinHorzScaling = 1.0f;
    juce::Rectangle<int> fieldTextRect;
    bool fieldHide = false; ///< the field only shows while it is being edited
    bool fieldHideUnits = false; ///< for a field too narrow for more than the number
};

/** A readout that takes only numbers, visible unless `fieldHide` is set. */
std::unique_ptr<KVSValueReadout> createValueField (const KnobFieldSkin&);

/** Makes a readout refuse what is not a number and, if the control's binding says so, keep to its range. */
void copyRangeToReadout (const KVSEffectParam& control, KVSValueReadout&);
void copyUnitsToReadout (const KVSEffectParam& control, KVSValueReadout&);
void copyParamEnabledToReadout (const KVSEffectParam& control, KVSValueReadout&);

} // namespace qb7
