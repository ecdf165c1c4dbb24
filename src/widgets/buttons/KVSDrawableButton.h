#pragma once

#include "model/KVSEffectParam.h"
#include "widgets/KVSResizableComponent.h"

namespace qb7
{

class SkinManager;

/** What an image button's Widget element says. The record owns its drawings; a button takes copies. */
struct ImageButtonSkin
{
    juce::String name;
    juce::Rectangle<int> bounds;
    std::shared_ptr<const juce::Drawable> imageNormal, imageOver, imageDown, imageNormalOn, imageOverOn, imageDownOn;
    juce::DrawableButton::ButtonStyle style = juce::DrawableButton::ImageRaw;
    juce::String toolTip, accessibilityLabel;
    bool useOpacity = false;
    float opacityNormal = 0.0f, opacityDown = 0.0f, opacityOver = 0.0f;
};

using SkinImageSet = ImageButtonSkin;

/** A button that shows the skin's drawings or pictures, optionally under a text label and at an opacity per state.

    Clicks reach its juce::Button listeners and, with `sendsClickCode`, its binding (code 2). The label shows the
    binding's name. Owned by the panel that shows it; message thread only.
*/
class KVSDrawableButton : public juce::DrawableButton,
                          public KVSResizableComponent,
                          public KVSEffectParam_Impl,
                          private juce::Timer
{
public:
    KVSDrawableButton (const juce::String& componentName, ButtonStyle);
    ~KVSDrawableButton() override;

    /** Makes the picture's opacity (0 to 1) follow the state of the enabled button. */
    void setStateOpacities (float normal, float over, float down);

    struct LabelColours { juce::Colour normal, over, down; };

    /** Puts a text label over the pictures, or restyles the one there is. */
    void setTextLabel (juce::Rectangle<int> bounds, const juce::Font&, juce::Justification, LabelColours);

    /** Null unless the button has one. */
    juce::Label* getTextLabel() const noexcept { return textLabel.get(); }

    bool leftClickEnabled = true, rightClickEnabled = true;
    bool sendsClickCode = false;

    /** 1 while the mouse is over or the button is down. */
    uint16_t getControlValue() const override;

    void showRecord (const ParamValue& record) override
    {
        setToggleState (record.intValue != 0, juce::dontSendNotification);
    }

    /** Shows a non-zero value as the pressed look. */
    void setControlValue (int value, uint16_t position, const juce::String& text) override;
    void nameChanged() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void focusGained (FocusChangeType) override;
    void buttonStateChanged() override;

protected:
    using juce::DrawableButton::clicked;
    void clicked (const juce::ModifierKeys&) override;

private:
    void timerCallback() override;
    bool accepts (juce::ModifierKeys) const;
    void showLabelColour (juce::Colour);

    struct Opacities { float normal, over, down; };

    std::unique_ptr<juce::Label> textLabel;
    LabelColours labelColours;
    std::optional<Opacities> opacities;
    bool wasBlocked = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KVSDrawableButton)
};

/** Layers the ".svg" and ".png" entries of a list separated by commas or semicolons, the last on top.
    Null for an empty list. */
std::unique_ptr<juce::Drawable> loadSkinDrawable (const SkinManager&, const juce::String& pictureList);

/** Resets the record and, given a skin and an element, fills it from the keys "imageNormal", "imageOver"... */
void loadImageButtonSkin (const SkinManager*, const juce::XmlElement*, ImageButtonSkin&);

/** Never null. */
std::unique_ptr<KVSDrawableButton> createImageButtonFromSkin (const ImageButtonSkin&);

/** Builds a button from the keys "upImage", "overImage"... (one PNG each) and "labelTextRect".
    Null without a skin or an element. The listener may be null. */
std::unique_ptr<KVSDrawableButton> createDrawableButtonFromWidget (const SkinManager*, const juce::XmlElement*,
                                                                   const juce::String& componentName,
                                                                   juce::Button::Listener*, bool rightClickEnabled);

} // namespace qb7
