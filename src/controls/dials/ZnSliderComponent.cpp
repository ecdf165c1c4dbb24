/*
 * Builds faders from skin templates; moving and drawing the fader are left to the base class.
 * loadSkin() reads the shared dial keys and then the fader's own, createFromSkin() refuses a
 * template that was never loaded, and the constructor copies the rest into the base class's
 * members. paint() adds only the modifier dot. Slot and fader pictures are plain pointers into the
 * skin, which must outlive the control.
 */
#include "controls/dials/ZnSliderComponent.h"

#include "controls/dials/DialSkinReading.h"

namespace qb7
{

namespace
{
    KVSSliderComponent::IndicatorType parseIndicatorType (const juce::String& text)
    {
        using Type = KVSSliderComponent::IndicatorType;

        // In the order of the enumeration.
        const juce::StringArray names { "vertical",       "vertical_inv", "horizontal",
                                        "horizontal_inv", "h_center_out", "v_center_out" };
        // Spaces around the text and its case don't matter: " Vertical_Inv " gives 1. A text that
        // isn't listed, or none, becomes horizontal.
        const auto index = names.indexOf (text.trim(), true);
        return index >= 0 ? (Type) index : Type::horizontal;
    }
} // namespace

void ZnSliderComponent::loadSkin (const SkinManager* document, const juce::XmlElement* element, ZnSliderSkin& skin)
{
    // Unlike loadKnobSkin(), this leaves the template as it was, so one that was loaded earlier
    // remains usable.
    if (document == nullptr || element == nullptr)
        return;

    readDialSkin (*document, *element, skin);

    const SkinAttributes keys { element };

    if (const auto* slot = keys.getDrawable (*document, "imageSlot"))
        skin.imageSlot = slot;

    if (const auto* fader = keys.getDrawable (*document, "imageFader"))
        skin.imageFader = fader;

    // Rectangles, travel and the values below are overwritten even when their keys are absent;
    // only the pictures above are guarded.
    skin.slotRect = keys.getRectangle ("slotRect");
    skin.faderRect = keys.getRectangle ("faderRect");
    skin.faderTravelMin = keys.getInt ("faderTravelMin");
    skin.faderTravelMax = keys.getInt ("faderTravelMax");
    skin.vertical = keys.getBool ("vertical");
    skin.indicatorType = parseIndicatorType (keys.getText ("indicatorType"));
    skin.indicatorRect = keys.getRectangleFloat ("indicatorRect");
    skin.indicatorColor = keys.getColour ("indicatorColor");
    skin.indicatorRadius = keys.getFloat ("indicatorRadius", 1.0f);
    skin.indicatorCenter = keys.getFloat ("indicatorCenter", 0.5f);
}

std::unique_ptr<ZnSliderComponent> ZnSliderComponent::createFromSkin (const ZnSliderSkin& skin,
                                                                      const juce::String& name)
{
    if (! skin.loaded)
        return nullptr;

    auto fader = std::make_unique<ZnSliderComponent> (skin);
    fader->KVSEffectParam::setName (name);
    return fader;
}

ZnSliderComponent::ZnSliderComponent (const ZnSliderSkin& skin) : modifierStyle (skin.modifier)
{
    setBounds (skin.bounds);
    setWantsKeyboardFocus (true);
    slotImage = skin.imageSlot;
    slotRect = skin.slotRect;
    travelMin = skin.faderTravelMin;
    travelMax = skin.faderTravelMax;

    // The rectangle matters only together with a picture. Its values are rounded to whole pixels,
    // so an x of 0.6 becomes 1.
    if (skin.background.isValid())
    {
        backgroundImage = skin.background;
        backgroundRect = skin.backgroundRect.toNearestInt();
    }

    if (skin.imageFader != nullptr)
    {
        // One picture serves both states, so the thumb looks the same while pressed.
        thumbImage = thumbPressedImage = skin.imageFader;
        thumbRect = skin.faderRect;
        vertical = skin.vertical;
        // Comes after the thumb's members are set, since it takes no arguments. Without a fader
        // picture no thumb button is made here, and vertical keeps the base class's value.
        createThumbButton();
    }

    createValueReadoutFromSkin (skin.field);

    // The caption is handed over as plain members here, where ZnRotaryKnob creates a label
    // component.
    labelRect = getCaptionArea (skin);
    labelFont = skin.labelFont;
    labelFontHeight = skin.labelFontSize;
    labelColour = skin.labelFontColor;
    labelJustification = skin.labelTextJustify;

    indicatorType = skin.indicatorType;
    indicatorRect = skin.indicatorRect;
    indicatorRadius = skin.indicatorRadius;
    indicatorColour = skin.indicatorColor;
    indicatorCenter = skin.indicatorCenter;
}

void ZnSliderComponent::paint (juce::Graphics& g)
{
    // The base class paints first, so that the dot ends up on top.
    KVSSliderComponent::paint (g);

    if (modifierAttached)
        OnOffStyle::draw (g, modifierStyle, modifierEnabled);
}

} // namespace qb7
