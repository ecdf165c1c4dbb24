/*
 * Changes the look or state of a page's controls when one value arrives. updateDependentControls()
 * matches the record's block type and parameter id against the table of rules and runs the
 * function of each row that fits, in table order. Those functions reach the controls through
 * Arrival, which searches the record's own block, so a control that the page lacks is an empty
 * list and needs no test. Nothing is stored between calls: a rule that depends on a second
 * parameter asks the page for its current value, and can therefore run whichever of the two
 * arrives last.
 */
#include "editors/pages/DependentControls.h"

#include "controls/cabinet/CabSlotControl.h"
#include "controls/displays/ZnGraphCtrl.h"
#include "controls/displays/ZnMeterCtrl.h"
#include "controls/dropdowns/QB7DropDownCtrl.h"
#include "device/protocol/ParameterNames.h"
#include "editors/pages/CabinetSlots.h"
#include "editors/pages/PageDisplay.h"
#include "model/EffectManager.h"
#include "widgets/buttons/KVSPaintedButton.h"
#include "widgets/dials/KVSSliderComponent.h"

namespace qb7
{
namespace
{

// About 0.50 and 0.66. Alpha affects the drawing alone, so a dimmed control still takes the mouse
// and keyboard, unlike one that enable() has switched off.
constexpr float dimmed = 128.0f / 255.0f, lightlyDimmed = 168.0f / 255.0f;

/** A record that has arrived, and the controls of its block. */
struct Arrival
{
    // Ids are taken as int so that callers can add offsets to them, and are narrowed to 16 bits
    // here. Controls of another kind than the one asked for are left out of the result.
    template <typename Control = juce::Component>
    std::vector<Control*> controlsOf (int id) const
    {
        return PageDisplay::ofKind<Control> (page.findControlsForParameter (record.effectId, (uint16_t) id));
    }

    // Empty while the page has no value for the parameter, so callers test the result before they
    // read it.
    std::optional<ParamValue> valueOf (int id) const { return page.getCurrentValue (record.effectId, (uint16_t) id); }

    // The rule's wish is combined with the state of the whole page: a rule can switch a control
    // off at any time, but can't switch it on while the page's controls are disabled.
    void enable (int id, bool enabled) const
    {
        for (auto* control : controlsOf (id))
            control->setEnabled (enabled && page.areControlsEnabled());
    }

    void show (int id, bool visible) const
    {
        for (auto* control : controlsOf (id))
            control->setVisible (visible);
    }

    void dim (int id, bool shouldDim) const
    {
        for (auto* control : controlsOf (id))
            control->setAlpha (shouldDim ? dimmed : 1.0f);
    }

    void setFieldText (int id, const juce::String& text) const
    {
        for (auto* dropDown : controlsOf<QB7DropDownCtrl> (id))
            dropDown->setFieldText (text);
    }

    // Acts on the buttons of the record's own parameter. No notification is sent, because the
    // button only follows a value that has arrived; its listeners would otherwise run as if the
    // user had pressed it.
    void setSwitch (bool on) const
    {
        for (auto* button : controlsOf<KVSPaintedButton> (record.paramId))
            button->setToggleState (on, juce::dontSendNotification);
    }

