#pragma once

#include "widgets/buttons/RectTextButton.h"

namespace qb7
{

/** The template of one dynamic-cabinet style. */
struct TavikSkin
{
    juce::Rectangle<int> bounds, imagePlacement, travelBounds;
    std::shared_ptr<const juce::Drawable> speakerImage;
    juce::Colour colour = juce::Colours::black;
    int ringDiameter = 12, centreDiameter = 7;
    bool topIsZero = true;
};

/** A microphone that the user drags about in front of a speaker. Its place across the cone is the binding's parameter,
    its distance the secondary one; showRecord() takes the records of both. The page owns it; message thread only.
*/
class TavikControl final : public juce::Component,
                           public KVSEffectParam_Impl
{
public:
    explicit TavikControl (const TavikSkin&);

    juce::Component& getHandle() noexcept { return handle; }

    void showRecord (const ParamValue&) override;
    Edit getEdit() const override { return { Edit::Kind::normalised, position.x }; }
    std::optional<float> getSecondaryProportion() const override { return position.y; }
    KVSEffectParam* getSwitchParam() override { return this; }
    void nameChanged() override {}

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    void placeHandle();

    const TavikSkin skin;
    RectTextButton handle;
    juce::Point<float> position; ///< 0 to 1 each way
    bool dragging = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TavikControl)
};

/** Resets the template and, given a skin and an element, fills it. */
void loadTavikSkin (const SkinManager*, const juce::XmlElement*, TavikSkin&);

std::unique_ptr<TavikControl> createTavikControlFromSkin (const TavikSkin&);

} // namespace qb7
