/*
 * Plays the firmware update from offer to upload against a web server and a unit that the tests
 * control. An offer is published with web.updates, the tool is opened and its buttons pressed, and
 * what it did is read from its widgets, its alerts and the bytes that the unit received. The
 * troubles are set on the server or built into the data before the download or send that has to
 * notice them. Offers are published before the tool is launched, since the tests look for them
 * only after opening it. Uploads are compared byte for byte with the firmware or package entry
 * they came from.
 */
#include "ToolRig.h"

#include "formats/DumpFrames.h"

namespace qb7::test
{

namespace
{
using services::Trouble, services::UpdateService;

struct ToolFirmware : ToolTest
{
    // Returns once the download has ended, whether it succeeded or failed, so the caller has to
    // tell the two apart by the alert or by btnFirmwareReady. The ASSERT leaves only this helper:
    // after a timeout the calling test is marked as failed but still runs on.
    void download()
    {
        press ("btnFirmwareAvailable");
        press ("btnDownload");
        ASSERT_TRUE (tickUntil ([&] { return ! bot().offer.isDownloading(); }));
        tick();
    }

    /** All that the unit was sent, apart from the tool's questions about itself. */
    Bytes takeUploadedBytes()
    {
        Bytes bytes;

        for (const auto& message : unit.getMessages())
            if (message.function != 0x08 && message.function != 0x47)
                append (bytes, message.bytes);

        // Clearing here makes each call report only what came since the last one. A test can
        // therefore show first that a download sent nothing, and then that Begin sent exactly the
        // firmware.
        unit.clearMessages();
        return bytes;
    }

