#pragma once

#include "widgets/SkinSection.h"

namespace qb7
{

/** Draws how far a note is off: a needle on a scale of 50 cents each way, and an arrow each for flat and sharp, which
    light together when it is in tune. It fills the tuner's frame, behind the labels.
*/
class TunerMeter final : public juce::Component
{
public:
    explicit TunerMeter (const SkinSection&);

    /** The needle moves in whole cents. With nothing, it is hidden and the arrows are dark. */
    void setCents (std::optional<float>);

    std::optional<int> getNeedleCents() const noexcept { return needleCents; }
    bool isFlatLit() const noexcept { return needleCents && *needleCents <= tolerance; }
    bool isSharpLit() const noexcept { return needleCents && *needleCents >= -tolerance; }
    bool isInTune() const noexcept { return isFlatLit() && isSharpLit(); }

    void paint (juce::Graphics&) override;

private:
    static constexpr int range = 50, tolerance = 2;

    struct Arrow
    {
        explicit Arrow (const SkinSection&);
        void paint (juce::Graphics&, bool lit) const;

        juce::Path shape;
        juce::Colour colourOn, colourOff;
    };

    /** An upright strip of the scale, centred on a deviation. */
    juce::Rectangle<float> getStrip (int cents, float width) const;
    void paintScale (juce::Graphics&) const;

    const RectStyle field, readoutField;
    const Arrow flatArrow, sharpArrow;
    juce::Colour centColour, indicatorColour, deviationColour, inTuneColour, captionColour;
    float centWidth = 0.0f, indicatorWidth = 0.0f;
    juce::Font captionFont { juce::FontOptions() };
    std::optional<int> needleCents;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TunerMeter)
};

} // namespace qb7
