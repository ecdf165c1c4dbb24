#pragma once

#include "base/Juce.h"

namespace qb7
{

/** A whole-number field with an up and a down button, standing for one of several choices.

    It starts inactive and greyed; a click activates it and tells its change listeners that this choice was picked.
    The number is not held to the range while typed: owners check getValue() before they act. Its pictures are the
    skin's "plus.png", "plus-down.png", "minus.png" and "minus-down.png". Message thread only.
*/
class KVSSpinControl : public juce::Component,
                       public juce::ChangeBroadcaster,
                       private juce::KeyListener
{
public:
    /** Shows numbers as other texts. Either function returns false to leave the control to plain decimals. */
    struct Listener
    {
        virtual ~Listener() = default;
        virtual bool getTextFromValue (KVSSpinControl&, int value, juce::String& text) = 0;
        virtual bool getValueFromText (KVSSpinControl&, const juce::String& text, int& value) = 0;
    };

    /** Why the last change message was sent. */
    enum class ChangeKind { none = -1, activatedByClick = 0, returnOrEscape = 1 };

    /** The width is that of the field; the buttons add 22 pixels. The owner sets the bounds. */
    KVSSpinControl (int width, int minimum, int maximum, int initialValue, const juce::String& allowedCharacters);

    /** Deactivating takes the typed text as the stored value, or shows that value again if the field is empty. */
    void setActive (bool shouldBeActive);
    bool isActive() const noexcept { return ! editorOverlay.isVisible(); }

    void updateText (int valueToShow);
    void increment();
    void decrement();

    /** The text read as a decimal number, or -1 while it is empty. */
    int getValue() const;

    /** The value taken from the text when the control was last deactivated. */
    int getStoredValue() const noexcept { return value; }

    ChangeKind getChangeKind() const noexcept { return changeKind; }
    juce::TextEditor& getTextEditor() noexcept { return textEditor; }

    const int minimum, maximum;
    Listener* listener = nullptr;

    void mouseDown (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    bool keyPressed (const juce::KeyPress&, juce::Component*) override;

    void addStepButton (juce::ImageButton&, const juce::String& picture, juce::Rectangle<int>);
    void addOverlay (juce::Component&, juce::Rectangle<int>);
    void report (ChangeKind);
    std::optional<int> readText();

    juce::TextEditor textEditor { "Spin Control Text Editor" };
    juce::ImageButton incrementButton { "Increment Button" }, decrementButton { "Decrement Button" };
    juce::Component editorOverlay { "Spin Control Text Editor Overlay" };
    juce::Component incrementOverlay { "Spin Control Increment Button Overlay" };
    juce::Component decrementOverlay { "Spin Control Decrement Button Overlay" };
    int value;
    ChangeKind changeKind = ChangeKind::none;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KVSSpinControl)
};

} // namespace qb7
