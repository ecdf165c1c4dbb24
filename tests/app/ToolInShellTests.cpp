/*
 * Drives the tool and the editor together against a simulated unit, checking who may use the link
 * and what the editor reads again afterwards. A typical test changes the unit's memory directly,
 * opens the tool, lets it send or back up, closes it, and compares what the editor shows with what
 * the unit holds. Waiting goes through runUntil with a condition polled as the program runs, so
 * several conditions also press a button as soon as it appears. The order matters: the editor's
 * values are compared after closeTool and settle, because the tool has the link until then.
 */
#include "app/HeldPresetNames.h"
#include "base/Files.h"
#include "device/ops/jobs/DeviceParams.h"
#include "device/protocol/EffectIds.h"
#include "support/ProgramRig.h"
#include "updates/tool/KorvaneBot.h"
#include "updates/tool/KorvaneBotDialog.h"
#include "widgets/dials/KVSRotaryKnob.h"
#include "widgets/text/KVSValueReadout.h"

#include <gtest/gtest.h>

namespace qb7::test
{

namespace
{
using services::UpdateService;

// The quit test counts frames of this kind to know that a backup is under way.
constexpr int presetRequest = 0x03;

/** The tool and the editor on one link. The tool runs on its own timer, as it does in the program. */
struct ToolInShell : testing::Test, ProgramRig
{
    // A fatal failure here keeps the test body from running, so the tests can take a connected
    // unit for granted.
    void SetUp() override { ASSERT_TRUE (connect()); }

    // Looks through the whole stack of modal components, not just the front one, so the tool is
    // still found while one of its own questions covers it. Returns null once it has closed, which
    // closeTool waits for.
    static KorvaneBotDialog* findDialog()
    {
        for (int i = 0; i < juce::Component::getNumCurrentlyModalComponents(); ++i)
            if (auto* window = dynamic_cast<juce::DialogWindow*> (juce::Component::getCurrentlyModalComponent (i)))
                if (auto* dialog = dynamic_cast<KorvaneBotDialog*> (window->getContentComponent()))
                    return dialog;

        return nullptr;
    }

    // Looks the tool up afresh at each call, because closing and reopening makes an earlier
    // reference stale. It returns a reference and so has no null to give: without an open tool it
    // throws.
    static KorvaneBot& bot()
    {
        return findDialog() != nullptr ? findDialog()->getTool() : throw std::runtime_error ("The tool is not open");
    }

    void openTool()
    {
        ASSERT_TRUE (perform (CommandId::korvaneBot));
        // The tool is ready once it has its own connection and has finished checking for an offer;
        // the command alone promises neither.
        ASSERT_TRUE (runUntil ([] { return bot().connection.isConnected() && ! bot().offer.isChecking(); }));
    }

    /** Opens the tool and has it send one preset's dump into the edit buffer, up to its word that it is done. */
    void sendIntoTheEditBuffer (const Bytes& sound)
    {
        const TempFolder folder;
        ASSERT_TRUE (saveDataToFile (folder / "sent.syx", sound));
        openTool();
        bot().sender.loadFileToSend (folder / "sent.syx");
        bot().beginSending();
        // The order inside the condition matters: OK is pressed only after the message has been
        // shown, so another prompt isn't answered by mistake.
        ASSERT_TRUE (runUntil ([&] { return prompts.wasShown ("Transfer complete!") && prompts.press ("OK"); }));
    }

    /** Clicks a button of the window in front, such as one of the tool's questions. */
    static bool pressInFront (const juce::String& name)
    {
        auto* modal = juce::Component::getCurrentlyModalComponent();
        auto* found = modal != nullptr ? findShowing (*modal, name) : nullptr;

        if (found != nullptr)
            click (*found);

        return found != nullptr;
    }

    // Searches depth first by component name, not by the text on the button. A hidden child is
    // skipped with everything below it, so a match can't come from a page that isn't showing. The
    // parent itself is not compared.
    static juce::Component* findShowing (juce::Component& parent, const juce::String& name)
    {
        for (auto* child : parent.getChildren())
            if (child->isVisible())
                if (auto* match = child->getName() == name ? child : findShowing (*child, name))
                    return match;

        return nullptr;
    }

