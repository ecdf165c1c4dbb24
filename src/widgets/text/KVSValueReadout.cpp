/*
 * Shows a text with optional units, and lets the user edit it in a label that is laid over the
 * readout while typing. An edit runs from showEditor() through editorShown() to editorHidden(),
 * and ends as a commit, a cancel or, when hideEditor() is called, in silence. The flags discarding
 * and cancelled tell editorHidden() which way it ended. commit() checks and clamps the number,
 * stores it, shows it and reports it. Skin data takes a separate path: loadReadoutSkin() fills a
 * record, and createReadoutFromSkin() makes a readout from it.
 */
#include "widgets/text/KVSValueReadout.h"

#include "base/Text.h"
#include "skin/SkinDrawing.h"
#include "skin/SkinValues.h"
#include "widgets/ParameterGestures.h"
#include "widgets/text/MaskedText.h"

namespace qb7
{

namespace
{
struct KnownUnits
{
    int code;
    const char* text;
};

constexpr int samplesCode = KVSEffectParam::unitsCodeStripped;

constexpr KnownUnits knownUnits[] = { { 0, "" },
                                      { 1, "dB" },
                                      { 2, "Hz" },
                                      { 3, "sec" },
                                      { 4, "ms" },
                                      { 5, "%" },
                                      { 6, "deg" },
                                      { 7, "ct" },
                                      { 8, "pF" },
                                      { 10, "cm" },
                                      { samplesCode, "SAMPLES" } };

double heldToRange (double number, const KVSValueReadout::NumberCheck& check)
{
    return number < check.minimum ? check.minimum : number > check.maximum ? check.maximum : number;
}

/** Plain decimals with no trailing zeros, so that the result passes the number check again. */
juce::String formatNumber (double number)
{
    // Zeros go first and the point second, so trimming stops at the point: 2.5 goes from "2.50000"
    // to "2.5", and 10 from "10.00000" to "10." and then "10", not to "1".
    return juce::String (number, 5).trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
}
} // namespace

juce::String ReadoutSkin::printableAscii()
{
    juce::String characters;

    for (auto c = ' '; c <= '~'; ++c)
        characters += c;

    return characters;
}

void loadReadoutSkin (const SkinManager* document, const juce::XmlElement* element, ReadoutSkin& skin)
{
    // Resets first, so a record used before keeps nothing from its last element, and a null
    // document or element leaves the defaults.
    skin = ReadoutSkin();

    if (document == nullptr || element == nullptr)
        return;

    const SkinAttributes keys { element };
    skin.name = keys.getText ("name");
    skin.bounds = keys.getRectangle ("bounds");
    skin.backgroundColor = keys.getColour ("backgroundColor");
    skin.strokeWidth = keys.getFloat ("strokeWidth");
    skin.strokeColor = keys.getColour ("strokeColor");
    // Falls back to the normal stroke colour, which must therefore be read first.
    skin.strokeColorFocus = keys.getColour ("strokeColorFocus", skin.strokeColor);
    skin.textRect = keys.getRectangle ("textRect");
    skin.font = keys.getFont (*document);
    skin.fontSize = keys.getFloat ("fontSize");
    skin.fontColor = keys.getColour ("fontColor");
    skin.textJustify = keys.getJustification ("textJustify");
    skin.minHorzScaling = keys.getFloat ("minHorzScaling", 1.0f);
    skin.toolTip = keys.getText ("toolTip");
    skin.accessibilityLabel = keys.getText ("accessibilityLabel");
    skin.useAlpha = keys.getBool ("useAlpha");
    skin.alpha = keys.getFloat ("alpha", 1.0f);
    skin.useCharMask = keys.getBool ("useCharMask");
    skin.charMaskIndex = keys.getInt ("charMaskIndex");
    skin.charMaskAlpha = keys.getFloat ("charMaskAlpha", 1.0f);
    skin.editable = keys.getBool ("editable", true);
    // The attribute's presence switches the restriction on, not its value; a length of 0 means no
    // limit to JUCE, though the allowed characters still apply.
    skin.inputRestricted = keys.has ("input_restrictions_length");
    skin.maxInputLength = keys.getInt ("input_restrictions_length");
}

std::unique_ptr<KVSValueReadout> createReadoutFromSkin (const ReadoutSkin& skin)
{
    const auto& bounds = skin.bounds;
    auto readout = std::make_unique<KVSValueReadout> (bounds.getX(), bounds.getY(), bounds.getWidth(),
                                                      bounds.getHeight(), skin.name, juce::Image(), &skin.font,
                                                      skin.fontColor, skin.textJustify, skin.textRect, skin.fontSize);
    readout->backgroundColour = skin.backgroundColor;
    readout->strokeWidth = skin.strokeWidth;
    readout->strokeColour = skin.strokeColor;
    readout->focusStrokeColour = skin.strokeColorFocus;
    readout->minimumHorizontalScale = skin.minHorzScaling;
    readout->useDisabledAlpha = skin.useAlpha;

    if (skin.useAlpha)
        readout->disabledAlpha = skin.alpha;

    readout->useCharMask = skin.useCharMask;
    readout->charMaskIndex = skin.charMaskIndex;
    readout->charMaskAlpha = skin.charMaskAlpha;
    readout->editable = skin.editable;
    readout->setTooltip (skin.toolTip);

    if (skin.inputRestricted)
        readout->setInputRestrictions (skin.maxInputLength, skin.allowedInputChars);

    readout->longName = skin.accessibilityLabel;
    readout->updateTitle();
    return readout;
}

//==============================================================================
KVSValueReadout::KVSValueReadout (int x, int y, int width, int height, const juce::String& nameOfComponent,
                                  const juce::Image& image, const juce::Font* textFont, juce::Colour colour,
                                  int justificationFlags, juce::Rectangle<int> textArea, float fontHeight)
    : juce::Component (nameOfComponent), textColour (colour), hoverTextColour (colour),
      font ((textFont != nullptr ? *textFont : juce::Font (juce::FontOptions())).withHeight (fontHeight)),
      backgroundImage (image), justification (justificationFlags), textRect (textArea)
{
    editingLabel.setFont (font);
    editingLabel.addListener (this);
    addChildComponent (editingLabel);
    setBounds (x, y, width != 0 ? width : image.getWidth(), height != 0 ? height : image.getHeight());
}

KVSValueReadout::~KVSValueReadout()
{
    // Removed before the editor closes, or editorHidden() would run while the readout is being
    // destroyed.
    editingLabel.removeListener (this);
    editingLabel.hideEditor (true);
}

void KVSValueReadout::setText (const juce::String& text)
{
    // An update that arrives during an edit is dropped, not kept for later.
    if (isEditorShown())
        return;

    // Units are added once only. With "dB", "-3" becomes "-3 dB", while "-3 dB" and "(-3 dB)" stay
    // as they are, the bracket being ignored for the test. Samples go the other way: "480 SAMPLES"
    // is cut to "480".
    if (text.isEmpty() || units.isEmpty())
        KVSEffectParam::setName (text);
    else if (unitsCode == samplesCode)
        KVSEffectParam::setName (text.replace (units, {}).trim());
    else
        KVSEffectParam::setName (text.trimCharactersAtEnd (")").endsWith (units) ? text : text + " " + units);
}

juce::String KVSValueReadout::getText() const { return shortName; }

void KVSValueReadout::setUnits (const juce::String& newUnits)
{
    units = newUnits;

    for (const auto& known : knownUnits)
    {
        if (units == known.text)
        {
            unitsCode = known.code;

            if (units.isNotEmpty())
                unitsChanged();
        }
    }
}

void KVSValueReadout::setInputRestrictions (int maxLength, const juce::String& allowedCharacters)
{
    // Kept for later, because each edit gets a new editor, and editorShown() sets it up from
    // these.
    maxInputLength = maxLength;
    allowedInputChars = allowedCharacters;

    if (auto* editor = getCurrentTextEditor())
        editor->setInputRestrictions (maxLength, allowedCharacters);
}

void KVSValueReadout::setTextColour (juce::Colour colour)
{
    if (textColour != colour || hoverTextColour != colour)
    {
        textColour = hoverTextColour = colour;
        repaint();
    }
}

void KVSValueReadout::setBackgroundColour (juce::Colour colour)
{
    if (std::exchange (backgroundColour, colour) != colour)
        repaint();
}

juce::String KVSValueReadout::withoutUnits (const juce::String& text) const
{
    // "-3.5 dB" gives "-3.5". A text such as "Off" retains nothing and comes back trimmed instead.
    const auto number = hasUnits ? text.retainCharacters ("0123456789.-") : juce::String();
    return number.isNotEmpty() ? number : text.trim();
}

//==============================================================================
void KVSValueReadout::EditingLabel::textEditorEscapeKeyPressed (juce::TextEditor& textEditor)
{
    // Must be set first: the base method closes the editor, and editorHidden() reads the flag
    // during that call.
    cancelled = true;
    juce::Label::textEditorEscapeKeyPressed (textEditor);
}

void KVSValueReadout::showEditor()
{
    if (editingLabel.isVisible())
        return;

    focusReturn.remember();
    editingLabel.setText (withoutUnits (getText()), juce::dontSendNotification);
    // A hidden component cannot take the keyboard focus, so the label is shown before its editor
    // opens.
    editingLabel.setVisible (true);
    editingLabel.showEditor();

    // Opened from a menu, the editor appears before the window has the focus back.
    if (auto* editor = getCurrentTextEditor())
        KeyboardFocus::take (*editor);
}

void KVSValueReadout::hideEditor()
{
    // Marks the close as the program's own, so editorHidden() reports nothing; the old value of
    // the flag returns at the end of the scope.
    const juce::ScopedValueSetter<bool> dropping (discarding, true);
    editingLabel.hideEditor (true);
    // Needed when no editor was open, as editorHidden() is not called then.
    putEditorAway();
}

void KVSValueReadout::putEditorAway()
{
    // The focus goes back before the label is hidden, because hiding a component that holds it
    // makes JUCE pass it on to a place of its own choosing.
    focusReturn.restore (*this);
    editingLabel.setVisible (false);

    if (hideWithEditor)
        setVisible (false);

    repaint();
}

void KVSValueReadout::editorShown (juce::Label*, juce::TextEditor& editor)
{
    editor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    editor.setColour (juce::TextEditor::backgroundColourId, juce::Colours::white);
    editor.setColour (juce::CaretComponent::caretColourId, juce::Colours::black);
    editor.setColour (juce::TextEditor::highlightColourId, Palette::accent);
    editor.setColour (juce::TextEditor::highlightedTextColourId, juce::Colours::black);
    editor.applyColourToAllText (juce::Colours::black);
    editor.setBorder ({});
    editor.setIndents (editor.getLeftIndent(), 0);
    editor.setJustification (justification.getOnlyHorizontalFlags() | juce::Justification::verticallyCentred);
    editor.setInputRestrictions (maxInputLength, allowedInputChars);

    // The point of comparison for commitUnchanged. The flag below may still be set from the last
    // edit.
    editingStartText = editor.getText();
    editingLabel.cancelled = false;
}

void KVSValueReadout::editorHidden (juce::Label*, juce::TextEditor& editor)
{
    const auto typed = editor.getText();
    putEditorAway();

    // A changed text arrives through labelTextChanged() next.
    if (discarding)
        return;

    // The label calls labelTextChanged() only for a text that differs, so closing on the same text
    // is reported from here, and only if commitUnchanged asks for it.
    if (editingLabel.cancelled)
        setChangeCode (PARAM_CHANGE_CODE::cancelled);
    else if (commitUnchanged && typed == editingStartText)
        commit (typed);
}

void KVSValueReadout::labelTextChanged (juce::Label*) { commit (editingLabel.getText()); }

void KVSValueReadout::commit (juce::String text)
{
    if (numberCheck.enabled)
    {
        // A text that is no valid number ends the edit without a report, and the old text shows
        // again.
        if (! isValidNumberText (text, numberCheck.allowSign, numberCheck.allowDecimalPoint))
            return;

        // Between 0 and 100, "250" becomes "100". Numbers in range are rewritten too, "7.50" as
        // "7.5".
        if (numberCheck.clamp)
            text = formatNumber (heldToRange (readNumber (text), numberCheck));
    }

    // Stored and shown before the report, so that a receiver finds both up to date. The units that
    // setText() may add are not part of it.
    committedText = text;
    setText (text);
    setChangeCode (PARAM_CHANGE_CODE::valueTyped);
}

void KVSValueReadout::stepTypedNumber (juce::TextEditor& editor, bool up)
{
    const auto text = editor.getText();

    // With the number check off, a sign is allowed, so that stepping down can pass zero.
    if (! isValidNumberText (text, numberCheck.allowSign || ! numberCheck.enabled, numberCheck.allowDecimalPoint))
        return;

    const auto number = readNumber (text) + (up ? 1.0 : -1.0);
    // Changes the editor's text only; nothing is committed until the edit closes. With clamping
    // and a maximum of 10, "9.5" stepped up gives "10".
    editor.setText (
        formatNumber (numberCheck.enabled && numberCheck.clamp ? heldToRange (number, numberCheck) : number));
}

//==============================================================================
bool KVSValueReadout::isEditorShown() const { return editingLabel.isBeingEdited(); }
// Reads the last committed text, not the shown one, so a later setText() from outside does not
// alter it.
float KVSValueReadout::getRequestedValue() const { return (float) readNumber (withoutUnits (committedText)); }
juce::String KVSValueReadout::getCommittedText() const { return committedText; }
void KVSValueReadout::unitsChanged() { hasUnits = units.isNotEmpty(); }
void KVSValueReadout::nameChanged() { repaint(); }

void KVSValueReadout::setControlValue (int, uint16_t, const juce::String& text) { setText (text); }

void KVSValueReadout::updateTitle()
{
    // Each line-break character becomes one space, which keeps the title on one line. The longest
    // form reads like "Level: -3 dB, Modifier Enabled".
    auto title = getText().trim().replaceCharacters ("\r\n", "  ");

    if (longName.isNotEmpty())
        title = longName + ": " + title;

    if (modifierAttached)
        title << (modifierEnabled ? ", Modifier Enabled" : ", Modifier Disabled");

    setTitle (title);
}

//==============================================================================
void KVSValueReadout::resized() { editingLabel.setBounds (getLocalBounds()); }

void KVSValueReadout::parentHierarchyChanged() { updateClickFocus(); }

void KVSValueReadout::updateClickFocus()
{
    // The readout of a control gives that control the focus when clicked. A field on its own opens its editor without
    // moving the focus, which JUCE would hand to the panel's first button, so that closing it gives the focus back.
    const auto* parent = getParentComponent();
    setMouseClickGrabsKeyboardFocus (parent != nullptr && parent->getWantsKeyboardFocus());
}
void KVSValueReadout::enablementChanged() { repaint(); }
void KVSValueReadout::mouseEnter (const juce::MouseEvent&)
{
    // Checked again here because the parent can change its wish for the focus without any change
    // of hierarchy.
    updateClickFocus();
    setHovered (true);
}
void KVSValueReadout::mouseExit (const juce::MouseEvent&) { setHovered (false); }

void KVSValueReadout::setHovered (bool isHovered)
{
    if (std::exchange (hovered, isHovered) != isHovered)
        repaint();
}

void KVSValueReadout::mouseDown (const juce::MouseEvent& event)
{
    if (event.eventComponent == this && isEnabled() && editable && paramEnabled)
    {
        showEditor();
        setChangeCode (PARAM_CHANGE_CODE::clicked);
    }
}

void KVSValueReadout::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    // The wheel steps the number only while the editor is open, and the event still goes to the
    // base class, which hands it to the parent.
    if (wheelStepsNumber && wheelEnabled && editable && event.eventComponent == this)
        if (auto* editor = getCurrentTextEditor())
            if (const auto direction = ParameterGestures::getWheelDirection (*this, wheel); direction != 0)
                stepTypedNumber (*editor, direction > 0);

