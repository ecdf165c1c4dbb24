/*
 * Collects one model's release from the firmware feed and compares it with a device's version.
 * parseFirmwareFeed() walks the products, and the helpers write every matching entry into the same
 * release. Single values from a later entry mostly replace earlier ones, while the package's files
 * add up. The order of the entries in the feed therefore matters.
 */
#include "updates/feeds/FirmwareFeed.h"

#include "base/Xml.h"
#include "device/protocol/DeviceModels.h"

namespace qb7
{
namespace
{

void readFile (const juce::XmlElement& firmware, KVSFirmwareReleaseInfo& release)
{
    release.url = firmware.getStringAttribute ("url");
    release.isZip = firmware.getBoolAttribute ("isZip");

    // Appends, so files from an earlier entry for the model stay in the list.
    for (const auto* asset : firmware.getChildWithTagNameIterator ("zipAsset"))
        release.zipAssets.add ({ asset->getStringAttribute ("filename"), asset->getStringAttribute ("name"),
                                 asset->getStringAttribute ("description"),
                                 asset->getStringAttribute ("releaseNotes") });
}

void readVersion (const juce::XmlElement& version, const TextFetcher& fetchText, KVSFirmwareReleaseInfo& release)
{
    release.major = readVersionNumber (version, "major");
    release.revision = readVersionNumber (version, "revision");
    release.compatibility = version.getBoolAttribute ("compatibility");
    release.eol = version.getBoolAttribute ("eol");

    // Read only if the attribute has a value, so that a later entry without it keeps what an
    // earlier one said.
    if (version.getStringAttribute ("encrypted").isNotEmpty())
        release.encrypted = version.getBoolAttribute ("encrypted");

    if (const auto* firmware = version.getChildByName ("FIRMWARE"))
        readFile (*firmware, release);

    // Needs `eol` from above, which decides whether the end-of-life notes are fetched.
    readNotes (version, release.eol, fetchText, release.releaseNotes, release.eolNotes);

    if (const auto* presets = version.getChildByName ("FACTORYPRESETS"))
    {
        release.factoryPresetsUrl = presets->getStringAttribute ("url");
        // The feed's presets element is read for its address alone; their version is that of the
        // release.
        release.factoryPresetsMajor = release.major;
        release.factoryPresetsRevision = release.revision;
        release.hasFactoryPresets |= release.factoryPresetsUrl.isNotEmpty();
    }
}

} // namespace

juce::String KVSFirmwareReleaseInfo::getVersionText() const
{
    // Major 3 and revision 5 give 3 + 5 / 100 = 3.05. The model fits in eight bits, because
    // parseFirmwareFeed() sets it from a uint8_t.
    const FirmwareVersionInfo record { .major = major,
                                       .minor = revision,
                                       .version = static_cast<float> (major) + static_cast<float> (revision) / 100.0f,
                                       .model = static_cast<uint8_t> (modelId) };

    return formatFirmwareVersion (record).versionText;
}

bool KVSFirmwareReleaseInfo::isNewerThan (const FirmwareVersionInfo& installed) const
{
    const auto isBeta = isCurrentModel (installed.model) && installed.isBeta();
    // Pairs compare the major number first and then the revision as a whole number, so 3.10 is
    // newer than 3.05: 10 > 5.
    const std::pair offered { major, revision };
    const std::pair current { isBeta ? installed.getMajorWithoutBeta() : installed.major, installed.minor };

    // With a beta of 3.05 installed, an offered 3.05 counts as newer through >=. With the final
    // 3.05 installed, it doesn't.
    return isBeta ? offered >= current : offered > current;
}

juce::String getFirmwareFeedUrl()
{
    return getServiceBaseUrl() + "/rss/firmware/firmware.xml";
}

std::optional<KVSFirmwareReleaseInfo> parseFirmwareFeed (const juce::XmlElement& feed, uint8_t model,
                                                         const TextFetcher& fetchText)
{
    std::optional<KVSFirmwareReleaseInfo> release;

    // A model may be listed more than once; each entry adds to those before it.
    for (const auto* product : feed.getChildWithTagNameIterator ("PRODUCT"))
    {
        const auto* version = product->getChildByName ("VERSION");

        // The id is compared at 16 bits: 300 doesn't match model 44, as it would if cut to eight.
        // A product without a VERSION is passed over even if its model matches.
        if (version == nullptr || static_cast<uint16_t> (readIntAttribute (*product, "modelID")) != model)
            continue;

        // Created at the first match, so the result stays empty if no entry fits.
        if (! release)
            release.emplace().modelId = model;

        release->name = product->getStringAttribute ("name");
        readVersion (*version, fetchText, *release);
    }

    return release;
}

} // namespace qb7
