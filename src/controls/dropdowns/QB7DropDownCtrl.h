#pragma once

#include "controls/picker/PickerWindow.h"
#include "widgets/SkinLabelStyle.h"
#include "widgets/buttons/RectTextButton.h"
#include "widgets/text/KVSLabelComponent.h"

namespace qb7
{

class Prompts;

/** Shows and changes a list parameter: a caption, a field with the value's text, perhaps a picture, the modifier dot.

    Its items are the binding's value labels. A choice is reported as `valueChanged`, with the chosen value in
    `pendingValue` and getEdit(); the field changes only when the owner answers with setValue() or showRecord().
    Long lists open in the picker, if it has been given one. Owned by its page or panel; message thread only.
*/
class QB7DropDownCtrl final : public juce::Component,
                              public KVSEffectParam_Impl,
                              private juce::ChangeListener
{
public:
    /** Lists of this many items or more open in the picker; with Shift held, any list does. */
    static constexpr size_t popupItemLimit = 40;

    QB7DropDownCtrl (const SkinLabelStyle&, Prompts&);
    ~QB7DropDownCtrl() override;

    /** Resets the record and, given a skin and an element, fills it. */
    static void loadSkin (const SkinManager*, const juce::XmlElement*, SkinLabelStyle&);
    static std::unique_ptr<QB7DropDownCtrl> createFromSkin (const SkinLabelStyle&, Prompts&);

    /** Both steps in one. The caption's text becomes the component's name. */
    static std::unique_ptr<QB7DropDownCtrl> createFromWidget (const SkinManager&, const juce::XmlElement*, Prompts&);

    /** Resizes the control and its field. The caption stays where it is. */
    void setControlSize (int width, int height);

    /** From now on the field opens a text box instead of a list, and reports `valueTyped`. */
    void enableTextEntry();

    /** What a click on the field does. */
    void showList();

    /** The picker may be null. With a category, the user can give the items colours there and filter by them. */
    void setPicker (PickerWindow*);
    void setColourCategory (std::optional<uint32_t> category) { colourCategory = category; }

    bool isPickerOpen() const;

    /** If the picker is open for this control, closes it and takes the keyboard focus back. */
    void closePicker();

    /** Shows the item with this value; an empty field when there is none. Reports nothing. */
    void setValue (uint16_t value) { setControlPosition (value); }

    /** Shows another text than the item's, until the next value arrives. */
    void setFieldText (const juce::String&);
    juce::String getFieldText() const { return field->masterLabel.text; }
    void setFieldTextColour (juce::Colour);

    /** A word in the secondary colour for a field that has nothing to show, such as an empty list. */
    void setEmptyHint (const juce::String&);
    const juce::String& getEmptyHint() const noexcept { return emptyHint; }

    /** The picture shown under the field, or null. */
    const juce::Drawable* getValueImage() const { return imageLabel->getBackgroundDrawable(); }

    uint16_t pendingValue = 0;  ///< What the user chose last.
    bool numberedItems = false; ///< The field's text starts with the value plus one.

    void showRecord (const ParamValue&) override;
    void showNoValue() override;
    void showTypedText (const juce::String& text) override { setFieldText (text); }

    /** The field, clear of the caption above or beside it. */
    juce::Rectangle<int> getWaitingMarkArea() const override { return field->getBounds(); }
    Edit getEdit() const override;
    void setControlPosition (uint16_t value) override;
    void setControlValue (int value, uint16_t position, const juce::String& text) override;
    float getRequestedValue() const override;
    juce::String getCommittedText() const override { return typedText; }
    juce::String getValueText() const override { return getFieldText(); }
    void hideEditor() override;
    bool isEditorShown() const override;
    void nameChanged() override;
    void controlValueChanged() override;
    void modifierEnabledChanged() override;
    void modifierAttachedChanged() override;

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusGained (FocusChangeType) override;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    void buildField();
    void showMenu();
    void showPicker();
    void step (int direction);
    void choose (uint16_t value);
    void showImageOf (uint16_t value);
    int indexOfValue (uint16_t value) const;

    SkinLabelStyle skin;
    Prompts& prompts;
    juce::String emptyHint;
    SafePointer<PickerWindow> picker;
    std::optional<uint32_t> colourCategory;
    juce::String typedText;
    const juce::Drawable* shownImage = nullptr;

    std::unique_ptr<RectTextButton> field;
    std::unique_ptr<KVSLabelComponent> captionLabel, imageLabel, editLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QB7DropDownCtrl)
};

} // namespace qb7
