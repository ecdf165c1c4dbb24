#pragma once

#include "widgets/OnOffStyle.h"

/*  What the two kinds of drop-down control share. */
namespace qb7
{

class SkinManager;

/** The drawings of the element's LabelImage children: entry n is the picture of value n, or null. */
std::vector<const juce::Drawable*> readLabelImages (const SkinManager&, const juce::XmlElement&);

/** Null for a value beyond the list. */
const juce::Drawable* getImageOfValue (const std::vector<const juce::Drawable*>& images, int value);

/** A dot that the skin leaves at 0, 0 goes to the middle of the field's bottom edge. */
OnOffStyle placeModifierDot (OnOffStyle, juce::Rectangle<float> field);

} // namespace qb7
