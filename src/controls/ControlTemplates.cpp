#include "controls/ControlTemplates.h"

#include "skin/SkinManager.h"

namespace qb7
{

void ControlTemplates::load (const SkinManager* skinToRead)
{
    skin = skinToRead;

    if (const auto* section = skin != nullptr ? skin->getSection ("GenericControls") : nullptr)
        for (const auto* widget : section->getChildIterator())
            if (widget->getTagName().equalsIgnoreCase ("Widget"))
                read (findControlKind (widget->getStringAttribute ("name").toRawUTF8()), widget);
}

void ControlTemplates::read (ControlKind kind, const juce::XmlElement* widget)
{
    if (isImageButton (kind))
        return loadImageButtonSkin (skin, widget, imageButtons.edit (kind));

    if (kind == ControlKind::readoutValueFloat)
        return loadReadoutSkin (skin, widget, valueReadout);

    if (kind == ControlKind::readoutCabNumber)
        return loadCabNumReadoutSkin (skin, widget, cabNumber);

    // clang-format off
    switch (getControlFamily (kind))
    {
        case ControlFamily::knob:        return loadKnobSkin (skin, widget, knobs.edit (kind));
        case ControlFamily::fader:       return ZnSliderComponent::loadSkin (skin, widget, faders.edit (kind));
        case ControlFamily::toggle:      return loadToggleSkin (skin, widget, toggles.edit (kind));
        case ControlFamily::button:      return QB7RectTextBtn::loadSkin (skin, widget, buttons.edit (kind));
        case ControlFamily::dropDown:    return QB7DropDownCtrl::loadSkin (skin, widget, dropDowns.edit (kind));
        case ControlFamily::meter:       return loadMeterCtrlSkin (skin, widget, meters.edit (kind));
        case ControlFamily::label:
        case ControlFamily::placeholder: return loadLabelSkin (skin, widget, labels.edit (kind));
        case ControlFamily::graph:       return loadGraphCtrlSkin (skin, widget, graphs.edit (kind));
        case ControlFamily::sliderBar:   return loadSliderSkin (skin, widget, sliderBars.edit (kind));
        case ControlFamily::dynamicCab:  return loadTavikSkin (skin, widget, dynamicCabs.edit (kind));
        default:                         return;
    }
    // clang-format on
}

} // namespace qb7