    // Both are references to the caller's objects. An Arrival is made for a single rule call and
    // must not be kept beyond it.
    ParameterEditor& page;
    const ParamValue& record;
};

//==============================================================================
void blankSceneSyncController (const Arrival& a)
{
    // Either value may be the last to arrive.
    constexpr auto controllerId = paramId ("GLOBAL_SCENESYNC_CC");
    const auto channel = a.valueOf (paramId ("GLOBAL_SCENESYNC_CH")), controller = a.valueOf (controllerId);

    // With just one of the two known, the controls stay as they are; the rule runs again when the
    // other arrives, as its row covers both.
    if (! channel || ! controller)
        return;

    a.enable (controllerId, channel->intValue != 0);

    // Channel 0 blanks the field although the controller still has a value. Any other channel has
    // to show that value again, or the field would stay blank after a change from 0.
    for (auto* dropDown : a.controlsOf<QB7DropDownCtrl> (controllerId))
    {
        if (channel->intValue == 0)
            dropDown->setFieldText ({});
        else
            dropDown->showRecord (*controller);
    }
}

// The record's value is the number of steps in use. With 8, the sliders at offsets 0 to 7 are
// drawn in full and those from offset 8 on are dimmed, though they can still be moved.
void dimUnusedSteps (const Arrival& a)
{
    for (int step = ParamId::firstSequencerStep; step <= ParamId::lastSequencerStep; ++step)
        for (auto* slider : a.controlsOf<KVSSliderComponent> (step))
            slider->setAlpha (step - ParamId::firstSequencerStep < a.record.intValue ? 1.0f : lightlyDimmed);
}

// The text comes from the effect manager and not from the record, which is why the same function
// serves the records of the source and of both target parameters.
void showModifierSummary (const Arrival& a)
{
    for (auto* label : a.controlsOf<KVSLabelComponent> (ParamId::modifierSource))
    {
        const auto& context = a.page.getContext();
        label->setText (context.effects.getModifierText (a.record.effectId, &context.layouts),
                        juce::dontSendNotification);
        // Has to follow setText(), since the width is fitted to the text that the label holds now.
        label->fitWidthToText();
    }
}

// A source other than 0 has a target, which is asked for only if this page shows the source. The
// two answers match the table's next row and bring the summary up to date; until then it is made
// from what is known already.
void readModifierTarget (const Arrival& a)
{
    if (a.record.intValue != 0 && a.page.findControl (a.record.effectId, a.record.paramId) != nullptr)
        for (const auto id : { ParamId::modifierTargetEffect, ParamId::modifierTargetParam })
            a.page.requestParameterAction14 (a.record.effectId, id);

    showModifierSummary (a);
}

//==============================================================================
namespace Amp
{
    constexpr int exclusiveControl = 30, exclusiveSelector = 31, exclusiveAlternative = 140;
    constexpr int levelLock = 35, headroomMeter = 127, equaliserOn = 133, lockableList = 135, listLock = 146;

    // Exactly one of the two controls is visible afterwards: 140 if the selector is 0, else 30.
    // The selector is read from the page because the row covers ids 30 and 31, so the record may
    // be that of the control itself.
    void showOneOfTwo (const Arrival& a)
    {
        const auto* page = a.page.getCurrentPage();
        const auto selector = a.valueOf (exclusiveSelector);

        // Both controls must be on the page. If only one were there, hiding it would leave nothing
        // in its place. The page numbered 0 is left alone as well.
        if (page == nullptr || page->pageNum == 0 || ! selector || a.controlsOf (exclusiveControl).empty()
            || a.controlsOf (exclusiveAlternative).empty())
            return;

        const auto isZero = juce::exactlyEqual (selector->value, 0.0f);
        a.show (exclusiveControl, ! isZero);
        a.show (exclusiveAlternative, isZero);
    }

    // The level can be edited only while the lock's value is exactly 0.
    void lockLevel (const Arrival& a) { a.enable (ParamId::level, juce::exactlyEqual (a.record.value, 0.0f)); }

    // The meter gets the inverse square root of the value: 0.25 gives 2 and 0.01 gives 10. The
    // lower limit keeps zero and negative values away from the root and the division; they end at
    // about 1,000,000.
    void showHeadroom (const Arrival& a)
    {
        constexpr float quietestPower = 1.0e-12f;

        for (auto* meter : a.controlsOf<ZnMeterCtrl> (headroomMeter))
            meter->setMeterValue (1.0f / std::sqrt (std::max (quietestPower, a.record.value)));
    }

    void dimEqualiser (const Arrival& a)
    {
        for (const int id : { 62, 63, 64, 65, 66, 67, 68, 69, 99, (int) paramId ("DISTORT_ZEROEQ") })
            a.dim (id, a.record.intValue == 0);
    }

    // Needs a value other than 0, and the lock's value must be known. What the lock's value is
    // makes no difference here; lockList() deals with that.
    void showListText (const Arrival& a)
    {
        if (a.record.intValue != 0 && a.valueOf (listLock))
            a.setFieldText (lockableList, a.record.text);
    }

