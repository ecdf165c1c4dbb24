/*
 * Carries out the controls whose press stands for several writes, or for a change that stays in
 * the editor. perform() picks the action by block type and parameter number, and the helpers write
 * through the page, mostly by way of send(). perform() holds a ScopedEditBatch around everything
 * it starts, while the scene menu answers in a callback and so opens a batch of its own. Tap times
 * and the MIDI clipboard live in this object and carry over from one press to the next.
 */
#include "editors/pages/BlockActions.h"

#include "controls/dropdowns/QB7DropDownCtrl.h"
#include "device/link/MidiProcessing.h"
#include "device/protocol/ParameterNames.h"
#include "editors/pages/LevelsHelp.h"
#include "editors/pages/PageDisplay.h"
#include "model/EffectManager.h"

namespace qb7
{
namespace
{

constexpr auto gridHighlight = paramId ("CONTROLLERS_SEQ_GRID_HILITE");

namespace SceneMidi
{
    // Sixteen messages per preset at four per scene make four scenes, so a scene number here runs
    // from 0 to 3.
    constexpr int messagesPerScene = 4, messagesPerPreset = 16;

    // The messages, their channels and their values, in three runs.
    constexpr int firstSetting = 64, lastSetting = 111;

    /** Takes the message in its upper byte, or `allMessages`, and the scene in its lower. */
    constexpr int execute = 112, allMessages = 0xff;

    // Each run ends where the next begins: 118 to 121 send a whole scene, 122 to 137 a single
    // message, and 138 to 141 open a scene's menu. handlePatchSceneMidiAction() compares against
    // these in rising order and relies on that.
    constexpr int firstSceneButton = 118, firstMessageButton = 122, firstMenu = 138, clearButton = 142;

