#pragma once

#include "model/KVSEffectParam.h"
#include "skin/WidgetSkin.h"
#include "widgets/KVSResizableComponent.h"

namespace qb7
{

class SkinManager;

/** The text label of every panel: captions, values, titles and status texts.

    Beyond juce::Label it has colours that follow a normal, selected or mouse-over state, group lines for section
    captions, a rounded background field or a background drawing, a substitute text while empty, and a tail drawn at
    another opacity. Its binding gives it an accessible title and, when asked to, reports clicks and edits.

    Owned by the panel that shows it; message thread only. Repaint after changing a public field of a visible label.
*/
class KVSLabelComponent : public juce::Label,
                          public KVSResizableComponent,
                          public KVSEffectParam_Impl
{
public:
    KVSLabelComponent();
    KVSLabelComponent (int x, int y, int width, int height, const juce::String& componentName, const juce::String& text,
                       const juce::Font& font, juce::Colour textColour, juce::Justification, float fontHeight);
    ~KVSLabelComponent() override;

    using juce::Label::hideEditor;

    /** Takes on everything that a loaded record describes; one that is not loaded changes nothing. */
    void applySkin (const WidgetSkin&);

    /** Sets `selected` and shows its colours. */
    void setSelected (bool shouldBeSelected);

    /** Shows the colours of the present state, if the label uses state colours. */
    void updateStateColours();

    /** Sets the text colour of the normal state. */
    void setTextColour (juce::Colour);

    /** Takes the skin's font, to be decoded when the label is first drawn, measured or edited: a hidden panel's
        fonts cost nothing until it is shown. Until then getFont() gives a stand-in of the same height.
    */
    void setSkinFont (const DeferredFont&);

    /** Changes the font's height, growing the label if it is lower than that. */
    void setFontHeight (float height);

    /** Changes the font but keeps its height. */
    void setTypeface (const juce::Font&);

    /** Paints a copy of the drawing (null for none) behind the text. A width or height of 0 is the drawing's own. */
    void setBackgroundDrawable (const juce::Drawable*, juce::Rectangle<int> placement);
    void setBackgroundDrawableVisible (bool shouldBeVisible);
    const juce::Drawable* getBackgroundDrawable() const noexcept { return backgroundDrawable.get(); }

    /** Makes the label as wide as its text and three blanks. */
    void fitWidthToText();

    /** Limits what may be typed into the in-place editor; 0 and an empty text mean no limit. */
    void setInputRestrictions (int maxLength, const juce::String& allowedCharacters);

    /** Which way the ends of the group lines turn; any other number counts as down. */
    enum GroupLineHooks { hooksDown = 0, hooksUp = 1, hooksNone = 2 };

    bool reportsToParameter = false;    /**< Presses and finished edits are reported as change codes. */
    bool reportSynchronously = false;
    bool selected = false;              /**< Wins over the mouse-over state. */
    int maxLineCount = -1;              /**< Negative: as many as fit. */

    bool useAlpha = true;               /**< Dim the text by `alpha` while disabled. */
    float alpha = 0.5f;

    bool useCharMask = false;           /**< Draw a one-line text from `charMaskIndex` on at `charMaskAlpha`. */
    int charMaskIndex = 0;
    float charMaskAlpha = 1.0f;

    bool useStateColors = false;
    juce::Colour normalTextColor { juce::Colours::black }, normalBgColor;
    juce::Colour selectedTextColor { juce::Colours::black }, selectedBgColor;
    juce::Colour mouseOverTextColor { juce::Colours::black }, mouseOverBgColor;

    bool groupLines = false;
    int groupLinesStyle = hooksNone;
    juce::Colour groupLinesColor;
    float groupLinesWidth = 0.0f;

    bool drawBgField = false;           /**< Fill only the rounded `bgField` with the background colour. */
    juce::Rectangle<int> bgField;
    float bgFieldRadius = 0.0f;

    juce::String emptyText;             /**< Drawn while the label has no text of its own. */
    float emptyTextAlpha = 1.0f;

    void paint (juce::Graphics&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void visibilityChanged() override;
    void enablementChanged() override;
    void focusGained (FocusChangeType) override;
    void focusLost (FocusChangeType) override;
    void nameChanged() override {}

protected:
    juce::TextEditor* createEditorComponent() override;
    void textWasEdited() override;
    void textWasChanged() override;

private:
    bool isUsable() const;
    void setMouseOver (bool);
    void refreshMouseOver();
    void applyBackground (const WidgetSkin&);
    void applyStateColours (const WidgetSkin&);
    float paintText (juce::Graphics&) const;
    void paintGroupLines (juce::Graphics&) const;
    void decodeSkinFont();

    bool mouseOver = false;
    int maxInputLength = 0;
    juce::String allowedInputChars;
    juce::DropShadowEffect shadowEffect;
    std::unique_ptr<juce::Drawable> backgroundDrawable;
    juce::Rectangle<int> backgroundPlacement;
    std::optional<DeferredFont> skinFont;  ///< the skin's font while it is still to be decoded
    std::optional<juce::Font> standInFont; ///< what the label holds meanwhile

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KVSLabelComponent)
};

/** Resets the record and fills it from a label's Widget element. Without a skin or an element it stays not loaded. */
void loadLabelSkin (const SkinManager*, const juce::XmlElement*, WidgetSkin&);

/** Never null. A width or height of 0 is taken from the background picture or the text. */
std::unique_ptr<KVSLabelComponent> createLabelFromSkin (const WidgetSkin&);

} // namespace qb7
