/*
 * Follows files from being chosen or dropped, through the questions about where they should go, to
 * the memory of a simulated unit. The first tests cover how a file is recognised or refused, the
 * middle ones what reaches the unit, and the later ones what the user is told when a send fails,
 * is cancelled or loses its link. Most go through the tool's window, with beginSending() and
 * press(). Those about timing build a tool or a sender of their own on the shared hub, so that
 * they decide when it looks at the ports. Alerts gather in prompts.asked, and its size shows that
 * nothing was told twice.
 */
#include "ToolRig.h"

#include "formats/DumpFrames.h"

#include "model/CommandTable.h"

#include <sys/stat.h>

namespace qb7::test
{

namespace
{
using Kind = ToolFileKind;

// Builds frames that are right in function, model and checksum but carry only a running number,
// which is enough for telling kinds of file apart. The number is split into two 7-bit values, as a
// SysEx data byte must stay below 0x80: frame 200 carries 72 and 1. Counting starts again at 0 for
// each pair in the list.
Bytes makeFrames (std::initializer_list<std::pair<int, int>> functionsAndCounts, uint8_t model = ModelByte::qb7)
{
    Bytes data;

    // Each frame differs from the one before, as in a real file, where a frame twice in a row means damage.
    for (const auto& [function, count] : functionsAndCounts)
        for (int i = 0; i < count; ++i)
            append (data, buildSysExMessage (SysExFunction (function), Bytes { uint8_t (i & 0x7f), uint8_t (i >> 7) },
                                             model));

    return data;
}

struct ToolSend : ToolTest
{
    // Joins the dumps of the unit's first presets, from location 0 on. A bank sent back to where
    // it came from would change nothing, so tests that look at the memory send it elsewhere.
    Bytes makeBank (int count)
    {
        Bytes bank;

        for (int i = 0; i < count; ++i)
            append (bank, unit.getPresetDump (i));

        return bank;
    }

    void chooseBank (const juce::String& name)
    {
        press ("btnBank");
        ASSERT_TRUE (prompts.chooseMenuItem (name));
    }

