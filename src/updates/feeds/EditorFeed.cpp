/*
 * Reads the editor feed into a KVSAutoUpdateInfo and judges it against what is installed. The
 * platform name selects the installer's attributes in the feed. Elements that are absent leave
 * their defaults, and a version of 0.0.0 is never newer than the installed one.
 */
#include "updates/feeds/EditorFeed.h"

#include "base/Files.h"

namespace qb7
{
namespace
{

VersionNumber readVersion (const juce::XmlElement& element)
{
    return { readVersionNumber (element, "major"), readVersionNumber (element, "minor"),
             readVersionNumber (element, "revision") };
}

} // namespace

// The query goes first, since it may hold a slash: "files/setup?v=1/2" becomes "files/setup", then
// "setup", and without an extension "setup.pkg". The second pass covers the extension, which comes
// from the feed as well.
juce::String KVSAutoUpdateInfo::getInstallerFileName() const
{
    const auto name = url.initialSectionNotContaining ("?#").fromLastOccurrenceOf ("/", false, false);
    return makeLegalFileName (makeLegalFileName (name, "Installer") + (extension.isEmpty() ? ".pkg" : extension));
}

juce::String getEditorFeedUrl()
{
    return getServiceBaseUrl() + "/rss/vuvizivavezezo/QB7-Edit/qb7-edit.xml";
}

juce::String getFeedPlatformName()
{
    const auto system = juce::SystemStats::getOperatingSystemType();

    // JUCE's value for a Windows release includes the family's bit, so the family is found by
    // masking, not by equality.
    if ((system & juce::SystemStats::Windows) != 0)
        return "win";

    return (system & juce::SystemStats::MacOSX) != 0 ? "mac" : "linux";
}

KVSAutoUpdateInfo parseEditorFeed (const juce::XmlElement& feed, const juce::String& platformName,
                                   const TextFetcher& fetchText)
{
    KVSAutoUpdateInfo info;

    if (const auto* version = feed.getChildByName ("VERSION"))
    {
        info.version = readVersion (*version);
        info.compatibility = version->getBoolAttribute ("compatibility");
        info.eol = version->getBoolAttribute ("eol");
        info.encrypted = version->getBoolAttribute ("encrypted");

        if (const auto* installers = version->getChildByName ("URL"))
        {
            // For "mac" these are the attributes "mac" and "macExtension".
            info.url = installers->getStringAttribute (platformName);
            info.extension = installers->getStringAttribute (platformName + "Extension");
        }
    }

    // Has to follow the VERSION element, which sets `eol`.
    readNotes (feed, info.eol, fetchText, info.releaseNotes, info.eolNotes);

    if (const auto* firmware = feed.getChildByName ("FIRMWARE"))
        info.firmware = readVersion (*firmware);

    return info;
}

// The order of the tests matters: a version to be installed by hand is reported as such whatever
// the device's firmware. If the feed asks for firmware 3.0.0, a device with 2.9.0 gives
// needsNewerFirmware.
EditorCheckResult compareWithInstalled (const KVSAutoUpdateInfo& info, VersionNumber installed,
                                        std::optional<VersionNumber> deviceFirmware)
{
    if (info.version <= installed)
        return EditorCheckResult::none;

    if (! info.compatibility)
        return EditorCheckResult::manualInstall;

    return deviceFirmware && info.firmware > *deviceFirmware ? EditorCheckResult::needsNewerFirmware
                                                             : EditorCheckResult::available;
}

} // namespace qb7
