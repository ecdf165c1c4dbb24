#pragma once

#include "widgets/dials/DialValues.h"
#include "widgets/dials/KVSSlider.h"
#include "widgets/text/KVSLabelComponent.h"

namespace qb7
{

/** The one-line control of the expert pages: a name, a bar with an editable value text, and the modifier dot.
    It reports what the user does as change codes on its binding. The page owns it; message thread only.
*/
class KVSSliderBar : public juce::Component,
                     public juce::SettableTooltipClient,
                     public KVSEffectParam_Impl,
                     public DisablingPrefix
{
public:
    explicit KVSSliderBar (const SliderSkin&);
    ~KVSSliderBar() override;

    /** The place in the bar, from 0 to 1: what a page sends to the device. */
    float getProportion() const;
    void setProportion (float);

    /** Shows the device's answer. While the user drags only the text follows. See also DisablingPrefix. */
    void showDeviceValue (float proportion, const juce::String& text);

    bool isDragging() const { return slider.getThumbBeingDragged() >= 0; }
    bool isHeldByHand() const override { return isDragging(); }
    void setFillDirection (FillDirection);

    /** Colours the filled part and the border. */
    void setTrackColour (juce::Colour);

    KVSSlider& getSlider() { return slider; }

    void showRecord (const ParamValue& record) override { showDeviceValue (record.value, record.text); }
    void showTypedText (const juce::String& text) override { slider.setDisplayText ((text + " " + units).trim()); }
    Edit getEdit() const override { return { Edit::Kind::normalised, getProportion() }; }
    void setControlPosition (uint16_t position) override;
    void setControlValue (int value, uint16_t position, const juce::String& text) override;
    uint16_t getControlValue() const override;
    float getRequestedValue() const override { return slider.getTypedValue(); }
    bool isEditorShown() const override;
    void hideEditor() override;
    void nameChanged() override;
    void unitsChanged() override;
    void modifierEnabledChanged() override;
    void modifierAttachedChanged() override;

    void setTooltip (const juce::String&) override;
    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusGained (FocusChangeType) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    SliderSkin skin;
    std::unique_ptr<KVSLabelComponent> nameLabel;
    KVSSlider slider { skin };
};

/** The caller binds the parameter and places the bar. */
std::unique_ptr<KVSSliderBar> createSliderBar (const SliderSkin&);

} // namespace qb7