    // Leaves the editor open with the text in it. A press of btnSend that follows must therefore
    // count what was typed, though nobody confirmed it.
    void typeSlot (const juce::String& text)
    {
        auto& label = widget<KVSPaintedDropDown> ("ddSlot").getValueLabel();
        label.showEditor();
        label.getCurrentTextEditor()->setText (text);
    }
};
} // namespace

TEST_F (ToolSend, ASettingsFileThatCantBeReadIsKeptAndTheUserTold)
{
    // JUCE's parser never returns from a processing instruction inside an element that text follows.
    const auto file = KorvaneBotSettings::getFile();
    ASSERT_TRUE (saveTextToFile (file, "<PROPERTIES><?x?> text<VALUE name=\"SKIP_FW\" val=\"[21,3,0];\"/></PROPERTIES>"));

    host.launch();
    const auto said = awaitAlert();
    EXPECT_TRUE (said.contains ("settings file could not be read")) << said;
    EXPECT_TRUE (said.contains (file.getFullPathName() + ".unreadable")) << said;
    // The file does hold an entry for this version. That it does not count as skipped shows that
    // nothing was taken over from the unreadable file.
    EXPECT_FALSE (bot().settings.isSkipped ({ 21, 3, 0 }));
    // The contents are kept under the new name, so the user's settings are not lost.
    EXPECT_TRUE (loadTextFile (file.getSiblingFile (file.getFileName() + ".unreadable"))->contains ("<?x?>"));
}

TEST_F (ToolSend, ATypedBufferDelayWithNoDigitLeavesTheDelayAsItWas)
{
    open();
    auto* slider = findDescendant<juce::Slider> (dialog(), "sliderBufDelay");
    ASSERT_NE (slider, nullptr);
    // Sent synchronously, so that the tool has the new delay by the time of the next check.
    slider->setValue (250.0, juce::sendNotificationSync);
    ASSERT_EQ (bot().bufferDelayMs, 250);

    // Read as a plain number, such text would give 0 and silently take the delay away. The slider
    // has to answer with its present value instead.
    for (const auto* typed : { "-", "+", ".", "-.", "ms", "" })
        EXPECT_EQ (slider->getValueFromText (typed), 250.0) << typed;

    EXPECT_EQ (slider->getValueFromText ("120 ms"), 120.0);
}

TEST_F (ToolSend, FilesAreToldApartByTheirHeaders)
{
    // For function 0x77 the number of frames decides: 103 still make a bank, while 104, one for
    // each preset location from 000 to 103, make a file of all banks. Cabs end at 256, the number
    // of user slots, so 257 are refused. A cab for another model is accepted, other data for
    // another model is not. The first case begins like a SysEx message but never ends.
    const std::pair<Bytes, Kind> cases[] {
        { { 0xF0, 0, 1, 0x74, 0x15 }, Kind::refused },
        { buildFirmwareVersionRequest (ModelByte::qb7), Kind::refused },
        { makeFrames ({ { 0x77, 1 } }), Kind::preset },
        { makeFrames ({ { 0x77, 103 } }), Kind::presetBank },
        { makeFrames ({ { 0x77, 104 } }), Kind::allPresetBanks },
        { makeFrames ({ { 0x77, 1 }, { 0x51, 1 } }), Kind::system },
        { makeFrames ({ { 0x7D, 1 }, { 0x7E, 2 }, { 0x7F, 1 }, { 0x5D, 1 }, { 0x5F, 1 } }), Kind::tavikData },
        { makeFrames ({ { 0x7D, 1 } }, ModelByte::qn6), Kind::otherModel },
        { makeFrames ({ { 0x7A, 1 } }, ModelByte::vornThree), Kind::cab },
        { makeFrames ({ { 0x7A, 256 } }), Kind::cabBank },
        { makeFrames ({ { 0x7A, 257 } }), Kind::refused }
    };

    open();

    for (const auto& [data, kind] : cases)
        EXPECT_EQ (bot().device.validateFile (data).kind, kind) << data.size();
}

TEST_F (ToolSend, AFileThatCannotBeSentIsRefusedWhenChosenOrDropped)
{
    const std::pair<juce::String, juce::String> refusals[] {
        { "Not really.syx", "The selected file is not a SysEx file for the QB7, so it can't be sent.\n\n"
                                + (files / "Not really.syx").getFullPathName() },
        { "Question.syx", "The selected file holds no presets, cabs, system settings or firmware, so there is nothing "
                          "in it to send to the QB7.\n\n"
                              + (files / "Question.syx").getFullPathName() },
        { "Pipe.syx", (files / "Pipe.syx").getFullPathName().quoted()
                          + " is not a file that can be read, but a device or a pipe." },
    };

    ASSERT_TRUE ((files / refusals[0].first).replaceWithText ("A preset list, typed out by hand."));
    ASSERT_TRUE (saveDataToFile (files / refusals[1].first, buildFirmwareVersionRequest (ModelByte::qb7)).wasOk());
    // Opening a pipe for reading waits until someone writes to it, and here nobody does. The tool
    // has to look at the kind of file before it opens it, or this test would hang.
    ASSERT_EQ (mkfifo ((files / refusals[2].first).getFullPathName().toRawUTF8(), 0600), 0);
    open();

    for (const auto& [name, reason] : refusals)
    {
        browseTo (files / name);
        EXPECT_EQ (awaitAlert(), reason) << name;
        EXPECT_FALSE (widget ("btnBegin").isEnabled());

        // Dropping a file has to end in the same refusal as browsing to it, and neither may leave
        // the name in the field.
        dropFiles (front(), { 400, 300 }, { (files / name).getFullPathName() });
        EXPECT_EQ (awaitAlert(), reason) << name;
        EXPECT_FALSE (widget ("btnBegin").isEnabled());
        EXPECT_EQ (widget<juce::TextEditor> ("editorDirectory").getText(), "");
    }
}

TEST_F (ToolSend, APresetOrBankThatIsNotWholeIsRefusedRatherThanSentAsIfItWere)
{
    // The unit drops a dump that is cut short or has a frame twice: sent, it would still seem to have arrived.
    const auto frames = *splitCheckedFrames (makeBank (2));
    const auto join = [] (const std::vector<Bytes>& pieces)
    {
        Bytes all;

        for (const auto& piece : pieces)
            append (all, piece);

        return all;
    };

    // Two presets of 6 frames make 12. Each variant has one thing wrong and is otherwise intact,
    // so each reason in the list below can come from that change alone.
    auto withoutFooter = frames, frameTwice = frames, withoutData = frames, everyFrameTwice = frames,
         badHeader = frames;
    withoutFooter.pop_back();
    frameTwice.insert (frameTwice.begin() + 2, frames[2]);
    withoutData.erase (withoutData.begin() + 1);
    everyFrameTwice.clear();
    // One bit of the payload changes while the checksum stays as it was.
    badHeader[0][SysExFrame::payloadOffset] ^= 1;

    // The 6 frames of the first preset, doubled, are again 12 frames, as many as two whole presets
    // have. Counting frames would not find this, only comparing neighbours does.
    for (const auto& frame : std::span (frames).first (6))
        everyFrameTwice.insert (everyFrameTwice.end(), { frame, frame });

    const juce::String refused = "The selected file can't be sent to the QB7.\n";
    const std::tuple<const char*, Bytes, juce::String> files[] {
        { "without its last footer", join (withoutFooter),
          refused + "The file is cut short: it ends before its last message." },
        { "with a data frame twice", join (frameTwice),
          refused + "The file is damaged: one of its messages comes twice in a row." },
        { "without a data frame", join (withoutData),
          refused + "The file is damaged: a dump in it lacks some of its data." },
        { "a preset with every frame twice", join (everyFrameTwice),
          refused + "The file is damaged: 6 of its messages come twice in a row." },
        { "a wrong checksum in its first frame", join (badHeader),
          refused + "The file is damaged: one of its 12 messages has a wrong checksum." },
    };
    // Taken before the tool opens. A refusal must leave the edit buffer and the stored presets as
    // they were, whatever the alert says.
    const auto before = unit.getMemory();
    open();

    for (const auto& [name, data, reason] : files)
    {
        beginSending (data);
        EXPECT_EQ (awaitAlert(), reason + "\n\n" + (this->files / "Sounds.syx").getFullPathName()) << name;
        EXPECT_FALSE (widget ("btnBegin").isEnabled()) << name;
    }

    EXPECT_TRUE (unit.getMemory().editBuffer == before.editBuffer);
    EXPECT_TRUE (unit.getMemory().presets == before.presets);
}

TEST_F (ToolSend, ASinglePresetReachesOnlyTheEditBufferWhateverStandsInFrontOfIt)
{
    // A question stands in front of the preset. It must neither change what the file is taken for
    // nor keep the preset from being sent.
    auto file = buildFirmwareVersionRequest (ModelByte::qb7);
    append (file, unit.getPresetDump (5));
    const auto image = unit.getPresetImage (5);
    // Location 5 is emptied after its dump and image were taken. If the preset were written back
    // to where it came from, the comparison with before would show it.
    unit.setPresetImage (5, {});
    const auto before = unit.getMemory();

    open();
    beginSending (file);

    EXPECT_TRUE (awaitAlert().contains ("sent to the edit buffer of the QB7."));
    EXPECT_TRUE (unit.getMemory().editBuffer == image);
    EXPECT_TRUE (unit.getMemory().presets == before.presets);
}

TEST_F (ToolSend, ABankGoesWhereTheUserSaysIfThereIsRoom)
{
    auto expected = unit.getMemory().presets;
    // The bank holds presets 0 to 3, and bank C begins at location 8, so locations 8 to 11 are
    // expected to become copies of the first four. This is the only change the whole test allows.
    std::copy_n (expected.begin(), 4, expected.begin() + 8);

    open();
    beginSending (makeBank (4));
    press ("btnSend");
    // The question stays open after this alert, so the bank can be chosen without beginning again.
    EXPECT_EQ (awaitAlert(), "Please select a destination.");

    chooseBank ("Bank C (Presets 008 - 011)");
    snapshot ("bank");
    press ("btnSend");
    EXPECT_EQ (awaitAlert(), "Transfer complete!\nThe bank has been sent to the QB7.");

    // Eight presets from location 100 on would need 100 to 107, and the last location is 103. The
    // tool must refuse the whole bank and not send the half that fits.
    beginSending (makeBank (8));
    chooseBank ("Bank Z (Presets 100 - 103)");
    press ("btnSend");
    EXPECT_TRUE (awaitAlert().contains ("Nothing was sent."));

    beginSending (makeBank (8));
    chooseBank ("Bank M (Presets 048 - 051)");
    press ("btnCancel");
    EXPECT_FALSE (bot().isBusy());
    EXPECT_TRUE (unit.getMemory().presets == expected);
}

TEST_F (ToolSend, AnUnplugWhileTheToolAsksAboutAFileSaysThatNothingOfItWasSent)
{
    const auto expected = unit.getMemory().presets;
    open();
    beginSending (makeBank (numPresetLocations));
    ASSERT_EQ (front().getName(), "Transmit All Banks File");

    unit.unplug();
    EXPECT_EQ (awaitAlert(), "The QB7 was disconnected before \"Sounds.syx\" was sent, so nothing on it was "
                             "changed.\nPlease choose the file again once the QB7 is back.");
    // The question has gone along with the link, and the tool's own window is in front again.
    EXPECT_EQ (front().getName(), "Korvane-Bot");

    unit.replug();
    ASSERT_TRUE (runUntil ([&] { return bot().connection.isConnected(); }));
    // Only the alert about the unplug was shown. The unit's return neither repeats it nor sends
    // the file after all.
    EXPECT_EQ (prompts.asked.size(), 1u);
    EXPECT_TRUE (unit.getMemory().presets == expected);
}

TEST_F (ToolSend, ACabGoesToAScratchpadOrAUserSlotAndTheChoiceIsRemembered)
{
    open();
    beginSending (unit.getCabinetDump (3));
    snapshot ("cab");
    press ("checkScratchpad");
    widget<KVSPaintedDropDown> ("ddScratchpad").requestItem (1);
    pumpMessages();
    press ("btnSend");
    EXPECT_EQ (awaitAlert(), "Transfer complete!\nThe cab IR has been sent to the QB7.");
    // Images 0 to 255 are the user slots and the scratchpads follow, so the second scratchpad,
    // item 1, is image 257.
    EXPECT_TRUE (unit.getCabinetImage (257) == unit.getCabinetImage (3));

    // Begin asks again about the same file, now with the previous choice filled in.
    press ("btnBegin");
    EXPECT_TRUE (widget<juce::Button> ("checkScratchpad").getToggleState());
    EXPECT_EQ (widget<KVSPaintedDropDown> ("ddScratchpad").getSelectedIndex(), 1);
    press ("checkUser");
    // One past the last user slot. Counted on from the user slots it would land in the first
    // scratchpad, so the range has to be checked before anything is sent.
    typeSlot ("257");
    press ("btnSend");
    EXPECT_EQ (awaitAlert(), "Please enter a slot between 1 and 256.");

    typeSlot ("256");
    press ("btnSend");
    EXPECT_TRUE (awaitAlert().startsWith ("Transfer complete!"));
    // Slots count from 1 for the user and images from 0, so slot 256 is image 255.
    EXPECT_TRUE (unit.getCabinetImage (255) == unit.getCabinetImage (3));

    beginSending (unit.getCabinetDump (4));
    EXPECT_EQ (widget<KVSPaintedDropDown> ("ddSlot").getNumericValue(), 256);

    // A damaged one is refused as it is chosen, rather than when it fails to be processed.
    auto damaged = unit.getCabinetDump (4);
    damaged[100] ^= 1;
    // Closes the question about cab 4, which is still open, before another file is chosen.
    press ("btnCancel");
    beginSending (damaged);
    EXPECT_TRUE (awaitAlert().startsWith ("The selected file can't be sent to the QB7.\nThe file is damaged: one of"));
    EXPECT_FALSE (widget ("btnBegin").isEnabled());
}

TEST_F (ToolSend, EachFailureIsReportedExactlyOnce)
{
    open();
    beginSending (makeFrames ({ { 0x77, 1 } }, ModelByte::vornThree));
    EXPECT_EQ (awaitAlert(), "The selected file is for the Vorn Three and is not valid for the QB7.\n\n"
                                 + (files / "Sounds.syx").getFullPathName());
    EXPECT_FALSE (widget ("btnBegin").isEnabled());

    unit.refuseFrame (1, 28, 0x77);
    beginSending (unit.getPresetDump (1));
    EXPECT_EQ (awaitAlert(), "The connected device returned the following error status:\nFlash write failed");

    unit.setSilent (true);
    // The preset is still the chosen file, so Begin sends it again. It does so in each of the
    // cases below, after a new trouble has been set up.
    press ("btnBegin");
    ASSERT_TRUE (runUntil ([&] { return ! bot().isBusy(); }));
    EXPECT_TRUE (awaitAlert().startsWith ("No response received."));

    unit.setSilent (false);
    unit.damageChecksum (1, int (SysExFunction::acknowledge));
    press ("btnBegin");
    ASSERT_TRUE (runUntil ([&] { return ! bot().isBusy(); }));
    EXPECT_EQ (awaitAlert(), "Damaged reply:\nWhat the QB7 answered arrived damaged (a wrong checksum, or frames "
                             "missing or repeated), so the transfer was stopped.\nNote that the preset in the edit "
                             "buffer may have been overwritten.");

    // Whether the first frame went before the unplug is up to the timer.
    press ("btnBegin");
    unit.unplug();
    const juce::String cut = "The QB7 was disconnected before the transfer had finished.\n";
    const auto said = awaitAlert();
    EXPECT_TRUE (said == cut + "Nothing on it had been overwritten yet."
                 || said == cut + "Note that the preset in the edit buffer may have been overwritten.")
        << said;

    // The tool stays, and waits for the unit without a word.
    unit.replug();
    EXPECT_TRUE (runUntil ([&] { return bot().connection.isConnected(); }));
    EXPECT_TRUE (host.isOpen());

    // One alert for each case: the wrong model, the error status, the silence, the damaged reply
    // and the unplug. The return of the unit adds none.
    EXPECT_EQ (prompts.asked.size(), 5u);
    EXPECT_EQ (hub.getUploader().getState(), SysExMultiMsgTimer::State::idle);
}

TEST_F (ToolSend, ASettingsFileThatCantBeReadIsToldOverTheToolsWindow)
{
    // An alert goes over the window in front when it opens, and one opened before the tool's would be hidden by it.
    struct WatchingPrompts final : FakePrompts
    {
        void ask (const Question& question, std::function<void (Answer)> onAnswer) override
        {
            // The name is taken before the question is passed on, as showing it could put another
            // window in front. With no modal window an empty name is noted, so both lists keep the
            // same length.
            const auto* front = juce::Component::getCurrentlyModalComponent();
            windowsInFront.add (front != nullptr ? front->getName() : "");
            FakePrompts::ask (question, std::move (onAnswer));
        }

        juce::StringArray windowsInFront;
    } watching;

    ASSERT_TRUE (saveTextToFile (KorvaneBotSettings::getFile(), "no settings"));
    // A second tool with its own prompts, so that its alert is recorded together with the window
    // it appeared over.
    KorvaneBotHost tool { hub, UpdateContext { web.http, watching, launcher } };
    tool.launch();

    ASSERT_EQ (watching.asked.size(), 1u);
    EXPECT_TRUE (watching.asked[0].message.startsWith ("The tool's settings file could not be read"));
    EXPECT_EQ (watching.windowsInFront[0], "Korvane-Bot");
}

TEST_F (ToolSend, ASendThatTheUnplugEndedIsToldAsCutShortThoughTheUploaderEndedFirst)
{
    // The request in flight fails as the ports go, so the uploader may end before the tool looks at the ports: here
    // the tool's own timer never runs, and the sender learns of the unplug only afterwards.
    struct NoQuestions final : SendQuestions
    {
        void askAboutSystemFile (const Texts&, std::function<void()>) override {}
        void askAboutBankFile (const Texts&, const juce::StringArray&, std::function<void (int)>) override {}
        void askAboutCabFile (const Texts&, const CabChoices&, std::function<void (CabDestination)>) override {}
        void dismiss() override {}
    } questions;

    QB7Device device { questions, prompts };
    FileSender sender { hub, device, prompts };
    ASSERT_TRUE (saveDataToFile (files / "Sound.syx", unit.getPresetDump (1)).wasOk());
    sender.loadFileToSend (files / "Sound.syx");
    // The unit answers nothing, so the transfer stays at its first frame until the unplug.
    unit.setInterceptor ([] (const sim::ReceivedMessage&) { return std::optional (sim::SimulatedUnit::noAnswer); });
    sender.begin (ModelByte::qb7, 1);
    ASSERT_TRUE (sender.isBusy());
    // One frame has to be out before the link goes. It is the reason why the alert must speak of
    // an edit buffer that may have been overwritten.
    ASSERT_TRUE (waitUntil ([&] { return hub.getUploader().getSentCount() == 1; }));

    unit.unplug();
    // The order is what is tested: the uploader ends by itself first, and only then is the sender
    // told of the lost link. It must still report the unplug, and only once.
    ASSERT_TRUE (waitUntil ([&] { return ! hub.getUploader().isActive(); }));
    sender.interrupt (Interruption::linkLost);

    ASSERT_EQ (prompts.asked.size(), 1u);
    EXPECT_EQ (prompts.asked[0].message, "The QB7 was disconnected before the transfer had finished.\nNote that the "
                                         "preset in the edit buffer may have been overwritten.");
    EXPECT_FALSE (sender.isBusy());
}

TEST_F (ToolSend, ASendCutByALinkThatDropsAndComesStraightBackIsToldAsCutWithWhatItOverwrote)
{
    // The editor opens the ports again as soon as it sees them gone, often before the tool next looks at them. The
    // tool's own timer is left out, so that it looks only once they are back. Banks go to bank C, cabs to user slot 1
    // on, so that what they overwrite differs from what they bring.
    struct SendingAtOnce final : SendQuestions
    {
        void askAboutSystemFile (const Texts&, std::function<void()> onSend) override { onSend(); }
        void askAboutBankFile (const Texts&, const juce::StringArray& banks, std::function<void (int)> onSend) override
        {
            // Index 2 is bank C, which begins at location 8. If only one choice is offered, that
            // one is taken.
            onSend (banks.size() > 1 ? 2 : 0);
        }
        void askAboutCabFile (const Texts&, const CabChoices&, std::function<void (CabDestination)> onSend) override
        {
            onSend (cab);
        }
        void dismiss() override {}

        CabDestination cab;
    } questions;

    KorvaneBot tool { hub, UpdateContext { web.http, prompts, launcher }, questions, nullptr };
    tool.selectModel (tool.device.getModels().front(), false);

    // Presets 0 to 7 go to locations 8 to 15, and cabs 10 to 13 to the first user slots. Source
    // and destination never overlap, so emptying the destination does not touch what is sent.
    constexpr int bankC = 8, firstCab = 10;
    std::vector<Bytes> presetImages, cabImages;
    Bytes cabBank, systemFile;

    for (int n = 0; n < 8; ++n)
        presetImages.push_back (unit.getPresetImage (n));

    for (int n = firstCab; n < firstCab + 4; ++n)
    {
        append (cabBank, unit.getCabinetDump (n));
        cabImages.push_back (unit.getCabinetImage (n));
    }

    {
        // The system dump comes from a unit of its own, which leaves the one under test out of it.
        sim::SimulatedUnit another;
        another.setOutput ([&] (ByteSpan frame) { append (systemFile, frame); });
        another.receive (buildSysExMessage (SysExFunction::systemDumpRequest, {}, ModelByte::qb7));
    }

    // A preset dump is 6 frames, a cab's 10. The last frame before the drop is acted on, but its answer is lost.
    const juce::String untouched = "\nNothing on it had been overwritten yet.";
    const std::vector<Bytes> noImages;
    const struct
    {
        const char* what;
        Bytes file;
        int framesBeforeTheDrop; ///< 0: the link is gone before the first frame.
        juce::String whatIsLeft;
        // Must be bound to presetImages or cabImages themselves and not to a copy, since the loop
        // below compares addresses to tell presets from cabs. Cases without images are not checked
        // slot by slot.
        const std::vector<Bytes>& images = noImages; ///< What the file brings to bank C or the first user slots...
        // A slot counts as written once the answer to its last frame has arrived. After 12 frames
        // of a bank the second preset is complete, but its answer was lost, so the count is 1. The
        // 13th frame goes out only after that answer, which makes it 2. After 25 frames of a cab
        // bank, two cabs of 10 are sure and the third is in doubt.
        int surelyWritten = 0;                       ///< ...and how many of them are told as overwritten.
        CabDestination cab {};
    } cases[] {
        { "a bank, before its first frame", makeBank (8), 0, untouched, presetImages },
        { "a bank, inside its first preset", makeBank (8), 3, "\nNote that preset C1 may have been overwritten.",
          presetImages },
        { "a bank, at the end of its second preset", makeBank (8), 12,
          "\nNote that preset C1 has been overwritten, and C2 may have been.", presetImages, 1 },
        { "a bank, between its second and third presets", makeBank (8), 13,
          "\nNote that presets C1 and C2 have been overwritten, and C3 may have been.", presetImages, 2 },
        { "a bank, near its end", makeBank (8), 47,
          "\nNote that presets C1 to D3 have been overwritten, and D4 may have been.", presetImages, 7 },
        { "a cab bank, before its first frame", cabBank, 0, untouched, cabImages },
        { "a cab bank, inside its third cab", cabBank, 25,
          "\nNote that user cab slots 1 and 2 have been overwritten, and slot 3 may have been.", cabImages, 2 },
        { "a preset", unit.getPresetDump (5), 3,
          "\nNote that the preset in the edit buffer may have been overwritten." },
        { "a cab", unit.getCabinetDump (firstCab), 4, "\nNote that user cab slot 1 may have been overwritten." },
        { "a cab to a scratchpad", unit.getCabinetDump (firstCab), 4,
          "\nNote that cab scratchpad 2 may have been overwritten.", noImages, 0,
          { .toUser = false, .scratchpad = 1 } },
        { "a system file, before its first frame", systemFile, 0, untouched },
        { "a system file", systemFile, 1, "\nReboot the QB7 before attempting another system restore." },
        { "firmware", services::UpdateService::getFirmware(), 2, "\nReboot the QB7 before attempting another update." },
    };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (waitUntil ([&] { tool.tick(); return tool.connection.isConnected(); })) << c.what;
        questions.cab = c.cab;
        const auto toCabs = &c.images == &cabImages;
        const auto first = toCabs ? 0 : bankC;

        // The slots are emptied first, so that a slot that was written, one that was left alone
        // and one that got the wrong image can be told apart.
        for (int n = first; n < first + (int) c.images.size(); ++n)
            toCabs ? unit.setCabinetImage (n, {}) : unit.setPresetImage (n, {});

        const auto before = unit.getMemory();
        ASSERT_TRUE (saveDataToFile (files / "Sounds.syx", c.file).wasOk());
        tool.sender.loadFileToSend (files / "Sounds.syx");
        // Alerts pile up over the cases, so each case counts from here.
        const auto asked = prompts.asked.size();

        // Unplugging and waiting for the output to close before the send begins makes sure that
        // not a single frame goes out.
        if (c.framesBeforeTheDrop == 0)
        {
            unit.unplug();
            ASSERT_TRUE (waitUntil ([&] { return ! hub.isOutputOpen(); }));
        }

        tool.beginSending();
        unit.dropLinkAfter (c.framesBeforeTheDrop);
        ASSERT_TRUE (tool.sender.isBusy()) << c.what;
        ASSERT_TRUE (waitUntil ([&] { return ! hub.getUploader().isActive(); })) << c.what;

        // The link may already be back by itself, and then there is nothing to plug in.
        if (! unit.isPluggedIn())
            unit.replug();

        // The ports are listed again before they are opened, as the unit may have gone from the list meanwhile.
        ASSERT_TRUE (waitUntil ([&] { return openPorts(); }, [&] { hub.rescanDevices(); })) << c.what;
        // The ports are open again and the tool has not looked at them since the drop. It has to
        // learn of the cut from something other than a missing port.
        ASSERT_TRUE (tool.connection.isLinkReady());

        tool.tick();
        ASSERT_EQ (prompts.asked.size(), asked + 1) << c.what;
        EXPECT_EQ (prompts.asked.back().message,
                   "The QB7 was disconnected before the transfer had finished." + c.whatIsLeft)
            << c.what;
        EXPECT_FALSE (tool.isBusy());

        // What is told as overwritten was, and what follows the one in doubt was not.
        const auto after = unit.getMemory();
        const auto& slots = toCabs ? after.cabinets : after.presets;
        const auto& wereThere = toCabs ? before.cabinets : before.presets;
        // The slot after the ones surely written may hold either image, so it is left out of the
        // comparison. If no frame was sent there is no doubt, and -1 lets the loop check every
        // slot.
        const auto inDoubt = c.framesBeforeTheDrop > 0 ? c.surelyWritten : -1;

        for (int i = 0; i < (int) c.images.size(); ++i)
        {
            const auto slot = (size_t) (first + i);

            // With 2 slots written, slots 0 and 1 must hold the file's images, slot 2 is passed
            // over, and the rest must be as empty as they were made above.
            if (i != inDoubt)
                EXPECT_TRUE (slots[slot] == (i < c.surelyWritten ? c.images[(size_t) i] : wereThere[slot]))
                    << c.what << ", slot " << slot;
        }
    }

