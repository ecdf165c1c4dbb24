#pragma once

namespace qb7
{

/** The named exchanges with the device. QB7DeviceManager queues them and runs one at a time. */
enum class Operation
{
    queryDeviceVersion = 0,
    initialization = 1,
    libraryLoad = 2,
    libraryQueryBlock = 3,
    libraryQueryAllBlocks = 4,
    queryAllParamDefinitions = 5,
    queryParamDefinition = 6,
    refreshPresetNames = 7,
    refreshCabinetNames = 8,
    savePreset = 9,
    changePreset = 10,
    revertPreset = 11,
    clearPreset = 12,
    changeScene = 13,
    copyScene = 14,
    swapScenes = 15,
    setSceneName = 16,
    fileSnapshot = 17,
    fileExportToSysex = 18,
    getPresetData = 19,
    fileExportToTemplates = 20,
    pastePreset = 21,
    setChannel = 22,
    setChannelInAllScenes = 23,
    resetChannels = 24,
    bypassBlock = 25,
    bypassAllBlocks = 26,
    setBypassInAllScenes = 27,
    blockCopy = 28,
    blockPaste = 29,
    blockMove = 30,
    channelCopy = 31,
    channelPaste = 32,
    channelCopyToAll = 33,
    copyChannelToAnother = 34,
    swapChannels = 35,
    download = 36,
    listPresetAndSceneNames = 37,
    importUserCab = 38,
    exportUserCab = 39,
    importEffectXml = 40,
    batchSetParameter = 41
};

inline constexpr int numOperations = 42;

/** What the device manager tells its listeners. An operation posts its "Started" status when it begins, and then either
    its "Ended" status (it worked) or `failed` (it did not, or was cancelled, perhaps before it had begun).
*/
enum class OperationStatus
{
    none = 0,
    failed = 1,      ///< Whoever disabled controls at a "Started" status enables them again.
    deviceInUse = 2, ///< Another application holds the device lock; the version query stops there.

    queryDeviceVersionStarted = 3,
    queryDeviceVersionEnded = 4,
    initializationStarted = 7,
    initializationEnded = 8,
    libraryLoadStarted = 9,
    libraryLoadEnded = 10,
    libraryQueryBlockStarted = 11,
    libraryQueryBlockEnded = 12,
    libraryQueryAllBlocksStarted = 13,
    libraryQueryAllBlocksEnded = 14,
    queryAllParamDefinitionsStarted = 15,
    queryAllParamDefinitionsEnded = 16,
    queryParamDefinitionStarted = 17,
    queryParamDefinitionEnded = 18,
    refreshPresetNamesStarted = 19,
    refreshPresetNamesEnded = 20,
    refreshCabinetNamesStarted = 21,
    refreshCabinetNamesEnded = 22,
    changePresetStarted = 23,
    changePresetEnded = 24,
    revertPresetStarted = 25,
    revertPresetEnded = 26,
    clearPresetStarted = 27,
    clearPresetEnded = 28,
    savePresetStarted = 31,
    savePresetEnded = 32,
    fileSnapshotStarted = 33,
    fileSnapshotEnded = 34,
    fileExportToSysexStarted = 35,
    fileExportToSysexEnded = 36,
    getPresetDataStarted = 37,
    getPresetDataEnded = 38,
    fileExportToTemplatesStarted = 39,
    fileExportToTemplatesEnded = 40,
    pastePresetStarted = 41,
    pastePresetEnded = 42,
    changeSceneStarted = 47,
    changeSceneEnded = 48,
    setSceneNameStarted = 49,
    setSceneNameEnded = 50,
    copySceneStarted = 51,
    copySceneEnded = 52,
    swapScenesStarted = 53,
    swapScenesEnded = 54,
    bypassStarted = 61, ///< One block, one block in all scenes, or all blocks.
    bypassEnded = 62,
    setChannelStarted = 63, ///< In the current scene or in all scenes.
    setChannelEnded = 64,
    copyChannelToAnotherStarted = 65,
    copyChannelToAnotherEnded = 66,
    swapChannelsStarted = 67,
    swapChannelsEnded = 68,
    blockMoveStarted = 69,
    blockMoveEnded = 70,
    resetChannelsStarted = 71,
    resetChannelsEnded = 72,
    blockCopyStarted = 75,
    blockCopyEnded = 76,
    blockPasteStarted = 77,
    blockPasteEnded = 78,
    importUserCabStarted = 79,
    importUserCabEnded = 80,
    exportUserCabStarted = 81,
    exportUserCabEnded = 82,
    channelCopyStarted = 83,
    channelCopyEnded = 84,
    channelPasteStarted = 85,
    channelPasteEnded = 86,
    channelCopyToAllStarted = 87,
    channelCopyToAllEnded = 88,
    downloadStarted = 109,
    downloadEnded = 110,
    batchSetParameterStarted = 113,
    batchSetParameterEnded = 114,
    listPresetAndSceneNamesStarted = 115,
    listPresetAndSceneNamesEnded = 116,
    importEffectXmlEnded = 117
};

/** Why the definitions are read from the device, which the user is told while it takes. */
enum class DefinitionsRead
{
    asked,      ///< The user asked for them to be read again.
    noneSaved,  ///< None are saved for this model and firmware.
    savedDiffer ///< Those saved no longer match the device's.
};

/** How the latest run of an operation stands or ended. */
enum class OperationResult
{
    neverQueued = 0,
    running = 1, ///< Queued or under way.
    completed = 2,
    noDevice = 3, ///< The device went away after the operation had begun.
    failed = 4,
    cancelled = 5
};

} // namespace qb7
