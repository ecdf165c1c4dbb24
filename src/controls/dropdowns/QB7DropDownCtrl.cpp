/*
 * Runs a drop-down control whose field opens a menu, a picker window or a text editor. The three
 * ways and the arrow keys end in a change code: choose() stores pendingValue and reports
 * valueChanged, for which getEdit() gives the value, while typed text goes to typedText and
 * reports valueTyped, for which getRequestedValue() gives it. Neither path writes the field
 * itself. The field follows the control's value through controlValueChanged(), which looks up text
 * and picture. The picker belongs to someone else, so the control closes it before it goes away.
 */
#include "controls/dropdowns/QB7DropDownCtrl.h"

#include "base/Prompts.h"
#include "base/Text.h"
#include "controls/dropdowns/DropDownParts.h"
#include "device/protocol/EffectIds.h"
#include "skin/SkinDrawing.h"
#include "skin/SkinManager.h"
#include "skin/SkinValues.h"
#include "widgets/ParameterGestures.h"
#include "widgets/look/FlatLookAndFeel.h"

namespace qb7
{

namespace
{
    constexpr float cornerRadius = 4.0f;

    RectButtonShape makeShape (RectButtonShape::Type type, juce::Rectangle<float> bounds, juce::Colour colour)
    {
        RectButtonShape shape;
        shape.type = type;
        shape.bounds = bounds;
        shape.colour = colour;
        shape.radius = cornerRadius;
        return shape;
    }

    // The arrow fills the middle third of the height and ends two units from the right edge. For a
    // field 24 high the unit is 8: the arrow is 16 by 8 and starts 32 before the right edge.
    juce::Rectangle<float> arrowBesideText (juce::Rectangle<float> field)
    {
        const auto unit = field.getHeight() / 3.0f;
        return { field.getRight() - 4.0f * unit, field.getY() + unit, 2.0f * unit, unit };
    }

