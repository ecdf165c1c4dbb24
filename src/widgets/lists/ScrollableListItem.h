#pragma once

#include "base/Juce.h"

namespace qb7
{

/** What one cell of a KvsScrollableListCtrl shows and allows: a picture, a main text (usually a number) and a second
    text (usually a name). The owner fills one per item and each cell keeps a copy.
*/
struct ScrollableListItem
{
    /** An empty item cannot be selected, dragged or renamed. */
    bool hasText() const { return mainText.isNotEmpty() || secondText.isNotEmpty(); }

    /** Shown, but not to be chosen: it cannot be selected, and the mouse does not light it. */
    bool isSelectable() const { return selectable && hasText(); }

    juce::String tag; ///< the owner's data; the list never looks at it
    int id = 0;       ///< the owner's identifier, matched by selectItemById()
    int spareValue = 0;
    bool spareFlag = true;

    juce::String mainText, secondText;
    juce::Justification mainJustification = juce::Justification::centredLeft;
    juce::Justification secondJustification = juce::Justification::centredLeft;
    bool secondFontAlternate = false; ///< italic, in the usual skins
    bool secondFontEmphasis = false;  ///< bold, as the current item always is

    bool showImage = false;
    std::shared_ptr<const juce::Drawable> image; ///< none: the list's cell icon
    int imageColumnWidth = -1;                   ///< negative: the list's
    int imageSize = -1;                          ///< side of the picture's square; negative: its own width

    bool selectable = true;
    bool draggable = true; ///< may be dragged, and takes drops of other items
    bool allowPlainDrag = true, allowShiftDrag = true, allowCommandDrag = true;
    bool showInsertPosition = false; ///< a command drag may drop before or after it

    bool fillBackground = false;
    juce::Colour backgroundColour;

    /** Rounded boxes behind the two texts. */
    bool mainBox = false, secondBox = false;
    juce::Colour mainBoxColour, secondBoxColour;
    float mainBoxCornerSize = 4.0f, secondBoxCornerSize = 4.0f;

    bool customMainTextColour = false, customSecondTextColour = false;
    juce::Colour mainTextColour, secondTextColour;

    bool renamable = false;
    bool customEditorRestrictions = false; ///< the next two replace the list's
    int editorMaxLength = 0;               ///< 0: no limit
    juce::String editorAllowedCharacters;  ///< empty: all
};

} // namespace qb7
