#pragma once

#include "base/Juce.h"
#include "model/ParamValue.h"
#include "model/PollState.h"

namespace qb7
{

/** What the user did to a control. A plain button may carry a number of its own above these. */
enum class PARAM_CHANGE_CODE : int
{
    cancelled = 0,     ///< An edit was abandoned; also the code before anything has happened.
    clicked = 1,       ///< A click, or the start of an edit.
    toggled = 2,       ///< A button or toggle asks to be switched.
    editModifier = 3,
    valueChanged = 4,  ///< Dragged or chosen.
    stepUp = 5,
    stepUpFine = 6,
    stepDown = 7,
    stepDownFine = 8,
    resetToDefault = 9,
    valueTyped = 10,
    switchClicked = 11, ///< The button attached to a knob.
    ignored = 12,
    contextMenu = 13
};

/** An exact state of Shift, Command and Alt. */
struct KeyCombination
{
    bool shift = false, command = false, alt = false;

    bool matches (juce::ModifierKeys keys) const
    {
        return keys.isShiftDown() == shift && keys.isCommandDown() == command && keys.isAltDown() == alt;
    }
};

struct EffectParamValueLabel
{
    uint16_t value = 0;
    juce::String text;
    const juce::Drawable* image = nullptr; ///< Owned by the skin.
};

/** Ties a control to one parameter of the device.

    A control never changes its shown value by itself: it leaves a change code here, its listener (the page) sends the
    edit, and the device's answer comes back through setControlValue(). Message thread only.
*/
class KVSEffectParam : public virtual juce::ChangeBroadcaster
{
public:
    static constexpr uint16_t noParameter = 0xFFFF;
    static constexpr int integerValueKind = 1;
    static constexpr int unitsCodeStripped = 14; ///< The units are removed from value texts instead of appended.

    /** Shows the control only for some values of another parameter. */
    struct Condition
    {
        uint16_t parameterId = noParameter;
        std::vector<uint16_t> values;
        juce::StringArray texts;
        bool inverted = false;
    };

    /** What a control asks of its parameter after the codes `toggled` and `valueChanged`. */
    struct Edit
    {
        enum class Kind
        {
            integer,    ///< A list item's value or a whole number.
            normalised, ///< From 0 to 1.
            toggle      ///< Whichever state the parameter is not in; the value is 0.
        };

        Kind kind = Kind::integer;
        float value = 0.0f;
    };

    //==============================================================================
    /** Shows what the device reported, each kind of control in its own way. Sends no change code. */
    virtual void showRecord (const ParamValue&) {}

    /** Keeps a value that the device reported, with its text and units, ends the poll for it and shows it. */
    void takeRecord (const ParamValue&);

    /** The last value given to takeRecord(), or none. */
    const std::optional<ParamValue>& getLastRecord() const noexcept { return lastRecord; }

    //==============================================================================
    /** Whether what the control shows is what the unit holds.

        A control shows the device's answer, never its own edit, so until the unit has answered it shows that it is
        waiting: for its first value (after it was built, or when the preset it showed has gone), in which case it
        shows no value at all and takes no edit; or for the answer to an edit whose value it shows meanwhile, such as
        a typed value, formatted as the unit writes it. The next record, or the unit's silence, ends the wait.
    */
    enum class Waiting
    {
        no,
        forValue,
        forAnswer
    };

    Waiting getWaiting() const noexcept { return waiting; }
    bool isWaiting() const noexcept { return waiting != Waiting::no; }

    /** Forgets the last record and shows no value, marked as waiting, until takeRecord() or valueArrived().

        A control that the hand is dragging goes on following it, and its drag goes on sending: the hand must see
        what it does. Until it lets go, the control shows where the hand put it, with no value text, marked as
        waiting for the answer; then it waits for its value as any other.
    */
    void awaitValue();

    /** Whether the user is dragging the control now. */
    virtual bool isHeldByHand() const { return false; }

    /** A control that isHeldByHand() calls this when the hand lets it go, after its last edit. */
    void handReleased();

    /** The hand has let go, and the control's last edit is still on its way, late: the control stays where the hand
        put it, with no value text, marked as waiting for the answer, until takeRecord() or awaitValue(). A control
        already waiting stays as it is.
    */
    void awaitAnswerToHand();

    /** Shows the value of an edit that is on its way, marked as waiting, until takeRecord() or awaitValue(). The
        record is not kept: it is no word from the unit.
    */
    void awaitAnswer (const ParamValue& asked);

    /** For a control fed otherwise than by records, such as a meter or a graph: it shows the unit's data again. */
    void valueArrived();

