#include "manager/SearchField.h"

namespace qb7
{

SearchField::SearchField (const SkinSection& section)
    : frame (section.getRectStyle ("fieldSearch")),
      icon (section.find ("iconSearch") != nullptr ? section.addDrawing (*this, "iconSearch") : nullptr),
      editSearch (section.addReadout (*this, "editSearch")),
      btnSearchClear (section.addImageButton (*this, "btnSearchClear",
                                              [this]
                                              {
                                                  clear();
                                                  onSearch();
                                              }))
{
    constexpr int maxSearchLength = 31;

    editSearch->setInputRestrictions (maxSearchLength, ReadoutSkin::printableAscii());
    editSearch->addChangeListener (this);
    clear();
}

SearchField::~SearchField() { editSearch->removeChangeListener (this); }

void SearchField::clear()
{
    text = {};
    stopEditing();
    editSearch->setText ({});
}

void SearchField::startEditing()
{
    editSearch->showEditor();
    btnSearchClear->setVisible (false);
}

void SearchField::stopEditing()
{
    editSearch->hideEditor();
    btnSearchClear->setVisible (text.isNotEmpty());
}

void SearchField::paint (juce::Graphics& g) { paintRectStyle (g, frame); }

void SearchField::changeListenerCallback (juce::ChangeBroadcaster*)
{
    const bool editing = editSearch->isEditorShown();

    if (! editing)
        text = editSearch->getText();

    btnSearchClear->setVisible (! editing && text.isNotEmpty());

    if (! editing)
        onSearch();
}

} // namespace qb7
