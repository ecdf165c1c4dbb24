/*
 * Builds the picker's child widgets from a skin section and adds them to the picker component.
 * Each name is looked up first, and its member stays null when the section lacks it, so code that
 * uses a widget has to test it. Positions in the section are relative to the dialog box: some
 * widgets are made through a copy of the section that carries the origin, the others are made
 * unmoved and shifted afterwards. The last steps settle how the buttons behave when clicked, which
 * the window's own click handlers depend on.
 */
#include "controls/picker/PickerWidgets.h"

namespace qb7
{

namespace
{
    constexpr int maxSearchLength = 31;

    // The u8 prefix stores the bullets as UTF-8, whatever the compiler's default character set is.
    constexpr auto multiSelectionTooltip =
        u8"MULTI-SELECT MODE\nToggle to enable multiple selections for the purpose of assigning colors.\n\n"
        u8"\u2022 Click to select, shift-click to select a range.\n\n"
        u8"\u2022 Hold Command (Mac) or Control (Win) to select non-adjacent entries.\n\n"
        u8"\u2022 Right-click (or Ctrl-click on Mac) any selected item to assign a color to all.";

    std::unique_ptr<KvsScrollableListCtrl> createList (const SkinSection& keys)
    {
        const auto& skin = keys.getSkin();
        const auto area = keys.getRectangle ("bounds");
        // The section holds the name of a font, which the skin then looks up.
        const auto getFont = [&] (const char* key) { return skin.getDeferredFont (keys.getText (key)); };

        auto list =
            std::make_unique<KvsScrollableListCtrl> (area.getX(), area.getY(), area.getWidth(), area.getHeight());
        list->baseCellWidth = keys.getInt ("cellWidth");
        list->baseCellHeight = keys.getInt ("cellHeight");
        list->imageColumnWidth = keys.getInt ("columnWidthSpacer");
        list->viewport.setScrollBarThickness (keys.getInt ("scrollBarThickness"));
        // The window turns on activateOnArrowKeys while it is pinned. An arrow key then reports
        // the same code as a click, so it chooses an item outside save mode.
        list->arrowActivateCode = ListChange::clicked;

        const auto number = getFont ("fontNumber"), plain = getFont ("fontPresetName"), bold = getFont ("fontBold"),
                   italic = getFont ("fontItalic"), boldItalic = getFont ("fontItalicBold");

        list->setCellFont (number, keys.getColour ("numbersColor"), keys.getFloat ("numbersFontSize"));
        list->setCellTextStyles ({ plain, bold, italic, boldItalic }, keys.getColour ("namesColor"), {},
                                 keys.getFloat ("namesFontSize"));
        list->setCellColours (keys.getColour ("mouseOverColor"), keys.getColour ("selectionColor"),
                              keys.getColour ("overlappingColor"));

        if (const auto icon = keys.getImage (skin, "cellIcon"); icon.isValid())
            list->setCellIcon (icon);

        return list;
    }

    std::unique_ptr<DropDownCtrl> createDropDown (const SkinSection& keys)
    {
        DropDownCtrlSkin skin;
        DropDownCtrl::loadSkin (&keys.getSkin(), keys.getElement(), skin);
        return DropDownCtrl::createFromSkin (skin);
    }

    std::unique_ptr<QB7RectTextBtn> createTextButton (const SkinSection& keys)
    {
        return QB7RectTextBtn::createFromWidget (keys.getSkin(), keys.getElement());
    }
} // namespace

PickerWidgets::PickerWidgets (const SkinSection& section, juce::Component& picker, juce::Point<int> origin)
{
    // This copy adds the origin by itself; a widget made from it must not be shifted again.
    const auto moved = section.withOrigin (origin);

    // Takes the unmoved section and adds the origin once, after creation. The stated return type
    // is needed because the two returns, a null pointer and a unique_ptr, would otherwise deduce
    // different types.
    const auto add = [&] (const char* name, auto create) -> decltype (create (section))
    {
        if (section.find (name) == nullptr)
            return nullptr;

        auto widget = create (section[name]);
        // The qualified call reaches the setName() of Component even if the widget's class
        // declares its own.
        widget->Component::setName (name);
        widget->setTopLeftPosition (widget->getPosition() + origin);
        picker.addAndMakeVisible (*widget);
        return widget;
    };

    const auto addButton = [&] (const char* name)
    {
        return section.find (name) != nullptr ? moved.addButton (picker, name) : nullptr;
    };

    if (section.find ("fieldSearch") != nullptr)
        fieldSearch = moved.getRectStyle ("fieldSearch");

    if (section.find ("labelTitle") != nullptr)
    {
        labelTitle = moved.addLabel (picker, "labelTitle");
        // Clicks on the title fall through to the picker, whose mouseDown() handles the top strip
        // of the dialog.
        labelTitle->setInterceptsMouseClicks (false, false);

        // A label with no height in the skin takes that of the title strip, 57.
        if (section["labelTitle"].getBounds().getHeight() == 0)
            labelTitle->setSize (labelTitle->getWidth(), titleHeight);
    }

    if (section.find ("iconSearch") != nullptr)
        iconSearch = moved.addDrawing (picker, "iconSearch");

    if (section.find ("editSearch") != nullptr)
    {
        editSearch = moved.addReadout (picker, "editSearch");
        editSearch->setInputRestrictions (maxSearchLength, ReadoutSkin::printableAscii());
    }

    if (section.find ("btnSearchClear") != nullptr)
        btnSearchClear = moved.addImageButton (picker, "btnSearchClear");

    const SkinAttributes listKeys { section.find ("ctrlList") };
    viewportColour = listKeys.getColour ("viewportColor");
    numbersColour = listKeys.getColour ("numbersColor");

    ctrlList          = add ("ctrlList", createList);
    dropdownBank      = add ("dropdownBank", createDropDown);
    btnSortAlpha      = add ("btnSortAlpha", createTextButton);
    btnCabLock        = add ("btnCabLock", createTextButton);
    btnManage         = add ("btnManage", createTextButton);
    btnCancel         = add ("btnCancel", createTextButton);
    btnSave           = add ("btnSave", createTextButton);
    btnRefresh        = addButton ("btnRefresh");
    btnPushpin        = addButton ("btnPushpin");
    btnMultiSelection = addButton ("btnMultiSelection");
    labelFilterColor  = addButton ("labelFilterColor");
    btnClose          = addButton ("btnClose");

    // The picker sets these itself, so that each always shows the state that it stands for.
    for (auto* toggle : std::initializer_list<juce::Button*> { btnPushpin.get(), btnMultiSelection.get(),
                                                               btnSortAlpha.get(), btnCabLock.get() })
    {
        if (toggle != nullptr)
        {
            // The click handlers read the state and set its opposite. If the button flipped itself
            // first, the two changes would cancel out.
            toggle->setClickingTogglesState (false);
            toggle->setToggleable (true);
        }
    }

    // The cab-lock handler does not give the focus back to the list, so a click must not take it
    // away, or the arrow keys would stop reaching the list.
    for (auto* button : std::initializer_list<juce::Button*> { btnPushpin.get(), btnCabLock.get() })
    {
        if (button != nullptr)
        {
            button->setWantsKeyboardFocus (false);
            button->setMouseClickGrabsKeyboardFocus (false);
        }
    }

    if (btnMultiSelection != nullptr)
        btnMultiSelection->setTooltip (juce::String (multiSelectionTooltip));
}

} // namespace qb7
