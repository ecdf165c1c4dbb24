#pragma once

#include "widgets/buttons/KVSDrawableButton.h"
#include "widgets/dials/DialValues.h"
#include "widgets/dials/KnobFieldSkin.h"
#include "widgets/text/KVSLabelComponent.h"
#include "widgets/text/KVSValueReadout.h"

namespace qb7
{

/** The rotary control of the parameter pages: a pointer over artwork, with an optional caption, value readout and
    switch. It reports drags, steps and typed values as change codes on its binding, and shows what the page hands back.

    Its creator sets the artwork and the options directly. The page owns it; message thread only.
*/
class KVSRotaryKnob : public juce::Component,
                      public juce::SettableTooltipClient,
                      public KVSResizableComponent,
                      public KVSEffectParam_Impl,
                      public DisablingPrefix,
                      private juce::ChangeListener,
                      private juce::Button::Listener
{
public:
    enum class DragMode
    {
        linear = 0,  ///< right or up turns it clockwise
        circular = 1 ///< it points at the mouse
    };

    KVSRotaryKnob();
    ~KVSRotaryKnob() override;

    /** The whole travel, centred on twelve o'clock; 270 degrees at first. */
    virtual void setSweepAngle (float degrees);

    /** Every change of the pointer comes through here. In radians, clockwise from twelve o'clock. Does not repaint. */
    virtual void setAngle (float radians);

    float getAngle() const { return angle; }
    float getMinAngle() const { return minAngle; }
    float getMaxAngle() const { return maxAngle; }

    /** The pointer's place in its travel, from 0 to 1: what a page sends to the device. */
    float getProportion() const;
    void setProportion (float);

    /** Shows the device's answer. While the user holds the knob only the text follows, unless a modifier moves it. */
    void showDeviceValue (float proportion, const juce::String& text);

    /** Shows the text in the readout; see also DisablingPrefix. */
    void setValueText (const juce::String&);

    bool isDragging() const { return dragging; }
    bool isHeldByHand() const override { return dragging; }

    /** Each of these replaces the child there was. */
    virtual void createValueReadoutFromSkin (const KnobFieldSkin&);
    void setCaptionLabel (std::unique_ptr<KVSLabelComponent>);
    void setSwitchButton (std::unique_ptr<KVSDrawableButton>);

    /** These may be null. */
    KVSValueReadout* getValueReadout() const { return valueReadout.get(); }
    KVSLabelComponent* getCaptionLabel() const { return captionLabel.get(); }
    KVSDrawableButton* getSwitchButton() const { return switchButton.get(); }

    /** Whether a value may be typed into the readout; it may at first. */
    void setValueEntryEnabled (bool);

    /** Draws the readout at this opacity while the knob is enabled. */
    void setReadoutAlpha (float);

    DragMode dragMode = DragMode::linear;
    bool hidePointerWhenDisabled = false;

    // The artwork, from the bottom up. The drawings are the skin's own, which outlives every control.
    juce::Colour backgroundColour;
    juce::Image backgroundImage;
    juce::Rectangle<float> backgroundImageBounds;
    const juce::Drawable* backgroundDrawable = nullptr;
    juce::Rectangle<float> backgroundDrawableArea;
    const juce::Drawable* pointerDrawable = nullptr;
    juce::Rectangle<float> pointerArea; ///< also where a press starts a drag
    juce::Image modifierImageOn, modifierImageOff, modifierPointerImage; ///< replace both drawings with a modifier
    juce::Rectangle<int> modifierImageBounds;
    juce::Image overlayImage;
    juce::Rectangle<float> overlayImageBounds;

    void showRecord (const ParamValue& record) override { showDeviceValue (record.value, record.text); }
    void showTypedText (const juce::String&) override;
    Edit getEdit() const override { return { Edit::Kind::normalised, getProportion() }; }
    void setControlPosition (uint16_t position) override;
    void setControlValue (int value, uint16_t position, const juce::String& text) override;
    uint16_t getControlValue() const override;
    float getRequestedValue() const override;
    void setSwitchValue (uint16_t) override;
    uint16_t getSwitchValue() const override;
    KVSEffectParam* getSwitchParam() override { return switchButton.get(); }
    juce::Component* getNameLabel() override { return captionLabel.get(); }
    bool isEditorShown() const override;
    void hideEditor() override;
    void updateTitle() override;
    void nameChanged() override;
    void unitsChanged() override;
    void rangeChanged() override;
    void enabledChanged() override;
    void modifierEnabledChanged() override;
    void modifierAttachedChanged() override;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusGained (FocusChangeType) override;
    void enablementChanged() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

protected:
    /** Turns a pointer picture of this size about its centre and fits it into `pointerArea`. */
    juce::AffineTransform getPointerTransform (juce::Rectangle<float> picture) const;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void buttonClicked (juce::Button*) override;

    bool showReadoutEditor();
    float getLinearDragAngle (const juce::MouseEvent&) const;
    float getCircularDragAngle (const juce::MouseEvent&) const;

    std::unique_ptr<KVSValueReadout> valueReadout;
    std::unique_ptr<KVSLabelComponent> captionLabel;
    std::unique_ptr<KVSDrawableButton> switchButton;

    float angle = 0.0f, minAngle = juce::degreesToRadians (-135.0f), maxAngle = juce::degreesToRadians (135.0f);
    bool dragging = false;
    juce::Point<int> dragStart;
    float dragStartAngle = 0.0f;
    bool valueEntryEnabled = true;
    std::optional<float> readoutAlpha;
};

} // namespace qb7
