/*
 * Builds a drop-down from skin data and runs it as a request-and-answer control. The menu and the
 * arrow keys lead to requestItem(), a typed number to labelTextChanged(); both store what was
 * asked for and then report a change code. The selection moves only in setSelectedIndex(), which
 * selectItemByValue() calls in list mode. setDisplayedText() then picks the enabled or the
 * disabled text and keeps the label and the title in step.
 */
#include "widgets/text/KVSPaintedDropDown.h"

#include "base/Text.h"
#include "skin/SkinValues.h"
#include "widgets/ParameterGestures.h"

namespace qb7
{

void loadDropDownSkin (const SkinManager* document, const juce::XmlElement* element, DropDownSkin& skin)
{
    const SkinAttributes keys { element };
    skin.name = keys.getText ("name");
    skin.bounds = keys.getRectangle ("bounds");
    skin.toolTip = keys.getText ("toolTip");
    skin.accessibilityLabel = keys.getText ("accessibilityLabel");

    loadLabelSkin (document, findSkinWidget (element, "label"), skin.label);
    loadLabelSkin (document, findSkinWidget (element, "labelValue"), skin.labelValue);
    loadRectStyle (findSkinWidget (element, "field"), skin.field);
    loadRectStyle (findSkinWidget (element, "fieldDisabled"), skin.fieldDisabled);
}

std::unique_ptr<KVSPaintedDropDown> createDropDownFromSkin (const DropDownSkin& skin)
{
    return std::make_unique<KVSPaintedDropDown> (skin);
}

//==============================================================================
KVSPaintedDropDown::KVSPaintedDropDown (const DropDownSkin& skin)
    : juce::Component (skin.name), field (skin.field), fieldDisabled (skin.fieldDisabled),
      nameLabel (createLabelFromSkin (skin.label))
{
    setWantsKeyboardFocus (true);
    setBounds (skin.bounds);

    // Presses on the labels are passed on to mouseDown(), which tells them apart by
    // eventComponent.
    nameLabel->addMouseListener (this, true);
    addAndMakeVisible (*nameLabel);
    setLabelFromSkin (skin.labelValue);

    // The value label has to exist by now, since setTooltip() writes to it.
    if (skin.toolTip.isNotEmpty())
        KVSPaintedDropDown::setTooltip (skin.toolTip);

    longName = skin.accessibilityLabel;
    updateTitle();
}

// Members are destroyed after this body, so the label is cut off first and cannot call back into a
// half-destroyed drop-down.
KVSPaintedDropDown::~KVSPaintedDropDown() { valueLabel->removeListener (this); }

void KVSPaintedDropDown::setLabelFromSkin (const WidgetSkin& skin)
{
    constexpr std::pair<int, int> editingColours[] = {
        { juce::Label::backgroundWhenEditingColourId, juce::TextEditor::backgroundColourId },
        { juce::Label::textWhenEditingColourId, juce::TextEditor::textColourId },
        { juce::Label::outlineWhenEditingColourId, juce::TextEditor::highlightColourId }
    };

    // Assigning destroys the previous label, so references from getValueLabel() end here and both
    // listeners must be attached anew.
    valueLabel = createLabelFromSkin (skin);
    valueLabel->addMouseListener (this, true);
    valueLabel->addListener (this);

    for (const auto& [labelId, editorId] : editingColours)
        valueLabel->setColour (labelId, getLookAndFeel().findColour (editorId));

    addAndMakeVisible (*valueLabel);
}

void KVSPaintedDropDown::setTooltip (const juce::String& tooltip)
{
    juce::SettableTooltipClient::setTooltip (tooltip);
    // JUCE asks the component directly under the mouse for its tip, and over the value that is the
    // label.
    valueLabel->setTooltip (tooltip);
}

//==============================================================================
void KVSPaintedDropDown::setItems (const juce::StringArray& prefixes, const juce::StringArray& texts,
                                   const juce::Array<int>& values, const juce::Array<bool>& itemFlags,
                                   int indexToSelect)
{
    items.clear();
    // Tells an open menu that its indices belong to an old list; showPopup() compares this number
    // before it acts on a choice. It changes even when the new list is refused below.
    ++itemsGeneration;

    if (texts.size() != values.size())
        return;

    // Prefixes and flags may be shorter than the texts: JUCE arrays give an empty string or false
    // for an index past their end.
    for (int i = 0; i < texts.size(); ++i)
        items.push_back ({ prefixes[i], texts[i], itemFlags[i], values[i] });

    // -1 passes through as no selection. With three items, 7 becomes 0; with no items, 0 finds
    // nothing in setSelectedIndex() and ends as -1.
    setSelectedIndex (indexToSelect == -1 || itemAt (indexToSelect) != nullptr ? indexToSelect : 0);
}

void KVSPaintedDropDown::setItemsFromList (const juce::StringArray& texts)
{
    juce::StringArray prefixes;
    addNumberedItems (texts.size(), {}, "  ", prefixes);

    juce::Array<int> values;

    for (int i = 0; i < texts.size(); ++i)
        values.add (i);

    setItems (prefixes, texts, values, {}, 0);
}

// The bounds check that the index methods rely on. The pointer is into the vector, so it holds
// only until the list is next replaced.
const DropDownItem* KVSPaintedDropDown::itemAt (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, items.size()) ? &items[(size_t) index] : nullptr;
}

