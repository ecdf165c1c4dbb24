#pragma once

#include "base/Juce.h"
#include "formats/ColorAssignmentTable.h"
#include "model/PollIntervals.h"

#include <atomic>

namespace qb7
{

class Prompts;

// The values of the settings that are a choice. They are stored, and used as list ids, as plain numbers.
namespace MouseScrolling { inline constexpr int normal = 1, reversed = 2, disabled = 3; }
namespace KnobTracking { inline constexpr int linear = 1, circular = 2; }
namespace RefreshRate { inline constexpr int fast = 1, medium = 2, slow = 3; }

/** Every preference and remembered folder that does not depend on the device, and the colour assignments.

    Owned by the application context, which loads it at start-up; the application saves it at shut-down. The fields are
    read and written directly, on the message thread; only those that are atomic may be touched elsewhere.
*/
class GlobalConfiguration
{
public:
    /** What EDITOR_VERSION is saved as. Definitions cached by another version are read again. */
    static constexpr int currentEditorVersion = 0x10009;

    GlobalConfiguration (const juce::File& settingsFolder, const juce::String& colourFileName);
    virtual ~GlobalConfiguration() = default;

    /** Reads both files; whatever is missing or damaged gets its default. A settings file that can't be read is moved
        aside, so that the next save doesn't replace it, and the user is told where it went. Warns if there can be no
        templates folder.
    */
    virtual void load (Prompts&);

    /** Writes both files. A file that cannot be written stays as it was. */
    [[nodiscard]] juce::Result save();

    juce::File getSettingsFile() const { return settingsFile; }
    juce::File getColourAssignmentFile() const { return colourFile; }

    /** The keys of the settings file, for those that have no field here. Saved with the rest; safe on any thread. */
    juce::PropertySet& getUserSettings() { return properties; }

    /** The editor's folder in the user's settings area. */
    static juce::File getDefaultSettingsFolder();

    //==============================================================================
    /** The editor's folder under Documents. It and the folders below it end with a separator. */
    const juce::String libraryRoot;

    juce::String mruDirectory, mruDirImport, mruSysexInfo;
    juce::String snapshotsDir, effectDefsDir, blocksDefsDir, templatesDir;
    juce::String mainWindowState, vornChangeWindowState;
    juce::String midiIn, midiOut;

    int mouseScrolling = MouseScrolling::normal;
    int knobTracking = KnobTracking::linear;
    int language = 1;

    bool promptManagerLoad = true, promptManagerWaitTime = true, promptManagerResync = true;
    bool showTooltips = true, checkForUpdate = true, allowMoreThanOne = false;
    bool searchNumberAndName = true, checkAutoPauseOnResync = true;

    bool browserRecurseDirectories = true, browserPresetClearList = true, browserCabClearList = true;
    int browserScratchpad = 0;
    double browserSplitterPreset = 0.0, browserSplitterCab = 0.0;

    int irProcessingMode = 3; ///< 1 none, 2 auto trim, 3 minimum phase
    int irOutputFormat = 2;   ///< 1 normal, 2 Lumiris
    int wavImportFormat = 3;  ///< 1 left, 2 right, 3 both

    int editorVersion = 0;
    bool presetsPrompt = true;
    int presetsVersionMajor = 0, presetsVersionMinor = 0;

    ColorAssignmentTable colorAssignments;

    //==============================================================================
    // Not saved.

    /** The device picker's choice: while set, closed ports are opened by these indexes rather than by name. */
    bool usePortIndexes = false;
    int midiInIndex = -1, midiOutIndex = -1;

    /** Set when the user picks a device, so that another unit's cached preset names are dropped. */
    bool deviceChosen = false;

    /** Set by the amp picker: the next change of amp type keeps the cabinet. */
    bool cabLock = false;

    /** The device's own setting, added to a preset number wherever one is shown. */
    std::atomic<int> presetNumberOffset { 0 };

protected:
    class KeyVisitor;

    /** Shows every saved field to the visitor, which either reads or writes it. */
    virtual void visitKeys (KeyVisitor&);

private:
    void reportUnreadableSettings (Prompts&);

    const juce::File settingsFile, colourFile;
    juce::PropertySet properties;

    JUCE_DECLARE_NON_COPYABLE (GlobalConfiguration)
};

/** The editor's settings store: adds the QB7's keys and the polling intervals. */
class QB7GlobalConfiguration final : public GlobalConfiguration
{
public:
    explicit QB7GlobalConfiguration (const juce::File& settingsFolder = getDefaultSettingsFolder());

    void load (Prompts&) override;

    bool promptEdited = true, readPresetsAtStartup = true, readCabsAtStartup = false, presetPickerSort = false;
    int globalRefreshRate = RefreshRate::fast;
    juce::String levelingWindowState, presetMru;

    /** All 0 until load() or applyRefreshRate(). */
    PollIntervals pollIntervals;

    /** Sets the polling intervals from globalRefreshRate. */
    void applyRefreshRate() { pollIntervals.setRefreshRate (globalRefreshRate); }

    /** The number of reasons to hold the periodic polls; the main window's tick holds them while there is one. */
    std::atomic<int> pollPauseCount { 0 };

    void raisePollPause() { ++pollPauseCount; }

    /** Never goes below 0. */
    void lowerPollPause();

private:
    void visitKeys (KeyVisitor&) override;
};

/** Replaces a path that is empty or names nothing with the user's documents folder. */
void replaceMissingPathWithDocuments (juce::String& path);

} // namespace qb7
