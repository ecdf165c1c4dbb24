/*
 * Turns attribute texts of a skin into colours, flags, rectangles, fonts and pictures. The free
 * functions each parse one kind of text. The SkinAttributes getters fetch a text through
 * getText(), let has() choose between parsing and the fallback, and pass names on to the
 * SkinManager for fonts, pictures and drawings. Nothing is cached, so each call reads the element
 * again.
 */
#include "skin/SkinValues.h"

#include "base/Text.h"
#include "skin/SkinManager.h"

namespace qb7
{

namespace
{
    using J = juce::Justification;

    constexpr std::pair<const char*, int> namedJustifications[] {
        { "left", J::left },
        { "right", J::right },
        { "horizontallyCentred", J::horizontallyCentred },
        { "top", J::top },
        { "bottom", J::bottom },
        { "verticallyCentred", J::verticallyCentred },
        { "horizontallyJustified", J::horizontallyJustified },
        { "centred", J::centred },
        { "centredLeft", J::centredLeft },
        { "centredRight", J::centredRight },
        { "centredTop", J::centredTop },
        { "centredBottom", J::centredBottom },
        { "topLeft", J::topLeft },
        { "topRight", J::topRight },
        { "bottomLeft", J::bottomLeft },
        { "bottomRight", J::bottomRight }
    };
} // namespace

juce::Colour readHexColour (const juce::String& text)
{
    // Fewer than eight digits leave the high bits at 0, alpha first: "ff8000" gives 0x00ff8000,
    // which is fully transparent.
    return juce::Colour { static_cast<juce::uint32> (text.getHexValue32()) };
}

int parseSkinJustification (const juce::String& text)
{
    // Only a whole name in exactly this case matches. "centredLeft" and "33" give the same flags,
    // 32 for verticallyCentred plus 1 for left.
    for (const auto& [name, flags] : namedJustifications)
        if (text == name)
            return flags;

    return readInteger (text);
}

juce::Rectangle<int> parseSkinRectangle (const juce::String& text)
{
    // Leading blanks are trimmed because each would otherwise put an empty item before the first
    // number. A short text needs no check, as StringArray gives an empty string for an index past
    // its end.
    const auto items = juce::StringArray::fromTokens (text.trimStart(), ",; \t\r\n", {});
    return { readInteger (items[0]), readInteger (items[1]), readInteger (items[2]), readInteger (items[3]) };
}

juce::Rectangle<float> parseSkinRectangleFloat (const juce::String& text)
{
    return parseNumberList (text);
}

const juce::XmlElement* findSkinWidget (const juce::XmlElement* parent, juce::StringRef widgetName)
{
    // Looks at direct children only, and the first match wins.
    if (parent != nullptr)
        for (const auto* child : parent->getChildIterator())
            if (child->getTagName().equalsIgnoreCase ("Widget") && child->getStringAttribute ("name") == widgetName)
                return child;

    return nullptr;
}

juce::String SkinAttributes::getText (juce::StringRef key) const
{
    return element != nullptr ? element->getStringAttribute (key) : juce::String();
}

int SkinAttributes::getInt (juce::StringRef key, int fallback) const
{
    // The fallback stands in for an absent or empty text only, not for one that is no number.
    return has (key) ? readInteger (getText (key)) : fallback;
}

float SkinAttributes::getFloat (juce::StringRef key, float fallback) const
{
    return has (key) ? (float) readNumber (getText (key)) : fallback;
}

bool SkinAttributes::getBool (juce::StringRef key, bool fallback) const
{
    // has() is false for a null element, so the element can be used directly here. JUCE decides by
    // the first character: "true", "yes" and "1" are true, "on" is false.
    return has (key) ? element->getBoolAttribute (key) : fallback;
}

juce::Colour SkinAttributes::getColour (juce::StringRef key, juce::Colour fallback) const
{
    return has (key) ? parseSkinColour (getText (key)) : fallback;
}

int SkinAttributes::getJustification (juce::StringRef key, int fallback) const
{
    return has (key) ? parseSkinJustification (getText (key)) : fallback;
}

juce::Rectangle<int> SkinAttributes::getRectangle (juce::StringRef key, juce::Rectangle<int> fallback) const
{
    return has (key) ? parseSkinRectangle (getText (key)) : fallback;
}

juce::Rectangle<float> SkinAttributes::getRectangleFloat (juce::StringRef key, juce::Rectangle<float> fallback) const
{
    return has (key) ? parseSkinRectangleFloat (getText (key)) : fallback;
}

juce::Rectangle<int> SkinAttributes::getBounds() const
{
    // A "bounds" text replaces all four single attributes; the two forms are never mixed.
    return getRectangle ("bounds", { getInt ("positionX"), getInt ("positionY"), getInt ("width"), getInt ("height") });
}

juce::Font SkinAttributes::getFont (const SkinManager& skin, juce::StringRef fontKey, juce::StringRef sizeKey) const
{
    return skin.getFont (getText (fontKey), getFloat (sizeKey, 14.0f));
}

juce::Image SkinAttributes::getImage (const SkinManager& skin, juce::StringRef key) const
{
    // Checked first, because the skin would answer an unknown name with its missing-image picture.
    return has (key) ? skin.getImage (getText (key)) : juce::Image();
}

juce::Drawable* SkinAttributes::getDrawable (const SkinManager& skin, juce::StringRef key) const
{
    // No copy is asked for, so the skin keeps ownership and the caller must not delete the result.
    return skin.getDrawable (getText (key));
}

} // namespace qb7