const DropDownItem* KVSPaintedDropDown::getSelectedItem() const noexcept { return itemAt (currentIndex); }
int KVSPaintedDropDown::getSelectedIndex() const noexcept { return getSelectedItem() != nullptr ? currentIndex : -1; }

void KVSPaintedDropDown::selectItemByValue (int value)
{
    if (numericMode)
    {
        numericValue = value;
        setDisplayedText (juce::String (value));
        return;
    }

    // With no match, found is the end and the index equals the item count, which
    // setSelectedIndex() turns into -1 and an empty text: values 10 and 20 asked for 30 give index
    // 2, then -1.
    const auto found = std::find_if (items.begin(), items.end(), [value] (auto& item) { return item.value == value; });
    setSelectedIndex ((int) (found - items.begin()));
}

void KVSPaintedDropDown::setSelectedIndex (int index)
{
    const auto* item = itemAt (index);
    const auto previousIndex = std::exchange (currentIndex, item != nullptr ? index : -1);
    juce::String text;

    if (item != nullptr)
    {
        text = prefixAsText ? item->prefix : showPrefix ? item->prefix + ": " + item->text : item->text;

        if (prefixAsText)
            setTooltip (item->text);
    }

    // Only a moved index counts as a change, but the text below is refreshed regardless, because a
    // new list may hold another text at the same index.
    if (currentIndex != previousIndex)
        controlValueChanged();

    setDisplayedText (text);
}

void KVSPaintedDropDown::setDisplayedText (const juce::String& text)
{
    enabledText = text;

    if (! showValueText)
        return;

    const auto shown = isEnabled() || disabledText.isEmpty() ? enabledText : disabledText;

    // Label::setText() closes an open editor, which would throw away the user's typing.
    if (! valueLabel->isBeingEdited())
        valueLabel->setText (shown, juce::dontSendNotification);

    if (std::exchange (valueText, shown) != shown)
        updateTitle();
}

void KVSPaintedDropDown::setNumericMode (bool shouldBeNumeric)
{
    valueLabel->hideEditor (true);
    numericMode = shouldBeNumeric;
}

//==============================================================================
uint16_t KVSPaintedDropDown::getControlValue() const
{
    const auto* item = getSelectedItem();
    return item != nullptr ? (uint16_t) item->value : 0;
}

float KVSPaintedDropDown::getRequestedValue() const
{
    if (numericMode)
        return (float) numericValue;

    // Reads the item asked for, not the one selected, since the selection is still the old one
    // until the owner answers.
    const auto* item = itemAt (pendingIndex);
    return item != nullptr ? (float) item->value : 0.0f;
}

juce::String KVSPaintedDropDown::getValueText() const
{
    const auto* item = getSelectedItem();
    return item != nullptr ? item->text : juce::String();
}

void KVSPaintedDropDown::setControlValue (int value, uint16_t, const juce::String&) { selectItemByValue (value); }
juce::Component* KVSPaintedDropDown::getNameLabel() { return nameLabel.get(); }
void KVSPaintedDropDown::nameChanged() { nameLabel->setText (shortName, juce::dontSendNotification); }

//==============================================================================
juce::PopupMenu KVSPaintedDropDown::createMenu() const
{
    juce::PopupMenu menu;
    int id = 0;

    for (const auto& item : items)
    {
        // Ids start at 1 because JUCE reports 0 for a menu closed without a choice. With nothing
        // selected, currentIndex + 1 is 0 and no item is ticked.
        ++id;
        menu.addItem (id, item.text, true, id == currentIndex + 1,
                      item.icon != nullptr ? item.icon->createCopy() : nullptr);
    }

    return menu;
}

