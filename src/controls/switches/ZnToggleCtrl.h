#pragma once

#include "widgets/OnOffStyle.h"
#include "widgets/buttons/KVSDrawableButton.h"
#include "widgets/text/KVSLabelComponent.h"

namespace qb7
{

/** The template of one toggle style. */
struct ZnToggleSkin
{
    juce::Rectangle<int> bounds;
    ImageButtonSkin switchButton;
    WidgetSkin label;
    OnOffStyle modifier;
};

/** The on/off switch of the parameter pages, with its caption and the modifier dot.
    The page owns it; message thread only.
*/
class ZnToggleCtrl final : public juce::Component,
                           public KVSEffectParam_Impl,
                           public KVSResizableComponent
{
public:
    explicit ZnToggleCtrl (const ZnToggleSkin&);

    bool isButtonOn() const { return switchButton->getToggleState(); }
    juce::Button& getSwitch() noexcept { return *switchButton; }

    void showRecord (const ParamValue&) override;
    Edit getEdit() const override { return { Edit::Kind::normalised, isButtonOn() ? 1.0f : 0.0f }; }
    void setControlValue (int value, uint16_t position, const juce::String& text) override;
    uint16_t getControlValue() const override { return isButtonOn() ? 1 : 0; }
    juce::Component* getNameLabel() override { return label.get(); }

    /** The switch, clear of the caption. */
    juce::Rectangle<int> getWaitingMarkArea() const override { return switchButton->getBounds(); }
    void updateTitle() override;
    void nameChanged() override;
    void enabledChanged() override;
    void modifierEnabledChanged() override;
    void modifierAttachedChanged() override { modifierEnabledChanged(); }

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusGained (FocusChangeType) override;
    void enablementChanged() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    OnOffStyle modifierStyle;
    std::unique_ptr<KVSDrawableButton> switchButton;
    std::unique_ptr<KVSLabelComponent> label;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZnToggleCtrl)
};

/** Resets the template and, given a skin and an element, fills it. */
void loadToggleSkin (const SkinManager*, const juce::XmlElement*, ZnToggleSkin&);

std::unique_ptr<ZnToggleCtrl> createToggleFromSkin (const ZnToggleSkin&);

} // namespace qb7
