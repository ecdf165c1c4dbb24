/*
 * Turns a table of operations into the step lists that StepRunner walks, and answers three
 * yes-or-no questions about an operation. createOperationRecords() takes the rows one at a time
 * and frames the steps of each with Step::begin and Step::complete. It asks
 * movesParameterAddresses() and onlyReads() whether the device's preset state is read back on the
 * way to the end, only after a failure, or not at all, so an entry in either list changes how an
 * operation runs. editsThePreset() plays no part in building the records. Nothing here talks to
 * the device or keeps state between calls.
 */
#include "device/ops/steps/OperationTable.h"

namespace qb7
{

namespace
{
// One operation as the table spells it out. A row lives only while the records are built; its name
// points at a string literal, which outlasts it.
struct Row
{
    // Also the index of the record that the row fills, so the rows may stand in any order. Two
    // rows for the same operation would both add their steps to one record.
    Operation operation;
    const char* name;
    // Step::begin posts the start status, even where it is Status::none, as for importEffectXml.
    // Operations may share a pair: the three bypass operations all use bypassStarted and
    // bypassEnded, so the status alone does not tell which of them ran.
    OperationStatus start, end;
    // A Step::complete among these would cut the operation short, as processOperation() finishes
    // at the first one it reaches.
    std::vector<Step> steps; ///< Those between Step::begin and Step::complete.
};

// The order within a row carries dependencies. acquireDeviceLock comes first, as it cancels the
// operation before any request goes out when the lock cannot be had. queryDeviceModel stores the
// model that queryDeviceVersion then addresses, and queryEditorRefresh sends nothing unless the
// two steps before it have stored the firmware and the status. confirmPresetNumber can cancel
// before savePreset writes. awaitUpload must follow the step that starts an upload: it passes at
// once when none is under way, so in front of that step it would wait for nothing.
std::vector<Row> getRows()
{
    using Status = OperationStatus;

    // clang-format off
    return {
        { Operation::queryDeviceVersion, "Query device version",
          Status::queryDeviceVersionStarted, Status::queryDeviceVersionEnded,
          { Step::acquireDeviceLock, Step::queryDeviceModel, Step::queryDeviceVersion,
            Step::querySysInfo, Step::queryEditorRefresh } },
        { Operation::initialization, "Initialization",
          Status::initializationStarted, Status::initializationEnded,
          { Step::readScratchCabinets, Step::fillEffectsPool, Step::loadDefinitionCache } },
        { Operation::libraryLoad, "Library Load",
          Status::libraryLoadStarted, Status::libraryLoadEnded,
          { Step::readBlockLibrary } },
        { Operation::libraryQueryBlock, "Library Query",
          Status::libraryQueryBlockStarted, Status::libraryQueryBlockEnded,
          { Step::copyBlockToLibrary } },
        { Operation::libraryQueryAllBlocks, "Library Query",
          Status::libraryQueryAllBlocksStarted, Status::libraryQueryAllBlocksEnded,
          { Step::copyBlockToLibrary } },
        { Operation::queryAllParamDefinitions, "Query All Param Definitions",
          Status::queryAllParamDefinitionsStarted, Status::queryAllParamDefinitionsEnded,
          { Step::readAllDefinitions, Step::readUserCabinets, Step::readPresetNames, Step::clearEditorRefresh } },
        { Operation::queryParamDefinition, "Query Param Definition",
          Status::queryParamDefinitionStarted, Status::queryParamDefinitionEnded,
          { Step::readDefinitions } },
        { Operation::refreshPresetNames, "Refresh Preset Names",
          Status::refreshPresetNamesStarted, Status::refreshPresetNamesEnded,
          { Step::readPresetNames } },
        { Operation::refreshCabinetNames, "Refresh Cabinet Names",
          Status::refreshCabinetNamesStarted, Status::refreshCabinetNamesEnded,
          { Step::readUserCabinets } },
        { Operation::savePreset, "Save Preset",
          Status::savePresetStarted, Status::savePresetEnded,
          { Step::confirmPresetNumber, Step::savePreset } },
        { Operation::changePreset, "Change Preset",
          Status::changePresetStarted, Status::changePresetEnded,
          { Step::changePreset, Step::resetPollClock } },
        { Operation::revertPreset, "Revert Preset",
          Status::revertPresetStarted, Status::revertPresetEnded,
          { Step::revertPreset } },
        { Operation::clearPreset, "Clear Preset",
          Status::clearPresetStarted, Status::clearPresetEnded,
          { Step::clearPreset } },
        { Operation::changeScene, "Change Scene",
          Status::changeSceneStarted, Status::changeSceneEnded,
          { Step::changeScene } },
        { Operation::copyScene, "Copy Scene",
          Status::copySceneStarted, Status::copySceneEnded,
          { Step::copyScene } },
        { Operation::swapScenes, "Swap Scenes",
          Status::swapScenesStarted, Status::swapScenesEnded,
          { Step::swapScenes } },
        { Operation::setSceneName, "Set Scene Name",
          Status::setSceneNameStarted, Status::setSceneNameEnded,
          { Step::setSceneName } },
        { Operation::fileSnapshot, "File Snapshot",
          Status::fileSnapshotStarted, Status::fileSnapshotEnded,
          { Step::dumpPreset } },
        { Operation::fileExportToSysex, "File Export to Sysex",
          Status::fileExportToSysexStarted, Status::fileExportToSysexEnded,
          { Step::dumpPreset } },
        { Operation::getPresetData, "Get Preset Data",
          Status::getPresetDataStarted, Status::getPresetDataEnded,
          { Step::dumpPreset } },
        { Operation::fileExportToTemplates, "File Export to Templates",
          Status::fileExportToTemplatesStarted, Status::fileExportToTemplatesEnded,
          { Step::dumpPreset } },
        { Operation::pastePreset, "Paste Preset",
          Status::pastePresetStarted, Status::pastePresetEnded,
          { Step::importPreset, Step::awaitUpload } },
        { Operation::setChannel, "Set Channel",
          Status::setChannelStarted, Status::setChannelEnded,
          { Step::setChannel } },
        { Operation::setChannelInAllScenes, "Set Channel in all scenes",
          Status::setChannelStarted, Status::setChannelEnded,
          { Step::setChannelInAllScenes } },
        { Operation::resetChannels, "Set Channel in all scenes",
          Status::resetChannelsStarted, Status::resetChannelsEnded,
          { Step::resetChannels } },
        { Operation::bypassBlock, "Bypass Block",
          Status::bypassStarted, Status::bypassEnded,
          { Step::bypassBlock } },
        { Operation::bypassAllBlocks, "Bypass all blocks in current scene",
          Status::bypassStarted, Status::bypassEnded,
          { Step::bypassAllBlocks } },
        { Operation::setBypassInAllScenes, "Set bypass in all scenes",
          Status::bypassStarted, Status::bypassEnded,
          { Step::setBypassInAllScenes } },
        { Operation::blockCopy, "Block Copy",
          Status::blockCopyStarted, Status::blockCopyEnded,
          { Step::copyBlockToClipboard } },
        { Operation::blockPaste, "Block Paste",
          Status::blockPasteStarted, Status::blockPasteEnded,
          { Step::pasteBlock } },
        { Operation::blockMove, "Block Move",
          Status::blockMoveStarted, Status::blockMoveEnded,
          { Step::moveBlock } },
        { Operation::channelCopy, "Channel Copy",
          Status::channelCopyStarted, Status::channelCopyEnded,
          { Step::copyChannelToClipboard } },
        { Operation::channelPaste, "Channel Paste",
          Status::channelPasteStarted, Status::channelPasteEnded,
          { Step::pasteChannel } },
        { Operation::channelCopyToAll, "Channel Copy to All",
          Status::channelCopyToAllStarted, Status::channelCopyToAllEnded,
          { Step::copyChannelToAll } },
        { Operation::copyChannelToAnother, "Copy Channel To Another",
          Status::copyChannelToAnotherStarted, Status::copyChannelToAnotherEnded,
          { Step::copyChannelToAnother } },
        { Operation::swapChannels, "Swap Channels",
          Status::swapChannelsStarted, Status::swapChannelsEnded,
          { Step::swapChannels } },
        { Operation::download, "Download",
          Status::downloadStarted, Status::downloadEnded,
          { Step::downloadSysEx, Step::awaitUpload } },
        { Operation::listPresetAndSceneNames, "Listing preset and scene names",
          Status::listPresetAndSceneNamesStarted, Status::listPresetAndSceneNamesEnded,
          { Step::listPresetsAndScenes } },
        { Operation::importUserCab, "Import User Cab",
          Status::importUserCabStarted, Status::importUserCabEnded,
          { Step::importCabinet, Step::awaitUpload } },
        { Operation::exportUserCab, "Export User Cab",
          Status::exportUserCabStarted, Status::exportUserCabEnded,
          { Step::dumpCabinet } },
        { Operation::importEffectXml, "Listing preset and scene names",
          Status::none, Status::importEffectXmlEnded,
          { Step::importEffectXml } },
        { Operation::batchSetParameter, "Batch set a block's parameter",
          Status::batchSetParameterStarted, Status::batchSetParameterEnded,
          { Step::batchSetParameter } },
    };
    // clang-format on
}
} // namespace

// True puts the read-back in front of Step::complete, so that a success passes through it as well
// as a failure. An operation that is not listed answers false.
bool movesParameterAddresses (Operation operation)
{
    using enum Operation;

    // listPresetAndSceneNames belongs here despite its name, so it too ends by reading the preset
    // state. setSceneName and the three bypass operations are left out: they write to the device,
    // but are read back only after a failure.
    static constexpr Operation moving[] = { changePreset,
                                            revertPreset,
                                            clearPreset,
                                            savePreset,
                                            pastePreset,
                                            changeScene,
                                            copyScene,
                                            swapScenes,
                                            setChannel,
                                            setChannelInAllScenes,
                                            resetChannels,
                                            blockPaste,
                                            blockMove,
                                            channelPaste,
                                            channelCopyToAll,
                                            copyChannelToAnother,
                                            swapChannels,
                                            download,
                                            listPresetAndSceneNames,
                                            batchSetParameter };

    return std::ranges::count (moving, operation) > 0;
}

// Independent of the other two questions, so a new operation has to be considered for this list
// separately. changeScene moves parameter addresses but is not listed here, while setSceneName is
// listed here and moves none.
bool editsThePreset (Operation operation)
{
    using enum Operation;

    static constexpr Operation editing[] = {
        copyScene,     swapScenes,       setSceneName,         pastePreset,          setChannel, setChannelInAllScenes,
        resetChannels, bypassBlock,      bypassAllBlocks,      setBypassInAllScenes, blockPaste, blockMove,
        channelPaste,  channelCopyToAll, copyChannelToAnother, swapChannels
    };

    return std::ranges::count (editing, operation) > 0;
}

// Matters to the records only where movesParameterAddresses() is false. An operation in neither
// list, such as importUserCab, is taken to have written something and is read back after a
// failure. Leaving out one that reads therefore costs a needless read when it fails, whereas
// listing one that writes would let its failure be reported before the panels know what the device
// plays.
bool onlyReads (Operation operation)
{
    using enum Operation;

    // No operation stands both here and in the list of movesParameterAddresses(). Were one in
    // both, that list would win and the operation would still be read back.
    static constexpr Operation reading[] = { queryDeviceVersion,    initialization,
                                             libraryLoad,           libraryQueryBlock,
                                             libraryQueryAllBlocks, queryAllParamDefinitions,
                                             queryParamDefinition,  refreshPresetNames,
                                             refreshCabinetNames,   fileSnapshot,
                                             fileExportToSysex,     getPresetData,
                                             fileExportToTemplates, blockCopy,
                                             channelCopy,           exportUserCab,
                                             importEffectXml };

    return std::ranges::count (reading, operation) > 0;
}

// Three shapes come out of this. savePreset becomes begin, confirmPresetNumber, savePreset,
// resetPollClock, readPresetState, complete. bypassBlock becomes begin, bypassBlock, complete,
// resetPollClock, readPresetState, of which a success runs only the first three. fileSnapshot
// becomes begin, dumpPreset, complete, with nothing to read back.
OperationRecords createOperationRecords()
{
    // An operation that has no row keeps its record as default construction leaves it, without
    // even the begin and complete steps that are added below.
    OperationRecords records;
    // The explicit reference in the return type matters: with a plain auto the lambda would return
    // a copy, and everything set through it would be lost.
    const auto recordOf = [&] (Operation operation) -> auto& { return records[size_t (operation)]; };

    for (const auto& row : getRows())
    {
        auto& record = recordOf (row.operation);
        record.operation = row.operation;
        record.name = row.name;
        record.startStatus = row.start;
        record.endStatus = row.end;
        // Has to be first: it notes the count of link losses and posts the start status before any
        // other step can reach the device.
        record.addStep (Step::begin);

        // A unit that ignores the probe may still answer when it is addressed by its model.
        for (auto step : row.steps)
            record.addStep (step, step != Step::queryDeviceModel);

        // Every panel reads its values as it hears of the end. The preset, scene and channels that they are shown
        // under must be the device's by then, rather than wait for a poll behind all of those reads. A poll that
        // began before would bring the old ones back.
        const auto readBack = [&]
        {
            // Called before the two steps are added, so that the mark stands in front of them.
            // When a step fails and aborts, processOperation() asks startReadingBack() first, and
            // ends the operation as failed at once only if that returns false.
            record.markReadBack();

            for (auto step : { Step::resetPollClock, Step::readPresetState })
                record.addStep (step);
        };

        if (movesParameterAddresses (row.operation))
            readBack();

        // A success finishes here, which is why the read-back above goes in before this step and
        // the one below after it. The conditions of the two exclude each other, so a record gets
        // one read-back at most.
        record.addStep (Step::complete);

        // One that fails has left the device somewhere between where it was and where it was going: it reads back
        // too, before any panel hears of the failure. Past the end, this is only reached from a failure.
        if (! movesParameterAddresses (row.operation) && ! onlyReads (row.operation))
            readBack();
    }

    // Done after the loop, which leaves these two flags alone. bypassAllBlocks and
    // setBypassInAllScenes are not included and keep the record's defaults.
    for (auto unobtrusive : { Operation::queryParamDefinition, Operation::bypassBlock })
        recordOf (unobtrusive).showProgress = recordOf (unobtrusive).waitCursor = false;

    // Only the two cabinet transfers lose the delay. pastePreset and download also wait for an
    // upload, but keep the default.
    for (auto transfer : { Operation::importUserCab, Operation::exportUserCab })
        recordOf (transfer).progressDelayMs = 0;

    return records;
}

} // namespace qb7
