/*
 * Holds a search text and keeps it in step with an editable readout. The readout reports through
 * changeListenerCallback(), which takes over its text once the editor is closed and then calls
 * onSearch. The clear button empties the box and calls onSearch itself. The owner must set
 * onSearch before either can happen, because calling an empty std::function throws.
 */
#include "manager/SearchField.h"

#include "skin/SkinDrawing.h"

namespace qb7
{

SearchField::SearchField (const SkinSection& section)
    : frame (section.getRectStyle ("fieldSearch")),
      icon (section.find ("iconSearch") != nullptr ? section.addDrawing (*this, "iconSearch") : nullptr),
      editSearch (section.addReadout (*this, "editSearch")),
      btnSearchClear (section.addImageButton (*this, "btnSearchClear",
                                              [this]
                                              {
                                                  // Clearing comes first, so that onSearch already
                                                  // finds an empty getText().
                                                  clear();
                                                  onSearch();
                                              })),
      hintFont (section.getSkin().getFont (SkinFonts::regular, 16.0f))
{
    constexpr int maxSearchLength = 31;

    editSearch->setInputRestrictions (maxSearchLength, ReadoutSkin::printableAscii());
    editSearch->addChangeListener (this);
    clear();
}

SearchField::~SearchField() { editSearch->removeChangeListener (this); }

void SearchField::clear()
{
    // Emptied before stopEditing(), which decides from this text whether the clear button shows.
    text = {};
    stopEditing();
    editSearch->setText ({});
}

void SearchField::startEditing()
{
    editSearch->showEditor();
    btnSearchClear->setVisible (false);
    repaint();
}

void SearchField::stopEditing()
{
    editSearch->hideEditor();
    btnSearchClear->setVisible (text.isNotEmpty());
    repaint();
}

void SearchField::paint (juce::Graphics& g) { paintRectStyle (g, frame); }

void SearchField::paintOverChildren (juce::Graphics& g)
{
    // Painting after the children keeps the readout from covering the hint.
    if (icon != nullptr || text.isNotEmpty() || editSearch->isEditorShown())
        return;

    // Where the typed text starts.
    constexpr int inset = 2;
    g.setColour (Palette::secondary);
    g.setFont (hintFont);
    g.drawText ("Search", editSearch->getBounds().withTrimmedLeft (inset), juce::Justification::centredLeft, true);
}

void SearchField::changeListenerCallback (juce::ChangeBroadcaster*)
{
    const bool editing = editSearch->isEditorShown();

    // While the editor is open the text stays as it was, so getText() gives the last finished
    // search and not a half-typed one.
    if (! editing)
        text = editSearch->getText();

    btnSearchClear->setVisible (! editing && text.isNotEmpty());
    repaint();

    if (! editing)
        onSearch();
}

} // namespace qb7