    std::unique_ptr<juce::Drawable> copyOf (const juce::Drawable* image)
    {
        // Menu and list items own their drawing, so they get a copy and the original stays with
        // its owner.
        return image != nullptr ? image->createCopy() : nullptr;
    }
} // namespace

QB7DropDownCtrl::QB7DropDownCtrl (const SkinLabelStyle& style, Prompts& promptsToUse)
    : skin (style),
      prompts (promptsToUse),
      captionLabel (createLabelFromSkin (style.label)),
      imageLabel (createLabelFromSkin (style.labelImage))
{
    // The member is a copy of the style, so the dot can be placed here and setControlSize() can
    // change the area later without touching the template.
    skin.modifier = placeModifierDot (skin.modifier, skin.dropDownArea);
    // The control takes the keyboard focus and the field declines it, so that keys arrive in
    // keyPressed().
    setWantsKeyboardFocus (true);
    setBounds (skin.bounds);
    buildField();

    for (auto* label : { captionLabel.get(), imageLabel.get() })
    {
        // Clicks on the caption and the picture go through to what lies below them, the field or
        // this control.
        label->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (label);
    }
}

QB7DropDownCtrl::~QB7DropDownCtrl()
{
    // The window may still be open for this control and would otherwise go on serving one that no
    // longer exists.
    if (picker != nullptr)
        picker->closeFor (this);
}

void QB7DropDownCtrl::loadSkin (const SkinManager* document, const juce::XmlElement* element, SkinLabelStyle& style)
{
    // Reset before the test, so that a missing skin or element leaves defaults and nothing of an
    // earlier load.
    style = SkinLabelStyle();

    if (document == nullptr || element == nullptr)
        return;

    style.bounds = SkinAttributes (element).getRectangle ("bounds");
    loadLabelSkin (document, findSkinWidget (element, "label"), style.label);
    loadLabelSkin (document, findSkinWidget (element, "labelImage"), style.labelImage);
    OnOffStyle::load (findSkinWidget (element, "modifier"), style.modifier);
    style.labelImages = readLabelImages (*document, *element);

    const SkinAttributes keys { findSkinWidget (element, "dropdown") };
    style.dropDownArea = keys.getRectangleFloat ("bounds");
    style.drawArrow = keys.getBool ("drawArrow");
    style.masterLabelFont = document->getFont (keys.getText ("master_label_font"));
    // The default size is passed as the fallback for a skin that gives none.
    style.masterLabelFontSize = keys.getFloat ("master_label_font_size", style.masterLabelFontSize);
}

std::unique_ptr<QB7DropDownCtrl> QB7DropDownCtrl::createFromSkin (const SkinLabelStyle& style, Prompts& prompts)
{
    return std::make_unique<QB7DropDownCtrl> (style, prompts);
}

std::unique_ptr<QB7DropDownCtrl> QB7DropDownCtrl::createFromWidget (const SkinManager& document,
                                                                    const juce::XmlElement* element, Prompts& prompts)
{
    SkinLabelStyle style;
    loadSkin (&document, element, style);

    auto control = createFromSkin (style, prompts);
    // Both base classes have a setName(), so each call names its class. The style is local and
    // copied into the control, but its picture pointers still lead into the document.
    control->Component::setName (style.label.text);
    control->KVSEffectParam::setName (style.label.text);
    return control;
}

//==============================================================================
void QB7DropDownCtrl::buildField()
{
    using Type = RectButtonShape::Type;
    // Makes a new button each time it is called and drops the old one with its text. Shapes use
    // the field's own coordinates, hence the zero origin.
    const auto whole = skin.dropDownArea.withZeroOrigin();
    // The two differ by one pixel on each side: for 100 by 30, outer is 96 by 26 and inner 94 by
    // 24. At rest, outer is filled first and inner over it, which leaves a thin rim; in the other
    // states an accent outline is drawn instead.
    const auto outer = whole.reduced (2.0f), inner = whole.reduced (3.0f);

    field = std::make_unique<RectTextButton>();
    field->setWantsKeyboardFocus (false);
    field->setBounds (skin.dropDownArea.toNearestInt());
    field->onClick = [this] { showList(); };
    field->masterLabel.colour = Palette::text;
    field->masterLabel.font = skin.masterLabelFont.withHeight (skin.masterLabelFontSize);
    // Without an arrow of its own beside the text, the field has the one that every list has, and its text keeps
    // clear of it.
    const auto arrow = skin.drawArrow ? arrowBesideText (inner) : FlatLookAndFeel::getDropDownArrowArea (whole);
    field->masterLabel.bounds = skin.drawArrow ? inner : inner.withRight (arrow.getX() - 2.0f);

    for (const auto state : { juce::Button::buttonNormal, juce::Button::buttonOver, juce::Button::buttonDown })
    {
        const bool resting = state == juce::Button::buttonNormal;

        if (resting)
            field->addStateLayer (state, makeShape (Type::rectFill, outer, Palette::hairline));

        field->addStateLayer (state, makeShape (Type::rectFill, inner, Palette::sunken));

        if (! resting)
            field->addStateLayer (state, makeShape (Type::rectLine, outer, Palette::accent));

        field->addStateLayer (state,
                              makeShape (Type::downArrow, arrow, resting ? Palette::secondary : Palette::accent));
    }

    // Index 0 puts the field behind its siblings, so a field rebuilt later doesn't cover the
    // caption and the picture.
    addAndMakeVisible (*field, 0);
}

void QB7DropDownCtrl::setControlSize (int width, int height)
{
    // The text is read before buildField() discards the button that holds it, and is put back on
    // the new one.
    const auto text = getFieldText();
    skin.dropDownArea.setSize ((float) width, (float) height);
    setSize (width, height);
    buildField();
    setFieldText (text);
}

void QB7DropDownCtrl::enableTextEntry()
{
    // A second call keeps the existing editor. Once there is one, showList() opens it instead of a
    // list, and nothing here takes it away again.
    if (editLabel != nullptr)
        return;

    const auto area = skin.dropDownArea.toType<int>();
    editLabel = std::make_unique<KVSLabelComponent> (area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                                     "EditBox", juce::String(), skin.masterLabelFont, Palette::text,
                                                     juce::Justification::centred, skin.masterLabelFontSize);
    editLabel->setColour (juce::Label::textWhenEditingColourId, Palette::text);
    editLabel->setColour (juce::Label::backgroundWhenEditingColourId, Palette::sunken);
    // One click starts editing, a double click is not needed, and losing the focus keeps what was
    // typed instead of discarding it.
    editLabel->setEditable (true, false, false);
    editLabel->setAlwaysOnTop (true);
    editLabel->onEditorHide = [this] { editLabel->setVisible (false); };

    editLabel->onTextChange = [this]
    {
        // As a readout does, text that is no number is not taken for 0 but left unsent; the field keeps the value.
        const auto typed = editLabel->getText().trim();

        if (! isValidNumberText (typed, true, true))
            return;

        // The text is stored before the code is set, since a listener may ask for
        // getRequestedValue() in answer to it.
        typedText = typed;
        setChangeCode (PARAM_CHANGE_CODE::valueTyped);
    };

    // Added hidden; showList() makes it visible and onEditorHide hides it again.
    addChildComponent (*editLabel);
}

//==============================================================================
void QB7DropDownCtrl::showList()
{
    // Text entry goes first. The picker serves lists of at least popupItemLimit entries, or a
    // shorter one while Shift is held; without a picker a long list opens as a menu too.
    if (editLabel != nullptr)
    {
        // Set without a notification, so that opening the editor doesn't count as typing.
        editLabel->setText (getFieldText(), juce::dontSendNotification);
        editLabel->setVisible (true);
        editLabel->showEditor();
    }
    else if (picker != nullptr
             && (valueLabels.size() >= popupItemLimit || juce::ModifierKeys::currentModifiers.isShiftDown()))
    {
        showPicker();
    }
    else
    {
        showMenu();
    }
}

void QB7DropDownCtrl::showMenu()
{
    juce::PopupMenu menu;
    // Ids start at 1, because a popup menu returns 0 when it is dismissed.
    int itemId = 0;

    for (const auto& label : valueLabels)
        menu.addItem (++itemId, label.text, true, label.value == getControlValue(), copyOf (label.image));

    // A value that is not in the list has index -1, which is raised to 0, so the menu opens at its
    // first item.
    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (*field)
                             .withDeletionCheck (*this)
                             .withItemThatMustBeVisible (std::max (indexOfValue (getControlValue()), 0) + 1);

    // The labels may be replaced while the menu is open.
    prompts.showMenu (menu, options, whileAlive (*this, [this, values = getValueLabelValues()] (int chosenId)
    {
        // The id is turned back into an index: 2 picks values[1], and 0 gives -1, which the range
        // test drops.
        if (juce::isPositiveAndBelow (chosenId - 1, values.size()))
            choose (values[(size_t) chosenId - 1]);
    }));
}

void QB7DropDownCtrl::showPicker()
{
    juce::StringArray numbers;
    addNumberedItems ((int) valueLabels.size(), "  ", "  ", numbers);

    PickerRequest request;
    // Items are identified by value, not by index, so the callback can hand the picker's result
    // straight to choose().
    request.currentId = getControlValue();
    request.showManage = request.showRefresh = false;
    request.showCabLock = effectIdToType (effectId) == BlockType::amp && parameterId == ParamId::ampType;
    request.colourCategory = colourCategory;

    for (const auto& label : valueLabels)
    {
        ScrollableListItem item;
        item.id = label.value;
        // The count of items added so far is this label's index, as the item is appended only at
        // the end of the loop.
        item.mainText = numbers[(int) request.items.size()];
        item.mainJustification = juce::Justification::centred;
        item.secondText = label.text.trim();
        item.image = copyOf (label.image);
        item.showImage = item.image != nullptr;
        request.items.push_back (std::move (item));
    }

    picker->showForControl (this, std::move (request));
}

void QB7DropDownCtrl::setPicker (PickerWindow* newPicker)
{
    // Changing the window closes the old one if it is open for this control; setting the same one
    // again leaves it open. Null is allowed and makes showList() use the menu.
    if (newPicker != picker.getComponent())
        closePicker();

    picker = newPicker;
}

bool QB7DropDownCtrl::isPickerOpen() const { return picker != nullptr && picker->isOpenFor (this); }

void QB7DropDownCtrl::closePicker()
{
    if (! isPickerOpen())
        return;

    picker->closePicker();

    // The focus returns here so that the arrow keys work again, but only while the control is on
    // screen, as JUCE requires for grabbing it.
    if (isShowing())
        grabKeyboardFocus();
}

void QB7DropDownCtrl::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (! isPickerOpen())
        return;

