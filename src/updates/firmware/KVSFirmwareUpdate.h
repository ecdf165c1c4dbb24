#pragma once

#include "base/BackgroundFetcher.h"
#include "updates/UpdateContext.h"
#include "updates/download/DownloadResult.h"
#include "updates/feeds/FirmwareFeed.h"

namespace qb7
{

class DownloadDialog;
class ModalWindow;
class SkinManager;

enum class FirmwareCheckResult
{
    none = 0,         ///< Up to date, switched off, no release for the model, or no feed (see didCheckFail()).
    available = 1,
    endOfLife = 2,    ///< The notice has been shown and closed.
    manualInstall = 3 ///< Newer, but not marked as compatible.
};

/** One look at the firmware feed for one device, with the end-of-life notice and the download that may follow.

    Its owner makes a new one for each check. Message thread only. The callbacks come in later messages and may delete
    the object; deleting it stops what it is doing, closes its windows and calls nothing.
*/
class KVSFirmwareUpdate
{
public:
    /** The skin is the tool's; without one the notice is an alert and the download has no window.
        `installed` is the device's record as it came, with its model byte and beta bit.
    */
    KVSFirmwareUpdate (const UpdateContext&, const SkinManager*, const FirmwareVersionInfo& installed,
                       juce::PropertySet& settings);
    ~KVSFirmwareUpdate();

    void checkForUpdate (std::function<void (FirmwareCheckResult)> onResult);

    /** True when the check gave `none` because the feed could not be fetched or read. */
    bool didCheckFail() const { return checkFailed; }

    /** Filled by the check whenever the feed knows the model, whatever the result. */
    const KVSFirmwareReleaseInfo& getReleaseInfo() const { return releaseInfo; }

    struct LatestVersion
    {
        juce::String text;
        uint32_t major = 0, minor = 0;
    };

    LatestVersion getLatestVersion() const;

    /** Fetches the release's file into memory behind a modal progress window. Reporting the outcome, and checking that
        the bytes are firmware, is up to the caller. Does nothing while a download runs.
    */
    void download (juce::Component* centreAround, std::function<void (DownloadResult)> onFinished);

    bool isDownloading() const { return downloadDialog != nullptr; }

private:
    FirmwareCheckResult compareVersions() const;
    void showEndOfLifeNotice (std::function<void()> onClosed);

    const UpdateContext context;
    const SkinManager* const skin;
    const FirmwareVersionInfo installed;
    const bool skipCheck;

    KVSFirmwareReleaseInfo releaseInfo;
    bool checkFailed = false;

    std::unique_ptr<ModalWindow> notice;
    std::unique_ptr<DownloadDialog> downloadDialog;
    BackgroundFetcher fetcher { context.http };
    Lifetime lifetime;

    JUCE_DECLARE_NON_COPYABLE (KVSFirmwareUpdate)
};

} // namespace qb7