    // A cancelled send keeps its words, though the tool knows which presets it overwrote.
    ASSERT_TRUE (waitUntil ([&] { tool.tick(); return tool.connection.isConnected(); }));
    ASSERT_TRUE (saveDataToFile (files / "Sounds.syx", makeBank (8)).wasOk());
    tool.sender.loadFileToSend (files / "Sounds.syx");
    // Atomic, as the interceptor may be called on another thread than the one that waits here.
    std::atomic<int> heard = 0;
    // The ninth message gets no answer, so the transfer stands still at a known point when it is
    // cancelled.
    unit.setInterceptor ([&heard] (const sim::ReceivedMessage&)
                         { return ++heard == 9 ? std::optional (sim::SimulatedUnit::noAnswer) : std::nullopt; });
    tool.beginSending();
    ASSERT_TRUE (waitUntil ([&] { return heard == 9; }));
    tool.cancelTransfer();
    tool.tick();
    // The interceptor refers to heard, and the unit outlives this test's locals, so it has to be
    // taken out before they go.
    unit.setInterceptor (nullptr);
    EXPECT_EQ (prompts.asked.back().message,
               "Transfer cancelled!\nNote that some of the presets have been overwritten.");
}

TEST_F (ToolSend, QuittingStopsATransferWithoutAWord)
{
    ASSERT_TRUE (saveDataToFile (files / "new.syx", services::UpdateService::getFirmware()).wasOk());
    // Without answers the firmware can't finish, so the transfer is still running when the host is
    // destroyed at the end of the block.
    unit.setSilent (true);

    {
        KorvaneBotHost quitting { hub, UpdateContext { web.http, prompts, launcher } };
        quitting.launch (files / "new.syx");
        quitting.getDialog()->getTool().beginSending();
        ASSERT_TRUE (hub.getUploader().isActive());
    }

    // Gives anything still waiting in the message queue the chance to show an alert before the
    // check that there was none.
    pumpMessages();
    EXPECT_EQ (hub.getUploader().getState(), SysExMultiMsgTimer::State::idle);
    EXPECT_TRUE (prompts.asked.empty());
}