    void lockList (const Arrival& a) { a.enable (lockableList, a.record.intValue == 0); }
} // namespace Amp

//==============================================================================
namespace Cab
{
    constexpr int viewSwitch = 33, shownWhileOff = 65293, shownWhileOn = 65294;

    // Bank and number arrive as separate records, in either order. Each is therefore read from the
    // page and passed on if known, whichever of them the record holds.
    void showCabinet (const Arrival& a)
    {
        for (const auto& slot : cabinetSlots)
        {
            // The table row names only the two ends of an id range, so the id is compared here
            // with the bank and number of each slot.
            if (a.record.paramId != slot.bank && a.record.paramId != slot.number)
                continue;

            // The number and the name are two controls for one cabinet, so both are given the same
            // bank and slot.
            for (const auto id : { slot.number, slot.name })
            {
                for (auto* control : a.controlsOf<CabSlotControl> (id))
                {
                    if (const auto bank = a.valueOf (slot.bank))
                        control->setCabBank (bank->intValue);

                    if (const auto number = a.valueOf (slot.number))
                        control->setCabSlot (number->intValue);

                    // The unit has said which cabinet it plays, and a name that waited with a typed number shows it.
                    if (auto* binding = dynamic_cast<KVSEffectParam*> (control))
                        binding->valueArrived();
                }
            }
        }
    }

    void dimMutedCabinet (const Arrival& a)
    {
        // The first cabinet's parameters; each of the second's has the next id.
        constexpr int mutedParameters[] = { 14, 16, 20, 41, 18, 10, 12, 65284, 53, 55, 59, 61, 57, 65, 67, 69, 71 };

        // 0 for the first cabinet and 1 for the second. It serves as the index of the graph's line
        // and as the offset of the ids: with slot 1, the list's 14, 16 and 20 become 15, 17 and
        // 21.
        const auto slot = a.record.paramId - paramId ("CABINET_MUTE1");
        const auto muted = a.record.intValue == 1;
        a.setSwitch (muted);

        // Graphs are searched for among all of the page's bindings rather than by parameter, and
        // one without a line for this cabinet is skipped.
        for (auto* graph : PageDisplay::ofKind<ZnGraphCtrl> (a.page.getBindings().getControls()))
            if (graph->showsLine (slot))
                graph->setLineVisible (slot, ! muted);

        for (const auto id : mutedParameters)
            a.dim (id + slot, muted);
    }

    // The two controls trade places: whichever the switch doesn't select is hidden, so one of them
    // at most can be seen.
    void switchView (const Arrival& a)
    {
        const auto on = a.record.intValue != 0;
        a.show (shownWhileOff, ! on);
        a.show (shownWhileOn, on);
        a.setSwitch (on);
    }
} // namespace Cab

//==============================================================================
// These lists follow other values (the notes follow the tonic) and are offered only while the unit names the value.
// The entry shown is still the one of the value: a note list names a note below the tonic and again above it.
void enableWhileNamed (const Arrival& a)
{
    for (auto* dropDown : a.controlsOf<QB7DropDownCtrl> (a.record.paramId))
        dropDown->setEnabled (a.record.text.isNotEmpty() && a.page.areControlsEnabled());
}

// The level of scene n, counted from 0, has the id 24 + n.
constexpr int firstSceneLevel = 24;

// Colours the caption of the record's own scene and no other. If scene 2 is current, the record
// with id 26 gets cyan, as 26 - 24 is 2, and one with id 25 gets grey. Without a preset status,
// the scene of a default status block is used.
void highlightCurrentScene (const Arrival& a)
{
    const auto scene = a.page.getContext().device.getPresetStatus().value_or (PresetStatusBlock {}).scene;

    for (auto* control : a.controlsOf<KVSEffectParam> (a.record.paramId))
        control->setCaptionColour (
            juce::Colour (a.record.paramId - firstSceneLevel == scene ? 0xff00ffff : 0xff999999));
}

namespace SceneMidi
{
    // Three runs of 16 ids each, one after the other: messages 64 to 79, channels 80 to 95 and
    // values 96 to 111. The same offset in each run belongs to the same message.
    constexpr int count = 16, firstMessage = 64, firstChannel = 80, firstValue = 96;

