/*
 * Holds the editor's settings as plain fields and carries them to and from an XML property file,
 * with the colour assignments in a second file. One virtual list of keys, visitKeys(), serves both
 * ways: a KeyVisitor built for loading fills the fields, one built for saving writes them out. The
 * constructor sets the default paths and ports, and load() must follow it, because keys without a
 * default of their own keep what the field already holds. The QB7 class puts its own keys in front
 * of the shared ones and limits its refresh rate after loading.
 */
#include "model/GlobalConfiguration.h"

#include "base/Files.h"
#include "base/Prompts.h"
#include "base/Text.h"
#include "base/Xml.h"
#include "model/ColorAssignmentFile.h"

namespace qb7
{
namespace
{

constexpr auto applicationName = "QB7-Edit";
constexpr auto defaultPortName = "QB7";
constexpr auto rootElementName = "PROPERTIES";
constexpr int englishLanguage = 1;
// A float literal widened to double, so the stored default is about 0.3000000119 rather than
// exactly 0.3.
constexpr double defaultSplitterPosition = 0.3f;

juce::String asFolderPath (const juce::File& folder)
{
    return juce::File::addTrailingSeparator (folder.getFullPathName());
}

// An empty relative path gives the library's root folder itself.
juce::String getLibraryFolder (const juce::String& relativePath)
{
    return asFolderPath (
        getDocumentsFolder().getChildFile ("Korvane Audio").getChildFile (applicationName).getChildFile (relativePath));
}

// A blank name becomes "QB7", and spaces around any other name are cut off.
juce::String getPortNameOrDefault (const juce::String& name)
{
    return name.containsNonWhitespaceChars() ? name.trim() : defaultPortName;
}

juce::Result createFolderAt (const juce::String& path)
{
    // Tested before a juce::File is made, since that class expects a full path and would resolve a
    // relative one against the current working directory.
    if (! juce::File::isAbsolutePath (path))
        return juce::Result::fail (path.quoted() + " is not a full path.");

    return createFolder (juce::File (path));
}

} // namespace

//==============================================================================
/** Moves fields out of the settings file or into it, so that one list of keys serves both ways. */
class GlobalConfiguration::KeyVisitor
{
public:
    enum class Direction { load, save };

    KeyVisitor (juce::PropertySet& file, Direction way) : properties (file), direction (way) {}

    /** A missing key leaves the field as it is. */
    template <typename Field>
    void key (const char* name, Field& field)
    {
        // The field's present value is its own fallback. On a first load that is the constructor's
        // default, on a later one whatever the field held by then.
        key (name, field, Field (field));
    }

    template <typename Field>
    void key (const char* name, Field& field, const Field& whenMissing)
    {
        // Saving ignores the fallback. When loading, a key that is present but empty is still
        // parsed; only an absent one gets the fallback.
        if (direction == Direction::save)
            properties.setValue (name, field);
        else if (properties.containsKey (name))
            parse (properties.getValue (name), field);
        else
            field = whenMissing;
    }

    /** A number from 1 to numChoices. */
    struct Choice
    {
        // A missing key and a number out of range may lead to different choices, so each has its
        // own value.
        int numChoices, whenMissing, whenInvalid;
    };

    void key (const char* name, int& field, Choice choice)
    {
        // Calls the general overload, then checks the range. For IR_PROCESSING_MODE an absent key
        // gives 3, while a stored 9 is outside 1 to 3 and gives 1.
        key (name, field, choice.whenMissing);

        if (field < 1 || field > choice.numChoices)
            field = choice.whenInvalid;
    }

private:
    static void parse (const juce::String& text, juce::String& field) { field = text; }
    static void parse (const juce::String& text, int& field) { field = readInteger (text); }
    // Any number but 0 counts as true.
    static void parse (const juce::String& text, bool& field) { field = readInteger (text) != 0; }
    static void parse (const juce::String& text, double& field)
    {
        // Proportions of the window, which an infinite one would turn into no number of pixels at all.
        if (const auto number = readNumber (text); std::isfinite (number))
            field = number;
    }

