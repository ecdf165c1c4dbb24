#pragma once

#include "widgets/RectStyle.h"
#include "widgets/text/KVSLabelComponent.h"

namespace qb7
{

/** What a drop-down's Widget element and its children say. The children's rectangles are relative to the drop-down. */
struct DropDownSkin
{
    juce::String name;
    juce::Rectangle<int> bounds;
    juce::String toolTip, accessibilityLabel;
    RectStyle field, fieldDisabled;
    WidgetSkin label, labelValue;
};

struct DropDownItem
{
    juce::String prefix, text;
    bool flag = false;
    int value = 0;
    const juce::Drawable* icon = nullptr;   /**< Not owned; the menu shows a copy. */
};

/** A painted field that shows one item of a list, or in numeric mode a typed number, beside a name label.

    A choice is reported through the binding (code 4; getRequestedValue() has the value). The item shown changes only
    when the owner answers with setControlValue(), selectItemByValue() or setSelectedIndex().

    Owned by the panel that shows it; message thread only.
*/
class KVSPaintedDropDown : public juce::Component,
                           public juce::SettableTooltipClient,
                           public KVSEffectParam_Impl,
                           public KVSResizableComponent,
                           private juce::Label::Listener,
                           private juce::Timer
{
public:
    explicit KVSPaintedDropDown (const DropDownSkin& = {});
    ~KVSPaintedDropDown() override;

    /** Replaces the items. Texts and values of different lengths leave none. An index of -1 selects nothing, any
        other outside the list the first item. */
    void setItems (const juce::StringArray& prefixes, const juce::StringArray& texts, const juce::Array<int>& values,
                   const juce::Array<bool>& flags, int indexToSelect);

    /** Items with the values 0, 1, 2... and numbered prefixes; the first is selected. */
    void setItemsFromList (const juce::StringArray& texts);

    const std::vector<DropDownItem>& getItems() const noexcept { return items; }

    /** Shows the first item with that value (none if there is none), or in numeric mode the number. */
    void selectItemByValue (int value);
    void setSelectedIndex (int index);

    /** -1 and null when nothing is selected. */
    int getSelectedIndex() const noexcept;
    const DropDownItem* getSelectedItem() const noexcept;

    /** The index that the user last asked for, or -1. */
    int getPendingIndex() const noexcept { return pendingIndex; }

    void setDisplayedText (const juce::String&);

    /** Switches between a list and a typed number, dropping an edit in progress. */
    void setNumericMode (bool shouldBeNumeric);
    bool isNumericMode() const noexcept { return numericMode; }
    int getNumericValue() const noexcept { return numericValue; }

    /** Replaces the value label. */
    void setLabelFromSkin (const WidgetSkin&);
    KVSLabelComponent& getValueLabel() const noexcept { return *valueLabel; }

    /** Opens the list without waiting for the answer. */
    virtual void showPopup();

    /** The list as showPopup() shows it; an item's id is its index plus one. */
    juce::PopupMenu createMenu() const;

    /** Reports the item as the user's choice, as the menu and the arrow keys do. */
    void requestItem (int index);

    bool prefixAsText = false;          /**< Show the item's prefix, with its text as the tooltip. */
    bool showPrefix = false;            /**< Show "prefix: text". */
    bool showValueText = true;
    bool notifySynchronously = false;

    uint16_t getControlValue() const override;
    float getRequestedValue() const override;
    void setControlValue (int value, uint16_t position, const juce::String& text) override;
    juce::String getValueText() const override;
    juce::Component* getNameLabel() override;

    /** The field, clear of the name beside it. */
    juce::Rectangle<int> getWaitingMarkArea() const override
    {
        return field.bounds.isEmpty() ? KVSEffectParam::getWaitingMarkArea()
                                      : field.bounds.getSmallestIntegerContainer();
    }
    void nameChanged() override;

    void setTooltip (const juce::String&) override;
    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusGained (FocusChangeType) override;
    void enablementChanged() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

protected:
    RectStyle field, fieldDisabled;

private:
    void labelTextChanged (juce::Label*) override;
    void timerCallback() override;

    void open();
    void stepList (bool up);
    const DropDownItem* itemAt (int index) const noexcept;

    std::vector<DropDownItem> items;
    int currentIndex = -1, pendingIndex = -1, numericValue = -1;
    int itemsGeneration = 0;
    bool numericMode = false;
    juce::String enabledText;
    std::unique_ptr<KVSLabelComponent> nameLabel, valueLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KVSPaintedDropDown)
};

/** Resets the record and, given an element, fills it. */
void loadDropDownSkin (const SkinManager*, const juce::XmlElement*, DropDownSkin&);

/** Never null; it has no items yet. */
std::unique_ptr<KVSPaintedDropDown> createDropDownFromSkin (const DropDownSkin&);

} // namespace qb7
