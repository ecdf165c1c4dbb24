/*
 * Turns a slider bar's skin element into a SliderSkin record. loadSliderSkin() resets the record,
 * reads the outer element's own attributes and passes the label and modifier children to their
 * loaders. loadSliderPart() then reads the slider child, where the colours, the areas and the font
 * are.
 */
#include "widgets/dials/SliderSkin.h"

#include "skin/SkinManager.h"
#include "skin/SkinValues.h"
#include "widgets/text/KVSLabelComponent.h"

namespace qb7
{

namespace
{
    void loadSliderPart (const SkinManager& manager, const SkinAttributes& slider, SliderSkin& skin)
    {
        // A part without a rectangle of its own gets the whole slider, moved to the origin because
        // both areas are relative to it: bounds of 10, 20, 80, 30 give 0, 0, 80, 30.
        const auto areaOrWhole = [&] (const char* key)
        {
            const auto area = slider.getRectangle (key);
            return area.isEmpty() ? skin.sliderBounds.withZeroOrigin() : area;
        };

        // Has to come before the two areas, which fall back on it.
        skin.sliderBounds = slider.getRectangle ("bounds");
        skin.sliderArea = areaOrWhole ("boundsSlider");
        skin.textBoxArea = areaOrWhole ("boundsTextBox");
        skin.backgroundColour = slider.getColour ("backgroundColour");
        skin.trackColour = slider.getColour ("trackColour");
        skin.borderColour = slider.getColour ("borderColour");
        skin.borderLineThickness = slider.getFloat ("borderLineThickness", 1.0f);
        skin.textBackgroundColour = slider.getColour ("textBackgroundColour");
        skin.textColour = slider.getColour ("textColour");
        skin.textOutlineColour = slider.getColour ("textOutlineColour");
        skin.editBackgroundColour = slider.getColour ("textEditBackgroundColour");
        skin.editTextColour = slider.getColour ("textEditColour");
        skin.editHighlightColour = slider.getColour ("textEditHighlightColour");
        skin.editHighlightedTextColour = slider.getColour ("textEditHighlightedTextColour");
        skin.editOutlineColour = slider.getColour ("textEditOutlineColour");
        skin.textJustification = slider.getJustification ("textJustify");
        skin.font = manager.getFont (slider.getText ("font"));
        skin.fontSize = slider.getFloat ("fontSize");
    }
} // namespace

void loadSliderSkin (const SkinManager* manager, const juce::XmlElement* element, SliderSkin& skin)
{
    // Clears what an earlier load left, fillDirection included, so a caller sets the direction
    // after this call.
    skin = {};

    if (manager == nullptr || element == nullptr)
        return;

    skin.name = element->getStringAttribute ("name");
    skin.bounds = SkinAttributes (element).getRectangle ("bounds");
    loadLabelSkin (manager, findSkinWidget (element, "label"), skin.label);
    OnOffStyle::load (findSkinWidget (element, "modifier"), skin.modifier);

    if (const auto* slider = findSkinWidget (element, "slider"))
        loadSliderPart (*manager, slider, skin);
}

} // namespace qb7
