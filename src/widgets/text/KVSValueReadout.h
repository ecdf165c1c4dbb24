#pragma once

#include "model/KVSEffectParam.h"
#include "widgets/KVSResizableComponent.h"
#include "widgets/KeyboardFocus.h"

namespace qb7
{

class SkinManager;

/** What a readout's Widget element says. */
struct ReadoutSkin
{
    juce::String name;
    juce::Rectangle<int> bounds;
    juce::Colour backgroundColor;
    juce::Font font { juce::FontOptions (14.0f) };
    float fontSize = 0.0f;
    int textJustify = 0;
    juce::Colour fontColor;
    float minHorzScaling = 0.0f;
    juce::Rectangle<int> textRect;
    float strokeWidth = 0.0f;
    juce::Colour strokeColor, strokeColorFocus;
    juce::String toolTip, accessibilityLabel;
    bool editable = true;
    bool useAlpha = false;
    float alpha = 1.0f;
    bool useCharMask = false;
    int charMaskIndex = 0;
    float charMaskAlpha = 1.0f;
    bool inputRestricted = false;
    int maxInputLength = 0;
    juce::String allowedInputChars = printableAscii();

    /** Blank to tilde. */
    static juce::String printableAscii();
};

/** A box that shows a value with its units, and in which the user can type a new one.

    It serves the knobs and sliders as their value display, and the panels as their name, number and search boxes.
    Through its binding it reports, asynchronously, that a click opened the editor (code 1), that a text was committed
    (code 10, also when unchanged) or that Escape cancelled the edit (code 0).

    Owned by the control or panel that shows it; message thread only. Repaint after changing a public field.
*/
class KVSValueReadout : public juce::Component,
                        public juce::SettableTooltipClient,
                        public KVSResizableComponent,
                        public KVSEffectParam_Impl,
                        private juce::Label::Listener
{
public:
    /** A width or height of 0 is the background image's; one of the text rectangle is the readout's. */
    KVSValueReadout (int x, int y, int width, int height, const juce::String& componentName,
                     const juce::Image& backgroundImage, const juce::Font* font, juce::Colour textColour,
                     int justification, juce::Rectangle<int> textRect, float fontHeight);
    ~KVSValueReadout() override;

    /** Shows a value text with the units. Ignored while the user is typing. */
    void setText (const juce::String&);

    /** The text as shown, units included. */
    juce::String getText() const;

    /** Sets the units that are appended to values, or for "SAMPLES" removed from them. */
    void setUnits (const juce::String&);

    /** Opens the editor on the shown value, without its units. */
    void showEditor();

    /** The open editor, or null. */
    juce::TextEditor* getCurrentTextEditor() const noexcept { return editingLabel.getCurrentTextEditor(); }

    /** Limits what may be typed; 0 and an empty text mean no limit. */
    void setInputRestrictions (int maxLength, const juce::String& allowedCharacters);

    /** Sets the text colour, hovered or not. */
    void setTextColour (juce::Colour);
    void setBackgroundColour (juce::Colour);

    /** What a typed or wheeled text must be. One that fails is dropped without a report. */
    struct NumberCheck
    {
        bool enabled = false;
        bool allowDecimalPoint = true;
        bool allowSign = false;
        bool clamp = false;
        float minimum = 0.0f, maximum = 0.0f;
    };

    NumberCheck numberCheck;
    bool editable = true;               /**< A click opens the editor. */
    bool hasUnits = false;              /**< Only the number of the shown text goes into the editor. */
    bool wheelStepsNumber = false;      /**< The wheel steps the number in the open editor. */
    bool hideWithEditor = false;        /**< The readout hides itself when its editor closes. */
    bool hideUnits = false;             /**< Only the number is drawn; the text keeps its units. */
    bool commitUnchanged = true;
    float minimumHorizontalScale = 1.0f;

    juce::Colour textColour, hoverTextColour, backgroundColour;
    float cornerSize = 1.0f;
    float strokeWidth = 0.0f;
    juce::Colour strokeColour, focusStrokeColour;

    bool useDisabledAlpha = false;
    float disabledAlpha = 0.5f;

    bool useCharMask = false;           /**< Draw the text from `charMaskIndex` on at `charMaskAlpha`. */
    int charMaskIndex = 0;
    float charMaskAlpha = 1.0f;

    juce::Image overlayImage;           /**< Drawn last, into `overlayArea`. */
    juce::Rectangle<int> overlayArea;

    /** Closes the editor and drops what was typed, reporting nothing: as when what it was typed for has gone. */
    void hideEditor() override;
    bool isEditorShown() const override;
    float getRequestedValue() const override;
    juce::String getCommittedText() const override;
    void showRecord (const ParamValue& record) override { setText (record.text); }
    void showTypedText (const juce::String& text) override { setText (text); }
    void setControlValue (int value, uint16_t position, const juce::String& text) override;
    void updateTitle() override;
    void unitsChanged() override;
    void nameChanged() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void parentHierarchyChanged() override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void enablementChanged() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    /** juce::Label closes its editor on Escape before any other listener hears of the key, so it has to tell us. */
    struct EditingLabel : public juce::Label
    {
        void textEditorEscapeKeyPressed (juce::TextEditor&) override;
        bool cancelled = false;
    };

    void labelTextChanged (juce::Label*) override;
    void editorShown (juce::Label*, juce::TextEditor&) override;
    void editorHidden (juce::Label*, juce::TextEditor&) override;

    void commit (juce::String text);
    void stepTypedNumber (juce::TextEditor&, bool up);
    void putEditorAway();
    void updateClickFocus();
    void setHovered (bool);
    void paintText (juce::Graphics&) const;
    juce::String withoutUnits (const juce::String&) const;

    juce::Font font;
    juce::Image backgroundImage;
    juce::Justification justification;
    juce::Rectangle<int> textRect;
    EditingLabel editingLabel;
    juce::String committedText, editingStartText, allowedInputChars;
    int maxInputLength = 0;
    bool hovered = false, discarding = false;
    FocusReturn focusReturn;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KVSValueReadout)
};

/** Resets the record and, given a skin and an element, fills it. */
void loadReadoutSkin (const SkinManager*, const juce::XmlElement*, ReadoutSkin&);

/** Never null. */
std::unique_ptr<KVSValueReadout> createReadoutFromSkin (const ReadoutSkin&);

} // namespace qb7
