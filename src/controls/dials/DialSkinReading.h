/*
 * Fills the members that knob and fader templates share from one XML element, and works out where
 * their caption goes. Both functions are templates that need no common base class: a skin type
 * fits if it has members with the names used here. getCaptionArea() depends on the bounds and
 * labelTextRect that readDialSkin() stores, so it belongs after the reading.
 */
#pragma once

#include "skin/SkinManager.h"
#include "skin/SkinValues.h"
#include "widgets/OnOffStyle.h"

namespace qb7
{

/** Reads what knob and fader templates have in common: size, background, caption, value field and modifier dot.
    Pictures, fonts and the dot are kept when the element doesn't name them.
*/
template <typename DialSkin>
void readDialSkin (const SkinManager& document, const juce::XmlElement& element, DialSkin& skin)
{
    const SkinAttributes keys { &element };

    const auto readFont = [&] (const char* key, juce::Font& font)
    {
        // A name for which the document finds no typeface leaves the earlier font in place.
        if (document.getTypeface (keys.getText (key)) != nullptr)
            font = document.getFont (keys.getText (key));
    };

    skin.bounds = keys.getRectangle ("bounds", { keys.getInt ("controlWidth"), keys.getInt ("controlHeight") });

    if (keys.has ("background"))
        skin.background = keys.getImage (document, "background");

    if (keys.has ("backgroundRect"))
    {
        auto area = keys.getRectangleFloat ("backgroundRect");
        // A side of 0 takes the picture's own size: with a picture of 60 by 40, the rectangle 5,
        // 5, 0, 20 becomes 5, 5, 60, 20. The background must therefore be read before this.
        area.setSize (area.getWidth() > 0.0f ? area.getWidth() : (float) skin.background.getWidth(),
                      area.getHeight() > 0.0f ? area.getHeight() : (float) skin.background.getHeight());
        skin.backgroundRect = area;
    }

    readFont ("labelFont", skin.labelFont);
    // From here on values are assigned whether or not the element has the key, so a second reading
    // over a filled template replaces them.
    skin.labelFontColor = keys.getColour ("labelFontColor");
    skin.labelFontSize = keys.getFloat ("labelFontSize");
    skin.labelTextJustify = keys.getJustification ("labelTextJustify");
    skin.labelTextRect = keys.getRectangle ("labelTextRect");

    auto& field = skin.field;
    readFont ("fieldFont", field.fieldFont);
    field.fieldRect = keys.getRectangle ("fieldRect");
    field.fieldColor = keys.getColour ("fieldColor");
    field.fieldFontSize = keys.getFloat ("fieldFontSize");
    field.fieldFontColor = keys.getColour ("fieldFontColor");
    field.fieldTextJustify = keys.getJustification ("fieldTextJustify");
    field.fieldMinHorzScaling = keys.getFloat ("fieldMinHorzScaling", 1.0f);
    field.fieldHideUnits = keys.getBool ("fieldHideUnits");
    field.fieldTextRect = keys.getRectangle ("fieldTextRect");

    OnOffStyle::load (findSkinWidget (&element, "modifier"), skin.modifier);
    skin.loaded = true;
}

/** Where a dial's caption goes: a width or height of 0 is the control's. */
template <typename DialSkin>
juce::Rectangle<int> getCaptionArea (const DialSkin& skin)
{
    const auto& area = skin.labelTextRect;
    // Each side falls back by itself: in a control 50 wide and 70 high, 0, 55, 0, 15 becomes 0,
    // 55, 50, 15.
    return area.withSize (area.getWidth() != 0 ? area.getWidth() : skin.bounds.getWidth(),
                          area.getHeight() != 0 ? area.getHeight() : skin.bounds.getHeight());
}

} // namespace qb7
