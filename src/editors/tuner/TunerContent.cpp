/*
 * Opening the tuner suspends the device manager's polling and queues the request that puts the
 * unit in tuner mode; closing undoes both. In between, tick() sends the queries, and each answer
 * comes back through onParameterUpdate(), which files it in `readings` and updates what shows it.
 * `queries`, `polls`, `readings` and `toldBeforeSilence` are all indexed by `Reading`, so their
 * order must agree. When the link falls silent the live readings dim, and each brightens again
 * with its own next answer.
 */
#include "editors/tuner/TunerContent.h"

#include "device/link/MidiProcessing.h"
#include "device/protocol/ParameterNames.h"
#include "model/CommandTable.h"
#include "model/GlobalConfiguration.h"
#include "model/KVSEffectParam.h"
#include "widgets/PanelHost.h"

namespace qb7
{
namespace
{

const juce::Rectangle<int> frameBounds { 397, 161, 744, 600 }, settingsBounds { 401, 211, 736, 546 };
constexpr int tunerTitleHeight = 46;
constexpr uint8_t tunerOnByte = 0x18, tunerOffByte = 0x08;
constexpr uint16_t muteSwitchParamId = 136;

// What to ask for and how. The row's position in the table is its `Reading`, so a new row needs an
// enumerator at the same place.
struct Query
{
    uint16_t effectId, paramId;
    ParamAction action = ParamAction::queryFloat;
};

/** One for each reading. */
constexpr Query queries[] = {
    { EffectId::tuner, 1 },
    { EffectId::tuner, 2 },
    { EffectId::tuner, 3 },
    { EffectId::tuner, 4 },
    { EffectId::global, paramId ("GLOBAL_USETUNEOFFSETS") },
    { EffectId::global, paramId ("GLOBAL_TUNERACCIDENTALS") },
    { EffectId::global, muteSwitchParamId, ParamAction::queryInteger },
    { EffectId::global, paramId ("GLOBAL_TUNERMUTE"), ParamAction::queryInteger },
};

/** Nothing for what can be no index: a negative number, a huge one, or none at all. */
std::optional<int> toIndex (float value)
{
    // The upper bound also keeps the cast within an int's range. Fractions are cut off: 3.7 gives
    // 3, while -0.2 gives nothing instead of 0.
    return value >= 0.0f && value < 1.0e6f ? std::optional ((int) value) : std::nullopt;
}

juce::String getNoteName (std::optional<int> semitonesFromA, int accidentalsSetting)
{
    constexpr const char* names[][12] = {
        { "A", "Bb", "B", "C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab" },
        { "A", "Bb", "B", "C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab" },
        { "A", "A#", "B", "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#" },
    };

    // The setting picks the row, so only 0 to 2 give a name. toIndex() has already refused
    // negative notes, which keeps the remainder within the row: 13 semitones leave 1, "Bb" in the
    // first two rows and "A#" in the third.
    if (! semitonesFromA || ! juce::isPositiveAndBelow (accidentalsSetting, std::size (names)))
        return {};

    return names[accidentalsSetting][*semitonesFromA % 12];
}

/** Types 0 and 1 mute as the tuner opens and 2 and 3 on demand; the switch turns either around. */
bool isMuted (int muteTypeSetting, bool switched)
{
    // A type outside 0 to 3 counts as not muted, whichever way the switch stands.
    return switched ? muteTypeSetting == 2 || muteTypeSetting == 3 : muteTypeSetting == 0 || muteTypeSetting == 1;
}

} // namespace

void TunerEditor::paint (juce::Graphics& g) { g.fillAll (juce::Colour (0xff2d2d2d)); }

//==============================================================================
TunerContent::TunerContent (const EditorContext& contextToUse)
    : TunerContent (contextToUse, { contextToUse.skin, "TunerDialog" })
{
}

TunerContent::TunerContent (const EditorContext& contextToUse, const SkinSection& section)
    : OverlayDialog (section, tunerTitleHeight),
      QB7ComponentComm (contextToUse.getCommContext(), this),
      context (contextToUse),
      meter (section),
      settingsPage (context)
{
    setName ("TunerDialog");
    setFrame (frameBounds);
    // Added before the labels and buttons, which therefore lie in front of it although it fills
    // the frame.
    meter.setBounds (frameBounds);
    addAndMakeVisible (meter);

    const auto inFrame = section.withOrigin (frameBounds.getPosition());
    noteLabel      = inFrame.addLabel (*this, "labelNote");
    stringLabel    = inFrame.addLabel (*this, "labelString");
    frequencyLabel = inFrame.addLabel (*this, "labelFNot");
    centsLabel     = inFrame.addLabel (*this, "labelCentValue");
    offsetsLabel   = inFrame.addLabel (*this, "labelUseOffsets");
    statusLabel    = inFrame.addLabel (*this, "labelStatus");
    offsetsLabel->setVisible (false);

    noteColour = section["labelNote"].getColour ("fontColor");
    inTuneNoteColour = section["labelNote"].getColour ("inTuneColor", noteColour);

    settingsButton = addButton (section, "btnSettings", [this] { showSettings (! settingsPage.isVisible()); });
    muteButton = addButton (section, "btnMute", [this]
    {
        // Only asks the unit to toggle. What the button shows is set in showReading(), from the
        // switch and the mute type that the unit reports.
        setParameter ({ EffectId::global, muteSwitchParamId, ParamAction::toggle, 1.0f }, false, nullptr);
    });

    // Added last, so that it covers the display when shown; it starts hidden.
    settingsPage.setBounds (settingsBounds);
    addChildComponent (settingsPage);
}

TunerContent::~TunerContent()
{
    constexpr int longestWaitAtQuitMs = 500;

    // Closing only queues this request, so quitting right afterwards could end the program before
    // it went out. The wait is limited so that a dead link can't hold up quitting.
    if (leaveRequest != nullptr)
        std::ignore = leaveRequest->waitUntilFinished (longestWaitAtQuitMs);
}

std::unique_ptr<QB7RectTextBtn> TunerContent::addButton (const SkinSection& section, const char* name,
                                                         std::function<void()> onClick)
{
    auto button = QB7RectTextBtn::createFromWidget (context.skin, section.find (name));
    button->Component::setName (name);
    // Skin positions count from the frame's corner, but the button is a child of the whole
    // overlay: one at 10, 20 in the skin lands at 407, 181.
    button->setTopLeftPosition (button->getPosition() + frameBounds.getPosition());
    button->onClick = std::move (onClick);
    addAndMakeVisible (*button);
    return button;
}

void TunerContent::addCommands (CommandTable& commands)
{
    commands.add (
        CommandId::tuner, "Tuner", [this] { return context.panels.isDeviceReady(); }, [this] { openTuner(); });
}

void TunerContent::openTuner()
{
    // Entering is passed on as a callback, since it may happen only once the other pop-ups have
    // closed. A tuner already open is left as it is, with its readings.
    if (! isVisible())
        context.panels.closePopupPanels (whileAlive (*this, [this] { enterTunerMode(); }));
}

void TunerContent::enterTunerMode()
{
    // Must come first: makeModeRequest() builds its message with this model byte.
    codec.model = context.device.getModelByte();
    polls = {};
    readings = {};
    meter.setCents ({});
    offsetsLabel->setVisible (false);

    // Stays suspended until closeTuner() lifts it, so the two calls must remain a pair.
    context.device.setPollingSuspended (true);
    queueRequest (makeModeRequest (tunerOnByte));
    showAndTakeFocus();
}

void TunerContent::closeTuner()
{
    // A hidden tuner has no mode to leave, so closing twice doesn't queue a second leave request.
    if (! isVisible())
        return;

    // Also closes open pickers and brings back the mute button, so the next opening starts on the
    // display.
    showSettings (false);
    setVisible (false);
    cancelPendingQueries();
    context.device.setPollingSuspended (false);

    // Pausing or quitting must not drop this, or the device would stay a tuner, and muted.
    leaveRequest = std::make_shared<SysExTransaction> (makeModeRequest (tunerOffByte));
    // Set before the request is queued, so that the queue never sees it as droppable. The member
    // keeps hold of it for the destructor.
    leaveRequest->droppable = false;
    context.hub.queueTransaction (leaveRequest);
}

SysExRequest TunerContent::makeModeRequest (uint8_t mode) const
{
    return { buildSysExMessage (SysExFunction::frontPanelMode, Bytes { mode }, codec.model) };
}

void TunerContent::showSettings (bool shouldShow)
{
    settingsPage.closeDropDownPickers();
    settingsPage.setVisible (shouldShow);
    // The page has an effect only while it is shown, though tick() goes on calling it when hidden.
    settingsPage.setEffect (shouldShow ? EffectId::tuner : EffectId::none, false);
    settingsButton->setToggleState (shouldShow, juce::dontSendNotification);

    // The page covers it, but the keyboard would still reach it.
    muteButton->setVisible (! shouldShow);
}

void TunerContent::mouseDown (const juce::MouseEvent& e)
{
    // The overlay reaches beyond its frame, and a click out there closes the tuner.
    if (! frameBounds.contains (e.getPosition()))
        closeTuner();
}

// Called whether the tuner is open or not. While it is hidden `shownPending` isn't exchanged
// either, so it still matches the label's text at the next opening.
void TunerContent::tick()
{
    // Another pop-up panel in front of it, as Manage, veils it as it does a page.
    if (isVisible() && ! settingsPage.isVisible() && ! context.panels.isBehindPopupPanel (*this)
        && context.device.isConnected() && ! context.hub.arePortsSuspended())
        pollTunerValues();

    settingsPage.tick();

    // A count that keeps growing shows a link that can't keep up with the readings. It changes with nearly every
    // request, and each new text of a label costs a message, so it is written only while the tuner is open.
    if (const auto pending = context.hub.getPendingCount();
        isVisible() && std::exchange (shownPending, pending) != pending)
        statusLabel->setText ("Pending: " + juce::String (pending), juce::dontSendNotification);
    // Outside the conditions above, so that the mode request queued by enterTunerMode() isn't held
    // back by open settings or a panel in front.
    processRequestQueue();
}

void TunerContent::levelsKnownChanged (bool known)
{
    levelsBelieved = known;

    // Marks are set here but not cleared when the link returns; onParameterUpdate() clears them
    // one at a time.
    if (! known)
        toldBeforeSilence.fill (true);

    showWhatWaits();
}

void TunerContent::showWhatWaits()
{
    // The meter and the cents label share a reading, so one answer brightens both. Settings such
    // as the accidentals are not dimmed.
    const std::pair<juce::Component*, Reading> liveReadings[] = {
        { &meter, cents },
        { noteLabel.get(), note },
        { stringLabel.get(), string },
        { frequencyLabel.get(), frequency },
        { centsLabel.get(), cents },
    };

    // The readings shown are only the last that the unit told, and look it: dimmed as a control that waits, without a
    // mark, which would sit on the note in the middle of the display.
    for (const auto& [shown, reading] : liveReadings)
        shown->setAlpha (levelsBelieved && ! toldBeforeSilence[reading] ? 1.0f : waitingAlpha);
}

void TunerContent::pollTunerValues()
{
    // Catches a query added without its reading, or the reverse, but not two that are in a
    // different order.
    static_assert (std::size (queries) == numReadings);
    const ScopedPollRound polling (*this, context.settings.pollIntervals.get (PollInterval::fast));

    // Each reading has a poll state of its own, so one late answer doesn't hold up the others.
    for (size_t i = 0; i < numReadings; ++i)
        if (polls[i].tryBegin (getCommTime()))
            queueRequest (codec.buildRequest (queries[i].effectId, queries[i].paramId, queries[i].action));
}

// Query replies arrive here too, through onParameterQueryReply(). Records that match no query are
// ignored.
void TunerContent::onParameterUpdate (const ParamValue& record)
{
    for (size_t i = 0; i < numReadings; ++i)
    {
        if (queries[i].effectId == record.effectId && queries[i].paramId == record.paramId)
        {
            polls[i].busy = false;
            // Stored before showReading(), which takes its values from `readings` and not from the
            // record.
            readings[i] = record;
            showReading ((Reading) i);

            if (std::exchange (toldBeforeSilence[i], false))
                showWhatWaits();
        }
    }
}

void TunerContent::showReading (Reading reading)
{
    const auto show = [] (juce::Label& label, const juce::String& text)
    { label.setText (text, juce::dontSendNotification); };
    const auto value = readings[reading].value;

    switch (reading)
    {
        // The name depends on both readings, so whichever arrives rebuilds it from the two stored
        // values.
        case note:
        case accidentals:
            return show (*noteLabel, getNoteName (toIndex (readings[note].value), readings[accidentals].intValue));

        case frequency:
            return show (*frequencyLabel, juce::String::formatted ("%0.1f Hz", value));

        case cents:
            // The meter must have the new value before it is asked whether the note is in tune.
            meter.setCents (value);
            noteLabel->setTextColour (meter.isInTune() ? inTuneNoteColour : noteColour);
            return show (*centsLabel, juce::String::formatted ("%0.1f C", value));

        case string:
            // Strings are counted from 0 in the reading and from 1 on the display: 0 shows "1
            // String", and a negative value clears the label.
            return show (*stringLabel,
                         toIndex (value) ? juce::String (*toIndex (value) + 1) + " String" : juce::String());

        case useOffsets:
            return offsetsLabel->setVisible (readings[useOffsets].intValue != 0);

        case muteSwitch:
        case muteType:
            // Either reading can turn the result around, so both are looked up whichever has
            // arrived.
            return muteButton->setToggleState (
                isMuted (readings[muteType].intValue, readings[muteSwitch].intValue != 0), juce::dontSendNotification);

        case numReadings:
            break;
    }
}

} // namespace qb7