    /** A control that shows a live level, which the unit tells anew on every poll, shows that the level waits while
        the levels can't be believed, as when nothing of the unit comes through, until its next reading. Its page
        tells each of its controls (see QB7ComponentComm::levelsKnownChanged()); nothing by default.
    */
    virtual void levelsKnownChanged (bool /*known*/) {}

    /** The typed value as the unit would write it: the number with as many decimals as the last record's text. */
    juce::String formatTypedValue() const;

    /** While a typed value waits for the unit's answer: that value as shown, with its units. Else empty. */
    const juce::String& getWaitingTypedValue() const noexcept { return waitingTypedValue; }

    /** Shows no value: an empty text, and the lowest position for a control that shows one. */
    virtual void showNoValue();

    /** Shows a typed value, already formatted, where the control shows its value text. Nothing by default. */
    virtual void showTypedText (const juce::String&) {}

    /** Called when getWaiting() has changed. The default marks the component: see KVSEffectParam_Impl. */
    virtual void waitingChanged() {}

    /** Where the mark of a control with no value yet goes, in the component's coordinates: on the part that shows the
        value, clear of the control's caption and of a name written on it. Unless a control says otherwise, the whole
        component; empty for a binding that is no component.
    */
    virtual juce::Rectangle<int> getWaitingMarkArea() const;

    /** Unless overridden: a toggle for a toggleable button, else getControlValue() as an integer. */
    virtual Edit getEdit() const;

    /** For a control that moves two parameters at once: the normalised value of secondaryParameterId. */
    virtual std::optional<float> getSecondaryProportion() const { return {}; }

    /** Colours the caption of a control that allows it. */
    virtual void setCaptionColour (juce::Colour) {}

    /** Hands over the device's value, a position for controls that show one, and the value's text. */
    virtual void setControlValue (int value, uint16_t position, const juce::String& text) = 0;

    /** Shows a position without a value text. */
    virtual void setControlPosition (uint16_t position) = 0;

    /** The control's current value: 0 or 1 for a toggle, the selected item's value, a position from 0 to 65534. */
    virtual uint16_t getControlValue() const = 0;

    /** The value that the control asks the parameter to take. */
    virtual float getRequestedValue() const = 0;

    /** The text that the user last committed in the control's editor. */
    virtual juce::String getCommittedText() const = 0;

    virtual juce::String getValueText() const { return {}; }

    virtual void setSwitchValue (uint16_t) = 0;
    virtual uint16_t getSwitchValue() const = 0;

    /** The binding that stands for secondaryParameterId, when the control has one. */
    virtual KVSEffectParam* getSwitchParam() = 0;

    virtual juce::Component* getNameLabel() = 0;

    /** True when the event began in the name label or, without one, in the control itself. */
    virtual bool isEventFromControl (const juce::MouseEvent&) = 0;

    /** Closes the in-place editor and discards the edit. */
    virtual void hideEditor() {}
    virtual bool isEditorShown() const { return false; }

    //==============================================================================
    /** Rebuilds the accessible title from the names, the value text and the modifier state. */
    virtual void updateTitle();

    // Whoever writes one of the fields below tells the control through the matching call.
    virtual void nameChanged() = 0;
    virtual void controlValueChanged() = 0;
    virtual void modifierEnabledChanged() = 0;
    virtual void modifierAttachedChanged() = 0;
    virtual void unitsChanged() = 0;
    virtual void rangeChanged() = 0;
    virtual void enabledChanged() = 0;
    virtual void wheelSettingsChanged() = 0;

    // Each of these writes its field and, only when that changed it, tells the control.
    void setName (const juce::String&);
    void setUnits (const juce::String&);
    void setModifierAttached (bool);
    void setModifierEnabled (bool);
    void setParamEnabled (bool);
    void setWheelSettings (bool enabled, bool reversed);

    juce::String getName() const { return shortName; }

    //==============================================================================
    /** Tells the listeners. Asynchronous codes coalesce: a later one replaces one that hasn't been delivered.

        While the control waits for its first value, an edit (any code that would change the parameter) is dropped
        here, so that no listener can send one; a typed value starts the wait for the unit's answer to it.
    */
    virtual void setChangeCode (PARAM_CHANGE_CODE, bool synchronous = false, int extra = 0);

    /** Whether the code asks for the parameter to change. */
    static bool isEditCode (PARAM_CHANGE_CODE);

    PARAM_CHANGE_CODE getChangeCode() const { return changeCode; }
    int getChangeExtra() const { return changeExtra; }

    /** One label per text; a text without a value gets 0. */
    void setValueLabels (const juce::StringArray& texts, const std::vector<uint16_t>& values);
    const std::vector<EffectParamValueLabel>& getValueLabels() const { return valueLabels; }
    std::vector<uint16_t> getValueLabelValues() const;

