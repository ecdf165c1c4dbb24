/*
 * Runs a number field whose text is the working value: the step buttons, the step keys and the
 * user's typing change only the text, and the stored value is taken from it when the control is
 * made inactive. While inactive, three empty overlays lie over the disabled editor and buttons and
 * pass presses to mouseDown(), which activates the control and carries out the press. readText()
 * and updateText() convert between text and number, asking the listener first and falling back to
 * plain decimals.
 */
#include "widgets/text/KVSSpinControl.h"

#include "base/Text.h"
#include "skin/SkinManager.h"

namespace qb7
{

namespace
{
constexpr int editorHeight = 27, buttonWidth = 24, buttonHeight = 14;
constexpr int firstRepeatMs = 300, repeatMs = 100;
} // namespace

KVSSpinControl::KVSSpinControl (int width, int lowest, int highest, int initialValue,
                                const juce::String& allowedCharacters)
    : minimum (lowest), maximum (highest), value (initialValue)
{
    // The editor gives up 2 pixels to the buttons, so a width of 50 puts them at 48 to 72.
    const auto editorWidth = width - 2;

    textEditor.setBounds (0, 0, editorWidth, editorHeight);
    textEditor.setColour (juce::TextEditor::outlineColourId, juce::Colours::black);
    textEditor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::black);
    textEditor.setColour (juce::TextEditor::highlightColourId, juce::Colours::lightgrey);
    textEditor.setColour (juce::TextEditor::highlightedTextColourId, juce::Colours::black);
    textEditor.setSelectAllWhenFocused (true);
    textEditor.setInputRestrictions (0, allowedCharacters);
    textEditor.onReturnKey = textEditor.onEscapeKey = [this] { report (ChangeKind::returnOrEscape); };
    // Key listeners are asked before the focused component, so arrows, '+' and '-' step the number
    // instead of reaching the editor.
    textEditor.addKeyListener (this);
    addAndMakeVisible (textEditor);
    // No listener can be set yet, so this shows a plain decimal; setting one later does not
    // refresh the text by itself.
    updateText (initialValue);

    addStepButton (incrementButton, "plus", { editorWidth, 0, buttonWidth, buttonHeight });
    addStepButton (decrementButton, "minus", { editorWidth, buttonHeight, buttonWidth, buttonHeight });
    incrementButton.onClick = [this] { increment(); };
    decrementButton.onClick = [this] { decrement(); };

    // Added last so that they lie above the parts they cover.
    addOverlay (editorOverlay, textEditor.getBounds());
    addOverlay (incrementOverlay, incrementButton.getBounds());
    addOverlay (decrementOverlay, decrementButton.getBounds());
    setActive (false);
}

void KVSSpinControl::addStepButton (juce::ImageButton& button, const juce::String& picture, juce::Rectangle<int> bounds)
{
    const auto normal = SkinManager::getImage ((picture + ".png").hashCode64());
    const auto pressed = SkinManager::getImage ((picture + "-down.png").hashCode64());

    button.setImages (false, true, true, normal, 1.0f, {}, normal, 1.0f, {}, pressed, 1.0f, {});
    button.setBounds (bounds);
    button.setRepeatSpeed (firstRepeatMs, repeatMs);
    button.addKeyListener (this);
    addAndMakeVisible (button);
}

void KVSSpinControl::addOverlay (juce::Component& overlay, juce::Rectangle<int> bounds)
{
    overlay.setBounds (bounds);
    overlay.addMouseListener (this, false);
    addAndMakeVisible (overlay);
}

void KVSSpinControl::setActive (bool shouldBeActive)
{
    for (auto* part : std::initializer_list<Component*> { &textEditor, &incrementButton, &decrementButton })
        part->setEnabled (shouldBeActive);

    for (auto* overlay : { &editorOverlay, &incrementOverlay, &decrementOverlay })
        overlay->setVisible (! shouldBeActive);

    textEditor.setAlpha (shouldBeActive ? 1.0f : 0.5f);

    if (shouldBeActive)
        return;

    if (const auto typed = readText())
    {
        // Stored as typed, even outside the range; only the fallback below is clamped.
        value = *typed;
    }
    else
    {
        value = std::max (minimum, std::min (maximum, value));
        updateText (value);
    }
}

std::optional<int> KVSSpinControl::readText()
{
    const auto text = textEditor.getText();

    if (text.isEmpty())
        return {};

    if (int number = 0; listener != nullptr && listener->getValueFromText (*this, text, number))
        return number;

    // A sign with no digit is no number, not 0.
    if (! text.containsAnyOf ("0123456789"))
        return {};

    return readInteger (text);
}

void KVSSpinControl::updateText (int valueToShow)
{
    juce::String text;

    if (listener == nullptr || ! listener->getTextFromValue (*this, valueToShow, text))
        text = juce::String (valueToShow);

    textEditor.setText (text, false);
}

void KVSSpinControl::increment()
{
    // Unreadable text counts as one below the minimum, so the first step shows the minimum. In a
    // range of 1 to 16, 16 and 99 stay, and -5 becomes -4.
    if (const auto number = readText().value_or (minimum - 1); number < maximum)
        updateText (number + 1);
}

void KVSSpinControl::decrement()
{
    // The mirror case: unreadable text again ends at the minimum, and 99 steps down to 98.
    if (const auto number = readText().value_or (minimum + 1); number > minimum)
        updateText (number - 1);
}

int KVSSpinControl::getValue() const { return textEditor.isEmpty() ? -1 : readInteger (textEditor.getText()); }

void KVSSpinControl::report (ChangeKind kind)
{
    // Set first, because the message is delivered later and a receiver asks for the kind then.
    // Messages that pile up merge into one, with the latest kind.
    changeKind = kind;
    sendChangeMessage();
}

void KVSSpinControl::mouseDown (const juce::MouseEvent& event)
{
    if (event.eventComponent == this || ! isEnabled())
        return;

    // Comes first because a disabled editor cannot take the focus. A press on the plus overlay
    // thus activates and steps at once: 5 becomes 6.
    setActive (true);

    if (event.eventComponent == &incrementOverlay)
        increment();
    else if (event.eventComponent == &decrementOverlay)
        decrement();
    else if (textEditor.isShowing())
        textEditor.grabKeyboardFocus();

    report (ChangeKind::activatedByClick);
}

bool KVSSpinControl::keyPressed (const juce::KeyPress& key)
{
    using Key = juce::KeyPress;

    if (key.isKeyCode (Key::upKey) || key.isKeyCode (Key::numberPadAdd) || key.getTextCharacter() == '+')
        increment();
    else if (key.isKeyCode (Key::downKey) || key.isKeyCode (Key::numberPadSubtract) || key.getTextCharacter() == '-')
        decrement();
    else
        return false;

    return true;
}

// Serves the editor and both buttons alike, whichever has the focus.
bool KVSSpinControl::keyPressed (const juce::KeyPress& key, juce::Component*) { return keyPressed (key); }

} // namespace qb7
