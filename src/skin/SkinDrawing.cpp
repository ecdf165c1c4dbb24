/*
 * Helpers for painting in code: they measure text, draw outlines and focus rings, and copy
 * drawings out of the skin.
 */
#include "skin/SkinDrawing.h"

#include "skin/SkinManager.h"
#include "skin/SkinValues.h"

namespace qb7
{

float getTextWidth (const juce::Font& font, const juce::String& text)
{
    if (text.isEmpty())
        return 0.0f;

    juce::GlyphArrangement glyphs;
    // Each break character becomes its own space, so "\r\n" counts as two.
    glyphs.addLineOfText (font, text.replaceCharacters ("\r\n", "  "), 0.0f, 0.0f);
    return glyphs.getBoundingBox (0, -1, true).getWidth();
}

void paintFocusMark (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize)
{
    g.setColour (Palette::accent);
    // The two strokes meet without a gap: this one covers 0 to 2 pixels from the edge, the next 2
    // to 3. Its corner shrinks by the same 1.5 that it moves inwards, but not below 0.
    g.drawRoundedRectangle (area.reduced (1.0f), cornerSize, 2.0f);
    g.setColour (Palette::window);
    g.drawRoundedRectangle (area.reduced (2.5f), std::max (0.0f, cornerSize - 1.5f), 1.0f);
}

void strokeRectangleOutline (juce::Graphics& g, const juce::Rectangle<int>& area, juce::Colour colour, float thickness)
{
    const auto box = area.toFloat();
    juce::Path outline;
    outline.startNewSubPath (box.getTopLeft());

    for (const auto corner : { box.getTopRight(), box.getBottomRight(), box.getBottomLeft(), box.getTopLeft() })
        outline.lineTo (corner);

    constexpr float dashes[] { 3.0f, 3.0f };
    juce::Path dashed;
    juce::PathStrokeType { thickness }.createDashedStroke (dashed, outline, dashes, juce::numElementsInArray (dashes));
    g.setColour (colour);
    g.fillPath (dashed);
}

std::unique_ptr<juce::DrawableComposite> createSkinDrawable (const SkinManager& skin, const juce::XmlElement* element)
{
    const SkinAttributes attributes { element };
    // The cast also gives null for a drawing that is not a composite.
    const auto* original = dynamic_cast<const juce::DrawableComposite*> (attributes.getDrawable (skin, "image"));

    if (original == nullptr)
        return nullptr;

    auto drawing = std::make_unique<juce::DrawableComposite> (*original);
    const auto position = attributes.getBounds().getPosition().toFloat();
    // Moves the copy but keeps its size: a content area of 24 by 24 at 0, 0 with position 10, 5
    // ends up at 10, 5.
    drawing->setBoundingBox (original->getContentArea() + position);
    return drawing;
}

} // namespace qb7