    if (picker->getResult() == PickerWindow::Result::cancelled)
    {
        closePicker();
        // Cancelling is reported as a click, not as a value, and pendingValue stays as it was.
        setChangeCode (PARAM_CHANGE_CODE::clicked);
    }
    else if (picker->getResult() == PickerWindow::Result::chosen)
    {
        // Read before the window is closed, so the choice doesn't depend on what closing does to
        // the result. A pinned window stays open for further choices.
        const auto value = (uint16_t) picker->getFirstResultId();

        if (! picker->isPinned())
            closePicker();

        choose (value);
    }
}

void QB7DropDownCtrl::choose (uint16_t value)
{
    // Stored before the code is set, because a listener answers the code by calling getEdit().
    pendingValue = value;
    setChangeCode (PARAM_CHANGE_CODE::valueChanged);
}

void QB7DropDownCtrl::step (int direction)
{
    // Steps wrap round: with 5 entries, index 4 and direction 1 give 10 % 5 = 0, and index 0 with
    // -1 gives 4. For an unknown value the index is -1: going down gives 0, the first entry, but
    // going up would give 3, so the last entry is chosen explicitly. An empty list does nothing.
    const int count = (int) valueLabels.size(), index = indexOfValue (getControlValue());

    if (count > 0)
        choose (
            valueLabels[(size_t) (index < 0 && direction < 0 ? count - 1 : (index + direction + count) % count)].value);
}

