#pragma once

#include "base/Juce.h"

namespace qb7
{

/** What an operation is made of. A step sends one request, runs one worker job or does something short and local. */
enum class Step
{
    begin = 0,
    complete = 1,
    loopStart = 2,
    loopEnd = 3,
    acquireDeviceLock = 4,
    queryDeviceModel = 5,
    queryDeviceVersion = 6,
    querySysInfo = 7,
    readBlockLibrary = 8,
    readAllDefinitions = 9,
    readDefinitions = 10,
    readPresetNames = 11,
    fillEffectsPool = 12,
    loadDefinitionCache = 13,
    changePreset = 14,
    revertPreset = 15,
    clearPreset = 16,
    savePreset = 17,
    resetPollClock = 18,
    copyScene = 19,
    swapScenes = 20,
    changeScene = 21,
    setSceneName = 22,
    dumpPreset = 23,
    listPresetsAndScenes = 24,
    readUserCabinets = 25,
    readScratchCabinets = 26,
    importCabinet = 27,
    dumpCabinet = 28,
    setChannel = 29,
    setChannelInAllScenes = 30,
    resetChannels = 31,
    bypassBlock = 32,
    setBypassInAllScenes = 33,
    bypassAllBlocks = 34,
    importPreset = 35,
    downloadSysEx = 36,
    awaitUpload = 37,
    copyBlockToLibrary = 38,
    copyBlockToClipboard = 39,
    pasteBlock = 40,
    moveBlock = 41,
    copyChannelToClipboard = 42,
    pasteChannel = 43,
    copyChannelToAll = 44,
    copyChannelToAnother = 45,
    swapChannels = 46,
    importEffectXml = 47,
    batchSetParameter = 48,
    queryEditorRefresh = 49,
    clearEditorRefresh = 50,
    confirmPresetNumber = 51,
    readPresetState = 52
};

/** The step's name in the failure alert; empty for the few that have none. */
juce::String getStepName (Step);

} // namespace qb7