    // Needs an open tool, since the result of findDialog is used unchecked. It goes through the
    // window's close button and returns once the dialog is gone; the editor may still be reading
    // the unit then, which is why tests call settle next.
    void closeTool()
    {
        findDialog()->findParentComponentOfClass<juce::DialogWindow>()->closeButtonPressed();
        ASSERT_TRUE (runUntil ([] { return findDialog() == nullptr; }));
    }
};
} // namespace

TEST_F (ToolInShell, FirmwareWaitsForTheEditorAndThenHasTheLinkToItself)
{
    // The delay keeps the two refreshes below running long enough for the first attempt to send to
    // meet a busy editor.
    unit.setLatency (2);
    device().refreshCabinetNames();
    device().refreshPresetNames();
    ASSERT_TRUE (perform (CommandId::korvaneBot));
    ASSERT_TRUE (bot().sender.loadFirmware (UpdateService::getFirmware(), "Firmware"));

    bot().beginSending();
    // Still not busy means that the first call started no transfer while the editor's refreshes
    // were under way.
    EXPECT_FALSE (bot().isBusy());

    ASSERT_TRUE (runUntil ([] { return bot().connection.isConnected() && bot().canBeginTransfer(); }));
    // Lets late traffic arrive before the record is cleared, so that what is compared below begins
    // with the transfer itself.
    runFor (3000);
    unit.clearMessages();
    bot().beginSending();
    ASSERT_TRUE (runUntil ([&] { return prompts.wasShown ("IMPORTANT!"); }));

    Bytes received;

    // Joining all the recorded messages makes the comparison strict: one message from the editor
    // in between, or one missing or repeated block, and the bytes differ from the firmware.
    for (const auto& message : unit.getMessages())
        append (received, message.bytes);

    EXPECT_TRUE (received == UpdateService::getFirmware());

    unit.setLatency (0);
    // Preset 5 becomes current, is renamed in the edit buffer and stored in slot 9. The name must
    // then turn up in two places, the list of names and the status, so both have to be read again
    // after closing.
    unit.selectPreset (5);
    unit.setPresetName ("Restored");
    unit.storePreset (9);
    closeTool();
    ASSERT_TRUE (settle());
    EXPECT_EQ (device().getPresetNames()[9], "Restored");
    EXPECT_EQ (device().getPresetStatus()->presetName, "Restored");
}

TEST_F (ToolInShell, AfterARestoreTheCurrentPresetIsLoadedAgainSoThatSaveKeepsTheRestoredSound)
{
    ASSERT_TRUE (perform (CommandId::nextPreset));
    ASSERT_TRUE (settle());
    ASSERT_EQ (unit.getStatus().preset, 1);

    const auto old = unit.getPresetImage (1), restored = unit.getPresetImage (10);
    const TempFolder folder;
    Bytes allBanks;
    // Slot 1 briefly holds the image of preset 10 while the dumps are taken, then gets its own
    // back. The file thus differs from the unit's memory in the current preset, which is what the
    // restore has to change.
    unit.setPresetImage (1, restored);

    for (int preset = 0; preset < sim::SimulatedUnit::numPresets; ++preset)
        append (allBanks, unit.getPresetDump (preset));

    unit.setPresetImage (1, old);
    ASSERT_TRUE (saveDataToFile (folder / "all.syx", allBanks));

    openTool();
    bot().sender.loadFileToSend (folder / "all.syx");
    bot().beginSending();
    ASSERT_TRUE (runUntil ([] { return pressInFront ("btnSend"); }));
    ASSERT_TRUE (runUntil ([&] { return prompts.wasShown ("All banks have been sent") && prompts.press ("OK"); }));
    closeTool();
    ASSERT_TRUE (settle());
    EXPECT_TRUE (unit.getMemory().editBuffer == restored);

    ASSERT_TRUE (perform (CommandId::savePreset));

    // Runs a little before the first check, so that the save has begun by the time isBusy is
    // asked. The loop then answers prompts as they come and ends when none is left and the device
    // is idle.
    do
        runFor (500);
    while (prompts.pressAt (0) || device().isBusy());

    EXPECT_TRUE (unit.getPresetImage (1) == restored) << "Save stored the sound from before the restore";
}

TEST_F (ToolInShell, WhatItSentIntoTheEditBufferOrTheCabsIsWhatTheEditorShowsOnceItCloses)
{
    constexpr uint16_t amp = EffectId::amp1;
    ASSERT_TRUE (perform (CommandId::selectEffect, amp));
    ASSERT_TRUE (settle());

    auto* knob = findDescendant<KVSRotaryKnob> (panels().effectEditor, {});
    ASSERT_NE (knob, nullptr);
    const auto parameter = knob->parameterId;
    // Gives an empty string when the editor holds no value, so a missing value fails the
    // comparison instead of being dereferenced.
    const auto shown = [&]
    {
        const auto value = context->effectManager.getParamValue (amp, parameter, unit.getChannel (amp));
        return value ? value->text.toStdString() : std::string();
    };
    ASSERT_EQ (shown(), unit.getParameterText (amp, parameter));

    // A sound of the current preset with the amp turned elsewhere, as a file of one preset.
    const auto stored = unit.getPresetImage (0);
    // Moves the value by at least 3 in either case: 7 becomes 2, and 5 becomes 8.
    unit.setParameter (amp, parameter, unit.getParameter (amp, parameter) > 5.0f ? 2.0f : 8.0f);
    unit.storePreset (0);
    const auto otherSound = unit.getPresetDump (0), otherImage = unit.getPresetImage (0);
    // The changed sound now lives only in the file. Selecting the preset again loads the old image
    // into the edit buffer, so the send has something to replace.
    unit.setPresetImage (0, stored);
    unit.selectPreset (0);
    ASSERT_TRUE (settle());
    ASSERT_EQ (shown(), unit.getParameterText (amp, parameter));

    // An edit of the sound that the tool replaces, which Undo must not then write into the new one.
    const auto canUndoOnTheAmp = [&]
    {
        findDescendant<KVSRotaryKnob> (panels().effectEditor, {})->grabKeyboardFocus();
        return context->commands.isEnabled (CommandId::undo);
    };
    knob->grabKeyboardFocus();
    pressKey (*knob, juce::KeyPress::upKey);
    ASSERT_TRUE (settle());
    ASSERT_TRUE (canUndoOnTheAmp());
    const auto isSentSoundShown = [&]
    {
        return shown() == unit.getParameterText (amp, parameter) && unit.getMemory().editBuffer == otherImage
               && ! canUndoOnTheAmp();
    };

    const auto areCabNamesShown = [&]
    {
        for (int slot = 0; slot < 4; ++slot)
            if (device().getNameListEntry (CabBank::user, slot).name.toStdString() != unit.getCabinetName (slot))
                return false;

        return true;
    };
    Bytes cabBank;

    // The slots go into the file in reverse. Dumps sent back in their own order could leave the
    // names as they were, and the test would prove nothing.
    for (const auto slot : { 3, 2, 1, 0 })
        append (cabBank, unit.getCabinetDump (slot));

    // Each row pairs a file with the check that must be false after the send and true after
    // closing. The unit isn't reset between rows, so a later row starts from what the earlier ones
    // left.
    const struct
    {
        const char* what;
        Bytes file;
        std::function<bool()> isShown;
    } sends[] {
        { "a preset into the edit buffer", otherSound, isSentSoundShown },
        { "a cab into the first user slot", unit.getCabinetDump (2), areCabNamesShown },
        { "a cab bank", cabBank, areCabNamesShown },
    };

    for (const auto& [what, file, isShown] : sends)
    {
        SCOPED_TRACE (what);
        const TempFolder folder;
        ASSERT_TRUE (saveDataToFile (folder / "sent.syx", file));

        openTool();
        bot().sender.loadFileToSend (folder / "sent.syx");
        bot().beginSending();
        // Some sends ask a question first and others run straight to the end, so either one ends
        // this wait.
        ASSERT_TRUE (runUntil ([&] { return pressInFront ("btnSend") || prompts.wasShown ("Transfer complete!"); }));
        ASSERT_TRUE (runUntil ([&] { return prompts.wasShown ("Transfer complete!") && prompts.press ("OK"); }));
        // While the tool is open the editor must still show the old state; otherwise the same
        // check after closing would pass without any reading.
        ASSERT_FALSE (isShown()) << "the sent file changed nothing";

        closeTool();
        ASSERT_TRUE (settle());
        EXPECT_TRUE (isShown());
        // Without this, the next row would find the completion message of this one and stop
        // waiting too early.
        prompts.asked.clear();
    }
}

TEST_F (ToolInShell, OnceItHasSentAPresetIntoTheEditBufferNoControlShowsTheSoundThatItReplaced)
{
    constexpr uint16_t amp = EffectId::amp1;
    ASSERT_TRUE (perform (CommandId::selectEffect, amp));
    ASSERT_TRUE (settle());

    const auto findKnob = [&] { return findDescendant<KVSRotaryKnob> (panels().effectEditor, {}); };
    const auto textOf = [] (KVSRotaryKnob& knob)
    { return knob.getValueReadout() != nullptr ? knob.getValueReadout()->getText().toStdString() : std::string(); };
    ASSERT_NE (findKnob(), nullptr);
    const auto parameter = findKnob()->parameterId;

    // The file holds the current preset with the amp turned one way; the edit buffer has it turned the other.
    const auto stored = unit.getPresetImage (0);
    const auto before = unit.getParameter (amp, parameter);
    // With a value of 0.7 before, the file gets 0.2 and the edit buffer 0.9; with 0.3 they get 0.8
    // and 0.1. They are 0.7 apart either way, so the two texts can be told apart.
    unit.setParameter (amp, parameter, before > 0.5f ? 0.2f : 0.8f);
    unit.storePreset (0);
    const auto sentSound = unit.getPresetDump (0);
    const auto sentText = unit.getParameterText (amp, parameter);
    unit.setPresetImage (0, stored);
    unit.selectPreset (0);
    // Set after the select and not stored, so this value exists in the edit buffer alone.
    unit.setParameter (amp, parameter, before > 0.5f ? 0.9f : 0.1f);
    ASSERT_TRUE (settle());
    const auto replacedText = unit.getParameterText (amp, parameter);

    ASSERT_EQ (textOf (*findKnob()), replacedText);

    ASSERT_NO_FATAL_FAILURE (sendIntoTheEditBuffer (sentSound));

    // From the first tick after the editor has heard that it closed on, the knob waits for the sent sound's value, or
    // shows it.
    closeTool();
    ASSERT_TRUE (runUntil ([&] { return device().isBusy(); }));
    tick();
    // Once set it stays set, so a single tick with the old text fails the test even if the right
    // text follows.
    bool showedTheReplacedSound = false;
    EXPECT_TRUE (runUntil (
        [&]
        {
            auto* knob = findKnob();
            // A waiting knob doesn't count as showing anything, whatever text it still carries.
            const auto isShown = [&] (const std::string& text)
            { return knob != nullptr && ! knob->isWaiting() && textOf (*knob) == text; };
            showedTheReplacedSound = showedTheReplacedSound || isShown (replacedText);

            // Asking for an idle device too keeps the watch going to the end of the refresh,
            // beyond the first moment the sent value appears.
            return findDialog() == nullptr && isShown (sentText) && ! device().isBusy();
        }));
    EXPECT_FALSE (showedTheReplacedSound);
}

TEST_F (ToolInShell, ThePageShowsThePresetItSentIntoTheEditBufferBeforeTheUnitHasToldThePresetNames)
{
    constexpr uint16_t amp = EffectId::amp1;
    ASSERT_TRUE (perform (CommandId::selectEffect, amp));
    ASSERT_TRUE (settle());

    const auto findKnob = [&] { return findDescendant<KVSRotaryKnob> (panels().effectEditor, {}); };
    ASSERT_NE (findKnob(), nullptr);
    const auto parameter = findKnob()->parameterId;

    const auto stored = unit.getPresetImage (0);
    unit.setParameter (amp, parameter, unit.getParameter (amp, parameter) > 0.5f ? 0.2f : 0.8f);
    unit.storePreset (0);
    const auto sentSound = unit.getPresetDump (0);
    const auto sentText = unit.getParameterText (amp, parameter);
    unit.setPresetImage (0, stored);
    unit.selectPreset (0);
    ASSERT_TRUE (settle());

    // An ASSERT inside a helper returns from the helper alone; the wrapper makes such a failure
    // end the test as well.
    ASSERT_NO_FATAL_FAILURE (sendIntoTheEditBuffer (sentSound));

    // On a slow unit the names take seconds. Here they don't come at all until the page has shown the sent sound.
    HeldPresetNames names { unit };

    closeTool();
    const auto isSentSoundShown = [&]
    {
        auto* knob = findKnob();
        return knob != nullptr && ! knob->isWaiting() && knob->getValueReadout() != nullptr
               && knob->getValueReadout()->getText().toStdString() == sentText;
    };
    const auto namesRefreshed = [&] { return device().getResult (Operation::refreshPresetNames); };
    // The refresh has to be seen running first, or the next wait would take "not yet started" for
    // "ended" and stop at once.
    ASSERT_TRUE (runUntil ([&] { return device().isActive (Operation::refreshPresetNames); }));

    // Ends on whichever comes first, the sound or the end of the refresh; the two checks after it
    // tell which one it was.
    EXPECT_TRUE (runUntil ([&] { return isSentSoundShown() || ! device().isActive (Operation::refreshPresetNames); }));
    EXPECT_TRUE (isSentSoundShown());
    EXPECT_TRUE (device().isActive (Operation::refreshPresetNames)) << "the page waited for the names";

    names.release();
    EXPECT_TRUE (runUntil ([&] { return ! device().isBusy(); }));
    EXPECT_EQ (namesRefreshed(), OperationResult::completed);
    EXPECT_TRUE (isSentSoundShown());
}

TEST_F (ToolInShell, WhatItWroteIsReadAgainOnceTheUnitIsBackWhenItClosedWhileTheUnitWasAway)
{
    ASSERT_TRUE (perform (CommandId::nextPreset));
    ASSERT_TRUE (settle());
    ASSERT_EQ (unit.getStatus().preset, 1);

    // A restore of every bank that puts another sound in the current preset, and a cab bank in the first user slots.
    const auto old = unit.getPresetImage (1), restored = unit.getPresetImage (10);
    Bytes allBanks, cabBank;
    unit.setPresetImage (1, restored);

    for (int preset = 0; preset < sim::SimulatedUnit::numPresets; ++preset)
        append (allBanks, unit.getPresetDump (preset));

    unit.setPresetImage (1, old);

    for (const auto slot : { 3, 2, 1, 0 })
        append (cabBank, unit.getCabinetDump (slot));

    const TempFolder folder;
    ASSERT_TRUE (saveDataToFile (folder / "all.syx", allBanks));
    ASSERT_TRUE (saveDataToFile (folder / "cabs.syx", cabBank));

    const auto areCabNamesShown = [&]
    {
        for (int slot = 0; slot < 4; ++slot)
            if (device().getNameListEntry (CabBank::user, slot).name.toStdString() != unit.getCabinetName (slot))
                return false;

        return true;
    };

    openTool();

    for (const auto* file : { "all.syx", "cabs.syx" })
    {
        bot().sender.loadFileToSend (folder / file);
        bot().beginSending();
        ASSERT_TRUE (runUntil ([] { return pressInFront ("btnSend"); }));
        // Accepts any prompt with an OK button, since the two files needn't end with the same
        // message. Clearing the list afterwards makes the next pass wait for its own.
        ASSERT_TRUE (runUntil ([&] { return prompts.asked.size() > 0 && prompts.press ("OK"); }));
        prompts.asked.clear();
    }

    ASSERT_FALSE (areCabNamesShown());

    // The unit goes and comes back while the tool is open, so that it is not yet identified when the tool closes.
    unit.unplug();
    // The loss must be noticed before the unit returns, or the old connection could be mistaken
    // for the new one. The status with nothing after "Connected! " is that of a unit not yet
    // identified; a firmware version follows once it is.
    ASSERT_TRUE (runUntil ([&] { return status() == "Disconnected!"; }));
    unit.replug();
    ASSERT_TRUE (runUntil ([&] { return status() == "Connected! " && bot().connection.isConnected(); }));

    closeTool();
    ASSERT_TRUE (settle());
    EXPECT_TRUE (areCabNamesShown());
    EXPECT_TRUE (unit.getMemory().editBuffer == restored) << "the preset from before the restore is still loaded";
}

TEST_F (ToolInShell, OpeningItEndsAPauseAndTakesTheDeviceAgain)
{
    perform (CommandId::pauseCommunications);
    // Here the pause has taken effect before the tool opens; further down the tool is opened
    // without this wait.
    ASSERT_TRUE (runUntil ([&] { return content().getConnection().isPaused(); }));

    openTool();
    EXPECT_TRUE (context->deviceLock.isHeld());
    closeTool();
    EXPECT_TRUE (settle());

    // A pause that is still to come would cut a transfer short.
    perform (CommandId::pauseCommunications);
    openTool();
    EXPECT_FALSE (context->midiHub.arePortsSuspended());
}

TEST_F (ToolInShell, ARebootDuringAPackageCostsNeitherTheLockNorTheTool)
{
    services.updates.offerFirmware ({ .revision = 5, .isPackage = true });
    openTool();
    bot().downloadFirmware (nullptr);
    ASSERT_TRUE (runUntil ([] { return bot().getPackage() != nullptr; }));

    unit.unplug();
    // The tool has to notice the loss before the version changes, so that the return counts as a
    // reboot into other firmware.
    ASSERT_TRUE (runUntil ([] { return ! bot().connection.isConnected(); }));
    unit.setFirmwareVersion (1, 5);
    unit.replug();
    ASSERT_TRUE (runUntil ([] { return bot().connection.isConnected(); }));
    EXPECT_TRUE (context->deviceLock.isHeld());

    bot().closePackage();
    bot().settings.setReceiveFolder (getSettingsFolder());
    // A small backup shows that the tool can still use the link after the reboot, beyond merely
    // reporting a connection.
    bot().beginBackup ({ .currentPreset = true });
    // Waits for any prompt and then checks which it was, so a different message fails at once
    // instead of running out the wait.
    ASSERT_TRUE (runUntil ([&] { return ! prompts.asked.empty(); }));
    EXPECT_TRUE (prompts.wasShown ("Backup complete."));

    closeTool();
    ASSERT_TRUE (settle());
    EXPECT_EQ (status(), "Connected! QB7 FW: 1.05");
}

TEST_F (ToolInShell, ItWaitsThroughAnUnplugWhileTheTitleBarFollowsTheUnitAtOnce)
{
    openTool();
    unit.unplug();
    ASSERT_TRUE (runUntil ([&] { return status() == "Disconnected!"; }));
    // Leaves the tool time in which it could close or complain; it must do neither.
    runFor (3000);
    ASSERT_NE (findDialog(), nullptr);

    // The connection shows as soon as the unit is back; it is identified once the tool has let go of the link.
    unit.replug();
    ASSERT_TRUE (runUntil ([&] { return status() == "Connected! " && bot().connection.isConnected(); }));
    EXPECT_TRUE (content().getConnection().arePortsConnected());
    EXPECT_TRUE (prompts.asked.empty());

    closeTool();
    ASSERT_TRUE (settle());
    EXPECT_EQ (status(), "Connected! QB7 FW: 1.04");
}

TEST_F (ToolInShell, QuittingWaitsForASendAndSavesAPartialBackup)
{
    const TempFolder backups;
    openTool();
    ASSERT_TRUE (runUntil ([] { return bot().canBeginTransfer(); }));
    ASSERT_TRUE (bot().sender.loadFirmware (UpdateService::getFirmware(), "Firmware"));
    bot().beginSending();

    // During a send, quitting is refused with a message and the program stays open. During the
    // backup below, the same command goes through.
    perform (CommandId::quit);
    EXPECT_FALSE (hasQuit);
    EXPECT_TRUE (prompts.wasShown ("Please cancel the transmission before quitting."));
    ASSERT_TRUE (runUntil ([] { return ! bot().isBusy(); }));

    bot().settings.setReceiveFolder (backups.folder);
    bot().beginBackup ({ .allPresetBanks = true });
    // By the third request the backup has begun but is far from complete, so quitting now leaves a
    // part to save.
    ASSERT_TRUE (runUntil ([&] { return unit.countFrames (presetRequest) >= 3; }));

    perform (CommandId::quit);
    EXPECT_TRUE (hasQuit);
    EXPECT_EQ (backups.folder.getNumberOfChildFiles (juce::File::findFiles, "*-partial.syx"), 1);
}

} // namespace qb7::test
