#pragma once

#include "base/Http.h"
#include "device/protocol/DeviceReplies.h"
#include "updates/feeds/FeedReading.h"

namespace qb7
{

/** One file of a firmware package. */
struct KVSFirmwareZipAsset
{
    juce::String filename; ///< The entry's name in the package.
    juce::String name, description;
    juce::String releaseNotes; ///< The entry name of a PDF; empty when there is none.
};

/** The newest firmware of one model, as the feed describes it. */
struct KVSFirmwareReleaseInfo
{
    uint16_t modelId = 0; ///< 0 when no release was found.
    juce::String name;
    uint32_t major = 0, revision = 0;
    bool eol = false;
    bool compatibility = false; ///< False for a release that must be installed by hand.
    bool encrypted = false;

    juce::String url;
    bool isZip = false;
    juce::Array<KVSFirmwareZipAsset> zipAssets;

    bool hasFactoryPresets = false;
    juce::String factoryPresetsUrl;
    uint32_t factoryPresetsMajor = 0, factoryPresetsRevision = 0;

    juce::String releaseNotes, eolNotes;

    /** As in "3.05". */
    juce::String getVersionText() const;

    /** A beta counts as older than the release with the same number. */
    bool isNewerThan (const FirmwareVersionInfo& installed) const;
};

juce::String getFirmwareFeedUrl();

/** The release for a model; nothing when the feed has none. */
std::optional<KVSFirmwareReleaseInfo> parseFirmwareFeed (const juce::XmlElement& feed, uint8_t model,
                                                         const TextFetcher&);

} // namespace qb7
