#pragma once

#include "base/Juce.h"

namespace qb7
{

/** Everything that a menu, a key or a button can ask the editor to do. Families of regular ids name their first. */
enum class CommandId : int
{
    none = 0,

    saveSnapshot = 1000,
    importPreset = 1001,
    exportPreset = 1002,
    saveAsTemplate = 1010,
    newFromTemplate = 1011,
    exportPresetNames = 1012,
    exportPresetAndSceneNames = 1013,

    clearPreset = 1100,
    saveAllBlocksToLibrary = 1102,
    revertPreset = 1105,
    renamePreset = 1108,
    selectScene1 = 1109, // to 1112
    displayPresetList = 1117,
    savePreset = 1118,
    savePresetCopy = 1119,
    goToPreset = 1122,
    nextPreset = 1123,
    previousPreset = 1124,

    cutBlock = 1200,
    copyBlock = 1201,
    pasteBlock = 1202,
    deleteBlock = 1203,
    toggleBypass = 1206,
    nextChannel = 1207,
    resetCurrentChannel = 1208,
    bypassBlock = 1214,
    engageBlock = 1215,
    nextPage = 1218,
    previousPage = 1219,

    korvaneBot = 1300,
    tuner = 1301,
    managePresets = 1302,
    manageCabs = 1303,
    vornChange = 1304,
    showAvailableDevices = 1312,

    preferences = 1400,
    fullScreen = 1401,
    normalSize = 1402,
    pauseCommunications = 1404,
    reopenMidiInput = 1406,
    reopenMidiOutput = 1407,
    refreshDefinitions = 1410,
    refreshCabinetNames = 1411,
    quit = 1412,

    focusGrid = 1500,

    swapWithScene1 = 1603, // to 1606
    bypassAllBlocks = 1611,

    librarySave = 1700,
    librarySaveAs = 1701,
    libraryRename = 1702,
    libraryDelete = 1703,
    libraryShowFolder = 1704,
    libraryRefresh = 1705,

    showSnapshotFolder = 1900,
    clearSnapshotList = 1901,

    insertBlock = 2000,        ///< Argument: an effect id.
    loadRecentPreset = 2001,   ///< Argument: a preset number.
    insertLibraryEntry = 2002, ///< Argument: an entry's serial.
    loadSnapshot = 2003,       ///< Argument: an index into the snapshot list.
    selectEffect = 2004,       ///< Argument: an effect id.

    manageSelectAll = 2100,
    manageRename = 2101,
    manageClear = 2102,
    manageCopy = 2103,
    managePaste = 2104,
    manageCut = 2105,
    manageLoad = 2106,
    manageImport = 2107,
    manageExport = 2108,
    manageRevert = 2109,

    browserShowHide = 2200,
    browserOpenFolder = 2201,
    browserOpenBankFile = 2202,
    browserSaveAsBank = 2203,
    browserSelectAll = 2204,
    browserSelectNone = 2205,
    browserSelectInverse = 2206,
    browserMarkFavorite = 2207,
    browserUnmarkFavorite = 2208,
    browserToggleFavorite = 2209,
    browserClearFavorites = 2210,
    browserOnlyFavorites = 2211,
    browserHelp = 2214,
    browserClearSelected = 2215,
    browserClearAll = 2216,
    browserSortByName = 2221,
    browserSortByOrderAdded = 2222,
    browserShowInFolder = 2224,
    irProcessingNone = 2225, // to 2227
    irOutputNormal = 2228,   // and 2229
    browserSortByFileDate = 2230,
    browserSortByFileName = 2231,
    wavImportLeft = 2232, // to 2234

    checkForEditorUpdates = 2300,
    about = 2301,
    help = 2302,
    checkForFirmwareUpdates = 2303,
    checkForFactoryPresets = 2304,

