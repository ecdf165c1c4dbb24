#pragma once

#include "updates/firmware/KVSFirmwareUpdate.h"
#include "updates/tool/KorvaneBotSettings.h"

namespace qb7
{

/** Looks for newer firmware once per connection, decides whether to offer it, and downloads it. Message thread only. */
class FirmwareOffer
{
public:
    /** The skin is the tool's, and may be null. */
    FirmwareOffer (const UpdateContext&, const SkinManager*, KorvaneBotSettings&);

    /** Forgets the offer, so that the next connection is checked afresh. A download goes on, and keeps its release. */
    void reset();

    /** Has the next check offer the newest firmware even if it is skipped, or is not newer. */
    void force (uint8_t model);

    /** Does nothing when this connection has been checked, or while a download runs. */
    void checkForFirmwareUpdate (const FirmwareVersionInfo& installed);

    /** Lets this connection count as checked. */
    void passOver() { isChecked = true; }

    bool isChecking() const { return isWaitingForFeed; }
    bool isAvailable() const { return noticeText.isNotEmpty(); }
    const juce::String& getNoticeText() const { return noticeText; }
    juce::String getReadyText() const;

    /** Names the offered and the installed version. */
    juce::String getVersionSentence() const;
    const KVSFirmwareReleaseInfo& getRelease() const { return release; }

    /** The user has read the notice and doesn't want the firmware now. */
    void decline (bool shouldSkipVersion);

    /** The callback only runs for a whole download; otherwise the user is told what became of it. */
    void download (juce::Component* centreAround, std::function<void (Bytes)> onDownloaded);
    bool isDownloading() const { return downloading; }

private:
    void checkFinished (FirmwareCheckResult);
    SkippedFirmware getOfferedVersion() const;

    const UpdateContext context;
    const SkinManager* const skin;
    KorvaneBotSettings& settings;

    std::unique_ptr<KVSFirmwareUpdate> firmwareUpdate;
    FirmwareVersionInfo installedVersion;
    KVSFirmwareReleaseInfo release;
    juce::String noticeText;
    bool isChecked = false, isForced = false, isWaitingForFeed = false, downloading = false;
};

} // namespace qb7