    /** This control as a component; null for a binding that only watches a parameter. */
    juce::Component* asComponent() { return dynamic_cast<juce::Component*> (this); }
    const juce::Component* asComponent() const { return dynamic_cast<const juce::Component*> (this); }

    //==============================================================================
    uint16_t effectId = 0; ///< 0 stands for the page's block.
    uint16_t parameterId = noParameter;
    uint16_t secondaryParameterId = noParameter; ///< Of the button attached to a knob.
    uint16_t modifierParameterId = noParameter;
    std::optional<uint16_t> dynamicParamId;      ///< The real parameter behind a pseudo-parameter.
    bool dynamicParamInfo = false;               ///< The definition changes with other parameters, so it is read again.
    std::optional<int> actionCode;               ///< Sent instead of the usual set action.
    std::optional<uint16_t> midiCcNumber;        ///< Sends a control change instead of a parameter message.
    std::optional<Condition> condition;
    std::vector<uint16_t> lockParameterIds;

    juce::String shortName, longName, valueText, disabledText, units;
    int unitsCode = 0;
    int valueType = 0; ///< The definition's kind.
    int valueKind = 0;
    float rangeLow = 0.0f, rangeHigh = 0.0f;
    bool clampToRange = false;
    std::vector<EffectParamValueLabel> valueLabels;

    bool modifierAttached = false; ///< The parameter can carry a modifier.
    bool modifierEnabled = false;  ///< It carries one now.
    bool contextEditsModifier = true;
    bool paramEnabled = true;
    bool holdPosition = false; ///< Values from the device don't move the control.
    float alphaEnabled = 1.0f, alphaDisabled = 0.6f;

    KeyCombination modeSwapModifiers { .alt = true }, fineModifiers { .command = true }, defaultValueModifiers;
    int stepMode = 1;
    bool wheelEnabled = true, wheelReversed = false;
    juce::Time lastWheelTime;

    PollState valuePoll, modifierPoll, definitionPoll;
    uint32_t currentRawValue = 0, previousRawValue = 0, receiveCount = 0;

private:
    void setWaiting (Waiting);

    std::optional<ParamValue> lastRecord;
    Waiting waiting = Waiting::no;
    bool waitsForValueOnRelease = false;
    juce::String waitingTypedValue;
    PARAM_CHANGE_CODE changeCode = PARAM_CHANGE_CODE::cancelled;
    int changeExtra = 0;
};

/** The defaults that every control starts from, beside its component base. Only nameChanged() is left to supply.

    A waiting control is drawn dimmed, with a row of three dots: in its middle while it has no value, at its lower
    right beside a typed value. While it has no value it lets the mouse through to what lies behind it.
*/
class KVSEffectParam_Impl : public virtual KVSEffectParam
{
public:
    void waitingChanged() override;

    void setControlValue (int, uint16_t, const juce::String&) override {}
    void setControlPosition (uint16_t position) override { storedValue = position; }
    uint16_t getControlValue() const override { return storedValue; }
    float getRequestedValue() const override { return 0.0f; }
    juce::String getCommittedText() const override { return {}; }
    void setSwitchValue (uint16_t value) override { storedSwitchValue = value; }
    uint16_t getSwitchValue() const override { return storedSwitchValue; }
    KVSEffectParam* getSwitchParam() override { return nullptr; }
    juce::Component* getNameLabel() override { return nullptr; }
    bool isEventFromControl (const juce::MouseEvent&) override;

    void controlValueChanged() override { updateTitle(); }
    void modifierEnabledChanged() override { updateTitle(); }
    void modifierAttachedChanged() override { updateTitle(); }
    void unitsChanged() override {}
    void rangeChanged() override {}
    void enabledChanged() override {}
    void wheelSettingsChanged() override {}

private:
    uint16_t storedValue = 0, storedSwitchValue = 0;
    std::optional<std::pair<bool, bool>> interceptsBeforeWaiting;
    std::unique_ptr<juce::ImageEffectFilter> waitingLook;
};

/** How a control draws itself while it waits for the unit (see KVSEffectParam::Waiting), as a component effect; also
    for whatever else shows a part of the preset that is still on its way. With valueShown, what it shows meanwhile
    is known, and only less dimmed.
*/
juce::ImageEffectFilter& getWaitingLook (bool valueShown);

/** How dim the waiting look draws what has no value yet: for a text beside a control that carries the mark. */
inline constexpr float waitingAlpha = 0.35f;

/** Where a waiting control's mark, its dots with their backing, is drawn in the component's coordinates: in the middle
    of getWaitingMarkArea() while it has no value, at its lower right beside a value that waits for the unit's answer.
*/
juce::Rectangle<float> getWaitingMarkBounds (const KVSEffectParam&);

/** The width of that mark, for a control that makes room for it. */
inline constexpr float waitingMarkWidth = 19.0f;

} // namespace qb7