int QB7DropDownCtrl::indexOfValue (uint16_t value) const
{
    // The first match wins if a value occurs twice.
    const auto found = std::ranges::find (valueLabels, value, &EffectParamValueLabel::value);
    return found != valueLabels.end() ? (int) (found - valueLabels.begin()) : -1;
}

//==============================================================================
void QB7DropDownCtrl::showRecord (const ParamValue& record) { setValue ((uint16_t) record.intValue); }
void QB7DropDownCtrl::showNoValue()
{
    // Passed as a value without a picture, so the picture is cleared. The emptied text lets the
    // hint appear.
    showImageOf (KVSEffectParam::noParameter);
    setFieldText ({});
}

// The cast wraps a negative value: -5 is kept as 65531, and the list's labels must hold it in that
// form to be found.
void QB7DropDownCtrl::setControlValue (int value, uint16_t, const juce::String&) { setValue ((uint16_t) value); }

void QB7DropDownCtrl::setControlPosition (uint16_t value)
{
    KVSEffectParam_Impl::setControlPosition (value);
    controlValueChanged();
}

// With numbered items the count starts at 1 and is padded to the width of the list's size: value 4
// of 128 entries begins with "005: ". A value without a label shows the number alone, or nothing
// when items aren't numbered.
void QB7DropDownCtrl::controlValueChanged()
{
    const auto value = getControlValue();
    juce::String text;

    if (numberedItems)
        text << juce::String (value + 1).paddedLeft ('0', juce::String (valueLabels.size()).length()) << ": ";

    if (const auto index = indexOfValue (value); index >= 0)
        text << valueLabels[(size_t) index].text;

    showImageOf (value);
    setFieldText (text);
}

void QB7DropDownCtrl::showImageOf (uint16_t value)
{
    const auto* image = getImageOfValue (skin.labelImages, value);

    // The label is touched only when the picture changes, so repeated values cost nothing here.
    if (std::exchange (shownImage, image) != image)
        imageLabel->setBackgroundDrawable (image, skin.labelImage.bounds.withZeroOrigin());
}

