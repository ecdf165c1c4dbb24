#include "base/Files.h"
#include "model/CommandTable.h"
#include "model/GlobalConfiguration.h"
#include "updates/UpdateChecks.h"
#include "support/Gestures.h"
#include "updates/UpdateDialogRig.h"

namespace qb7::test
{
namespace
{

using services::Trouble;
using services::UpdateService;

// Being the Host itself, the fixture turns what the checks ask of the application into two flags,
// which the tests read and, for the tool, also reset.
struct Checks : testing::Test, UpdateDialogRig, UpdateChecks::Host
{
    // The automatic check is switched off before connect(), so that no test begins with a request
    // under way. A test that wants one sets checkForUpdate and connects again.
    Checks()
    {
        settings.checkForUpdate = false;
        checks->addCommands (commands);
        connect();
    }

    void openTool() override { toolIsOpen = true; }
    bool isToolOpen() const override { return toolIsOpen; }
    void requestQuit() override { quitRequested = true; }

    // The model 0x15 is 21 in decimal, the modelID that the hand-written feed in the last test
    // uses. The version is the 1.04 that the firmware and preset tests compare their releases
    // with.
    void connect() { checks->deviceAccepted (0x15, { .major = 1, .minor = 4 }); }
    // Needs a living checks object, since each round of the wait ticks it.
    bool runUntil (const std::function<bool()>& condition) { return waitUntil (condition, [this] { checks->tick(); }); }
    bool runUntilIdle() { return runUntil ([this] { return checks->isIdle(); }); }

    /** Waits for an alert or a question, presses a button, and gives its text. */
    juce::String answer (const juce::String& button = "OK")
    {
        // On a time-out no button is pressed and the text is empty.
        if (! runUntil ([this] { return prompts.isShowing(); }))
            return {};

        // Copied before the press, because whatever the press sets off may change the list of
        // prompts.
        const auto message = prompts.asked.back().message;
        EXPECT_TRUE (prompts.press (button)) << message;
        return message;
    }

    // For checks that end in an alert or a question. An editor release on offer shows the dialog
    // instead, which takes openPrompt().
    juce::String run (CommandId id, const juce::String& button = "OK")
    {
        commands.perform (id);
        return answer (button);
    }

    // ASSERT_TRUE needs a function that returns void, and leaves only that function, so a caller
    // goes on after a failure here.
    void openPrompt()
    {
        commands.perform (CommandId::checkForEditorUpdates);
        ASSERT_TRUE (runUntil ([this] { return checks->isPromptShowing(); }));
    }

    // Returns as soon as the target is picked; the caller still has to wait for the outcome of the
    // download.
    void acceptUpdateInto (const juce::File& target)
    {
        openPrompt();
        press ("infoOkayButton");
        ASSERT_TRUE (runUntil ([this] { return prompts.isChoosingFiles(); }));
        prompts.pickFile (target);
    }

