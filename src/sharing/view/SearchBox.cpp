/*
 * Shows one line of text as a label and swaps it for an editor while the user types. A click,
 * Return or the Tab key opens the editor through setEditing; Return, Escape or the loss of the
 * focus closes it through leave, which copies the text to the label. The editor holds the text
 * even while it is hidden, so setText writes to both.
 */
#include "sharing/view/SearchBox.h"

namespace qb7
{

SearchBox::SearchBox (const SkinSection& widget)
    : background (widget.getRectStyle ("background")),
      placeholderText (widget["labelText"].getText ("defaultText")),
      placeholderColour (widget["labelText"].getColour ("defaultTextColor")),
      textColour (widget["labelText"].getColour ("fontColor"))
{
    label = widget.addLabel (*this, "labelText");
    // Clicks pass through to the box, whose mouseDown opens the editor.
    label->setInterceptsMouseClicks (false, false);

    clearButton = widget.addImageButton (*this, "btnClear", [this]
    {
        setText ({});
        juce::NullCheckedInvocation::invoke (onCleared);
    });

    // Taking the focus would have opened the editor over the mark.
    clearButton->setWantsKeyboardFocus (false);
    clearButton->setMouseClickGrabsKeyboardFocus (false);

    editor = widget.addTextEditor (*this, "edit");
    editor->setSelectAllWhenFocused (true);
    editor->setEscapeAndReturnKeysConsumed (true);
    editor->onEscapeKey = editor->onFocusLost = [this] { leave(); };
    editor->onReturnKey = [this]
    {
        leave();
        juce::NullCheckedInvocation::invoke (onReturn);
    };

    setWantsKeyboardFocus (true);
    setText ({});
    setEditing (false);
}

void SearchBox::setText (const juce::String& text)
{
    editor->setText (text, false);
    label->setText (text.isEmpty() ? placeholderText : text, juce::dontSendNotification);
    label->setTextColour (text.isEmpty() ? placeholderColour : textColour);
}

void SearchBox::setEditing (bool shouldEdit)
{
    label->setVisible (! shouldEdit);
    clearButton->setVisible (! shouldEdit);
    editor->setVisible (shouldEdit);

    if (shouldEdit)
        editor->grabKeyboardFocus();
}

void SearchBox::leave()
{
    // Hiding the editor also costs it the focus, which leads back here; the check keeps onLeft to
    // one call per edit.
    if (! editor->isVisible())
        return;

    setText (getText());
    setEditing (false);
    juce::NullCheckedInvocation::invoke (onLeft);
}

void SearchBox::paint (juce::Graphics& g) { paintRectStyle (g, background); }

void SearchBox::mouseDown (const juce::MouseEvent&)
{
    if (isEnabled())
        setEditing (true);
}

bool SearchBox::keyPressed (const juce::KeyPress& key)
{
    if (key != juce::KeyPress::returnKey)
        return false;

    setEditing (true);
    return true;
}

void SearchBox::focusGained (FocusChangeType cause)
{
    // A focus given back by code, as VornChange does after enabling its controls, leaves the
    // editor closed.
    if (cause == focusChangedByTabKey)
        setEditing (true);
}

} // namespace qb7
