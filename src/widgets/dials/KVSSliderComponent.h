#pragma once

#include "widgets/dials/DialValues.h"
#include "widgets/dials/KnobFieldSkin.h"
#include "widgets/text/KVSValueReadout.h"

namespace qb7
{

class KVSSliderButton;

/** A fader drawn from skin images: a background, a slot, a thumb, a value indicator, the parameter's name and an
    optional value readout. It reports what the user does as change codes on its binding.

    Its creator sets the public fields, then calls createThumbButton(). The page owns it; message thread only.
*/
class KVSSliderComponent : public juce::Component,
                           public juce::SettableTooltipClient,
                           public KVSResizableComponent,
                           public KVSEffectParam_Impl,
                           private juce::ChangeListener
{
public:
    enum class IndicatorType
    {
        vertical = 0,
        verticalInverted = 1,
        horizontal = 2,
        horizontalInverted = 3,
        horizontalCentreOut = 4,
        verticalCentreOut = 5
    };

    KVSSliderComponent();
    ~KVSSliderComponent() override;

    /** The place in the travel, from 0 to 1: what a page sends to the device. */
    float getProportion() const { return proportion; }
    void setProportion (float);

    /** Shows the device's answer. While the user holds the thumb only the text follows. */
    void showDeviceValue (float proportion, const juce::String& text);

    /** Centres the thumb on a coordinate along its travel. Returns true if it moved. */
    bool setValueFromPosition (int coordinate);

    bool isDragging() const { return dragging; }
    bool isHeldByHand() const override { return dragging; }

    /** Replaces the thumb by one made from `thumbImage`, `thumbPressedImage` and `thumbRect`; none without an image. */
    void createThumbButton();
    void createValueReadoutFromSkin (const KnobFieldSkin&);

    /** These may be null. */
    juce::Component* getThumb() const;
    KVSValueReadout* getValueReadout() const { return readout.get(); }

    /** Highlights the name, as the sequencer does with the first step of each beat. */
    void setLabelBackgroundColour (juce::Colour);

    juce::Rectangle<float> getIndicatorArea() const;

    bool vertical = true;             ///< the value grows upwards, or else to the right
    int travelMin = 0, travelMax = 0; ///< the range of the thumb's top or left edge

    // The drawings are the skin's own, which outlives every control.
    juce::Image backgroundImage;
    const juce::Drawable *slotImage = nullptr, *thumbImage = nullptr, *thumbPressedImage = nullptr;
    juce::Rectangle<int> backgroundRect; ///< also where a click moves the thumb
    juce::Rectangle<int> slotRect, thumbRect;

    juce::Rectangle<int> labelRect;
    juce::Justification labelJustification = juce::Justification::centred;
    juce::Font labelFont { juce::FontOptions (14.0f) };
    float labelFontHeight = 12.0f;
    juce::Colour labelColour = juce::Colours::white;

    IndicatorType indicatorType = IndicatorType::vertical;
    juce::Rectangle<float> indicatorRect;
    float indicatorRadius = 1.0f, indicatorDisabledAlpha = 0.6f, indicatorCenter = 0.5f;
    juce::Colour indicatorColour = juce::Colours::black;

    /** The fader takes one of these sizes when its units change; the first size it is given fills in empty ones. */
    juce::Rectangle<int> sizeWithUnits, sizeWithoutUnits;

    void showRecord (const ParamValue& record) override { showDeviceValue (record.value, record.text); }
    void showTypedText (const juce::String&) override;
    Edit getEdit() const override { return { Edit::Kind::normalised, getProportion() }; }
    void setControlPosition (uint16_t position) override;
    void setControlValue (int value, uint16_t position, const juce::String& text) override;
    uint16_t getControlValue() const override;
    float getRequestedValue() const override { return typedValue; }
    bool isEventFromControl (const juce::MouseEvent&) override;
    bool isEditorShown() const override;
    void hideEditor() override;
    void updateTitle() override;
    void nameChanged() override { repaint(); }
    void unitsChanged() override;
    void rangeChanged() override;
    void enabledChanged() override;
    void modifierEnabledChanged() override;
    void modifierAttachedChanged() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusGained (FocusChangeType) override;
    void enablementChanged() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    friend class KVSSliderButton;

    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void handleTrackClick (const juce::MouseEvent&);
    void followPointer (const juce::MouseEvent&);

    std::unique_ptr<KVSSliderButton> thumb;
    std::unique_ptr<KVSValueReadout> readout;
    juce::Colour labelBackgroundColour;
    float proportion = 0.0f, typedValue = 0.0f;
    bool dragging = false;
};

} // namespace qb7