    // An index of 0 to 11 covers a scene's four messages in each of the three runs. Scene 1 with
    // index 6 gives 64 + 16 + 4 + 2 = 86, and the highest, scene 3 with index 11, gives 64 + 32 +
    // 12 + 3 = 111, which is lastSetting.
    constexpr uint16_t getSetting (int scene, size_t index)
    {
        return (uint16_t) (firstSetting + (int) index / messagesPerScene * messagesPerPreset + scene * messagesPerScene
                           + (int) index % messagesPerScene);
    }
} // namespace SceneMidi

} // namespace

BlockActions::BlockActions (ParameterEditor& owner) : page (owner), context (page.getContext()) {}

// Takes the id as an int because the callers count through ranges in int, and narrows it here. No
// undo manager goes along with these writes.
void BlockActions::send (uint16_t effectId, int id, ParamAction action, float value)
{
    page.setParameter ({ effectId, (uint16_t) id, action, value }, false, nullptr);
}

bool BlockActions::perform (KVSEffectParam& control)
{
    const auto effectId = control.effectId, id = control.parameterId;
    const auto blockType = effectIdToType (effectId);
    // The number alone does not settle which control it is: 118, for instance, is a scene button
    // only within patchControl. So block type and number are tested together.
    const auto is = [&] (int type, uint16_t buttonId) { return blockType == type && id == buttonId; };

    // Several of these write many parameters, and one that half changes the sound must say so.
    const QB7ComponentComm::ScopedEditBatch batch (page, page.describeEdit ({ effectId, id }));

    if (is (BlockType::amp, paramId ("DISTORT_ZEROEQ")))
        zeroEqualiser (effectId, paramId ("DISTORT_EQ1"), paramId ("DISTORT_EQ8"));
    else if (is (BlockType::graphicEq, paramId ("GEQ_ZEROEQ")))
        zeroEqualiser (effectId, paramId ("GEQ_GAIN1"), paramId ("GEQ_GAIN10"));
    else if (is (BlockType::output1, paramId ("OUTPUT_ZEROEQ")))
        zeroEqualiser (effectId, paramId ("OUTPUT_OUTEQ1"), paramId ("OUTPUT_OUTEQ10"));
    else if (is (BlockType::output1, paramId ("OUTPUT_HELP_LEVEL")))
        showLevelsHelp (context.panels, context.skin);
    else if (is (BlockType::tenTapDelay, paramId ("TENTAP_LEARN")))
        learnTap (effectId);
    else if (is (BlockType::tenTapDelay, paramId ("TENTAP_LEARN_RESET")))
    {
        // With the list empty, sendTapTimes() writes zero to all of the times, so the taps must be
        // forgotten before the sending.
        forgetTaps();
        sendTapTimes (effectId);
    }
    else if (is (BlockType::controllers, gridHighlight))
        setSequencerGridHighlight (control, false);
    else if (is (BlockType::controllers, paramId ("CONTROLLERS_SEQ_SET_ALL")))
        setAllSequencerSteps (effectId);
    else if (is (BlockType::pitch, paramId ("PITCH_SCALE_SET_ALL1")))
        setAllPitchScaleShifts (effectId, paramId ("PITCH_SCALE_VAL_ALL1"), paramId ("PITCH_CUSTOMSHIFT1_1"),
                                paramId ("PITCH_CUSTOMSHIFT1_12"));
    else if (is (BlockType::pitch, paramId ("PITCH_SCALE_SET_ALL2")))
        setAllPitchScaleShifts (effectId, paramId ("PITCH_SCALE_VAL_ALL2"), paramId ("PITCH_CUSTOMSHIFT2_1"),
                                paramId ("PITCH_CUSTOMSHIFT2_12"));
    else if (blockType == BlockType::patchControl && id >= SceneMidi::firstSceneButton)
        handlePatchSceneMidiAction (control);
    else if (auto* dropDown = dynamic_cast<QB7DropDownCtrl*> (&control);
             dropDown != nullptr && id >= firstEditorOnlyParamId)
        dropDown->setValue (dropDown->pendingValue);
    else
        return id >= firstEditorOnlyParamId;

    return true;
}

// Both ends are included, and the bands' ids must follow one another without a gap.
void BlockActions::zeroEqualiser (uint16_t effectId, int firstBand, int lastBand)
{
    for (auto band = firstBand; band <= lastBand; ++band)
        send (effectId, band, ParamAction::setDefault, 1.0f);
}

//==============================================================================
void BlockActions::keepTypedValue (KVSEffectParam& control)
{
    constexpr float percent = 100.0f;

    // Only the controllers' number goes into the model, as a fraction: a typed 50 is kept as 0.5.
    // For other blocks the control itself keeps it, which is where setAllPitchScaleShifts() reads
    // it.
    if (effectIdToType (control.effectId) == BlockType::controllers)
        context.effects.setParamValue (context.device.getCurrentChannel (control.effectId),
                                       { control.effectId, control.parameterId, control.getCommittedText(),
                                         control.getRequestedValue() / percent, 0 });

    if (auto* dropDown = dynamic_cast<QB7DropDownCtrl*> (&control))
        dropDown->setFieldText (control.getCommittedText());
    else
        control.showRecord ({ control.effectId, control.parameterId, control.getCommittedText() });
}

bool BlockActions::isSequencerGridHighlight (const KVSEffectParam& control)
{
    return control.effectId == EffectId::controllers && control.parameterId == gridHighlight;
}

// The choice is kept in the model under channel 0 and drawn by the page; no parameter write is
// made for it here. A reset means 0 steps per group, and a control that is not a drop-down is left
// alone.
void BlockActions::setSequencerGridHighlight (KVSEffectParam& control, bool reset)
{
    auto* dropDown = dynamic_cast<QB7DropDownCtrl*> (&control);

    if (dropDown == nullptr)
        return;

    const auto stepsPerGroup = reset ? 0 : (int) dropDown->getEdit().value;
    dropDown->setValue ((uint16_t) stepsPerGroup);
    context.effects.setParamValue (0, { EffectId::controllers, gridHighlight, {}, 0.0f, stepsPerGroup });
    PageDisplay::showSequencerGrid (page, stepsPerGroup);
}

void BlockActions::setAllSequencerSteps (uint16_t effectId)
{
    const auto value =
        page.getCurrentValue (effectId, paramId ("CONTROLLERS_SEQ_VAL_ALL")).value_or (ParamValue {}).value;

    // Goes by id, so steps without a control on the page are written too. Unlike the writes made
    // by send(), these are handed the page's undo manager.
    for (auto step = ParamId::firstSequencerStep; step <= ParamId::lastSequencerStep; ++step)
        page.setParameter ({ effectId, step, ParamAction::setValue, value }, false, &page.getUndoManager());
}

void BlockActions::setAllPitchScaleShifts (uint16_t effectId, uint16_t sourceId, int firstShift, int lastShift)
{
    const auto* source = page.findControl (effectId, sourceId);
    // Without the source control the shifts are all set to 0.
    const auto value = source != nullptr ? source->getRequestedValue() : 0.0f;

    // Goes through the page's controls and not through the id range, so a shift that has no
    // control at the moment keeps its value.
    for (const auto* control : page.getBindings().getControls())
        if (control->parameterId >= firstShift && control->parameterId <= lastShift)
            send (effectId, control->parameterId, ParamAction::setValue, value);
}

void BlockActions::openListedModifier (uint16_t modifierId)
{
    // The fallbacks are the very values that the test below turns down, so a modifier whose
    // parameters have not been read opens nothing.
    const auto read = [&] (uint16_t id, int fallback)
    {
        const auto value = context.effects.getParamValue (modifierId, id, 0);
        return (uint16_t) (value ? value->intValue : fallback);
    };

    const auto targetEffect = read (ParamId::modifierTargetEffect, EffectId::none);
    const auto targetParam = read (ParamId::modifierTargetParam, ParamId::none);

    if (read (ParamId::modifierSource, 0) != 0 && targetEffect != EffectId::none && targetParam != ParamId::none)
        context.host.openModifierDialog (targetEffect, targetParam, {});
}

//==============================================================================
void BlockActions::learnTap (uint16_t effectId)
{
    constexpr int64_t longestSequenceMs = 10000;
    // Eleven taps enclose ten intervals, one for each time from TENTAP_TIME1M to TENTAP_TIME10M.
    constexpr size_t mostTaps = 11;

    const auto now = context.hub.getClock().nowMs();

    // The age is measured from the first tap, not from the last. A tap that comes more than ten
    // seconds after it, or as the twelfth, becomes the first of a new sequence.
    if (! tapTimes.empty() && (now - tapTimes.front() > longestSequenceMs || tapTimes.size() >= mostTaps))
        forgetTaps();

    tapTimes.push_back (now);
    sendTapTimes (effectId);
}

void BlockActions::sendTapTimes (uint16_t effectId)
{
    // Starts at 1 since an interval needs the tap before it. Taps at 0, 500 and 1250 ms send 0.5
    // and 0.75 seconds and then eight zeros; a single tap sends zeros only, which clears the times
    // of the sequence before.
    size_t tap = 1;

    for (auto id = paramId ("TENTAP_TIME1M"); id <= paramId ("TENTAP_TIME10M"); ++id, ++tap)
        send (effectId, id, ParamAction::setValue,
              tap < tapTimes.size() ? (float) (tapTimes[tap] - tapTimes[tap - 1]) / 1000.0f : 0.0f);
}

//==============================================================================
void BlockActions::handlePatchSceneMidiAction (KVSEffectParam& control)
{
    using namespace SceneMidi;

    // perform() lets only ids from firstSceneButton upwards through, so the subtraction below
    // cannot go negative.
    const int id = control.parameterId;

    // The shift binds tighter than the "or". Button 128 is the sixth after 122, hence scene 1 and
    // message 2, and sends 2 * 256 + 1 = 513. Even 0xff in the upper byte stays well within what a
    // float holds exactly.
    const auto executeMessage = [&] (int scene, int message)
    { send (control.effectId, execute, ParamAction::setValue, (float) (message << 8 | scene)); };

    if (id < firstMessageButton)
        executeMessage (id - firstSceneButton, allMessages);
    else if (id < firstMenu)
        executeMessage ((id - firstMessageButton) / messagesPerScene, (id - firstMessageButton) % messagesPerScene);
    else if (id < clearButton)
        showSceneMidiMenu (control, id - firstMenu);
    else if (id == clearButton)
        for (auto setting = firstSetting; setting <= lastSetting; ++setting)
            send (control.effectId, setting, ParamAction::setDefault, 0.0f);
}

void BlockActions::showSceneMidiMenu (KVSEffectParam& control, int scene)
{
    enum Item { copy = 1, paste, clear };

    juce::PopupMenu menu;
    menu.addItem (copy, "Copy");
    // One kept value is enough to offer pasting; the clipboard may have gaps.
    menu.addItem (paste, "Paste",
                  std::ranges::any_of (midiMessageClipboard, [] (auto& value) { return value.has_value(); }));
    menu.addItem (clear, "Clear");

    // The callback takes the effect id and the scene by value and does not hold on to the control,
    // which may be gone by the time an item is chosen.
    context.prompts.showMenu (menu, juce::PopupMenu::Options().withTargetComponent (control.asComponent()),
                              whileAlive (page, [this, effectId = control.effectId, scene] (int item)
    {
        const QB7ComponentComm::ScopedEditBatch batch (page, "Scene " + juce::String (scene + 1) + " MIDI "
                                                                 + (item == paste ? "Paste" : "Clear"));

        for (size_t index = 0; index < parametersPerScene; ++index)
        {
            // The clipboard goes by index and not by parameter id, which is what lets one scene's
            // values land in another: index 5 is read from 81 in scene 0 and written to 89 in
            // scene 2.
            const auto setting = SceneMidi::getSetting (scene, index);
            auto& copied = midiMessageClipboard[index];

            if (item == copy)
            {
                const auto value = page.getCurrentValue (effectId, setting);
                // A setting that is unknown or has no control on the page is copied as a gap,
                // which also replaces what an earlier copy left there. Pasting a gap leaves the
                // receiving scene's setting as it is.
                const auto isShown = value && page.findControl (effectId, setting) != nullptr;
                copied = isShown ? std::optional ((float) value->intValue) : std::nullopt;
            }
            else if (item == paste && copied)
            {
                send (effectId, setting, ParamAction::setValue, *copied);
            }
            else if (item == clear)
            {
                send (effectId, setting, ParamAction::setDefault, 0.0f);
            }
        }
    }));
}

} // namespace qb7
