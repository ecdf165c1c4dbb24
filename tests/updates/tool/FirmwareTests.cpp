#include "ToolRig.h"

namespace qb7::test
{

namespace
{
using services::Trouble, services::UpdateService;

struct ToolFirmware : ToolTest
{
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

        unit.clearMessages();
        return bytes;
    }

    bool isOfferedOnReopening (int keys = Keys::none)
    {
        host.close();

        {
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
    pressKey (widget ("kbFirmwarePanel"), juce::KeyPress::escapeKey);

    download();
    snapshot ("firmware-ready");
    EXPECT_TRUE (takeUploadedBytes().empty());

    press ("btnFirmwareReady", {}, juce::ModifierKeys::commandModifier);
    EXPECT_EQ (prompts.fileRequest.start, backups / "qb7-firmware.syx");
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

    for (const auto& body : { std::string ("<html>Oops</html>"), std::string (preset.begin(), preset.end()) })
    {
        web.server.publish (UpdateService::firmwarePath, { .body = body, .location = {} });
        download();
        EXPECT_EQ (awaitAlert(), "Download error.");
        EXPECT_FALSE (shows ("btnFirmwareReady") || widget ("btnBegin").isEnabled());
    }

    web.server.setTrouble (UpdateService::firmwarePath, Trouble::notFound);
    download();
    EXPECT_EQ (awaitAlert(), "Download error.");
}

TEST_F (ToolFirmware, APackageSurvivesAReconnectDuringItsDownloadAndARebootAfterEachFile)
{
    const auto reboot = [&]
    {
        unit.unplug();
        ASSERT_TRUE (runUntil ([&] { return ! bot().connection.isConnected(); }));
        unit.replug();
        ASSERT_TRUE (runUntil ([&] { return bot().connection.isConnected(); }));
    };

    web.updates.offerFirmware ({ .revision = 5, .isPackage = true });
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
        press ("btnBegin", "FileComponent" + juce::String (++row));
        EXPECT_TRUE (awaitAlert().startsWith ("IMPORTANT!"));
        EXPECT_TRUE (takeUploadedBytes() == entry.data);
        reboot();
        EXPECT_EQ (textOf ("labelConnection"), "[Connected: QB7 firmware 1.04]");
    }

    press ("btnClose");
    EXPECT_TRUE (shows ("btnBrowse"));
    EXPECT_EQ (timesClosed, 0);
}

} // namespace qb7::test
