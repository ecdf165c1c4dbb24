#pragma once

#include "model/KVSEffectParam.h"
#include "widgets/buttons/RectButtonLayers.h"

namespace qb7
{

class SkinManager;

/** A button with no look of its own: its creator stacks shapes, drawings and a label for each state.

    A push button shows the look of its state. A toggle shows the down look while on; under the mouse it shows the
    hovered variant, else the over look, else the plain one, chosen apart for shapes, drawings and label. The master
    label lies on top in every state. The text shown is the button's accessible title.

    Owned by the panel that shows it; message thread only.
*/
class RectTextButton : public juce::Button,
                       public KVSEffectParam_Impl
{
public:
    explicit RectTextButton (const juce::String& componentName = {});

    /** The look of a state, to fill or change; repaint afterwards. Only buttonNormal and buttonDown have a hovered
        variant. */
    RectButtonState& getLook (ButtonState, bool mouseOver = false) noexcept;

    /** What it shows while it or a parent is disabled, in place of the dimmed look of its state. A skin gives it
        with btnState="buttonDisabled"; when it has no shapes, the button dims as usual.
    */
    RectButtonState& getDisabledLook() noexcept { return disabledLook; }

    /** Adds a shape on top, to the hovered variant if the shape says so. */
    void addStateLayer (ButtonState, const RectButtonShape&);

    /** Adds a copy of the drawing on top; null adds nothing. */
    void setStateImage (ButtonState, const juce::Drawable*, juce::Rectangle<float> bounds, bool mouseOver = false,
                        float opacity = 1.0f);

    /** Sets the text of one state, but not of its hovered variant. */
    void setStateText (ButtonState, const juce::String&);

    /** Sets the text of all six looks. */
    void setText (const juce::String&);

    void setMasterLabelText (const juce::String&);

    /** The master label's text, or else that of the present look. */
    juce::String getShownText() const;

    /** Makes a click report this code through the binding; code 0 reports nothing. This replaces `onClick`. */
    void SetBtnClickedChangeCode (PARAM_CHANGE_CODE);

    RectButtonLabel masterLabel;

    void enablementChanged() override;
    void nameChanged() override {}

    /** While it has the focus that the keyboard or the program gave it, Space presses it as Return does. */
    bool keyPressed (const juce::KeyPress&) override;

    /** True while it has the keyboard focus that the keyboard or the program gave it: then it is marked, unless it has
        the look-and-feel's focus outline instead. A click that leaves the focus on it marks nothing, and leaves Space
        to the commands. */
    bool showsFocusMark() const;

    /** While it has no value, its name makes room for the mark, which follows it as "Bypass ..." would. */
    juce::Rectangle<int> getWaitingMarkArea() const override;

protected:
    void paintButton (juce::Graphics&, bool isMouseOver, bool isPressed) override;
    void focusGained (FocusChangeType) override;
    void focusLost (FocusChangeType) override;

private:
    const RectButtonState& chooseLook (bool (*hasContent) (const RectButtonState&)) const;
    void setLabelText (RectButtonLabel&, const juce::String&);
    const RectButtonLabel* findShownName() const;
    std::pair<juce::Rectangle<float>, juce::Rectangle<float>> placeNameBeforeMark (const RectButtonLabel&) const;
    void showTextAsTitle();

    RectButtonState normalLook, normalHoverLook, overLook, downLook, downHoverLook, disabledLook;
    bool isFocusMarked = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RectTextButton)
};

/** Builds a button from a Widget element with "shape", "label", "master_label" and "image" children.
    Null without a skin or an element. */
std::unique_ptr<RectTextButton> createRectTextButtonFromWidget (const SkinManager*, const juce::XmlElement*);

} // namespace qb7
