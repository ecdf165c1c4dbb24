/*
 * Moves block definitions between the effect manager and the cache files. A load first saves what
 * is held, then reads the file for the new device, clears what does not fit it and judges the
 * rest. The complete flag ties these steps together: it decides both whether a load is trusted and
 * whether a save may write.
 */
#include "device/ops/DefinitionCache.h"

#include "base/Files.h"
#include "base/Prompts.h"
#include "device/ops/DefinitionCacheFile.h"
#include "model/GlobalConfiguration.h"

namespace qb7
{

DefinitionCache::DefinitionCache (const DeviceServices& servicesToUse) : services (servicesToUse) {}

// A setting that is not an absolute path falls back to the settings folder. The name depends on
// the model member as well as on the version given.
juce::File DefinitionCache::getFile (int major, int minor) const
{
    const auto& setting = services.settings.effectDefsDir;
    const auto folder = juce::File::isAbsolutePath (setting) ? juce::File (setting) : getSettingsFolder();

    return folder.getChildFile (major == 0 && minor == 0
                                    ? EffectManager::getCacheFileName (model)
                                    : EffectManager::getVersionedCacheFileName (model, major, minor));
}

DefinitionCache::Load DefinitionCache::load (const DeviceIdentity& identity)
{
    if (! identity.firmware)
        return Load::noneSaved;

    // Names that were changed since the last save would otherwise be replaced by the file's older ones.
    save();

    // Set only after save(), because getFile uses it: the lists held until now belong in the file
    // of the model they came from.
    model = identity.firmware->model;
    const auto saved = readFile (*identity.firmware);
    discardIfNotFor (identity);

    // Readable definitions can still be refused here. They then stay in the effect manager, but
    // with complete false save() won't write them.
    complete = complete && services.effects.hasStringSets() && ! identity.definitionsChanged
            && services.settings.editorVersion == GlobalConfiguration::currentEditorVersion;

    // The user has picked a unit, which may not be the one whose preset names were cached.
    if (std::exchange (services.settings.deviceChosen, false))
        services.effects.clearParameterStrings (EffectId::global, ParamId::presetNameList);

    // Trusted is possible without a file, when complete definitions held from before still fit the
    // device.
    return complete ? Load::trusted : saved ? Load::untrusted : Load::noneSaved;
}

bool DefinitionCache::readFile (const FirmwareVersionInfo& device)
{
    const auto data = loadFile (getFile (int (device.major), int (device.minor)));
    auto cached = data ? decodeDefinitionCache (*data) : std::nullopt;

    // A file that can't be decoded still returns true, which makes the load untrusted rather than
    // noneSaved, and leaves the effect manager as it was.
    if (! cached)
        return data.has_value();

    auto& effects = services.effects;
    // Files without a build text take over the one already held.
    effects.setFirmware (
        { cached->major, cached->minor, cached->buildText.value_or (effects.getFirmware().buildText) });
    effects.setStringSets (std::move (cached->sets));
    complete = true;
    return true;
}

void DefinitionCache::discardIfNotFor (const DeviceIdentity& identity)
{
    // With a status, the held build text is compared with itself, so only the version counts: held
    // 2.1 against a device with 2.2 is cleared. The caller must have checked that the firmware is
    // known.
    const auto held = services.effects.getFirmware();

    // A device that answers the status query says itself when its definitions have changed; for the others, the build
    // text is the only sign.
    const EffectManager::Firmware wanted { int (identity.firmware->major), int (identity.firmware->minor),
                                           identity.status ? held.buildText : identity.firmware->buildText };

    if (held != wanted)
    {
        services.effects.setFirmware (wanted);
        services.effects.clearStringSets();
    }
}

void DefinitionCache::save()
{
    if (! complete || ! services.effects.hasChangedLists())
        return;

    // The file is chosen by the version that the held definitions belong to, which during a load
    // may differ from the new device's.
    const auto firmware = services.effects.getFirmware();
    const auto file = getFile (firmware.major, firmware.minor);
    const auto warn = [this] (const juce::String& message)
    {
        services.prompts.showAlert (Prompts::Icon::warning, "Effect Definitions", message);
    };

    if (const auto folder = createFolder (file.getParentDirectory()); folder.failed())
        return warn ("Unable to create default directory: " + services.settings.effectDefsDir + "\n"
                     + folder.getErrorMessage());

    const auto data = encodeDefinitionCache ({ firmware.major, firmware.minor, firmware.buildText,
                                               services.effects.getStringSets() });

    if (const auto saved = saveDataToFile (file, data); saved.failed())
        warn ("Unable to save the block definitions read from the unit.\n" + saved.getErrorMessage());
}

} // namespace qb7
