#pragma once

#include "base/Juce.h"

namespace qb7
{

/** A rounded rectangle that a panel paints itself. Fields are named after their skin keys; a colour of 0 is "not set".
 */
struct RectStyle
{
    float radius = 0.0f;
    juce::Colour fillColor;
    bool gradient_valid = false, gradient_vertical = false;
    juce::Colour gradient_clr1, gradient_clr2;
    float gradient_offset1 = 0.0f, gradient_offset2 = 0.0f; ///< coordinates in the component, not proportions
    float stroke = 0.0f;
    juce::Colour strokeColor;
    juce::Rectangle<float> bounds, boundsDivider1, boundsDivider2;
    juce::Colour dividerColor;
    float dividerRadius = 0.0f;
};

/** Resets the style and then fills it from the element, which may be null. */
void loadRectStyle (const juce::XmlElement* element, RectStyle& style);
void paintRectStyle (juce::Graphics& g, const RectStyle& style);

/** One filled shape: a rectangle, a rounded one, or an ellipse once the radius reaches the height. */
struct ShadowStyle
{
    juce::Colour fillColor;
    float radius = 0.0f;
    juce::Rectangle<float> bounds;
    int deltaX = 0, deltaY = 0; ///< for the owner's use; painting ignores them
};

/** A null element changes nothing, and one without bounds keeps the previous ones. */
void loadShadowStyle (const juce::XmlElement* element, ShadowStyle& style);
void paintShadowStyle (juce::Graphics& g, const ShadowStyle& style);

} // namespace qb7