TEST_F (ToolSend, OpensOnceTakesDropsAndRemembersItsFolders)
{
    CommandTable commands;
    host.addCommands (commands);

    {
        // For this block the link counts as taken, so launch() must not open the tool. The real
        // claim is put back at its end, and the command below can open it.
        const juce::ScopedValueSetter<std::function<bool()>> inUseElsewhere (host.claimLink, [] { return false; });
        host.launch();
        EXPECT_FALSE (host.isOpen());
    }

    ASSERT_TRUE (commands.perform (CommandId::korvaneBot));
    // The command is off while the tool is open, which keeps a second one from being opened
    // through it.
    EXPECT_FALSE (commands.isEnabled (CommandId::korvaneBot));
    open();

    ASSERT_TRUE (saveDataToFile (files / "One.syx", unit.getPresetDump (2)).wasOk());
    dropFiles (front(), { 400, 300 }, { (files / "One.syx").getFullPathName() });
    // The name is waited for, as it need not be there as soon as the drop returns.
    ASSERT_TRUE (tickUntil ([&] { return widget<juce::TextEditor> ("editorDirectory").getText() == "One.syx"; }));
    press ("btnShowFile");
    EXPECT_EQ (launcher.files.getLast(), files.folder);

    press ("btnCopyright");
    EXPECT_TRUE (widget<juce::TextEditor> ("editorNotes").getText().contains ("3.0.24"));
    snapshot ("release-notes");

    host.close();
    // Read through new settings objects after the tool has closed, so the places must have been
    // stored and not just held by the window.
    EXPECT_EQ (KorvaneBotSettings().getSendLocation(), files / "One.syx");
    EXPECT_EQ (KorvaneBotSettings().getReceiveFolder(), backups.folder);
}

} // namespace qb7::test
