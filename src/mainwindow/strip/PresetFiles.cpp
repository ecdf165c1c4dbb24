/*
 * Moves presets between the device and files: snapshots, exports, name lists and imports. An
 * export command only starts a read of the device; the file is written when deviceStatusChanged
 * hears that the operation has ended, and the kind of operation decides where it goes. Imports run
 * the other way: a chosen file or a snapshot goes to importFile, which checks it and then pastes
 * the preset, offers the firmware or refuses with a message. The snapshot list is shared by
 * saving, the menu and loading, and its order gives the menu commands their indices.
 */
#include "mainwindow/strip/PresetFiles.h"

#include "base/Files.h"
#include "base/Launcher.h"
#include "base/Version.h"
#include "device/ops/PresetImport.h"
#include "device/ops/QB7DeviceManager.h"
#include "device/protocol/SysExFiles.h"
#include "formats/DumpFileCheck.h"
#include "mainwindow/strip/PresetCommands.h"
#include "model/CommandTable.h"
#include "model/GlobalConfiguration.h"
#include "model/LanguageStrings.h"

namespace qb7
{

namespace
{
constexpr auto sysExSuffix = ".syx";

// The setting is taken by reference, so a folder put in place of a missing one is also what the
// setting holds from then on.
juce::File getExistingFolder (juce::String& folderSetting)
{
    replaceMissingPathWithDocuments (folderSetting);
    return juce::File (folderSetting);
}

// Gives the parent folder with a separator at its end: "/a/b/c.syx" becomes "/a/b/".
juce::String getFolderSetting (const juce::File& file)
{
    return juce::File::addTrailingSeparator (file.getParentDirectory().getFullPathName());
}

// Is given only kinds that importFile does not accept, so presets and firmware do not get here.
// Banks and bundles are real content that belongs in the browser, and the message says which of
// them was found; the default covers files that are not recognised.
juce::String explainRefusal (SysExFileKind kind, const LanguageStrings& texts)
{
    const auto useBrowser = [&] (const juce::String& content)
    {
        return "Unable to import.\nThe selected file is " + content + ".\n"
             + texts.getText (TextId::promptFileImportWarnUseBrowser);
    };

    switch (kind)
    {
        case SysExFileKind::cab:
        case SysExFileKind::cabs:    return texts.getText (TextId::promptFileImportWarnCabIr);
        case SysExFileKind::system:  return texts.getText (TextId::promptFileImportWarnSystemBank);
        case SysExFileKind::presets: return useBrowser ("a Preset Bank");
        case SysExFileKind::bundle:
        case SysExFileKind::bundles: return useBrowser ("a Preset-Cab Bundle");
        default:                     return texts.getText (TextId::promptFileImportWarnInvalid);
    }
}
} // namespace

PresetFiles::PresetFiles (const StripServices& servicesToUse)
    : services (servicesToUse), device (services.device), settings (services.comm.settings),
      prompts (services.comm.prompts)
{
    device.addListener (this);
}

PresetFiles::~PresetFiles() { device.removeListener (this); }

void PresetFiles::addCommands (CommandTable& table)
{
    using Id = CommandId;
    const auto canWork = [this] { return canWorkOnPreset (services); };
    // Makes a command that starts reading the current preset. The purpose is the operation's
    // identity: its own "ended" status later tells deviceStatusChanged what to do with the dump.
    const auto dumpFor = [this] (Operation purpose) { return [this, purpose] { device.dumpPreset (purpose); }; };

    table.add (
        { .id = Id::saveSnapshot,
          .name = "Save Snapshot",
          .isEnabled = canWork,
          .perform = [dump = dumpFor (Operation::fileSnapshot)] (int) { dump(); },
          .description = "Exports the current preset to the Snapshots folder set in the Workspace Preferences" });
    // The argument is an index into snapshotList, as createSnapshotListMenu hands it out.
    table.add ({ Id::loadSnapshot, "Load Snapshot", canWork, [this] (int index) { loadSnapshot (index); }, {}, {} });
    table.add (Id::showSnapshotFolder, "Show Folder", {}, [this] { showSnapshotFolder(); });
    table.add (Id::clearSnapshotList, "Clear Snapshot List", [this] { return ! snapshotList.empty(); },
               [this] { snapshotList.clear(); });

    table.add (Id::exportPreset, "Export Preset...", canWork, dumpFor (Operation::fileExportToSysex));
    table.add (Id::saveAsTemplate, "Save as Template...", canWork, dumpFor (Operation::fileExportToTemplates));
    // Importing remembers the folder the user went to; New from Template leaves the templates
    // folder as set.
    table.add (Id::importPreset, "Import Preset...", canWork,
               [this] { chooseFileToImport (TextId::promptFileImportTitle, settings.mruDirImport, true); });
    table.add (Id::newFromTemplate, "New from Template...", canWork,
               [this] { chooseFileToImport (TextId::promptFileImportTemplateTitle, settings.templatesDir, false); });

    table.add (Id::exportPresetNames, "Export Preset Names...",
               [this] { return canWorkOnPreset (services) && ! device.getPresetNames().isEmpty(); },
               [this] { exportPresetNames(); });
    table.add (Id::exportPresetAndSceneNames, "Export Preset and Scene Names...", canWork,
               [this] { exportPresetAndSceneNames(); });
}

// The second half of each export that reads the device. A snapshot is written without a dialog,
// while the two preset exports ask for a file only now, when the dump is there. The listing needs
// listingFile, which exportPresetAndSceneNames sets; a default File means that no file has been
// chosen for it.
void PresetFiles::deviceStatusChanged (OperationStatus status)
{
    if (status == OperationStatus::fileSnapshotEnded)
        writeSnapshotFile();
    else if (status == OperationStatus::fileExportToSysexEnded)
        exportPresetFile (TextId::promptFileExportTitle, settings.mruDirectory);
    else if (status == OperationStatus::fileExportToTemplatesEnded)
        exportPresetFile (TextId::promptFileExportTemplateTitle, settings.templatesDir);
    else if (status == OperationStatus::listPresetAndSceneNamesEnded && listingFile != juce::File())
        finishExport (listingFile, saveTextToFile (listingFile, device.getListingText()));
}

void PresetFiles::warn (const juce::String& message)
{
    prompts.showAlert (Prompts::Icon::warning, applicationName, message);
}

//==============================================================================
std::optional<Bytes> PresetFiles::takeDump()
{
    // An empty dump means that the read brought nothing. The user is told here, so callers just
    // stop on nullopt.
    if (auto dump = device.getPresetDump(); ! dump.empty())
        return dump;

    warn ("The preset could not be read from the device, so no file was written.\nPlease try again.");
    return std::nullopt;
}

// Without a preset status the name is empty. The fallback is "unnamed" for snapshots, which are
// written unasked, and empty for exports, where the user can type a name in the dialog.
juce::String PresetFiles::getPresetFileName (const juce::String& fallback) const
{
    const auto status = device.getPresetStatus();
    return makeLegalFileName (status ? status->presetName.trim() : juce::String(), fallback);
}

// A setting that is not an absolute path is passed over in favour of the documents folder, because
// juce::File expects absolute paths. The setting itself stays as it is.
juce::File PresetFiles::getSnapshotFolder() const
{
    return juce::File::isAbsolutePath (settings.snapshotsDir) ? juce::File (settings.snapshotsDir)
                                                              : getDocumentsFolder();
}

void PresetFiles::writeSnapshotFile()
{
    const auto dump = takeDump();

    if (! dump)
        return;

    const auto file = *makeTimestampedName (getSnapshotFolder(), getPresetFileName ("unnamed"), sysExSuffix, true);

    // A file that could not be written never enters the list, and the callback is not told of it.
    if (const auto result = saveDataToFile (file, *dump); result.failed())
        return warn (result.getErrorMessage());

    // The newest snapshot goes to the front, so index 0 is always the latest and the older ones
    // move up by one.
    snapshotList.insert (snapshotList.begin(), file);
    juce::NullCheckedInvocation::invoke (onSnapshotSaved);
}

juce::PopupMenu PresetFiles::createSnapshotListMenu() const
{
    juce::PopupMenu menu;

    for (size_t index = 0; index < snapshotList.size(); ++index)
    {
        // Numbers count down from the newest: of three snapshots, index 0 shows "3: " and index 2
        // shows "1: ". A snapshot thus keeps its number when newer ones are put in front of it,
        // though its index changes.
        const auto text =
            juce::String (snapshotList.size() - index) + ": " + snapshotList[index].getFileNameWithoutExtension();
        menu.addItem (services.commands.createMenuItem (CommandId::loadSnapshot, text, (int) index));
    }

    return menu;
}

void PresetFiles::loadSnapshot (int index)
{
    // An index from outside the current list, such as one from before it was cleared, is ignored.
    if (! juce::isPositiveAndBelow (index, snapshotList.size()))
        return;

    // The list only remembers paths, and the file may have been moved or deleted since. One that
    // is found passes the same checks as any other import.
    if (const auto file = snapshotList[(size_t) index]; file.existsAsFile())
        importFile (file);
    else
        warn ("Unable to locate snapshot file:\n" + file.getFullPathName());
}

void PresetFiles::showSnapshotFolder()
{
    const auto folder = getSnapshotFolder();

    // The folder is created if need be, as it may not exist before the first snapshot is saved.
    if (const auto created = createFolder (folder); created.failed())
        warn ("Unable to open the folder:\n" + folder.getFullPathName() + "\n\n" + created.getErrorMessage());
    else if (! services.launcher.openFile (folder))
        warn ("Unable to open the folder:\n" + folder.getFullPathName());
}

//==============================================================================
void PresetFiles::exportPresetFile (TextId title, juce::String& folderSetting)
{
    // The callback holds its own copy of the dump, so the file gets the preset as it was read,
    // even if the device moves to another while the dialog is open.
    if (const auto dump = takeDump())
        prompts.chooseFileToSave (services.texts.getText (title),
                                  getExistingFolder (folderSetting).getChildFile (getPresetFileName ({})), sysExSuffix,
                                  lifetime.guard ([this, dump] (juce::File file)
                                                  { finishExport (file, saveDataToFile (file, *dump)); }));
}

// Common end of the exports that ask for a file. The folder is remembered only once the file has
// been written, so a failed export does not change where the next dialog opens.
void PresetFiles::finishExport (const juce::File& file, const juce::Result& result)
{
    if (result.failed())
        warn (result.getErrorMessage());
    else
        settings.mruDirectory = getFolderSetting (file);
}

void PresetFiles::chooseTextFile (const juce::String& title, const juce::String& name,
                                  std::function<void (juce::File)> onChoice)
{
    prompts.chooseFileToSave (title, getExistingFolder (settings.mruDirectory).getChildFile (name), ".txt",
                              lifetime.guard (std::move (onChoice)));
}

void PresetFiles::exportPresetNames()
{
    const auto names = device.getPresetNames();
    juce::String text;

    for (int number = 0; number < names.size(); ++number)
        text << formatPresetLocation (number) << ": " << names[number] << "\n";

    // The text is put together before the dialog opens and copied into the callback, so names that
    // are refreshed meanwhile do not alter it.
    chooseTextFile ("Export Preset Names", "preset names.txt",
                    [this, text] (juce::File file) { finishExport (file, saveTextToFile (file, text)); });
}

// Goes in three steps: choose the file, confirm the loss of edits, start the listing. The text is
// written later, in deviceStatusChanged, and listingFile is set only if the device did start.
void PresetFiles::exportPresetAndSceneNames()
{
    chooseTextFile ("Export Preset and Scene Names", "preset-scene_names.txt", [this] (juce::File file)
    {
        // Scene names can only be read by loading every preset in turn.
        device.confirmDiscardingEdits (lifetime.guard ([this, file]
        {
            if (device.listPresetAndSceneNames())
                listingFile = file;
        }));
    });
}

//==============================================================================
void PresetFiles::chooseFileToImport (TextId title, juce::String& folderSetting, bool rememberFolder)
{
    // The callback may keep a reference to folderSetting because callers pass a member of settings
    // and not a local.
    prompts.chooseFileToOpen (services.texts.getText (title), getExistingFolder (folderSetting), "*.syx",
                              lifetime.guard ([this, &folderSetting, rememberFolder] (juce::File file)
    {
        if (rememberFolder)
            folderSetting = getFolderSetting (file);

        importFile (file);
    }));
}

// Checks go from the general to the particular: readable, undamaged, of a kind that can be taken,
// and for the right model. The first one that fails ends the import with its own message, and
// nothing reaches the device before all have passed.
void PresetFiles::importFile (const juce::File& file)
{
    const auto data = loadFile (file);

    if (! data)
        return warn ("Unable to import.\n" + describeUnreadableFile (file));

    const auto refuse = [this, &file] (const juce::String& why) { warn (why + "\n\n" + file.getFullPathName()); };

    // Frames that are damaged or doubled would make the file look like another kind of file.
    if (const auto check = checkDumpFile (*data); ! check.isWhole() && check.fault != DumpFileCheck::Fault::notSysEx)
        return refuse ("Unable to import.\n" + check.describe());

    const auto kind = identifySysExFileKind (*data);

    if (kind != SysExFileKind::preset && kind != SysExFileKind::firmware)
        return refuse (explainRefusal (kind, services.texts));

    const auto model = getFrameModel (*data);

    // A preset may come from any model that the device counts as compatible, but firmware must
    // carry exactly the connected device's model byte.
    if (kind == SysExFileKind::preset && device.isMessageFromCompatibleModel (*data))
        return importPreset (file, *data);

    if (kind == SysExFileKind::firmware && model == device.getModelByte())
        return offerFirmware (file);

    // Reached by presets and firmware for another model. A model without a known name is shown by
    // its number.
    const auto modelName = getDeviceModelName (model);
    refuse (services.texts.getText (TextId::promptFileImportWarnWrongModel)
                .replace ("<KVSMODEL>", modelName.isEmpty() ? "Device Id " + juce::String (model) : modelName));
}

void PresetFiles::importPreset (const juce::File& file, const Bytes& data)
{
    const auto dump = extractPresetDump (data);

    if (! dump)
        return warn (services.texts.getText (TextId::promptFileImportWarnInvalid) + "\n\n" + file.getFullPathName());

    // The dump is copied into the callback, as the user's answer may come after this function has
    // returned. Readiness is tested again for the same reason: the device may have gone or become
    // busy since the file was chosen.
    device.confirmDiscardingEdits (lifetime.guard ([this, dump]
    {
        if (! device.isDeviceReady() || ! device.pastePreset (*dump))
            warn ("Unable to import.\nThe device is busy or no longer connected.");
    }));
}

// Sends nothing itself: on OK the host starts the other program with the file, and on Cancel
// nothing happens.
void PresetFiles::offerFirmware (const juce::File& file)
{
    prompts.confirm (applicationName,
                     "A firmware file was detected. Korvane-Bot will launch with this file pre-loaded and ready to "
                     "send to your device.",
                     "OK", "Cancel", lifetime.guard ([this, file] { services.host.launchKorvaneBotWithFile (file); }));
}

} // namespace qb7
