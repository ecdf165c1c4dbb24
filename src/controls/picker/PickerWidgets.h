#pragma once

#include "controls/dropdowns/DropDownCtrl.h"
#include "controls/switches/QB7RectTextBtn.h"
#include "widgets/SkinSection.h"
#include "widgets/lists/KvsScrollableListCtrl.h"

namespace qb7
{

/** The widgets of a PickerWindow, under their names in the skin. Each is null unless the section names it. */
struct PickerWidgets
{
    /** The height of the dialog's top strip. */
    static constexpr int titleHeight = 57;

    /** Adds the widgets to the picker, moved by the origin of its dialog box. */
    PickerWidgets (const SkinSection&, juce::Component& picker, juce::Point<int> origin);

    RectStyle fieldSearch;
    juce::Colour viewportColour, numbersColour;

    std::unique_ptr<KvsScrollableListCtrl> ctrlList;
    std::unique_ptr<KVSLabelComponent> labelTitle;
    std::unique_ptr<juce::Drawable> iconSearch;
    std::unique_ptr<KVSValueReadout> editSearch;
    std::unique_ptr<KVSDrawableButton> btnSearchClear;
    std::unique_ptr<DropDownCtrl> dropdownBank;
    std::unique_ptr<RectTextButton> btnRefresh, btnPushpin, btnMultiSelection, labelFilterColor, btnClose;
    std::unique_ptr<QB7RectTextBtn> btnSortAlpha, btnCabLock, btnManage, btnCancel, btnSave;
};

} // namespace qb7
