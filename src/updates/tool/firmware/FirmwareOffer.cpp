#include "updates/tool/firmware/FirmwareOffer.h"

#include "updates/tool/ToolAlerts.h"

namespace qb7
{

FirmwareOffer::FirmwareOffer (const UpdateContext& contextToUse, const SkinManager* toolSkin,
                              KorvaneBotSettings& toolSettings)
    : context (contextToUse), skin (toolSkin), settings (toolSettings)
{
}

void FirmwareOffer::reset()
{
    isChecked = isForced = false;

    if (downloading)
        return;

    firmwareUpdate.reset();
    isWaitingForFeed = false;
    noticeText.clear();
}

void FirmwareOffer::force (uint8_t model)
{
    settings.forgetSkip (model);
    isForced = true;
}

void FirmwareOffer::checkForFirmwareUpdate (const FirmwareVersionInfo& installed)
{
    if (downloading || std::exchange (isChecked, true))
        return;

    installedVersion = installed;
    isWaitingForFeed = true;
    firmwareUpdate = std::make_unique<KVSFirmwareUpdate> (context, skin, installed, settings.getProperties());
    firmwareUpdate->checkForUpdate ([this] (FirmwareCheckResult result) { checkFinished (result); });
}

void FirmwareOffer::checkFinished (FirmwareCheckResult result)
{
    isWaitingForFeed = false;
    release = firmwareUpdate->getReleaseInfo();

    const auto isWanted = result == FirmwareCheckResult::available
                          || (result == FirmwareCheckResult::none && isForced && release.modelId != 0);

    if (result == FirmwareCheckResult::manualInstall)
        noticeText = "Firmware " + release.getVersionText() + " is available.";
    else if (isWanted && ! settings.isSkipped (getOfferedVersion()))
        noticeText = "A new firmware update is available.\nClick here for more on " + release.getVersionText();
    else
        noticeText.clear();
}

SkippedFirmware FirmwareOffer::getOfferedVersion() const
{
    return { installedVersion.model, (int) release.major, (int) release.revision };
}

juce::String FirmwareOffer::getReadyText() const
{
    return "Firmware update " + release.getVersionText() + " is now ready to install. Click Begin to continue.";
}

juce::String FirmwareOffer::getVersionSentence() const
{
    return "Firmware version " + release.getVersionText() + " is available. You have version "
           + formatFirmwareVersion (installedVersion).versionText + " installed.";
}

void FirmwareOffer::decline (bool shouldSkipVersion)
{
    if (shouldSkipVersion)
        settings.skip (getOfferedVersion());
    else
        settings.forgetSkip (installedVersion.model);
}

void FirmwareOffer::download (juce::Component* centreAround, std::function<void (Bytes)> onDownloaded)
{
    if (! isAvailable() || std::exchange (downloading, true))
        return;

    firmwareUpdate->download (centreAround, [this, onDownloaded] (DownloadResult result)
    {
        downloading = false;

        switch (result.status)
        {
            case DownloadStatus::complete:  return onDownloaded (std::move (result.data));
            case DownloadStatus::cancelled: return showToolMessage (context.prompts, "Update canceled.");
            case DownloadStatus::failed:
                return showToolWarning (context.prompts, ("Download error.\n\n" + result.error).trimEnd());
        }
    });
}

} // namespace qb7
