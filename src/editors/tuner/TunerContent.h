#pragma once

#include "controls/switches/QB7RectTextBtn.h"
#include "editors/OverlayDialog.h"
#include "editors/pages/ParameterEditor.h"
#include "editors/tuner/TunerMeter.h"

namespace qb7
{

class CommandTable;

/** The tuner's settings, laid over its display. */
class TunerEditor final : public ParameterEditor
{
public:
    using ParameterEditor::ParameterEditor;
    void paint (juce::Graphics&) override;
};

/** The tuner. While it is visible the device is in tuner mode and the device manager does not poll.
    A pop-up of the main view, which owns and ticks it. Message thread only.
*/
class TunerContent final : public OverlayDialog,
                           private QB7ComponentComm
{
public:
    explicit TunerContent (const EditorContext&);
    ~TunerContent() override;

    void addCommands (CommandTable&);

    /** Closes the other pop-ups first, and stays closed if one of them refuses. */
    void openTuner();
    void closeTuner();
    void tick();

    ParameterEditor& getSettingsPage() noexcept { return settingsPage; }

    void requestClose() override { closeTuner(); }
    void mouseDown (const juce::MouseEvent&) override;

private:
    /** In the order in which they are polled. */
    enum Reading { note, frequency, cents, string, useOffsets, accidentals, muteSwitch, muteType, numReadings };

    TunerContent (const EditorContext&, const SkinSection&);

    void onParameterUpdate (const ParamValue&) override;
    void levelsKnownChanged (bool known) override;
    void onParameterQueryReply (const ParamValue& record) override { onParameterUpdate (record); }

    void enterTunerMode();
    SysExRequest makeModeRequest (uint8_t mode) const;
    void pollTunerValues();
    void showReading (Reading);

    /** Dims each live reading while it can't be believed: while nothing of the unit comes through, and after, until
        it has been told anew. Readings of before the silence would otherwise show as live beside the first fresh one.
    */
    void showWhatWaits();
    void showSettings (bool);
    std::unique_ptr<QB7RectTextBtn> addButton (const SkinSection&, const char* name, std::function<void()> onClick);

    const EditorContext context;
    std::array<PollState, numReadings> polls;
    std::array<ParamValue, numReadings> readings;

    /** The readings last told before the unit fell silent, and not told again since. */
    std::array<bool, numReadings> toldBeforeSilence {};
    bool levelsBelieved = true;
    SysExTransaction::Ptr leaveRequest;

    TunerMeter meter;
    std::unique_ptr<KVSLabelComponent> noteLabel, stringLabel, frequencyLabel, centsLabel, offsetsLabel, statusLabel;
    int shownPending = -1; ///< What the status line says, so that it is written only when the count changes.
    std::unique_ptr<QB7RectTextBtn> settingsButton, muteButton;
    juce::Colour noteColour, inTuneNoteColour;
    TunerEditor settingsPage;
};

} // namespace qb7