    juce::Component::mouseWheelMove (event, wheel);
}

std::unique_ptr<juce::AccessibilityHandler> KVSValueReadout::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::editableText);
}

void KVSValueReadout::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();

    if (! backgroundColour.isTransparent())
    {
        g.setColour (backgroundColour);
        g.fillRoundedRectangle (area, cornerSize);
    }

    if (backgroundImage.isValid())
    {
        // The fill above may have left a translucent colour, whose alpha would also fade the
        // image.
        g.setOpacity (1.0f);
        g.drawImage (backgroundImage, area);
    }

    if (strokeWidth > 0.0f)
    {
        g.setColour (hovered && isEnabled() ? focusStrokeColour : strokeColour);
        g.drawRoundedRectangle (area.reduced (1.0f), cornerSize, strokeWidth);
    }

    paintText (g);

    if (overlayImage.isValid())
    {
        g.setOpacity (1.0f);
        g.drawImage (overlayImage, overlayArea.toFloat());
    }
}

void KVSValueReadout::paintText (juce::Graphics& g) const
{
    const auto enabled = isEnabled();
    const auto value = hideUnits ? withoutUnits (getText()) : getText();
    const auto text = enabled || disabledText.isEmpty() ? value : disabledText;
    // withAlpha() replaces the alpha, so enabled text is opaque whatever its colour's own alpha
    // says.
    const auto colour = (hovered && enabled ? hoverTextColour : textColour)
                            .withAlpha (! enabled && useDisabledAlpha ? disabledAlpha : 1.0f);
    // A zero size stands for that of the component, and the position is kept: (4, 0, 0, 0) in a 60
    // by 20 readout gives (4, 0, 60, 20).
    const auto area = textRect.withSize (textRect.getWidth() != 0 ? textRect.getWidth() : getWidth(),
                                         textRect.getHeight() != 0 ? textRect.getHeight() : getHeight());
    g.setFont (font);

    if (useCharMask)
    {
        drawMaskedText (g, text, charMaskIndex, area, justification, colour, colour.withAlpha (charMaskAlpha));
    }
    else
    {
        g.setColour (colour);
        // One line, squeezed no further than minimumHorizontalScale and then shortened with dots;
        // 1.0 allows no squeezing.
        g.drawFittedText (text, area, justification, 1, minimumHorizontalScale);
    }
}

} // namespace qb7
