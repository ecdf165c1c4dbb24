/*
 * Holds the built-in English wording of prompts, tooltips, preference labels, window titles and
 * help as one constant table, each row joining a numeric id, a textual key and the text. A
 * compile-time check requires the id of every row to equal its index, so a swapped, repeated or
 * skipped id stops the build. Callers receive the whole table as a read-only view and can use an
 * id as an index. Markers such as <number>, <name2> and <KVSMODEL> are ordinary characters here
 * and are handed out unreplaced. Long texts are adjacent literals joined without a separator, so
 * spaces and line breaks must be written inside the quotes.
 */
#include "model/DefaultTexts.h"

#include <algorithm>

namespace qb7
{
namespace
{

// clang-format off
constexpr DefaultText defaultTexts[] = {
    { TextId::promptBypassModeTitle, "PROMPT_BYPASS_MODE_TITLE", "Bypass/Engage" },
    { TextId::promptBypassModeModifier, "PROMPT_BYPASS_MODE_MODIFIER",
      "The bypass state of this block is controlled by a modifier.\n"
      "Remove the modifier to bypass or engage the block by hand." },
    { TextId::promptPresetModified, "PROMPT_PRESET_MODIFIED",
      "The preset has been modified. Would you like to save your changes?" },
    { TextId::promptGridMove, "PROMPT_GRID_MOVE",
      "Moving this block will change the routing of the preset.\n"
      "Do you want to continue?" },
    { TextId::promptReplacePresetTitle, "PROMPT_REPLACE_PRESET_TITLE", "Confirm Save To" },
    { TextId::promptReplacePreset, "PROMPT_REPLACE_PRESET",
      "Do you want to replace preset (<number>) \"<name>\" with \"<name2>\"?" },
    { TextId::promptYes, "PROMPT_YES", "Yes" },
    { TextId::promptNo, "PROMPT_NO", "No" },
    { TextId::promptOk, "PROMPT_OK", "OK" },
    { TextId::promptCommunicationLost, "PROMPT_COMMUNICATION_LOST", "Communication lost." },
    { TextId::promptGlobalBlockDeleteTitle, "PROMPT_GLOBAL_BLOCK_DELETE_TITLE", "Confirm Library Delete" },
    { TextId::promptGlobalBlockDelete, "PROMPT_GLOBAL_BLOCK_DELETE",
      "Deleting the block entry from the library will also delete the library file from disk.\n"
      "Do you want to continue?" },
    { TextId::promptBlocklibTitle, "PROMPT_BLOCKLIB_TITLE", "Block Library" },
    { TextId::promptBlocklibEnterName, "PROMPT_BLOCKLIB_ENTER_NAME", "Enter a name for the block entry." },
    { TextId::promptBlocklibSaveUniqueName, "PROMPT_BLOCKLIB_SAVE_UNIQUE_NAME",
      "The name you provided is already in use for this block type.\n"
      "Please enter a new name." },
    { TextId::promptBlocklibSaveOverwrite, "PROMPT_BLOCKLIB_SAVE_OVERWRITE",
      "The name you provided is already in use for this block type.\n"
      "Do you want to overwrite the existing block entry?" },
    { TextId::promptBlocklibErrorLogged, "PROMPT_BLOCKLIB_ERROR_LOGGED",
      "Errors were encountered while reading the Library entries.\n\n"
      "Please see the file \"block_library.log\" in the Library directory for a listing of errors." },
    { TextId::promptTitleImportPreset, "PROMPT_TITLE_IMPORT_PRESET", "Import Preset" },
    { TextId::promptTitleDropdownLargeList, "PROMPT_TITLE_DROPDOWN_LARGE_LIST", "Select an Item" },
    { TextId::promptBtnLabelFactoryCabs, "PROMPT_BTN_LABEL_FACTORY_CABS", "Factory" },
    { TextId::promptBtnLabelUserCabs, "PROMPT_BTN_LABEL_USER_CABS", "User" },
    { TextId::promptBtnLabelScratchpadCabs, "PROMPT_BTN_LABEL_SCRATCHPAD_CABS", "Scratchpad" },
    { TextId::promptFileImportTitle, "PROMPT_FILE_IMPORT_TITLE", "Import Preset" },
    { TextId::promptFileImportTemplateTitle, "PROMPT_FILE_IMPORT_TEMPLATE_TITLE", "New from Template" },
    { TextId::promptFileImportCabIrTitle, "PROMPT_FILE_IMPORT_CAB_IR_TITLE", "Import User Cab" },
    { TextId::promptFileImportWarnSystemBank, "PROMPT_FILE_IMPORT_WARN_SYSTEM_BANK",
      "Unable to import.\n"
      "The selected file is a System Bank.\n"
      "Please use Korvane-Bot to update the System Bank." },
    { TextId::promptFileImportWarnCabIr, "PROMPT_FILE_IMPORT_WARN_CAB_IR",
      "Unable to import.\n"
      "The selected file is a User Cab.\n"
      "Please use Manage Cabs, found in the Tools menu of the main QB7-Edit window." },
    { TextId::promptFileImportWarnPreset, "PROMPT_FILE_IMPORT_WARN_PRESET",
      "Unable to import.\n"
      "The selected file is a Preset.\n"
      "Please use Manage Presets, found in the Tools menu of the main QB7-Edit window." },
    { TextId::promptFileImportWarnInvalid, "PROMPT_FILE_IMPORT_WARN_INVALID",
      "Unable to import.\n"
      "The selected file is damaged or does not contain valid data." },
    { TextId::promptFileImportWarnWrongModel, "PROMPT_FILE_IMPORT_WARN_WRONG_MODEL",
      "Unable to import.\n"
      "The selected file contains data for the <KVSMODEL> and is not compatible with this firmware." },
    { TextId::promptFileImportWarnPatchBundle, "PROMPT_FILE_IMPORT_WARN_PATCH_BUNDLE",
      "Unable to import.\n"
      "The selected file is a Preset-Cab Bundle.\n"
      "Please use the IMPORT button in the main QB7-Edit window." },
    { TextId::promptFileImportWarnUseBrowser, "PROMPT_FILE_IMPORT_WARN_USE_BROWSER",
      "Please use the Browser pane to import bank files or non-sysex related files." },
    { TextId::promptMultiFileImportNotCabIr, "PROMPT_MULTI_FILE_IMPORT_NOT_CAB_IR",
      "Unable to import.\n"
      "One or more selected files are not User Cabs." },
    { TextId::promptMultiFileImportNotPreset, "PROMPT_MULTI_FILE_IMPORT_NOT_PRESET",
      "Unable to import.\n"
      "One or more selected files are not Presets." },
    { TextId::promptFileExportTitle, "PROMPT_FILE_EXPORT_TITLE", "Export Preset" },
    { TextId::promptFileExportTemplateTitle, "PROMPT_FILE_EXPORT_TEMPLATE_TITLE", "Save as Template" },
    { TextId::promptErrorDspOverload, "PROMPT_ERROR_DSP_OVERLOAD",
      "There is not enough CPU available for this change.\n"
      "Remove a block or simplify the preset and try again." },
    { TextId::promptErrorFxNotRoutable, "PROMPT_ERROR_FX_NOT_ROUTABLE",
      "This block cannot be placed at that position." },
    { TextId::tooltipSnapshotSaved, "TOOLTIP_SNAPSHOT_SAVED", "Snapshot saved." },
    { TextId::tooltipPresetSaved, "TOOLTIP_PRESET_SAVED", "Preset saved." },
    { TextId::tooltipPresetBundleImported, "TOOLTIP_PRESET_BUNDLE_IMPORTED", "Preset-Cab Bundle imported." },
    { TextId::prefsDescRefreshCabnames, "PREFS_DESC_REFRESH_CABNAMES",
      "Read the names of all User Cabs from the QB7 again." },
    { TextId::prefsDescRefreshPresetnames, "PREFS_DESC_REFRESH_PRESETNAMES",
      "Read the names of all Presets from the QB7 again." },
    { TextId::prefsDescRefreshBlockdefs, "PREFS_DESC_REFRESH_BLOCKDEFS",
      "Read all block definitions from the QB7 again. This may take a few minutes." },
    { TextId::prefsTooltipRefreshedCabnames, "PREFS_TOOLTIP_REFRESHED_CABNAMES", "Cab names refreshed." },
    { TextId::prefsTooltipRefreshedPresetnames, "PREFS_TOOLTIP_REFRESHED_PRESETNAMES", "Preset names refreshed." },
    { TextId::prefsTooltipRefreshedBlockdefs, "PREFS_TOOLTIP_REFRESHED_BLOCKDEFS", "Block definitions refreshed." },
    { TextId::promptChooseDirSnapshot, "PROMPT_CHOOSE_DIR_SNAPSHOT", "Choose the Snapshots Directory" },
    { TextId::promptChooseDirBlocklib, "PROMPT_CHOOSE_DIR_BLOCKLIB", "Choose the Block Library Directory" },
    { TextId::promptChooseDirTemplate, "PROMPT_CHOOSE_DIR_TEMPLATE", "Choose the Preset Templates Directory" },
    { TextId::promptManagerInitialWarning, "PROMPT_MANAGER_INITIAL_WARNING",
      "This tool allows you to to cut/copy/paste, drag-and-drop, swap, import/export, clear, rename, audition and "
      "more.\n\n"
      "Making backups with Korvane-Bot is recommended before working with critical data." },
    { TextId::promptManagerWarnPresetMod, "PROMPT_MANAGER_WARN_PRESET_MOD",
      "The current preset has unsaved changes, which Manage operations will discard.\n\n"
      "Do you want to continue?" },
    { TextId::promptManagerWarnClose, "PROMPT_MANAGER_WARN_CLOSE",
      "Warning: your unsaved changes will be discarded.\n\n"
      "Do you want to close?" },
    { TextId::promptManagerWarnTooFewTargets, "PROMPT_MANAGER_WARN_TOO_FEW_TARGETS",
      "Unable to complete the drop operation.\n"
      "The number of dragged items is greater than the available target items." },
    { TextId::promptManagerWarnTargetOverlaps, "PROMPT_MANAGER_WARN_TARGET_OVERLAPS",
      "Unable to complete the drop operation.\n"
      "The target overlaps with one or more dragged items." },
    { TextId::promptManagerWarnTargetCantDragdrop, "PROMPT_MANAGER_WARN_TARGET_CANT_DRAGDROP",
      "Unable to complete the drop operation.\n"
      "The target contains one or more items that can not be queried." },
    { TextId::promptManagerSave, "PROMPT_MANAGER_SAVE",
      "Are you sure you want to save the changes?\n\n"
      "WARNING!\n"
      "To avoid data loss, do not operate the QB7 front panel or a connected foot controller/MIDI device during "
      "Manage save operations." },
    { TextId::promptManagerNothingToSave, "PROMPT_MANAGER_NOTHING_TO_SAVE", "Nothing to save." },
    { TextId::promptManagerWarnClipboardTooFewTargets, "PROMPT_MANAGER_WARN_CLIPBOARD_TOO_FEW_TARGETS",
      "Unable to complete the paste operation.\n"
      "The number of items in the clipboard is greater than the available target items." },
    { TextId::promptManagerWarnPasteSelCount, "PROMPT_MANAGER_WARN_PASTE_SEL_COUNT",
      "Please select only one item as the start of the Paste operation and try again." },
    { TextId::promptManagerPasteOneToMany, "PROMPT_MANAGER_PASTE_ONE_TO_MANY",
      "Are you sure you want to paste the single clipboard item to each of the selected items?" },
    { TextId::promptManagerWarnCabRename, "PROMPT_MANAGER_WARN_CAB_RENAME",
      "Unable to rename User Cab.\n"
      "The cabinet data is either EMPTY or has been marked for deletion." },
    { TextId::promptManagerWarnImport, "PROMPT_MANAGER_WARN_IMPORT",
      "Unable to import file.\n"
      "The selected file format is not supported." },
    { TextId::promptManagerWarnWaitTime, "PROMPT_MANAGER_WARN_WAIT_TIME",
      "Large Manage operations increase waiting times.\n\n"
      "Do you wish to continue?" },
    { TextId::promptManagerWarnUndoAll, "PROMPT_MANAGER_WARN_UNDO_ALL",
      "Are you sure you want to undo all unsaved changes?" },
    { TextId::promptManagerStopSaveOperation, "PROMPT_MANAGER_STOP_SAVE_OPERATION",
      "Manage save operation in progress.\n"
      "Canceling now will not undo any operations that have already been completed.\n\n"
      "Do you want to stop operations and close now?" },
    { TextId::promptManagerStopQueryOperation, "PROMPT_MANAGER_STOP_QUERY_OPERATION",
      "Manage is querying the data necessary to complete the operation.\n"
      "No changes are being made to the QB7 at this time.\n\n"
      "Do you want to stop operations and close now?" },
    { TextId::promptManagerStopAmpResetOperation, "PROMPT_MANAGER_STOP_AMP_RESET_OPERATION",
      "Amp Reset operation in progress.\n"
      "Do you want to stop operations and close now?" },
    { TextId::promptManagerStopPresetBlockExport, "PROMPT_MANAGER_STOP_PRESET_BLOCK_EXPORT",
      "Block export in progress.\n"
      "Do you want to stop operations and close now?" },
    { TextId::promptManagerWarnExport, "PROMPT_MANAGER_WARN_EXPORT",
      "There are unsaved modifications pending.\n"
      "All modifications must be saved before exporting presets or cabs." },
    { TextId::promptManagerWarnPresetBundleVmpresets, "PROMPT_MANAGER_WARN_PRESET_BUNDLE_VMPRESETS",
      "You are importing one or more Preset-Cab Bundles.\n\n"
      "Manage Presets ignores bundled Cabs.\n\n"
      "To import the Bundle's Preset data, please use the Manage Presets Browser.\n\n"
      "To import complete bundles, please use the IMPORT button in the main QB7-Edit Window." },
    { TextId::promptManagerWarnPresetBundleVmcabs, "PROMPT_MANAGER_WARN_PRESET_BUNDLE_VMCABS",
      "You are importing one or more Preset-Cab Bundles.\n\n"
      "Manage Cabs ignores bundled Presets.\n\n"
      "To import the Bundle's Cab data, please use the Manage Cabs Browser.\n\n"
      "To import complete bundles, please use the IMPORT button in the main QB7-Edit Window." },
    { TextId::prefsDescPromptSuppression, "PREFS_DESC_PROMPT_SUPPRESSION",
      "Choose which warnings and confirmations QB7-Edit shows." },
    { TextId::prefsCheckManagerLoad, "PREFS_CHECK_MANAGER_LOAD",
      "Recommend making backups when Manage Presets or Manage Cabs opens." },
    { TextId::prefsCheckManagerWaitTime, "PREFS_CHECK_MANAGER_WAIT_TIME",
      "Warn before Manage operations with more than 10 selected presets." },
    { TextId::prefsCheckManagerResync, "PREFS_CHECK_MANAGER_RESYNC",
      "Warn when Manage Cabs detects a change made outside QB7-Edit." },
    { TextId::prefsCheckShowTooltips, "PREFS_CHECK_SHOW_TOOLTIPS", "Show tooltips." },
    { TextId::prefsCheckExportStripGlobals, "PREFS_CHECK_EXPORT_STRIP_GLOBALS",
      "Remove Global Block links from exported presets." },
    { TextId::prefsDescExportStripGlobals, "PREFS_DESC_EXPORT_STRIP_GLOBALS",
      "A preset without Global Block links keeps its own settings and sounds the same on any unit." },
    { TextId::prefsCheckSnapshotStripGlobals, "PREFS_CHECK_SNAPSHOT_STRIP_GLOBALS",
      "Remove Global Block links from snapshots." },
    { TextId::prefsCheckAllowMoreThanOne, "PREFS_CHECK_ALLOW_MORE_THAN_ONE",
      "Allow more than one instance of QB7-Edit (requires restart)." },
    { TextId::prefsSearchNumberAndName, "PREFS_SEARCH_NUMBER_AND_NAME", "Search both number and name in pickers." },
    { TextId::prefsCheckForUpdate, "PREFS_CHECK_FOR_UPDATE", "Check for a new version of QB7-Edit at startup." },
    { TextId::prefsCheckPromptPresetBundleImport, "PREFS_CHECK_PROMPT_PRESET_BUNDLE_IMPORT",
      "Ask where to save the Cabs when importing a Preset-Cab Bundle." },
    { TextId::prefsCheckAutoPauseOnResync, "PREFS_CHECK_AUTO_PAUSE_ON_RESYNC",
      "Pause communications when a front panel change is detected." },
    { TextId::prefsCheckPromptEdited, "PREFS_CHECK_PROMPT_EDITED",
      "Warn before changing or importing a preset when there are unsaved edits." },
    { TextId::prefsCheckDefaultAllBanks, "PREFS_CHECK_DEFAULT_ALL_BANKS", "Show all banks by default in pickers." },
    { TextId::prefsCheckPromptLtQsv, "PREFS_CHECK_PROMPT_LT_QSV",
      "Warn before a quick save replaces the foot controller settings." },
    { TextId::prefsDefaultAmpIdeal, "PREFS_DEFAULT_AMP_IDEAL", "Open the Amp block on its Ideal page by default." },
    { TextId::prefsRefreshScratchpads, "PREFS_REFRESH_SCRATCHPADS",
      "Include the Scratchpads when refreshing Cab names." },
    { TextId::prefsReadPresetsAtStartup, "PREFS_READ_PRESETS_AT_STARTUP", "Read Preset names at startup." },
    { TextId::prefsReadCabsAtStartup, "PREFS_READ_CABS_AT_STARTUP", "Read User Cab names at startup." },
    { TextId::titlebarManagePreset, "TITLEBAR_MANAGE_PRESET", "Manage Presets" },
    { TextId::titlebarManageCabs, "TITLEBAR_MANAGE_CABS", "Manage Cabs" },
    { TextId::titlebarPresetBundleSaveCab, "TITLEBAR_PRESET_BUNDLE_SAVE_CAB", "Save Bundled Cab" },
    { TextId::titlebarPresetBundleSavePreset, "TITLEBAR_PRESET_BUNDLE_SAVE_PRESET", "Save Bundled Preset" },
    { TextId::promptPauseCommBlock1, "PROMPT_PAUSE_COMM_BLOCK1", "Communications paused.\nClick to resume..." },
    { TextId::promptPauseCommBlock2, "PROMPT_PAUSE_COMM_BLOCK2",
      "The PAUSE function completely stops this editor from interacting with your connected Korvane Audio product. "
      "This can be useful when troubleshooting, or to ensure the smoothest possible performance\n"
      "when testing a connected foot controller or MIDI device.\n"
      "Any changes you make remotely will be shown when you resume." },
    { TextId::promptPauseCommWarnModeDlg, "PROMPT_PAUSE_COMM_WARN_MODE_DLG",
      "Communications can only be paused from the QB7-Edit home screen." },
    { TextId::promptAppExitManagerOpen, "PROMPT_APP_EXIT_MANAGER_OPEN",
      "Please close Manage Presets or Manage Cabs before quitting QB7-Edit." },
    { TextId::browserPresetTitlebar, "BROWSER_PRESET_TITLEBAR", "BROWSE FOR PRESETS" },
    { TextId::browserPresetDescr, "BROWSER_PRESET_DESCR",
      "Choose a directory. QB7-Edit will automatically scan it for Presets." },
    { TextId::browserCabsTitlebar, "BROWSER_CABS_TITLEBAR", "BROWSE FOR CABS" },
    { TextId::browserCabsDescr, "BROWSER_CABS_DESCR",
      "Choose a directory. QB7-Edit will automatically scan it for User Cabs." },
    { TextId::browserCheckRecursive, "BROWSER_CHECK_RECURSIVE", "Include sub-folders when scanning" },
    { TextId::browserCheckBankFiles, "BROWSER_CHECK_BANK_FILES", "Include bank files when scanning" },
    { TextId::browserTitleSaveBank, "BROWSER_TITLE_SAVE_BANK", "Save As Bank" },
    { TextId::browserWarnBankSize, "BROWSER_WARN_BANK_SIZE",
      "Banks can contain up to 128 entries. Please delete from the browser all entries except those to be included "
      "in your bank." },
    { TextId::browserHelpTitlePresets, "BROWSER_HELP_TITLE_PRESETS", "Preset Audition Help" },
    { TextId::browserHelpTitleCabs, "BROWSER_HELP_TITLE_CABS", "Cab Audition Help" },
    { TextId::browserHelpPresets, "BROWSER_HELP_PRESETS",
      "Double clicking a preset in the browser pane automatically sends it to the QB7 for auditioning. Auditioned "
      "presets are sent to temporary memory. Nothing is stored when you audition.\n\n"
      "Auto-Audition allows you to single click or use the up/down arrows on your computer keyboard to make "
      "auditioning even easier -- especially with a guitar in your hands." },
    { TextId::browserHelpCabs, "BROWSER_HELP_CABS",
      "Double clicking a cab in the browser pane automatically sends it to the QB7 for auditioning. A cab is "
      "auditioned in a \"Scratchpad\" -- temporary memory designed exactly for this purpose.\n\n"
      "\"Audition To\" determines which Scratchpad will be used.\n\n"
      "Auto-Audition allows you to single click or use the up/down arrows on your computer keyboard to make "
      "auditioning even easier -- especially with a guitar in your hands." },
    { TextId::cpuMeterWarningTitle, "CPU_METER_WARNING_TITLE", "High CPU Level" },
    { TextId::cpuMeterWarningDescription, "CPU_METER_WARNING_DESCRIPTION",
      "CPU usage for this preset is approaching the limit of 80%. When CPU usage is high, your connected unit or "
      "this editor may become sluggish or even unpredictable. The CPU% meter itself may be slow to update until you"
      " reduce CPU levels.  See your owner's manual for more information on Preset CPU Limits." },
    { TextId::promptGridMoveRowColWarning, "PROMPT_GRID_MOVE_ROW_COL_WARNING",
      "Blocks that are moved past the edge of the grid will be removed.\n"
      "Do you want to continue?" },
    { TextId::promptLtQsvWarning, "PROMPT_LT_QSV_WARNING",
      "A quick save replaces the foot controller settings stored on the QB7.\n"
      "Do you want to continue?" },
    { TextId::promptLtSwitchesHelp, "PROMPT_LT_SWITCHES_HELP",
      "Each switch has a Tap function and a Hold function. Choose a switch, then choose what each of them does." },
    { TextId::promptLtShowasHelp, "PROMPT_LT_SHOWAS_HELP",
      "\"Show As\" determines the label that the foot controller displays for this switch." },
    { TextId::promptBypassModifierWarning, "PROMPT_BYPASS_MODIFIER_WARNING",
      "A modifier is attached to the bypass of this block and may override this change." },
};
// clang-format on

static_assert (std::ranges::all_of (defaultTexts, [] (auto& row) { return &row - defaultTexts == (int) row.id; }),
               "The rows must stand in the order of their ids.");

} // namespace

// Since the rows are checked to stand in the order of their ids, the element at index (size_t) id
// is the row for that id and no search is needed: promptBypassModeTitle is element 0 and
// promptPresetModified is element 2. The check covers just the rows that exist, so an id appended
// to the end of TextId needs its row added here as well, or that index lies past the end of the
// span. Access through the span isn't bounds checked by operator[].
std::span<const DefaultText> getDefaultTexts()
{
    // The array converts to a span that takes its length from the number of rows, so adding a text
    // changes no count by hand. Unlike getControlKinds, it starts at row 0, which is what keeps
    // index and id equal. The table is a constant with static storage, so the view stays valid
    // after the return and nothing is allocated or copied.
    return defaultTexts;
}

} // namespace qb7
