/*
 * Runs the firmware check and download against the local update service, for a device that reports
 * version 1.04. Each check builds a new KVSFirmwareUpdate, and download works on the one that the
 * last check left behind, so a check has to come first. Results arrive through callbacks, which
 * the helpers wait for while messages run.
 */
#include "support/Gestures.h"
#include "updates/UpdateDialogRig.h"
#include "updates/firmware/KVSFirmwareUpdate.h"

namespace qb7::test
{
namespace
{

using services::Trouble;
using services::UpdateService;

struct FirmwareUpdate : testing::Test, UpdateDialogRig
{
    void startCheck()
    {
        // Cleared first, so that a wait afterwards cannot be satisfied by the result of an earlier
        // check.
        result.reset();
        update = std::make_unique<KVSFirmwareUpdate> (
            context, &tool.skin, FirmwareVersionInfo { .major = 1, .minor = 4, .model = 0x15 }, settings);
        // The answer goes into a member because it can come after this function has returned, as
        // it does while the end-of-life notice is open.
        update->checkForUpdate ([this] (auto newResult) { result = newResult; });
    }

    std::optional<FirmwareCheckResult> check()
    {
        startCheck();
        EXPECT_TRUE (waitUntil ([&] { return result.has_value(); }));
        return result;
    }

    DownloadResult download (const std::function<void()>& meanwhile = [] {})
    {
        std::optional<DownloadResult> outcome;
        update->download (nullptr, [&] (DownloadResult newOutcome) { outcome = std::move (newOutcome); });
        // Runs once the download has been started and before the wait, so it can work the progress
        // window.
        meanwhile();
        EXPECT_TRUE (waitUntil ([&] { return outcome.has_value(); }));
        EXPECT_FALSE (update->isDownloading() || getDialog() != nullptr);
        return outcome.value();
    }

    // Declared before update, which gets a pointer to the skin, so that the skin is destroyed
    // after it.
    SkinRig tool { BuiltInSkin::tool };
    juce::PropertySet settings;
    std::unique_ptr<KVSFirmwareUpdate> update;
    std::optional<FirmwareCheckResult> result;
};

TEST_F (FirmwareUpdate, NewerFirmwareIsFoundAndOnlyAWholeFileCountsAsDownloaded)
{
    EXPECT_EQ (check(), FirmwareCheckResult::none);
    EXPECT_EQ (update->getReleaseInfo().modelId, 0x15);

    updates.offerFirmware ({ .revision = 5 });
    EXPECT_EQ (check(), FirmwareCheckResult::available);
    EXPECT_EQ (update->getLatestVersion().text, "1.05");

    // A reply that does not state its length still counts as whole. One that is cut short fails
    // and hands over no data, not even the part that came.
    for (const auto trouble : { Trouble::notFound, Trouble::cutShort, Trouble::noLength, Trouble::none })
    {
        server.setTrouble (UpdateService::firmwarePath, trouble);
        const auto arrives = trouble == Trouble::none || trouble == Trouble::noLength;
        const auto outcome = download();

        EXPECT_EQ (outcome.status, arrives ? DownloadStatus::complete : DownloadStatus::failed);
        EXPECT_TRUE (outcome.data == (arrives ? UpdateService::getFirmware() : Bytes()));
    }

    // An empty file is a failure, even though the transfer itself has no trouble.
    server.publish (UpdateService::firmwarePath, {});
    EXPECT_EQ (download().status, DownloadStatus::failed);
}

TEST_F (FirmwareUpdate, ADownloadEndsWithItsButtonItsWindowOrItsOwner)
{
    check();
    // The server never finishes, so the download can only end through what the test does.
    server.setTrouble (UpdateService::firmwarePath, Trouble::silence);

    const auto pressCancel = [&]
    {
        saveSnapshot (*getDialog(), "firmware-download");
        press ("progressCancelButton");
    };

    EXPECT_EQ (download (pressCancel).status, DownloadStatus::cancelled);
    EXPECT_EQ (download ([] { getDialog()->closeButtonPressed(); }).status, DownloadStatus::cancelled);

    // Destroying the owner closes the window and drops the callback. The messages are run
    // afterwards so that a late call would still be caught.
    update->download (nullptr, [] (DownloadResult) { ADD_FAILURE(); });
    update.reset();
    pumpMessages();
    EXPECT_EQ (getDialog(), nullptr);
}

TEST_F (FirmwareUpdate, TheEndOfLifeNoticeWantsItsNotesRead)
{
    updates.offerFirmware ({ .endOfLife = true });
    startCheck();
    ASSERT_TRUE (waitUntil ([] { return getDialog() != nullptr; }));
    saveSnapshot (*getDialog(), "firmware-end-of-life");

    EXPECT_EQ (getLabel ("infoLabel"), "1.04 is the final firmware version. No future updates are planned.");
    // The check reports nothing while the notice is open, and OK stays disabled until the toggle
    // below is pressed.
    EXPECT_FALSE (result || find<juce::Button> ("btnOkay").isEnabled());

    click (find<juce::Label> ("additionalInfoLinkLabel"));
    EXPECT_EQ (launcher.addresses, juce::StringArray (supportPageAddress));

    press ("releaseNotesToggle");
    press ("btnOkay");
    ASSERT_TRUE (waitUntil ([&] { return result.has_value(); }));
    EXPECT_EQ (result, FirmwareCheckResult::endOfLife);
}

TEST_F (FirmwareUpdate, ACheckThatIsSwitchedOffAsksNothing)
{
    updates.offerFirmware ({ .revision = 5 });
    settings.setValue ("FIRMWARE_UPDATE_SKIP_CHECK", true);

    EXPECT_EQ (check(), FirmwareCheckResult::none);
    EXPECT_FALSE (update->didCheckFail());
    // An empty request list tells a skipped check from one that asked and found nothing, as both
    // give none.
    EXPECT_TRUE (server.getRequests().empty());
}

} // namespace
} // namespace qb7::test
