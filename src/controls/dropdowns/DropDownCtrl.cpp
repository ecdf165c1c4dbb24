/*
 * Adds a picture per value and a modifier dot to the painted drop-down. loadSkin() fills the
 * record, the constructor copies it, and controlValueChanged() then picks the picture that belongs
 * to the selected item. The pictures are plain pointers into the skin, which must therefore
 * outlive the control.
 */
#include "controls/dropdowns/DropDownCtrl.h"

#include "controls/dropdowns/DropDownParts.h"
#include "skin/SkinValues.h"

namespace qb7
{

// modifierStyle is computed from the skin member, so skin must stay declared before it.
DropDownCtrl::DropDownCtrl (const DropDownCtrlSkin& skinToUse)
    : KVSPaintedDropDown (skinToUse),
      skin (skinToUse),
      modifierStyle (placeModifierDot (skin.modifier, skin.field.bounds)),
      imageLabel (createLabelFromSkin (skin.labelImage))
{
    imageLabel->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (*imageLabel);
}

void DropDownCtrl::loadSkin (const SkinManager* document, const juce::XmlElement* element, DropDownCtrlSkin& skin)
{
    skin = DropDownCtrlSkin();

    if (document == nullptr || element == nullptr)
        return;

    loadDropDownSkin (document, element, skin);
    loadLabelSkin (document, findSkinWidget (element, "labelImage"), skin.labelImage);
    OnOffStyle::load (findSkinWidget (element, "modifier"), skin.modifier);
    skin.labelImages = readLabelImages (*document, *element);
}

std::unique_ptr<DropDownCtrl> DropDownCtrl::createFromSkin (const DropDownCtrlSkin& skin)
{
    return std::make_unique<DropDownCtrl> (skin);
}

void DropDownCtrl::controlValueChanged()
{
    const auto* item = getSelectedItem();
    // With no item selected, the picture of value 0 is used; a value without a picture passes
    // null.
    imageLabel->setBackgroundDrawable (getImageOfValue (skin.labelImages, item != nullptr ? item->value : 0),
                                       skin.labelImage.bounds.withZeroOrigin());
    updateTitle();
}

void DropDownCtrl::modifierEnabledChanged()
{
    updateTitle();
    repaint();
}

void DropDownCtrl::modifierAttachedChanged() { modifierEnabledChanged(); }

void DropDownCtrl::paint (juce::Graphics& g)
{
    // The base paints first, so that the dot lies on top of the field.
    KVSPaintedDropDown::paint (g);

    if (modifierAttached)
        OnOffStyle::draw (g, modifierStyle, modifierEnabled);
}

} // namespace qb7