    // Message 66 has offset 2, so it switches channel 82 and value 98. Both are disabled while the
    // message is 0.
    void enableDetails (const Arrival& a)
    {
        for (const auto first : { firstChannel, firstValue })
            a.enable (first + a.record.paramId - firstMessage, a.record.intValue != 0);
    }

    // A value's field takes over the record's text whatever it is. A channel's field does so only
    // for "--" and is otherwise left as it is.
    void showText (const Arrival& a)
    {
        if (a.record.paramId >= firstValue || a.record.text == "--")
            a.setFieldText (a.record.paramId, a.record.text);
    }
} // namespace SceneMidi

//==============================================================================
struct Rule
{
    // Both ends belong to the range; a rule for a single parameter names it twice.
    int blockType, firstParam, lastParam;
    void (*apply) (const Arrival&);
};

// This is a parameter id and not a count: the record with id 32 holds the number of steps that
// dimUnusedSteps() compares with.
constexpr int numberOfSteps = 32;

// clang-format off
constexpr Rule rules[] = {
    { BlockType::global,        paramId ("GLOBAL_SCENESYNC_CH"), paramId ("GLOBAL_SCENESYNC_CC"), blankSceneSyncController },
    { BlockType::controllers,   numberOfSteps, numberOfSteps,                                     dimUnusedSteps },
    { BlockType::modifier,      ParamId::modifierSource, ParamId::modifierSource,                 readModifierTarget },
    { BlockType::modifier,      ParamId::modifierTargetEffect, ParamId::modifierTargetParam,      showModifierSummary },
    { BlockType::amp,           Amp::exclusiveControl, Amp::exclusiveSelector,                    Amp::showOneOfTwo },
    { BlockType::amp,           Amp::levelLock, Amp::levelLock,                                   Amp::lockLevel },
    { BlockType::amp,           Amp::headroomMeter, Amp::headroomMeter,                           Amp::showHeadroom },
    { BlockType::amp,           Amp::equaliserOn, Amp::equaliserOn,                               Amp::dimEqualiser },
    { BlockType::amp,           Amp::lockableList, Amp::lockableList,                             Amp::showListText },
    { BlockType::amp,           Amp::listLock, Amp::listLock,                                     Amp::lockList },
    { BlockType::cab,           ParamId::cabBank1, ParamId::cabType2,                             Cab::showCabinet },
    { BlockType::cab,           paramId ("CABINET_MUTE1"), paramId ("CABINET_MUTE2"),             Cab::dimMutedCabinet },
    { BlockType::cab,           Cab::viewSwitch, Cab::viewSwitch,                                 Cab::switchView },
    { BlockType::multitapDelay, paramId ("MULTITAP_FBKSEND"), paramId ("MULTITAP_FBKRET"),        enableWhileNamed },
    { BlockType::pitch,         paramId ("PITCH_NOTE2"), paramId ("PITCH_NOTE8"),                 enableWhileNamed },
    { BlockType::pitch,         paramId ("PITCH_TONIC"), paramId ("PITCH_TONIC"),                 enableWhileNamed },
    { BlockType::output1,       firstSceneLevel, firstSceneLevel + numPresetScenes - 1,           highlightCurrentScene },
    { BlockType::patchControl,  SceneMidi::firstMessage, SceneMidi::firstChannel - 1,             SceneMidi::enableDetails },
    { BlockType::patchControl,  SceneMidi::firstChannel, SceneMidi::firstValue + SceneMidi::count - 1, SceneMidi::showText },
};
// clang-format on

} // namespace

void updateDependentControls (ParameterEditor& page, const ParamValue& record)
{
    auto blockType = effectIdToType (record.effectId);

    // All the output blocks share the rows of the first, which relies on their types being
    // consecutive numbers. Only the local type is changed: the record keeps its effect id, so a
    // rule still acts on the controls of the block that the value came from.
    if (blockType >= BlockType::output1 && blockType <= BlockType::output4)
        blockType = BlockType::output1;

    // The search doesn't stop at the first match, so rows with overlapping ranges would all run,
    // in the order of the table.
    for (const auto& rule : rules)
        if (rule.blockType == blockType && record.paramId >= rule.firstParam && record.paramId <= rule.lastParam)
            rule.apply ({ page, record });
}

} // namespace qb7
