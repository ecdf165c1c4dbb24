#pragma once

#include "controls/cabinet/QB7CabNumReadout.h"
#include "controls/dials/TavikControl.h"
#include "controls/dials/ZnRotaryKnob.h"
#include "controls/dials/ZnSliderComponent.h"
#include "controls/displays/ZnGraphCtrl.h"
#include "controls/displays/ZnMeterCtrl.h"
#include "controls/dropdowns/QB7DropDownCtrl.h"
#include "controls/switches/QB7RectTextBtn.h"
#include "controls/switches/ZnToggleCtrl.h"
#include "model/ControlKinds.h"

#include <map>

namespace qb7
{

/** The skin's template for every kind of control. The control manager owns them. Message thread only.

    A kind's Widgets are read when it is first asked for: most kinds are first needed by a page, once the unit has
    been read, and reading all of them held up the window's first showing by a few milliseconds.
*/
struct ControlTemplates
{
    ControlTemplates() = default;

    /** The templates of one family. A kind that the skin doesn't describe has the record's defaults. */
    template <typename Record>
    class Family
    {
    public:
        using Reader = void (*) (const SkinManager*, const juce::XmlElement*, Record&);

        Family (const ControlTemplates& ownerToUse, Reader readerToUse) : owner (ownerToUse), reader (readerToUse) {}

        const Record& operator[] (ControlKind kind) const
        {
            if (const auto found = records.find (kind); found != records.end())
                return found->second;

            const auto* widgets = owner.findWidgets (kind, this);

            if (widgets == nullptr)
                return defaults;

            auto& record = records[kind];

            for (const auto* widget : *widgets)
                reader (owner.skin, widget, record);

            return record;
        }

        void forget() { records.clear(); }

    private:
        const ControlTemplates& owner;
        const Reader reader;
        mutable std::map<ControlKind, Record> records;
        const Record defaults {};
    };

    /** Finds every Widget of the section "GenericControls" that is named after a kind. */
    void load (const SkinManager*);

    const SkinManager* skin = nullptr;

    Family<ZnKnobSkin> knobs { *this, loadKnobSkin };
    Family<ZnSliderSkin> faders { *this, ZnSliderComponent::loadSkin };
    Family<ZnToggleSkin> toggles { *this, loadToggleSkin };
    Family<RectTextButtonSkin> buttons { *this, QB7RectTextBtn::loadSkin };
    Family<ImageButtonSkin> imageButtons { *this, loadImageButtonSkin };
    Family<SkinLabelStyle> dropDowns { *this, QB7DropDownCtrl::loadSkin };
    Family<ZnMeterSkin> meters { *this, loadMeterCtrlSkin };
    Family<WidgetSkin> labels { *this, loadLabelSkin };
    Family<ZnGraphSkin> graphs { *this, loadGraphCtrlSkin };
    Family<SliderSkin> sliderBars { *this, loadSliderSkin };
    Family<TavikSkin> dynamicCabs { *this, loadTavikSkin };
    ReadoutSkin valueReadout;
    CabNumReadoutSkin cabNumber;

private:
    /** The family that a kind's Widgets are read into, or null for a kind that has no template. */
    const void* getFamilyOf (ControlKind) const;

    /** The Widgets of a kind in the order of the skin, when the kind's template belongs to that family. */
    const std::vector<const juce::XmlElement*>* findWidgets (ControlKind, const void* family) const;

    std::map<ControlKind, std::vector<const juce::XmlElement*>> widgetsByKind;

    JUCE_DECLARE_NON_COPYABLE (ControlTemplates)
};

/** The two kinds of the button family that are pictures. */
constexpr bool isImageButton (ControlKind kind)
{
    return kind == ControlKind::btnIconQuestion || kind == ControlKind::btnMidiTest;
}

} // namespace qb7