    renameScene = 2401,
    setup = 2403,
    controllers = 2404,
    quickBuild = 2405,
    manageScenes = 2407,
    selectChannelA = 2408, // to 2411
    copyChannel = 2414,    // to 2437
    swapChannels = 2450,   // to 2467
    copyToScene1 = 2480,   // to 2483
    copySceneToAll = 2488,
    copySceneToEnd = 2489,
    setAllScenesToA = 2490, // to 2493
    resetAllChannels = 2496,
    copyChannelToClipboard = 2509,
    pasteChannel = 2510,
    presetLeveling = 2515,
    manageResetAmpBlocks = 2539,
    manageSaveBlocksToLibrary = 2540,
    manageAlphabetize = 2541,
    undo = 2542,
    redo = 2543,

    mixRouting = 2602,
    routingOptions = 2603,
    sceneMidi = 2604,
    refreshPresetNames = 2605,
    showExpertEdit = 2606,
    leaveExpertEdit = 2607,
    showQuickBuild = 2608,
    ampFullResetChannel = 2609,
    ampFullResetAll = 2610,
    ampSoftResetChannel = 2611,
    ampSoftResetAll = 2612,
    cabResetChannel = 2613,
    cabResetAll = 2614,
    ampCopyChannel = 2615,  // to 2630
    ampSwapChannels = 2631, // to 2648
    cabCopyChannel = 2651,  // to 2666
    cabSwapChannels = 2667, // to 2684
    ampCopyToClipboard = 2687,
    ampPasteChannel = 2688,
    cabCopyToClipboard = 2689,
    cabPasteChannel = 2690
};

/** The member of a family of ids, as in CommandId::selectScene1 + scene. */
constexpr CommandId operator+ (CommandId first, int offset) { return (CommandId) ((int) first + offset); }

/** The key that performs a command; an invalid key when it has none. */
juce::KeyPress getDefaultKey (CommandId);

/** Whether the command's key changes the sound. Such a key does not act when a list or a field passes it on: it was
    typed at them, by a user browsing presets or naming a scene, and not meant for a block in another panel.
*/
bool keyChangesTheSound (CommandId);

/** A key as menus and tooltips show it, such as "Ctrl+Shift+S". */
juce::String describeKey (const juce::KeyPress&);

/** All that a panel needs of the commands: performing them, and showing them in menus and tooltips. */
class CommandPerformer
{
public:
    virtual ~CommandPerformer() = default;

    /** Performs the command now. False when it is unknown or can't act at the moment. */
    virtual bool perform (CommandId, int argument = 0) = 0;

    /** For commands that may delete the caller. */
    virtual void performLater (CommandId, int argument = 0) = 0;

    virtual bool isEnabled (CommandId) const = 0;

    /** The command's description or else its name, with its key in square brackets. */
    virtual juce::String getCommandTooltipText (CommandId) const = 0;

    /** An item with the command's name (or the given text), key, tick and state, which performs it when chosen. */
    virtual juce::PopupMenu::Item createMenuItem (CommandId, const juce::String& text = {}, int argument = 0) = 0;
};

/** A row of a menu table: a command with an optional text of its own, a sub-menu, or (left empty) a separator. */
struct MenuCommandRecord
{
    MenuCommandRecord() = default;
    MenuCommandRecord (CommandId command, juce::String itemText = {}) : id (command), text (std::move (itemText)) {}

    static MenuCommandRecord separator() { return {}; }
    static MenuCommandRecord subMenu (const juce::String& title, std::vector<MenuCommandRecord> rows);

    CommandId id = CommandId::none;
    juce::String text;
    std::vector<MenuCommandRecord> rows;
};

using MenuTable = std::vector<MenuCommandRecord>;

juce::PopupMenu buildPopupMenuFromTable (const MenuTable&, CommandPerformer&);

/** True when the menu or one of its sub-menus has an item that can be chosen. Separators and headers don't count. */
bool hasEnabledChoices (const juce::PopupMenu&);

} // namespace qb7
