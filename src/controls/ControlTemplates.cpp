/*
 * Sorts the skin's generic control widgets by kind, so that a control's template can be found by
 * the kind in its layout item. load() drops what came from the previous skin, reads the two
 * readouts at once and only notes the widgets of the other kinds. findWidgets() later hands those
 * to the family that owns the kind.
 */
#include "controls/ControlTemplates.h"

#include "skin/SkinManager.h"

namespace qb7
{

void ControlTemplates::load (const SkinManager* skinToRead)
{
    skin = skinToRead;
    // The map holds bare pointers into the skin's XML, so that XML has to live until the next
    // load(). Clearing comes first, so a null skin or one without the section leaves no old
    // pointers behind.
    widgetsByKind.clear();

    knobs.forget();
    faders.forget();
    toggles.forget();
    buttons.forget();
    imageButtons.forget();
    dropDowns.forget();
    meters.forget();
    labels.forget();
    graphs.forget();
    sliderBars.forget();
    dynamicCabs.forget();

    if (const auto* section = skin != nullptr ? skin->getSection ("GenericControls") : nullptr)
    {
        for (const auto* widget : section->getChildIterator())
        {
            if (! widget->getTagName().equalsIgnoreCase ("Widget"))
                continue;

            // The two readouts are one template each, and cheap: they are read at once.
            if (const auto kind = findControlKind (widget->getStringAttribute ("name").toRawUTF8());
                kind == ControlKind::readoutValueFloat)
                loadReadoutSkin (skin, widget, valueReadout);
            else if (kind == ControlKind::readoutCabNumber)
                loadCabNumReadoutSkin (skin, widget, cabNumber);
            else if (getFamilyOf (kind) != nullptr)
                widgetsByKind[kind].push_back (widget);
        }
    }
}

// The address of a family's member serves only as its identity, which lets families of different
// types be compared. Image buttons are tested first, because their control family is that of the
// plain buttons.
const void* ControlTemplates::getFamilyOf (ControlKind kind) const
{
    if (isImageButton (kind))
        return &imageButtons;

    // clang-format off
    switch (getControlFamily (kind))
    {
        case ControlFamily::knob:        return &knobs;
        case ControlFamily::fader:       return &faders;
        case ControlFamily::toggle:      return &toggles;
        case ControlFamily::button:      return &buttons;
        case ControlFamily::dropDown:    return &dropDowns;
        case ControlFamily::meter:       return &meters;
        case ControlFamily::label:
        case ControlFamily::placeholder: return &labels;
        case ControlFamily::graph:       return &graphs;
        case ControlFamily::sliderBar:   return &sliderBars;
        case ControlFamily::dynamicCab:  return &dynamicCabs;
        default:                         return nullptr;
    }
    // clang-format on
}

const std::vector<const juce::XmlElement*>* ControlTemplates::findWidgets (ControlKind kind, const void* family) const
{
    // A kind asked of the wrong family, such as a fader kind of the knobs, finds nothing even if
    // the skin has widgets for it.
    if (getFamilyOf (kind) != family)
        return nullptr;

    const auto found = widgetsByKind.find (kind);
    return found != widgetsByKind.end() ? &found->second : nullptr;
}

} // namespace qb7
