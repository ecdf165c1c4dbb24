#pragma once

#include "base/Juce.h"
#include "widgets/KVSResizableComponent.h"

namespace qb7
{

class SkinManager;

/** What a check box's Widget element says. */
struct CheckBoxSkinProps
{
    juce::String name;
    juce::Rectangle<int> bounds;
    juce::String text, toolTip;
    juce::Font font { juce::FontOptions (14.0f) };
    int fontSize = 10;
    int maxLines = 1;
    int textJustify = juce::Justification::centredLeft;
    juce::Colour focusedOutlineColor { 0xffd3d3d3 };
    juce::Colour textColor { 0xff000000 };
    juce::Colour buttonColor { 0xffbbbbff };
    juce::Colour tickColor { 0xff000000 };
    juce::Colour tickDisabledColor { 0xff555555 };
    bool squareTickBox = false;     /**< Its own square box instead of the look-and-feel's. */
    bool leftTickBox = true;
    float disabledOpacity = 0.5f;
};

/** The check box of the dialogs: a juce::ToggleButton in the skin's font and colours. */
class KVSCheckBox : public juce::ToggleButton,
                    public KVSResizableComponent
{
public:
    /** Takes the record's text, font and layout; the factories add its colours. */
    explicit KVSCheckBox (const CheckBoxSkinProps&);

    void getTickAndTextBounds (juce::Rectangle<float>& tickBounds, juce::Rectangle<int>& textBounds) const;

protected:
    void paintButton (juce::Graphics&, bool isHighlighted, bool isDown) override;

private:
    void paintSquareBox (juce::Graphics&, juce::Rectangle<float>, bool isEmphasised) const;

    CheckBoxSkinProps skin;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KVSCheckBox)
};

/** Resets the record and, given an element, fills it. */
void loadCheckBoxSkin (const SkinManager*, const juce::XmlElement*, CheckBoxSkinProps&);

/** Never null. A width of 0 is fitted to the text. */
std::unique_ptr<KVSCheckBox> createCheckBoxFromSkin (const CheckBoxSkinProps&);

/** Builds a box with the look-and-feel's tick in one step; its text colour is "fontColor", and colours that are not
    given are the look-and-feel's. Null without a skin or an element. */
std::unique_ptr<KVSCheckBox> createCheckBoxFromWidget (const SkinManager*, const juce::XmlElement*);

} // namespace qb7