    // Held by reference, so the property set must outlive the visitor.
    juce::PropertySet& properties;
    const Direction direction;
};

//==============================================================================
GlobalConfiguration::GlobalConfiguration (const juce::File& settingsFolder, const juce::String& colourFileName)
    : libraryRoot (getLibraryFolder ({})),
      mruDirectory (libraryRoot),
      mruDirImport (getDocumentsFolder().getFullPathName()),
      mruSysexInfo (mruDirImport),
      snapshotsDir (getLibraryFolder ("presets/snapshots")),
      effectDefsDir (asFolderPath (settingsFolder)),
      blocksDefsDir (getLibraryFolder ("blocks")),
      templatesDir (getLibraryFolder ("presets/templates")),
      midiIn (defaultPortName),
      midiOut (defaultPortName),
      settingsFile (settingsFolder.getChildFile (juce::String (applicationName) + ".settings")),
      colourFile (settingsFolder.getChildFile (colourFileName.isEmpty() ? "color-assignments.dat" : colourFileName))
{
}

juce::File GlobalConfiguration::getDefaultSettingsFolder()
{
    return getSettingsFolder().getChildFile (applicationName);
}

// The names are the file's format: under a changed name, a user's saved setting would no longer be
// found and its fallback would apply. A new setting needs just one line here to be both loaded and
// saved.
void GlobalConfiguration::visitKeys (KeyVisitor& file)
{
    using Choice = KeyVisitor::Choice;

    // The paths have no fallback here, because their defaults depend on the user's folders and are
    // worked out in the constructor.
    file.key ("MRU_DIRECTORY", mruDirectory);
    file.key ("MRU_DIR_IMPORT", mruDirImport);
    file.key ("MRU_SYSEX_INFO", mruSysexInfo);
    file.key ("MAIN_WINDOW_STATE", mainWindowState);
    file.key ("VORNCHANGE_WINDOW_STATE", vornChangeWindowState);
    file.key ("SNAPSHOTS_DIR", snapshotsDir);
    file.key ("EFFECT_DEFS_DIR", effectDefsDir);
    file.key ("BLOCKS_DEFS_DIR", blocksDefsDir);
    file.key ("TEMPLATES_DIR", templatesDir);
    file.key ("MIDI_IN", midiIn, juce::String (defaultPortName));
    file.key ("MIDI_OUT", midiOut, juce::String (defaultPortName));
    // An absent key turns mouse scrolling off, whereas a number outside 1 to 3 gives the normal
    // mode.
    file.key ("MOUSE_SCROLLING", mouseScrolling, Choice { 3, MouseScrolling::disabled, MouseScrolling::normal });
    file.key ("KNOB_TRACKING", knobTracking, Choice { 2, KnobTracking::linear, KnobTracking::linear });
    // With a single choice, loading ends at 1 whatever the file says.
    file.key ("LANGUAGE", language, Choice { 1, englishLanguage, englishLanguage });
    file.key ("PROMPT_MANAGER_LOAD", promptManagerLoad, true);
    file.key ("PROMPT_MANAGER_WAIT_TIME", promptManagerWaitTime, true);
    file.key ("PROMPT_MANAGER_RESYNC", promptManagerResync, true);
    file.key ("SHOW_TOOLTIPS", showTooltips, true);
    file.key ("CHECK_FOR_UPDATE", checkForUpdate, true);
    file.key ("ALLOW_MORE_THAN_ONE", allowMoreThanOne, false);
    file.key ("SEARCH_NUMBER_AND_NAME", searchNumberAndName, true);
    file.key ("BROWSER_RECURSE_DIRECTORIES", browserRecurseDirectories, true);
    file.key ("BROWSER_PRESET_CLEAR_LIST", browserPresetClearList, true);
    file.key ("BROWSER_CAB_CLEAR_LIST", browserCabClearList, true);
    file.key ("BROWSER_SCRATCHPAD", browserScratchpad, 0);
    file.key ("BROWSER_SPLITTER_PRESET", browserSplitterPreset, defaultSplitterPosition);
    file.key ("BROWSER_SPLITTER_CAB", browserSplitterCab, defaultSplitterPosition);
    file.key ("CHECK_AUTO_PAUSE_ON_RESYNC", checkAutoPauseOnResync, true);
    file.key ("IR_PROCESSING_MODE", irProcessingMode, Choice { .numChoices = 3, .whenMissing = 3, .whenInvalid = 1 });
    file.key ("IR_OUTPUT_FORMAT", irOutputFormat, Choice { .numChoices = 2, .whenMissing = 2, .whenInvalid = 2 });
    file.key ("WAV_IMPORT_FORMAT", wavImportFormat, Choice { .numChoices = 3, .whenMissing = 3, .whenInvalid = 3 });
    // Loading gives the version that last saved the file, or 0 if there is none. When saving,
    // save() replaces this entry afterwards.
    file.key ("EDITOR_VERSION", editorVersion, 0);
    file.key ("PRESETS_PROMPT", presetsPrompt, false);
    file.key ("PRESETS_VERSION_MAJOR", presetsVersionMajor, 0);
    file.key ("PRESETS_VERSION_MINOR", presetsVersionMinor, 0);
}

void GlobalConfiguration::load (Prompts& prompts)
{
    // What a write cut short by a crash or a kill leaves beside the settings and the definition cache.
    removeLeftoverTempFiles (settingsFile.getParentDirectory());
    // Without this, keys from an earlier load would survive in a reload whose file lacks them.
    properties.clear();

    // A link that leads nowhere is no missing file: the first save would replace it without a word.
    if (isPresent (settingsFile))
    {
        const auto text = loadTextFile (settingsFile);

        // A failed read, broken XML and a different root element all end in the same report. The
        // properties are then still empty, so the visitor below applies the fallbacks.
        if (const auto xml = text ? parseXmlIfTagMatches (*text, rootElementName) : nullptr)
            properties.restoreFromXml (*xml);
        else
            reportUnreadableSettings (prompts);
    }

    // Runs even without a settings file, since this is also what sets the fallbacks.
    KeyVisitor reader { properties, KeyVisitor::Direction::load };
    visitKeys (reader);
    // The fallback in visitKeys() covers only absent keys; a port name saved as blanks is caught
    // here.
    midiIn = getPortNameOrDefault (midiIn);
    midiOut = getPortNameOrDefault (midiOut);

    // Has to wait until the keys are read, because the definitions folder is itself a setting and
    // may lie outside the settings folder. A relative path is skipped.
    if (juce::File::isAbsolutePath (effectDefsDir))
        removeLeftoverTempFiles (effectDefsDir);

    // If the file cannot be loaded, the assignments stay as they are and no message is shown.
    if (const auto content = loadFile (colourFile))
        colorAssignments = decodeColorAssignments (*content);

    // A failure here only warns: the other settings are already in place and stay in use.
    if (const auto created = createFolderAt (templatesDir); created.failed())
        prompts.showAlert (Prompts::Icon::warning, "Preset Templates",
                           "Unable to create Templates directory: " + created.getErrorMessage()
                               + "\nPlease correct the Preset Templates path in the Preferences::Workspace.");
}

void GlobalConfiguration::reportUnreadableSettings (Prompts& prompts)
{
    prompts.showAlert (Prompts::Icon::warning, "Settings",
                       keepUnreadableFileAndSay (
                           settingsFile, "The settings file could not be read, so the editor starts with its default settings."));
}

juce::Result GlobalConfiguration::save()
{
    // Writes into the set that load() filled, so entries of the file that no visitKeys() mentions
    // are kept and saved again.
    KeyVisitor writer { properties, KeyVisitor::Direction::save };
    visitKeys (writer);
    // Must come after visitKeys(), which has just written the loaded version under the same key.
    // The editorVersion field itself keeps the loaded number.
    properties.setValue ("EDITOR_VERSION", currentEditorVersion);

    // Not through juce::PropertiesFile, which cannot say why a write failed.
    const auto settingsSaved = saveTextToFile (settingsFile, properties.createXml (rootElementName)->toString());
    // Tried even when the settings could not be written, so that one failure does not cost both
    // files. If both fail, the error of the settings is the one returned.
    const auto coloursSaved = saveDataToFile (colourFile, encodeColorAssignments (colorAssignments));
    return settingsSaved.failed() ? settingsSaved : coloursSaved;
}

//==============================================================================
QB7GlobalConfiguration::QB7GlobalConfiguration (const juce::File& settingsFolder)
    : GlobalConfiguration (settingsFolder, "color-assignments_zev.dat")
{
}

void QB7GlobalConfiguration::visitKeys (KeyVisitor& file)
{
    file.key ("PROMPT_EDITED", promptEdited, true);
    file.key ("READ_PRESETS_AT_STARTUP", readPresetsAtStartup, true);
    file.key ("READ_CABS_AT_STARTUP", readCabsAtStartup, false);
    // Has no range check of its own; load() limits the number.
    file.key ("GLOBAL_REFRESH_RATE", globalRefreshRate, RefreshRate::fast);
    file.key ("LEVELING_WINDOW_STATE", levelingWindowState);
    file.key ("PRESET_MRU", presetMru, juce::String());
    file.key ("PRESET_PICKER_SORT", presetPickerSort);

    // Without this call none of the shared settings would be loaded or saved.
    GlobalConfiguration::visitKeys (file);
}

void QB7GlobalConfiguration::load (Prompts& prompts)
{
    GlobalConfiguration::load (prompts);
    // Comes after the base class has read the file and before applyRefreshRate(), so that a number
    // outside the range is never applied. It needs fast to be no greater than slow.
    globalRefreshRate = juce::jlimit (RefreshRate::fast, RefreshRate::slow, globalRefreshRate);
    applyRefreshRate();
}

// Takes one off the count but never goes below 0, so a surplus call does no harm. A failed
// exchange puts the current number into count and the loop tests it again: if two threads both see
// 1, one stores 0 and the other then reads 0 and stops.
void QB7GlobalConfiguration::lowerPollPause()
{
    auto count = pollPauseCount.load();

    while (count > 0 && ! pollPauseCount.compare_exchange_weak (count, count - 1)) {}
}

//==============================================================================
void replaceMissingPathWithDocuments (juce::String& path)
{
    // The order matters, as juce::File is only made from a full path. An empty path counts as
    // missing, while an existing file passes as well as a folder.
    if (! juce::File::isAbsolutePath (path) || ! juce::File (path).exists())
        path = getDocumentsFolder().getFullPathName();
}

} // namespace qb7
