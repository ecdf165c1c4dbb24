#pragma once

#include "base/Juce.h"
#include "model/SkinColour.h"

/*  Turning a skin's attribute texts into values. None of these can fail: every text gives some value. */

namespace qb7
{

class SkinManager;

/** The text's hexadecimal digits as ARGB, knowing no names. The look-and-feel's own sections are read this way. */
juce::Colour readHexColour (const juce::String& text);

/** juce::Justification flags by name ("centredLeft"), else the text as a decimal number. */
int parseSkinJustification (const juce::String& text);

/** Up to four numbers. Every comma, semicolon or blank ends an item, so "1, 2" has an empty second item. */
juce::Rectangle<int> parseSkinRectangle (const juce::String& text);
juce::Rectangle<float> parseSkinRectangleFloat (const juce::String& text);

/** The child of a section (or of a widget) with the tag Widget and exactly this name. Null when either is absent. */
const juce::XmlElement* findSkinWidget (const juce::XmlElement* parent, juce::StringRef widgetName);

/** Typed access to one skin element's attributes. An absent or empty attribute, or a null element, gives the fallback.
 */
class SkinAttributes
{
public:
    SkinAttributes (const juce::XmlElement* elementToRead) noexcept : element (elementToRead) {}

    /** True when the attribute is present and not empty. */
    bool has (juce::StringRef key) const { return getText (key).isNotEmpty(); }

    juce::String getText (juce::StringRef key) const;
    int getInt (juce::StringRef key, int fallback = 0) const;
    float getFloat (juce::StringRef key, float fallback = 0.0f) const;
    bool getBool (juce::StringRef key, bool fallback = false) const;
    juce::Colour getColour (juce::StringRef key, juce::Colour fallback = {}) const;
    int getJustification (juce::StringRef key, int fallback = 0) const;
    juce::Rectangle<int> getRectangle (juce::StringRef key, juce::Rectangle<int> fallback = {}) const;
    juce::Rectangle<float> getRectangleFloat (juce::StringRef key, juce::Rectangle<float> fallback = {}) const;

    /** "bounds", or else "positionX", "positionY", "width" and "height". */
    juce::Rectangle<int> getBounds() const;

    /** The named typeface at the height of sizeKey; the default typeface and a height of 14 for what is absent. */
    juce::Font getFont (const SkinManager&, juce::StringRef fontKey = "font",
                        juce::StringRef sizeKey = "fontSize") const;

    /** The named picture; a null image when the attribute is absent. */
    juce::Image getImage (const SkinManager&, juce::StringRef key) const;

    /** The skin's own drawing of that name, or null. */
    juce::Drawable* getDrawable (const SkinManager&, juce::StringRef key) const;

protected:
    const juce::XmlElement* element;
};

} // namespace qb7
