#pragma once

#include "base/Juce.h"

namespace qb7
{

class SkinManager;

/** The width of a text on one line, white space included; line breaks count as spaces. */
float getTextWidth (const juce::Font& font, const juce::String& text);

/** Draws a dashed outline, three pixels on and three off. */
void strokeRectangleOutline (juce::Graphics& g, const juce::Rectangle<int>& area, juce::Colour colour, float thickness);

/** Marks a control that has the keyboard focus: an accent ring at the edge of the area and a dark one inside it, so
    that the mark shows on any fill, the accent included. */
void paintFocusMark (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize);

/** A copy of the drawing named by the element's "image", as a component at "positionX", "positionY". Null when absent.
 */
std::unique_ptr<juce::DrawableComposite> createSkinDrawable (const SkinManager& skin, const juce::XmlElement* element);

/** The program's colours, for what is painted in code. Sections use the same ones by name: see resources/palette.xml.
 */
namespace Palette
{
inline const juce::Colour window { 0xff141619 }, panel { 0xff1e2126 }, raised { 0xff2a2e35 }, hovered { 0xff343942 },
    sunken { 0xff0e1012 }, hairline { 0xff3a3f48 }, text { 0xffe8eaed }, secondary { 0xffa4abb6 },
    disabled { 0xff666d78 }, accent { 0xff00cfff }, selection { 0xff12414e }, good { 0xff46c878 },
    warning { 0xffffb020 }, fault { 0xffff5a52 };
} // namespace Palette

} // namespace qb7
