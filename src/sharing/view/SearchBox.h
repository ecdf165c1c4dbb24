#pragma once

#include "widgets/SkinSection.h"

namespace qb7
{

/** A line of text to search or filter by: a label with a clear mark, which a click turns into an editor. */
class SearchBox : public juce::Component
{
public:
    /** The Widget holds "background", "labelText", "btnClear" and "edit". */
    explicit SearchBox (const SkinSection& widget);

    /** What has been typed, also while the editor is still open. */
    juce::String getText() const { return editor->getText(); }
    void setText (const juce::String&);

    std::function<void()> onReturn, onCleared;

    /** After Return, Escape or the loss of the focus. */
    std::function<void()> onLeft;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusGained (FocusChangeType) override;

private:
    void setEditing (bool);
    void leave();

    RectStyle background;
    juce::String placeholderText;
    juce::Colour placeholderColour, textColour;
    std::unique_ptr<KVSLabelComponent> label;
    std::unique_ptr<KVSDrawableButton> clearButton;
    std::unique_ptr<juce::TextEditor> editor;
};

} // namespace qb7
