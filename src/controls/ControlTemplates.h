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

/** The skin's template for every kind of control. The control manager owns them; read-only once loaded. */
struct ControlTemplates
{
    /** The templates of one family. A kind that the skin doesn't describe has the record's defaults. */
    template <typename Record>
    class Family
    {
    public:
        Record& edit (ControlKind kind) { return records[kind]; }

        const Record& operator[] (ControlKind kind) const
        {
            const auto found = records.find (kind);
            return found != records.end() ? found->second : defaults;
        }

    private:
        std::map<ControlKind, Record> records;
        Record defaults;
    };

    /** Reads every Widget of the section "GenericControls" that is named after a kind. */
    void load (const SkinManager*);

    const SkinManager* skin = nullptr;

    Family<ZnKnobSkin> knobs;
    Family<ZnSliderSkin> faders;
    Family<ZnToggleSkin> toggles;
    Family<RectTextButtonSkin> buttons;
    Family<ImageButtonSkin> imageButtons;
    Family<SkinLabelStyle> dropDowns;
    Family<ZnMeterSkin> meters;
    Family<WidgetSkin> labels;
    Family<ZnGraphSkin> graphs;
    Family<SliderSkin> sliderBars;
    Family<TavikSkin> dynamicCabs;
    ReadoutSkin valueReadout;
    CabNumReadoutSkin cabNumber;

private:
    void read (ControlKind, const juce::XmlElement*);
};

/** The two kinds of the button family that are pictures. */
constexpr bool isImageButton (ControlKind kind)
{
    return kind == ControlKind::btnIconQuestion || kind == ControlKind::btnMidiTest;
}

} // namespace qb7