void KVSPaintedDropDown::showPopup()
{
    auto menu = createMenu();
    menu.setLookAndFeel (&getLookAndFeel());

    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (*valueLabel)
                             .withMinimumWidth (valueLabel->getWidth())
                             .withItemThatMustBeVisible (currentIndex + 1)
                             .withDeletionCheck (*this);

    // The list may be replaced, or the drop-down disabled, while the menu is open.
    menu.showMenuAsync (options,
                        [self = SafePointer (this), generation = itemsGeneration] (int id)
                        {
                            // A dismissed menu gives id 0, so requestItem() gets -1 and ignores
                            // it.
                            if (self != nullptr && self->itemsGeneration == generation && self->isEnabled())
                                self->requestItem (id - 1);
                        });
}

void KVSPaintedDropDown::requestItem (int index)
{
    if (itemAt (index) == nullptr)
        return;

    // Must be stored before the report, so that a receiver called during it gets the new item from
    // getRequestedValue().
    pendingIndex = index;
    setChangeCode (PARAM_CHANGE_CODE::valueChanged, notifySynchronously);
}

void KVSPaintedDropDown::open()
{
    if (! isEnabled() || ! paramEnabled)
        return;

    if (numericMode)
        valueLabel->showEditor();
    else
        showPopup();
}

void KVSPaintedDropDown::stepList (bool up)
{
    const auto count = (int) items.size();
    const auto current = getSelectedIndex();

    // Wraps at both ends. With three items, up from 0 or from no selection gives 2, and down from
    // 2 or from none gives 0. An empty list yields -1 or 0, both refused by requestItem(). Steps
    // count from the selected item, so presses made before the owner answers ask for the same one.
    requestItem (up ? (current <= 0 ? count : current) - 1 : current + 1 < count ? current + 1 : 0);
}

void KVSPaintedDropDown::labelTextChanged (juce::Label* label)
{
    enabledText = label->getText();
    numericValue = readInteger (enabledText);
    setChangeCode (PARAM_CHANGE_CODE::valueChanged, notifySynchronously);
}

void KVSPaintedDropDown::mouseDown (const juce::MouseEvent& event)
{
    if (! isEnabled() || ParameterGestures::handleContextClick (*this, event, notifySynchronously))
        return;

    // The press has to finish moving the keyboard focus before a menu or an editor can take it.
    if (event.eventComponent == valueLabel.get())
        startTimer (1);
    else if (event.eventComponent == nameLabel.get())
        ParameterGestures::handleCaptionClick (*this, event, notifySynchronously);
}

void KVSPaintedDropDown::timerCallback()
{
    // A JUCE timer repeats, so it is stopped first or the menu would open again and again. open()
    // checks the enabled state afresh, as it may have changed since the press.
    stopTimer();
    open();
}

bool KVSPaintedDropDown::keyPressed (const juce::KeyPress& key)
{
    using namespace ParameterGestures;

    if (! isEnabled())
        return false;

    // Return travels on, to the dialog's default button.
    if (key.isKeyCode (juce::KeyPress::returnKey))
    {
        open();
        return false;
    }

    if (handleModifierKey (*this, key, notifySynchronously))
        return true;

    if (numericMode)
        return handleStepKey (*this, key, StepKeys::upAndDown, notifySynchronously);

    const auto up = key.isKeyCode (juce::KeyPress::upKey);

    if (! up && ! key.isKeyCode (juce::KeyPress::downKey))
        return false;

    stepList (up);
    return true;
}

void KVSPaintedDropDown::focusGained (FocusChangeType cause)
{
    ParameterGestures::handleFocusGained (*this, cause, notifySynchronously);
}

void KVSPaintedDropDown::enablementChanged()
{
    // Only with a disabled text does the label depend on the state. The stored enabled text is
    // passed through again so that the right one is picked.
    if (disabledText.isNotEmpty())
        setDisplayedText (enabledText);

    repaint();
}

void KVSPaintedDropDown::paint (juce::Graphics& g)
{
    paintRectStyle (g, isEnabled() || fieldDisabled.bounds.isEmpty() ? field : fieldDisabled);
}

std::unique_ptr<juce::AccessibilityHandler> KVSPaintedDropDown::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::comboBox);
}

} // namespace qb7
