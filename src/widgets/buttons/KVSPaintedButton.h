#pragma once

#include "model/KVSEffectParam.h"

namespace qb7
{

class SkinManager;

/** The colours of a painted button in one state. */
struct PaintedButtonColours
{
    juce::Colour border;
    bool gradient = false;          /**< From `fill1` at the top to `fill2`; otherwise `fill1` alone. */
    juce::Colour fill1, fill2, label;
};

/** What a painted button's Widget element says. */
struct PaintedButtonSkinProps
{
    bool valid = false;
    juce::String name;
    juce::Rectangle<int> bounds;
    bool toggleMode = false, useOverColours = false, useFocusRect = false, mouseOverChangesLabelOnly = false;
    juce::String toolTip, accessibilityLabel;

    float cornerSize = 0.0f;        /**< Negative: an ellipse. */
    float borderThickness = 0.0f;
    PaintedButtonColours normal, over, down;

    juce::String labelText;
    int labelJustify = juce::Justification::centred;
    juce::Font labelFont { juce::FontOptions (14.0f) };
    float labelFontSize = 0.0f;
    int labelLineCount = 1;
    juce::Rectangle<int> labelBounds;

    /** The skin's own drawings; a button takes copies. */
    const juce::Drawable* imageNormal = nullptr;
    const juce::Drawable* imageOver = nullptr;
    const juce::Drawable* imageDown = nullptr;
    juce::Rectangle<float> imageBounds;

    bool useOpacity = false;        /**< The states differ by the opacity of the fill instead of by colour. */
    float opacityNormal = 1.0f, opacityDown = 1.0f, opacityOver = 1.0f;

    bool useAlpha = false;          /**< The whole button's alpha follows its enablement. */
    float alphaEnabled = 1.0f, alphaDisabled = 1.0f;
};

/** A push or toggle button painted from colours: a border, a fill, an optional drawing and a label.

    The label is the binding's name. Focus (code 1), clicks (2) and context clicks (3 or 13) are reported through the
    binding. A toggle never flips itself: it asks, and shows what setControlValue() or setToggleState() answers.

    Owned by the panel that shows it; message thread only.
*/
class KVSPaintedButton : public juce::Button,
                         public KVSEffectParam_Impl
{
public:
    KVSPaintedButton (int x, int y, int width, int height);
    explicit KVSPaintedButton (const PaintedButtonSkinProps&);

    void setLabelText (const juce::String&);
    juce::String getLabelText() const;

    /** A null font is the default one. */
    void setLabelStyle (const juce::Font*, int justification, float fontSize);

    /** Changes the font but keeps its size and justification. */
    void setLabelFont (const juce::Font&);

    /** The font at the size it is drawn in. */
    juce::Font getLabelFont() const;

    const PaintedButtonSkinProps& getLook() const noexcept { return look; }

    /** Two fonts that an owner may switch the label between; only createPaintedButtonFromWidget() sets them. */
    juce::Font primaryFont { juce::FontOptions (14.0f) }, secondaryFont { juce::FontOptions (14.0f) };

    /** The state that the last click asked for. */
    uint16_t getControlValue() const override;
    float getRequestedValue() const override;
    void setControlValue (int value, uint16_t position, const juce::String& text) override;
    void updateTitle() override;
    void modifierEnabledChanged() override;
    void modifierAttachedChanged() override;
    void nameChanged() override;

    void mouseDown (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusGained (FocusChangeType) override;
    void enablementChanged() override;

protected:
    using juce::Button::clicked;
    void clicked() override;
    void paintButton (juce::Graphics&, bool isMouseOver, bool isPressed) override;

private:
    PaintedButtonColours chooseColours (bool isMouseOver, bool isDown) const;
    void fillShape (juce::Graphics&, juce::Rectangle<float>) const;
    void paintFocusOutline (juce::Graphics&, juce::Rectangle<float> inner, juce::Colour fill) const;

    PaintedButtonSkinProps look;
    std::unique_ptr<juce::Drawable> imageNormal, imageOver, imageDown;
    bool requestedValue = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KVSPaintedButton)
};

/** Resets the record and, given a skin and an element, fills it and makes it valid. */
void loadPaintedButtonSkin (const SkinManager*, const juce::XmlElement*, PaintedButtonSkinProps&);

/** Null for a record that is not valid. */
std::unique_ptr<KVSPaintedButton> createPaintedButtonFromSkin (const PaintedButtonSkinProps&);

/** Builds a button in one step. It reads "labelFontSecondary", but not "radius", "accessibilityLabel", the images,
    "labelBounds", "labelLineCount" or "mouseOverChangesLabelOnly". Null without a skin or an element. */
std::unique_ptr<KVSPaintedButton> createPaintedButtonFromWidget (const SkinManager*, const juce::XmlElement*,
                                                                 bool wantsKeyboardFocus);

} // namespace qb7
