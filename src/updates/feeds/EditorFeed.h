#pragma once

#include "updates/feeds/FeedReading.h"

namespace qb7
{

struct VersionNumber
{
    uint32_t major = 0, minor = 0, revision = 0;

    auto operator<=> (const VersionNumber&) const = default;
};

/** The newest editor, as the feed describes it. */
struct KVSAutoUpdateInfo
{
    VersionNumber version;
    VersionNumber firmware; ///< The lowest that it works with.
    bool eol = false;
    bool encrypted = false;     ///< The installer comes as a package: see decodeInstallerPackage().
    bool compatibility = false; ///< False for a version that must be installed by hand.
    juce::String url, extension;
    juce::String releaseNotes, eolNotes;

    /** The name to save the installer under; it cannot lead out of a folder. */
    juce::String getInstallerFileName() const;
};

enum class EditorCheckResult
{
    none = 0,
    available = 1,
    manualInstall = 3,
    needsNewerFirmware = 4
};

juce::String getEditorFeedUrl();

/** "linux", "mac" or "win": the feed's name for this operating system. */
juce::String getFeedPlatformName();

KVSAutoUpdateInfo parseEditorFeed (const juce::XmlElement& feed, const juce::String& platformName, const TextFetcher&);

/** An unknown device firmware stands in the way of nothing. */
EditorCheckResult compareWithInstalled (const KVSAutoUpdateInfo&, VersionNumber installed,
                                        std::optional<VersionNumber> deviceFirmware);

} // namespace qb7
