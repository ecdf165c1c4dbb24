#pragma once

#include "base/Bytes.h"
#include "base/Prompts.h"
#include "device/ops/DeviceManagerListener.h"
#include "mainwindow/strip/StripServices.h"

namespace qb7
{

class CommandTable;
enum class TextId;

/** The commands that move presets between the device and files: snapshots, import and export, templates and the lists
    of names. Writing takes two stages: the command starts an operation, and its end writes the file.

    Owned by the control strip; message thread only.
*/
class PresetFiles final : private DeviceManagerListener
{
public:
    explicit PresetFiles (const StripServices&);
    ~PresetFiles() override;

    void addCommands (CommandTable&);

    /** Loads a preset file into the edit buffer, or offers a firmware file to KorvaneBot; refuses anything else. */
    void importFile (const juce::File&);

    /** The snapshots taken since the editor started, newest first. */
    juce::PopupMenu createSnapshotListMenu() const;

    std::function<void()> onSnapshotSaved;

private:
    void deviceStatusChanged (OperationStatus) override;

    void writeSnapshotFile();
    void loadSnapshot (int index);
    void showSnapshotFolder();
    void exportPresetFile (TextId title, juce::String& folderSetting);
    void chooseFileToImport (TextId title, juce::String& folderSetting, bool rememberFolder);
    void importPreset (const juce::File&, const Bytes&);
    void offerFirmware (const juce::File&);
    void exportPresetNames();
    void exportPresetAndSceneNames();

    std::optional<Bytes> takeDump();
    juce::String getPresetFileName (const juce::String& fallback) const;
    juce::File getSnapshotFolder() const;
    void chooseTextFile (const juce::String& title, const juce::String& name,
                         std::function<void (juce::File)> onChoice);
    void finishExport (const juce::File&, const juce::Result&);
    void warn (const juce::String& message);

    const StripServices services;
    QB7DeviceManager& device;
    QB7GlobalConfiguration& settings;
    Prompts& prompts;

    std::vector<juce::File> snapshotList;
    juce::File listingFile;
    Lifetime lifetime;
};

} // namespace qb7
