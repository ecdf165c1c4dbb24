/*
 * Fetches and parses the firmware feed on a background fetcher, then compares the release found
 * there with the installed version on the way back. The outcome goes to the caller's callback,
 * after the end-of-life notice has been closed if there was one. A later download takes its
 * address from the release that the check stored, so the check has to come first. The notice and
 * download windows are members, and a null pointer means that none is open.
 */
#include "updates/firmware/KVSFirmwareUpdate.h"

#include "base/Text.h"
#include "updates/download/DownloadDialog.h"
#include "updates/download/DownloadFolder.h"
#include "updates/firmware/EndOfLifePanel.h"
#include "widgets/dialogs/ModalWindow.h"

namespace qb7
{
namespace
{

constexpr auto title = "Firmware Update";

// Empty when there is no skin, no firmware section in it or no such child; callers then do without
// their own window.
std::optional<SkinSection> findView (const SkinManager* skin, juce::StringRef tag)
{
    if (skin != nullptr)
        if (const auto* section = SkinSection { *skin, "FirmwareUpdateSkin" }.getElement())
            if (const auto* view = section->getChildByName (tag))
                return SkinSection { *skin, view };

    return {};
}

} // namespace

KVSFirmwareUpdate::KVSFirmwareUpdate (const UpdateContext& contextToUse, const SkinManager* skinToUse,
                                      const FirmwareVersionInfo& installedFirmware, juce::PropertySet& settings)
    : context (contextToUse), skin (skinToUse), installed (installedFirmware),
      skipCheck (readInteger (settings.getValue ("FIRMWARE_UPDATE_SKIP_CHECK")) != 0)
{
    // Firmware stays in memory, but the settings file always names an existing folder for it.
    loadDownloadFolder (settings, "FIRMWARE_UPDATE_DIR");
}

KVSFirmwareUpdate::~KVSFirmwareUpdate() = default;

void KVSFirmwareUpdate::checkForUpdate (std::function<void (FirmwareCheckResult)> onResult)
{
    if (skipCheck)
    {
        // Posted rather than called directly, so the caller hears back in a later message here
        // too. The guard ties the call to this object's lifetime.
        juce::MessageManager::callAsync (lifetime.guard ([onResult] { onResult (FirmwareCheckResult::none); }));
        return;
    }

    struct Reading
    {
        // A default Reading stands for a feed that could not be had. A feed that parsed but lacks
        // the model gives failed = false with an empty release, which is how didCheckFail() tells
        // the two apart.
        bool failed = true;
        std::optional<KVSFirmwareReleaseInfo> release;
    };

    // Captures copies of the address and model instead of `this`, so the background work touches
    // no member.
    const auto read = [address = getFirmwareFeedUrl(), model = installed.model] (Http& http, std::stop_token token)
    {
        const auto fetchText = makeTextFetcher (http, token);
        const auto feed = parseFeedXml (fetchText (address));
        return feed != nullptr ? Reading { false, parseFirmwareFeed (*feed, model, fetchText) } : Reading();
    };

    fetcher.run (read, [this, onResult] (const Reading& reading)
    {
        // Members are set before onResult is called, since the callback may read them or delete
        // this object.
        checkFailed = reading.failed;

        if (! reading.release)
            return onResult (FirmwareCheckResult::none);

        releaseInfo = *reading.release;

        if (const auto result = compareVersions(); result == FirmwareCheckResult::endOfLife)
            showEndOfLifeNotice ([onResult, result] { onResult (result); });
        else
            onResult (result);
    });
}

FirmwareCheckResult KVSFirmwareUpdate::compareVersions() const
{
    // Being newer outranks being final: a newer release marked `eol` is still offered, and the
    // notice appears only once nothing newer is left to install.
    if (releaseInfo.isNewerThan (installed))
        return releaseInfo.compatibility ? FirmwareCheckResult::available : FirmwareCheckResult::manualInstall;

    return releaseInfo.eol ? FirmwareCheckResult::endOfLife : FirmwareCheckResult::none;
}

KVSFirmwareUpdate::LatestVersion KVSFirmwareUpdate::getLatestVersion() const
{
    // The release's revision is handed out as `minor`.
    return { releaseInfo.getVersionText(), releaseInfo.major, releaseInfo.revision };
}

void KVSFirmwareUpdate::showEndOfLifeNotice (std::function<void()> onClosed)
{
    const auto message =
        releaseInfo.getVersionText() + " is the final firmware version. No future updates are planned.";
    const auto view = findView (skin, "InfoDlg");

    if (! view)
        return context.prompts.showAlert (Prompts::Icon::info, title, message, lifetime.guard (onClosed));

    notice = std::make_unique<ModalWindow> (
        title, std::make_unique<EndOfLifePanel> (*view, context.launcher, message, releaseInfo.releaseNotes));

    notice->launch (nullptr, [this, onClosed]
    {
        notice.reset();
        onClosed();
    });
}

void KVSFirmwareUpdate::download (juce::Component* centreAround, std::function<void (DownloadResult)> onFinished)
{
    // onFinished is dropped here, not called, when a download is already running.
    if (isDownloading())
        return;

    downloadDialog = std::make_unique<DownloadDialog> (context.http);

    if (const auto view = findView (skin, "DownloadProgressDlg"))
        downloadDialog->showWindow (title, *view, view->getInt ("width"), view->getInt ("height"), centreAround);

    downloadDialog->start (releaseInfo.url, {}, [this, onFinished] (DownloadResult result)
    {
        // Cleared first, so isDownloading() is already false when the caller gets the result.
        downloadDialog.reset();
        onFinished (std::move (result));
    });
}

} // namespace qb7