    TempFolder folder;
    const juce::File installer = folder / "QB7-Edit-Setup.txt";
    QB7GlobalConfiguration settings;
    CommandTable commands;
    bool toolIsOpen = false, quitRequested = false;
    // Declared last, so that it is built after the settings it is given and destroyed before them.
    // A pointer lets a test destroy it early, while a request is open.
    std::unique_ptr<UpdateChecks> checks = std::make_unique<UpdateChecks> (context, skin, settings, *this, nullptr);
};

TEST_F (Checks, ANewerEditorIsOfferedOnConnectingThenDownloadedAndOpened)
{
    // The major version is left at its default of 1, so minor 5 and revision 3 show as 1.05.03,
    // newer than the installed 1.00.09.
    updates.offerEditor ({ .minor = 5, .revision = 3 });
    settings.checkForUpdate = true;
    connect();

    ASSERT_TRUE (runUntil ([&] { return checks->isPromptShowing(); }));
    saveSnapshot (*getDialog(), "editor-update-offer");
    EXPECT_TRUE (getLabel ("infoLabel").endsWith ("Version 1.05.03 is available. You have version 1.00.09 installed."));
    EXPECT_TRUE (find<juce::TextEditor> ("infoNotes").getText().contains ("preset picker"));

    press ("infoOkayButton");
    ASSERT_TRUE (runUntil ([&] { return prompts.isChoosingFiles(); }));
    // What is picked is the folder; the installer lands in it under its own name, and the folder
    // is remembered in the settings.
    prompts.pickFile (folder.folder);
    ASSERT_TRUE (runUntilIdle());

    EXPECT_TRUE (loadFile (installer) == UpdateService::getInstaller());
    EXPECT_EQ (launcher.files, juce::Array<juce::File> (installer));
    EXPECT_EQ (settings.getUserSettings().getValue ("AUTO_UPDATE_DIR"), folder.folder.getFullPathName());
    EXPECT_TRUE (quitRequested && prompts.asked.empty() && ! checks->isPromptShowing());
}

TEST_F (Checks, TheAutomaticCheckIsOtherwiseSilent)
{
    settings.checkForUpdate = true;

    const auto expectSilence = [&]
    {
        connect();
        EXPECT_TRUE (runUntilIdle());
        EXPECT_TRUE (prompts.asked.empty());
    };

    // None of these may interrupt someone who has merely connected a unit. Asked for by command,
    // the end-of-life and the incompatible release do open the dialog. The last release names
    // firmware minor 5, while the connected unit has 4.
    for (const services::EditorRelease release : { services::EditorRelease(),
                                                   { .endOfLife = true },
                                                   { .major = 2, .compatible = false },
                                                   { .major = 2, .firmwareMinor = 5 } })
    {
        updates.offerEditor (release);
        expectSilence();
    }

    // One request for each of the four connections above. The one made in the constructor asked
    // for nothing.
    EXPECT_EQ (server.countRequests (UpdateService::editorFeedPath), 4);
    server.setTrouble ({}, Trouble::notFound);
    expectSilence();

    // A server that never answers holds up neither the tick nor quitting.
    server.setTrouble (UpdateService::editorFeedPath, Trouble::silence);
    // This makes the sixth request: four releases, one answered with "not found", and this one.
    // Waiting for it to arrive ensures that the checks are destroyed with the request still open,
    // where a destructor that waited for the answer would hang.
    connect();
    ASSERT_TRUE (runUntil ([&] { return server.countRequests (UpdateService::editorFeedPath) == 6; }));
    checks.reset();
}

TEST_F (Checks, ADownloadThatGoesWrongLeavesTheOlderInstallerAndOpensNothing)
{
    updates.offerEditor ({ .major = 2 });
    installer.replaceWithText ("older");

    // The cut-short transfer ends at half the file, so for an installer of 1000 bytes the message
    // would speak of 500 bytes of 1000 bytes.
    const auto size = (int64_t) UpdateService::getInstaller().size();

    for (const auto& [trouble, why] :
         { std::pair { Trouble::notFound, juce::String ("The server answered with status 404.") },
           std::pair { Trouble::cutShort, "The download stopped after "
                                              + juce::File::descriptionOfSizeInBytes (size / 2) + " of "
                                              + juce::File::descriptionOfSizeInBytes (size)
                                              + ": the connection ended before the whole file had arrived. "
                                                "Please try again." } })
    {
        server.setTrouble (UpdateService::installerPath, trouble);
        acceptUpdateInto (folder.folder);
        EXPECT_EQ (answer(), "Download error.\n\n" + why);
    }

    // A stalled transfer stays open, so the snapshot and the Cancel button can't lose a race
    // against its end. Waiting for the bar to pass 0.4 means that part of the file had arrived
    // before the cancel.
    server.setTrouble (UpdateService::installerPath, Trouble::stall);
    acceptUpdateInto (folder.folder);
    ASSERT_TRUE (runUntil ([&] { return find<juce::ProgressBar> ("progressBar").getAccessibilityHandler()
                                            ->getValueInterface()->getCurrentValue() > 0.4; }));
    saveSnapshot (*getDialog(), "editor-update-download");
    press ("progressCancelButton");
    EXPECT_EQ (answer(), "Update canceled.");

    server.setTrouble (UpdateService::installerPath, Trouble::none);
    acceptUpdateInto (installer); // Not a folder, so nothing can be written in it.
    EXPECT_TRUE (answer().startsWith ("Download error.\n\n"));

    updates.offerEditor ({ .major = 2, .encrypted = true });
    acceptUpdateInto (folder.folder);
    EXPECT_TRUE (answer().contains ("An error was encountered while processing the installer."));

    // After every failure above, the earlier installer must be untouched and alone in the folder:
    // a partial download left beside it would make the count 2.
    EXPECT_EQ (installer.loadFileAsString(), "older");
    EXPECT_EQ (folder.folder.getNumberOfChildFiles (juce::File::findFiles), 1);
    EXPECT_TRUE (launcher.files.isEmpty() && ! quitRequested && checks->isIdle());
}

TEST_F (Checks, TheEditorStaysWhenItsUpdateIsDeclinedManualOrCannotBeOpened)
{
    updates.offerEditor ({ .major = 2 });
    openPrompt();
    press ("infoCancelButton");
    ASSERT_TRUE (runUntilIdle());

    openPrompt();
    press ("infoOkayButton");
    // Waits and acts in one: the call succeeds only once a chooser is open, and choosing nothing
    // cancels the update without an alert.
    ASSERT_TRUE (runUntil ([&] { return prompts.pickFiles ({}); }));
    EXPECT_TRUE (checks->isIdle() && prompts.asked.empty());

    // The download itself succeeds here and only the opening fails, so the alert ends with the
    // path where the user can find the file.
    launcher.succeeds = false;
    acceptUpdateInto (folder.folder);
    EXPECT_TRUE (answer().endsWith (installer.getFullPathName()));

    updates.offerEditor ({ .major = 2, .compatible = false });
    openPrompt();
    press ("infoOkayButton");
    EXPECT_TRUE (answer().startsWith ("The available update must be installed manually."));

    updates.offerEditor ({ .endOfLife = true });
    openPrompt();
    saveSnapshot (*getDialog(), "editor-end-of-life");
    EXPECT_EQ (getLabel ("infoLabel"), "1.0.9 is the final version of QB7-Edit. No future updates are planned.");
    press ("infoOkayButton");
    ASSERT_TRUE (runUntilIdle());

    // The single download is the one that could not be opened. Declining, leaving the chooser
    // empty, a manual update and the end-of-life notice must not fetch the installer.
    EXPECT_EQ (server.countRequests (UpdateService::installerPath), 1);
    EXPECT_FALSE (quitRequested);
}

TEST_F (Checks, ReturnPressesTheOkButtonThatThePromptDrawsAsItsDefault)
{
    // Return reaches the prompt wherever its focus lies, the release notes included.
    updates.offerEditor ({ .major = 2 });
    openPrompt();
    pressKey (find<juce::TextEditor> ("infoNotes"), juce::KeyPress::returnKey);
    ASSERT_TRUE (runUntil ([this] { return prompts.isChoosingFiles(); }));
    // Ends the first check, so that the next openPrompt() gets a dialog of its own.
    ASSERT_TRUE (prompts.pickFiles ({}));

    updates.offerEditor ({ .endOfLife = true });
    openPrompt();
    pressKey (*getDialog(), juce::KeyPress::returnKey);
    EXPECT_TRUE (runUntilIdle());
    EXPECT_TRUE (prompts.asked.empty() && ! checks->isPromptShowing());
}

TEST_F (Checks, ChecksRunInTurnAndTellNothingNewFromNoAnswer)
{
    for (const auto id :
         { CommandId::checkForEditorUpdates, CommandId::checkForFirmwareUpdates, CommandId::checkForEditorUpdates })
        commands.perform (id);

    EXPECT_EQ (answer(), "No update available.");
    // The second check must not have begun while the first one's alert was open. It starts with
    // the ticks of the next answer().
    EXPECT_EQ (server.countRequests (UpdateService::firmwareFeedPath), 0);
    EXPECT_EQ (answer(), "No firmware updates available.");
    // Two answers suffice for three commands, because the third repeats a check that had not
    // finished and is dropped.
    EXPECT_TRUE (checks->isIdle());

    // Even with a recorded presets version as high as 9, the presets check must tell of the
    // failure and not claim that there is nothing new.
    settings.presetsVersionMajor = 9;
    server.setTrouble ({}, Trouble::notFound);

    for (const auto id :
         { CommandId::checkForEditorUpdates, CommandId::checkForFirmwareUpdates, CommandId::checkForFactoryPresets })
        EXPECT_TRUE (run (id).startsWith ("The check for updates failed."));

    commands.perform (CommandId::checkForFirmwareUpdates);
    // Accepting a unit drops the firmware check asked for just before. With the automatic check
    // off nothing replaces it, so the checks are idle without a tick.
    connect();
    EXPECT_TRUE (checks->isIdle());
}

TEST_F (Checks, NewerFirmwareOpensTheToolAndHoldsOtherChecksUntilItCloses)
{
    updates.offerFirmware ({ .revision = 5, .compatible = false });
    EXPECT_TRUE (run (CommandId::checkForFirmwareUpdates)
                     .startsWith ("The available firmware update must be installed manually."));

    updates.offerFirmware ({ .endOfLife = true });
    EXPECT_TRUE (run (CommandId::checkForFirmwareUpdates).startsWith ("1.04 is the final firmware version."));

    updates.offerFirmware ({ .revision = 5 });
    EXPECT_TRUE (run (CommandId::checkForFirmwareUpdates, "Cancel").startsWith ("Firmware update 1.05 is available."));
    EXPECT_FALSE (toolIsOpen);

    run (CommandId::checkForFirmwareUpdates);
    checks->tick();
    EXPECT_TRUE (toolIsOpen && ! checks->isIdle());

    // Stands for the user closing the tool: isToolOpen() now gives false, and the next tick ends
    // the check that was held open.
    toolIsOpen = false;
    checks->tick();
    EXPECT_TRUE (checks->isIdle());
}

TEST_F (Checks, FactoryPresetsAreOfferedUntilTakenOrIgnored)
{
    const auto check = [&] (const juce::String& button) { return run (CommandId::checkForFactoryPresets, button); };
    const juce::String nothing = "No factory preset updates available.";

    // Presets for 1.05 are of no use to a unit with 1.04, so they count as no update, whereas
    // those for 1.03 below are offered.
    updates.offerFirmware ({ .revision = 5 });
    EXPECT_EQ (check ("OK"), nothing);

    updates.offerFirmware ({ .revision = 3 });
    // Cancel leaves the offer standing, so the next check can still find the Ignore button. Only
    // after that is there nothing to offer.
    EXPECT_TRUE (check ("Cancel").startsWith ("Factory Presets for firmware 1.03 or greater"));
    check ("Ignore");
    EXPECT_EQ (check ("OK"), nothing);

    // The default release is offered although 1.03 was ignored: ignoring silences that version,
    // not the presets as a whole.
    updates.offerFirmware ({});
    check ("Get Presets");
    EXPECT_EQ (launcher.addresses, juce::StringArray (getAddress (UpdateService::factoryPresetsPath)));
    EXPECT_EQ (check ("OK"), nothing);

    commands.perform (CommandId::checkForFactoryPresets);
    {
        // With the command key down, presets that were already taken are offered again. The key is
        // held for the one tick that starts the check, not when the command is performed, and is
        // released before the answer.
        const juce::ScopedValueSetter held (juce::ModifierKeys::currentModifiers,
                                            juce::ModifierKeys (juce::ModifierKeys::commandModifier));
        checks->tick();
    }
    EXPECT_NE (answer ("Cancel"), nothing);

    // An address that is no web page must not reach the launcher, whose list still holds only the
    // one from the earlier Get Presets.
    server.publish (UpdateService::firmwareFeedPath, { R"(<f><PRODUCT modelID="21"><VERSION major="1" revision="4">
                                                          <FACTORYPRESETS url="file:///bin/sh"/></VERSION></PRODUCT></f>)" });
    check ("Get Presets");
    EXPECT_EQ (answer(), "The web page could not be opened.");
    EXPECT_EQ (launcher.addresses.size(), 1);
}

} // namespace
} // namespace qb7::test