    // Closes the tool, launches it anew with the given modifier keys held, and tells whether the
    // firmware button shows. An offer or a skip made before the call is thus judged by a fresh
    // launch and not by the state of the window that was open.
    bool isOfferedOnReopening (int keys = Keys::none)
    {
        host.close();

        {
            // JUCE keeps the held keys in a global. The setter restores it at the end of this
            // block, so the keys count for launch() and not for the presses that come later in the
            // test.
            const juce::ScopedValueSetter held (juce::ModifierKeys::currentModifiers, juce::ModifierKeys (keys));
            host.launch();
        }

        open();
        tick();
        return shows ("btnFirmwareAvailable");
    }
};
} // namespace

TEST_F (ToolFirmware, IsOfferedDownloadedAndOnlySentOnBegin)
{
    web.updates.offerFirmware ({ .revision = 5 });
    open();
    snapshot ("firmware-available");
    press ("btnFirmwareAvailable");
    EXPECT_EQ (textOf ("labelVersion"), "Firmware version 1.05 is available. You have version 1.04 installed.");
    snapshot ("firmware-notice");
    // The notice is dismissed because download() opens it again by itself.
    pressKey (widget ("kbFirmwarePanel"), juce::KeyPress::escapeKey);

    download();
    snapshot ("firmware-ready");
    // Downloading alone must send nothing to the unit. The call also empties the record before
    // Begin is pressed.
    EXPECT_TRUE (takeUploadedBytes().empty());

    press ("btnFirmwareReady", {}, juce::ModifierKeys::commandModifier);
    EXPECT_EQ (prompts.fileRequest.start, backups / "qb7-firmware.syx");
    // The name is picked without an extension, yet the file is expected as kept.syx, so the
    // extension has to be added on the way.
    ASSERT_TRUE (prompts.pickFile (files / "kept"));
    EXPECT_TRUE (loadFile (files / "kept.syx") == UpdateService::getFirmware());

    press ("btnBegin");
    EXPECT_TRUE (awaitAlert().startsWith ("IMPORTANT!"));
    EXPECT_TRUE (takeUploadedBytes() == UpdateService::getFirmware());
}

TEST_F (ToolFirmware, ASkippedVersionComesBackOnlyWhenAskedForOrOvertaken)
{
    EXPECT_FALSE (isOfferedOnReopening());
    web.updates.offerFirmware ({ .revision = 5 });
    ASSERT_TRUE (isOfferedOnReopening());

    const auto skip = [&]
    {
        press ("btnFirmwareAvailable");
        press ("checkSkip");
        press ("btnSkip");
    };

    skip();
    EXPECT_FALSE (isOfferedOnReopening());
    // Revision 5 is the last number of the stored entry. The skip holds for that one version,
    // which is why revision 6 is offered further down without a key being held.
    EXPECT_EQ (bot().settings.getProperties().getValue ("SKIP_FW"), "[21,1,5];");
    ASSERT_TRUE (isOfferedOnReopening (juce::ModifierKeys::commandModifier));

    skip();
    web.updates.offerFirmware ({ .revision = 6 });
    EXPECT_TRUE (isOfferedOnReopening());
}

TEST_F (ToolFirmware, NothingButFirmwareBecomesReadyToInstall)
{
    web.updates.offerFirmware ({ .revision = 5 });
    open();

    const auto preset = unit.getPresetDump (0);

    // The first body is no SysEx at all. The second is a proper preset dump, so a check that only
    // looked for well-formed SysEx would let it through.
    for (const auto& body : { std::string ("<html>Oops</html>"), std::string (preset.begin(), preset.end()) })
    {
        web.server.publish (UpdateService::firmwarePath, { .body = body, .location = {} });
        download();
        EXPECT_EQ (awaitAlert(), "Download error.\n\nWhat was downloaded is not firmware for the QB7.");
        EXPECT_FALSE (shows ("btnFirmwareReady") || widget ("btnBegin").isEnabled());
    }

    web.server.setTrouble (UpdateService::firmwarePath, Trouble::notFound);
    download();
    EXPECT_EQ (awaitAlert(), "Download error.\n\nThe server answered with status 404.");

    // The reply claims its whole length, and the connection ends halfway.
    web.server.publish (UpdateService::firmwarePath, { .body = std::string (4000, 'x'), .location = {} });
    web.server.setTrouble (UpdateService::firmwarePath, Trouble::cutShort);
    download();
    // Half of 4000 bytes is 2000. Divided by 1024 these give 3.9 KB and 2.0 KB, the two sizes in
    // the message.
    EXPECT_EQ (awaitAlert(), "Download error.\n\nThe download stopped after 2.0 KB of 3.9 KB: the connection ended "
                             "before the whole file had arrived. Please try again.");
    EXPECT_FALSE (shows ("btnFirmwareReady") || widget ("btnBegin").isEnabled());
}

TEST_F (ToolFirmware, AFirmwareThatIsNotWholeIsNeitherOfferedNorSent)
{
    const auto firmware = UpdateService::getFirmware();
    const auto frames = *splitCheckedFrames (firmware);
    const auto join = [] (std::span<const Bytes> pieces)
    {
        Bytes all;

        for (const auto& piece : pieces)
            append (all, piece);

        return all;
    };

    auto damaged = firmware;
    // This is byte 40 of the second frame. Flipping its lowest bit leaves the top bit alone, so
    // the frame still reads as SysEx and only its checksum gives it away.
    damaged[frames[0].size() + 40] ^= 1;
    auto headerLate = frames;
    std::swap (headerLate[0], headerLate[1]);
    auto headerTwice = frames;
    // The first frame comes a second time after 21 others. Its checksum is right and it does not
    // follow its twin directly, so only a check of the order can find it.
    headerTwice.insert (headerTwice.begin() + 21, frames[0]);

    const juce::String notWhole = "The firmware is not complete, so nothing will be sent to the QB7.\n";
    const std::pair<Bytes, juce::String> files[] {
        { join (std::span (frames).first (22)), notWhole + "It ends before its last message." },
        { damaged, "The selected file can't be sent to the QB7.\nThe file is damaged: one of its "
                       + juce::String (frames.size()) + " messages has a wrong checksum." },
        { join (headerLate), notWhole + "It does not begin where a firmware begins." },
        { join (headerTwice), notWhole + "Its messages are out of order." }
    };

    web.updates.offerFirmware ({ .revision = 5 });
    open();

    for (const auto& [data, expected] : files)
    {
        unit.clearMessages();
        beginSending (data);
        // The local array hides the fixture's folder of the same name, hence the this->.
        EXPECT_EQ (awaitAlert(), expected + "\n\n" + (this->files / "Sounds.syx").getFullPathName());
        EXPECT_FALSE (widget ("btnBegin").isEnabled());
        EXPECT_TRUE (takeUploadedBytes().empty());
    }

    // A reply that says nothing of its length and stops at half of the file.
    web.server.setTrouble (UpdateService::firmwarePath, Trouble::halfWithoutLength);
    download();
    // With no length announced, the transfer itself does not look cut short. The loss shows only
    // in the firmware's frames, so the alert begins with the text for incomplete firmware and not
    // with the one for a stopped download.
    EXPECT_TRUE (awaitAlert().startsWith ("Download error.\n\n" + notWhole));
    EXPECT_FALSE (shows ("btnFirmwareReady") || widget ("btnBegin").isEnabled());

    // A package is only offered when each of its files is whole firmware of a size that firmware can have.
    host.close();
    web.updates.offerFirmware ({ .revision = 5, .isPackage = true });

    // The first file is cut to its first five frames, and the second is 65 MiB of zeros. Each goes
    // into a package of its own, so the file named in the alert can only be the one that was
    // replaced.
    for (const auto& [name, content] : { std::pair (juce::String ("qb7-boot.syx"), join (std::span (frames).first (5))),
                                         std::pair (juce::String ("qb7-panel.syx"), Bytes (65 << 20)) })
    {
        juce::ZipFile::Builder builder;

        for (const auto& entry : UpdateService::getPackageEntries())
        {
            const auto& data = entry.filename == name.toStdString() ? content : entry.data;
            // The stream keeps its own copy of the data (the true), because the builder reads it
            // only in writeToStream(), after this loop and its entries are gone. The builder takes
            // ownership of the stream.
            builder.addEntry (new juce::MemoryInputStream (data.data(), data.size(), true), 9, entry.filename,
                              juce::Time());
        }

        juce::MemoryOutputStream zip;
        builder.writeToStream (zip, nullptr);
        web.server.publish (UpdateService::packagePath,
                            { std::string (static_cast<const char*> (zip.getData()), zip.getDataSize()) });

        open();
        download();
        EXPECT_TRUE (awaitAlert().startsWith ("Download error.\n\nThe file " + name.quoted())) << name;
        EXPECT_EQ (bot().getPackage(), nullptr);
        host.close();
    }
}

TEST_F (ToolFirmware, APackageSurvivesAReconnectDuringItsDownloadAndARebootAfterEachFile)
{
    // Waits until the tool has noticed the loss before plugging the unit in again. Otherwise a
    // quick unplug and replug could go by unseen and the test would prove nothing.
    const auto reboot = [&]
    {
        unit.unplug();
        ASSERT_TRUE (runUntil ([&] { return ! bot().connection.isConnected(); }));
        unit.replug();
        ASSERT_TRUE (runUntil ([&] { return bot().connection.isConnected(); }));
    };

    web.updates.offerFirmware ({ .revision = 5, .isPackage = true });
    // The stall keeps the download unfinished while the unit reboots. Once it is lifted, the
    // package has to arrive without btnDownload being pressed again.
    web.server.setTrouble (UpdateService::packagePath, Trouble::stall);
    open();
    press ("btnFirmwareAvailable");
    press ("btnDownload");
    reboot();
    snapshot ("downloading");
    web.server.setTrouble (UpdateService::packagePath, Trouble::none);
    ASSERT_TRUE (tickUntil ([&] { return bot().getPackage() != nullptr; }));

    press ("btnReleaseNotes", "FileComponent1");
    EXPECT_TRUE (loadFile (launcher.files.getLast()) == UpdateService::getPdf());
    launcher.files.getLast().deleteFile();

    // Slow answers keep the transfer running long enough for Close and Cancel to be pressed in the
    // middle of it.
    unit.setLatency (100);
    press ("btnBegin", "FileComponent1");
    snapshot ("package");
    press ("btnClose");
    EXPECT_TRUE (awaitAlert().startsWith ("A file is currently being sent to the QB7."));
    press ("btnCancel", "FileComponent1");
    EXPECT_EQ (awaitAlert(), "Transfer cancelled!\nReboot the QB7 before attempting another update.");
    unit.setLatency (0);
    reboot();

    // A row's Begin sends on either tab.
    press ("btnTabRecv");
    int row = 0;

    for (const auto& entry : UpdateService::getPackageEntries())
    {
        unit.clearMessages();
        // Rows count from 1, so the first package entry belongs to FileComponent1.
        press ("btnBegin", "FileComponent" + juce::String (++row));
        EXPECT_TRUE (awaitAlert().startsWith ("IMPORTANT!"));
        EXPECT_TRUE (takeUploadedBytes() == entry.data);
        reboot();
        EXPECT_EQ (textOf ("labelConnection"), "[Connected: QB7 firmware 1.04]");
    }

    // With a package on show, Close goes back to the view for choosing a file. The tool itself
    // stays open, so timesClosed is still 0.
    press ("btnClose");
    EXPECT_TRUE (shows ("btnBrowse"));
    EXPECT_EQ (timesClosed, 0);
}

} // namespace qb7::test
