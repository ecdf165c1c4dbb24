#include "updates/tool/KorvaneBotSettings.h"

#include "base/Files.h"
#include "base/Text.h"
#include "base/Xml.h"

namespace qb7
{

namespace
{
constexpr auto sendKey = "SEND_DIR", receiveKey = "RCV_DIR", hideLegacyKey = "HIDE_LEGACY", skipKey = "SKIP_FW";

constexpr auto rootElementName = "PROPERTIES";

std::vector<SkippedFirmware> parseSkipList (const juce::String& text)
{
    std::vector<SkippedFirmware> list;

    for (const auto& entry : juce::StringArray::fromTokens (text, ";", {}))
    {
        const auto fields = juce::StringArray::fromTokens (entry.removeCharacters ("[]"), ",", {});

        if (const auto model = (uint8_t) readInteger (fields[0]); fields.size() == 3 && model != 0)
            list.push_back ({ model, readInteger (fields[1]), readInteger (fields[2]) });
    }

    return list;
}
} // namespace

KorvaneBotSettings::KorvaneBotSettings()
    : properties (getFile(), prefsLock), skippedFirmware (parseSkipList (properties.getValue (skipKey)))
{
    const auto isMissing = [this] (const char* key)
    {
        const auto path = properties.getValue (key);
        return ! juce::File::isAbsolutePath (path) || ! juce::File (path).exists();
    };

    if (isMissing (sendKey))
        properties.setValue (sendKey, juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName());

    // Backups are not left loose in the home folder: without a folder of the user's, they go to the default one.
    if (isMissing (receiveKey) && properties.containsKey (receiveKey))
        properties.removeValue (receiveKey);

    // The only model on offer is not a legacy one, so this choice is merely kept.
    properties.setValue (hideLegacyKey, readInteger (properties.getValue (hideLegacyKey)) != 0);
    writeSkipList();
}

KorvaneBotSettings::SavedProperties::SavedProperties (juce::File fileToUse, ProcessLock& lockToUse)
    : file (std::move (fileToUse)), lock (lockToUse)
{
    const Holding locked (lock);
    removeLeftoverTempFiles (file.getParentDirectory());

    // A link that leads nowhere is no missing file: the first save would replace it without a word.
    if (! isPresent (file))
        return;

    const auto text = loadTextFile (file);

    // These are only the tool's conveniences, so they start again from their defaults; the file is kept beside.
    if (const auto xml = text ? parseXmlIfTagMatches (*text, rootElementName) : nullptr)
        restoreFromXml (*xml);
    else
        readProblem = keepUnreadableFileAndSay (file, "The tool's settings file could not be read, so its folders and "
                                                      "choices start again from their defaults.");
}

KorvaneBotSettings::SavedProperties::~SavedProperties()
{
    if (isTimerRunning())
        save();
}

void KorvaneBotSettings::SavedProperties::save()
{
    stopTimer();
    const Holding locked (lock);

    // A failed save is tried again on the next change: these are only the tool's conveniences.
    (void) saveTextToFile (file, createXml (rootElementName)->toString());
}

juce::File KorvaneBotSettings::getFile()
{
    return getSettingsFolder().getChildFile ("Korvane-Bot/Korvane-Bot.settings");
}

juce::File KorvaneBotSettings::getSendLocation() const { return properties.getValue (sendKey); }
void KorvaneBotSettings::setSendLocation (const juce::File& file)
{
    properties.setValue (sendKey, file.getFullPathName());
}

juce::File KorvaneBotSettings::getReceiveFolder() const
{
    const auto chosen = properties.getValue (receiveKey);
    return juce::File::isAbsolutePath (chosen) ? juce::File (chosen) : defaultReceiveFolder;
}

void KorvaneBotSettings::setReceiveFolder (const juce::File& folder)
{
    properties.setValue (receiveKey, folder.getFullPathName());
}

bool KorvaneBotSettings::isSkipped (const SkippedFirmware& version) const
{
    const auto entry = std::ranges::find (skippedFirmware, version.model, &SkippedFirmware::model);

    return entry != skippedFirmware.end()
        && std::pair (entry->major, entry->revision) >= std::pair (version.major, version.revision);
}

void KorvaneBotSettings::skip (const SkippedFirmware& version)
{
    const auto entry = std::ranges::find (skippedFirmware, version.model, &SkippedFirmware::model);

    if (entry != skippedFirmware.end())
        *entry = version;
    else
        skippedFirmware.push_back (version);

    writeSkipList();
}

void KorvaneBotSettings::forgetSkip (uint8_t model)
{
    std::erase_if (skippedFirmware, [model] (const auto& entry) { return entry.model == model; });
    writeSkipList();
}

void KorvaneBotSettings::writeSkipList()
{
    juce::String text;

    for (const auto& entry : skippedFirmware)
        text << juce::String::formatted ("[%d,%d,%d];", (int) entry.model, entry.major, entry.revision);

    properties.setValue (skipKey, text);
}

} // namespace qb7
