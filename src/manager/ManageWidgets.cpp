/*
 * Applies skin values to list and progress bar widgets and hands out the keyboard focus. The two
 * set-up functions read their values by key from a skin section and keep no state of their own.
 * The focus helper can be called after any change of state, since it checks by itself whether the
 * component may take the focus.
 */
#include "manager/ManageWidgets.h"

#include "skin/SkinManager.h"

namespace qb7
{

void setUpManageList (KvsScrollableListCtrl& list, const SkinSection& keys)
{
    // Takes two steps: the section's text under the key names a font, and the skin then supplies
    // the font of that name.
    const auto getFont = [&] (const char* key) { return keys.getSkin().getDeferredFont (keys.getText (key)); };
    const auto number = getFont ("fontNumber"), plain = getFont ("fontPresetName"), bold = getFont ("fontBold"),
               italic = getFont ("fontItalic"), boldItalic = getFont ("fontItalicBold");

    list.setCellFont (number, keys.getColour ("numbersColor"), keys.getFloat ("numbersFontSize"));
    list.setCellTextStyles ({ plain, bold, italic, boldItalic }, keys.getColour ("namesColor"),
                            keys.getColour ("namesColorSelected"), keys.getFloat ("namesFontSize"));
    list.setCellColours (keys.getColour ("mouseOverColor"), keys.getColour ("selectionColor"),
                         keys.getColour ("overlappingColor"));
    list.setCellIcon (keys.getImage (keys.getSkin(), "cellIcon"));
    list.viewport.setScrollBarThickness (keys.getInt ("scrollBarThickness"));

    list.baseCellWidth = keys.getInt ("cellWidth");
    list.baseCellHeight = keys.getInt ("cellHeight");
    list.imageColumnWidth = keys.getInt ("columnWidthSpacer");
    list.multiSelection = list.dragEnabled = true;
    list.underlineCurrent = false;
}

void addProgressBar (juce::Component& parent, const SkinSection& section, KVSProgressBar& bar)
{
    section.place (parent, "progressBar", bar);
    bar.setColour (juce::ProgressBar::foregroundColourId, section["progressBar"].getColour ("foregroundColor"));
    bar.setColour (juce::ProgressBar::backgroundColourId, section["progressBar"].getColour ("backgroundColor"));
    bar.setTextToDisplay ({});
}

void focusIfFree (juce::Component& component)
{
    // With nothing focused the cast gets a null pointer and gives null, which counts as not
    // typing.
    const bool typing = dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent()) != nullptr;

    // A component behind a modal one leaves the focus where it is.
    if (component.isShowing() && component.isEnabled() && ! typing
        && ! component.isCurrentlyBlockedByAnotherModalComponent())
        component.grabKeyboardFocus();
}

} // namespace qb7