void QB7DropDownCtrl::setFieldText (const juce::String& text)
{
    // Unchanged text ends here, without a repaint or a new title; a caller that needs either for
    // another reason must ask for it itself.
    if (text == getFieldText())
        return;

    field->setMasterLabelText (text);
    field->repaint();
    updateTitle();
}

void QB7DropDownCtrl::setFieldTextColour (juce::Colour colour)
{
    if (std::exchange (field->masterLabel.colour, colour) != colour)
        field->repaint();
}

// Gives the value last chosen, not the one on show: a stored 65531 goes out as -5.
KVSEffectParam::Edit QB7DropDownCtrl::getEdit() const
{
    // A list holds its values in 16 bits, the way the unit's replies carry them; those of a range below zero (the notes
    // under a harmony's tonic) wrapped round on the way in and must go out as the negative numbers they are.
    return { Edit::Kind::integer, (float) (int16_t) pendingValue };
}

float QB7DropDownCtrl::getRequestedValue() const { return (float) readNumber (typedText); }
bool QB7DropDownCtrl::isEditorShown() const { return editLabel != nullptr && editLabel->isBeingEdited(); }
void QB7DropDownCtrl::nameChanged() { captionLabel->setText (shortName, juce::dontSendNotification); }

void QB7DropDownCtrl::hideEditor()
{
    // True discards the text being typed, so closing the editor this way sends nothing.
    if (editLabel != nullptr)
        editLabel->hideEditor (true);
}

void QB7DropDownCtrl::modifierEnabledChanged()
{
    updateTitle();
    repaint();
}

void QB7DropDownCtrl::modifierAttachedChanged() { modifierEnabledChanged(); }

//==============================================================================
void QB7DropDownCtrl::paint (juce::Graphics& g)
{
    if (modifierAttached)
        OnOffStyle::draw (g, skin.modifier, modifierEnabled);
}

void QB7DropDownCtrl::setEmptyHint (const juce::String& hint)
{
    if (std::exchange (emptyHint, hint) != hint)
        repaint();
}

void QB7DropDownCtrl::paintOverChildren (juce::Graphics& g)
{
    // The hint is drawn over the field, which is a child and would cover anything drawn in
    // paint(). It gives way as soon as the field has text.
    if (emptyHint.isEmpty() || getFieldText().isNotEmpty())
        return;

    const auto& label = field->masterLabel;
    g.setColour (Palette::secondary.withMultipliedAlpha (isEnabled() ? 1.0f : 0.5f));
    g.setFont (label.font);
    // The label's bounds are relative to the field, so the field's position is added: 3, 3 in a
    // field at 10, 20 becomes 13, 23.
    g.drawFittedText (emptyHint, (label.bounds + field->getPosition().toFloat()).toNearestInt(), label.justification,
                      1);
}

void QB7DropDownCtrl::mouseDown (const juce::MouseEvent& e)
{
    // The field handles its own clicks, so this sees those beside it, such as on the caption. The
    // context click is tried first, and the caption click only if that one declines.
    if (isEnabled() && ! ParameterGestures::handleContextClick (*this, e))
        ParameterGestures::handleCaptionClick (*this, e);
}

bool QB7DropDownCtrl::keyPressed (const juce::KeyPress& key)
{
    if (! isEnabled())
        return false;

    if (key.isKeyCode (juce::KeyPress::downKey) || key.isKeyCode (juce::KeyPress::upKey))
    {
        // Down moves to the next entry and up to the one before. The key counts as used even when
        // the list is empty.
        step (key.isKeyCode (juce::KeyPress::downKey) ? 1 : -1);
        return true;
    }

    // Return opens the list and is still offered to the modifier handler, whose answer decides
    // whether the key counts as used.
    if (key.isKeyCode (juce::KeyPress::returnKey))
        showList();

    return ParameterGestures::handleModifierKey (*this, key);
}

void QB7DropDownCtrl::focusGained (FocusChangeType cause) { ParameterGestures::handleFocusGained (*this, cause); }

} // namespace qb7
