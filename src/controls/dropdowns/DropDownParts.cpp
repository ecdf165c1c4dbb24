/*
 * Reads the pictures of a drop-down's values from the skin, looks them up by value, and places the
 * modifier dot.
 */
#include "controls/dropdowns/DropDownParts.h"

#include "skin/SkinValues.h"

namespace qb7
{

std::vector<const juce::Drawable*> readLabelImages (const SkinManager& skin, const juce::XmlElement& element)
{
    std::vector<const juce::Drawable*> images;

    for (const auto* child : element.getChildIterator())
        if (child->getTagName().equalsIgnoreCase ("LabelImage"))
            images.push_back (SkinAttributes (child).getDrawable (skin, "image"));

    return images;
}

const juce::Drawable* getImageOfValue (const std::vector<const juce::Drawable*>& images, int value)
{
    return juce::isPositiveAndBelow (value, images.size()) ? images[(size_t) value] : nullptr;
}

OnOffStyle placeModifierDot (OnOffStyle dot, juce::Rectangle<float> field)
{
    // Only the position is tested, and the size is kept: a 6 by 6 dot on a field at 10, 20 of 100
    // by 24 is centred on 60, 44.
    if (dot.bounds.getPosition().isOrigin())
        dot.bounds.setCentre (field.getCentreX(), field.getBottom());

    return dot;
}

} // namespace qb7
