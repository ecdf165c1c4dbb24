#pragma once

#include "device/ops/Operations.h"

#include <algorithm>

namespace qb7
{

/** Whether the block editor and its pages rest their controls from this status, which starts an operation, until the
    status that ends it.
*/
inline bool startsEditorRest (OperationStatus status)
{
    using enum OperationStatus;

    static constexpr OperationStatus starts[] = { queryDeviceVersionStarted,
                                                  initializationStarted,
                                                  libraryLoadStarted,
                                                  libraryQueryBlockStarted,
                                                  libraryQueryAllBlocksStarted,
                                                  queryAllParamDefinitionsStarted,
                                                  refreshPresetNamesStarted,
                                                  refreshCabinetNamesStarted,
                                                  changePresetStarted,
                                                  revertPresetStarted,
                                                  clearPresetStarted,
                                                  savePresetStarted,
                                                  fileSnapshotStarted,
                                                  fileExportToSysexStarted,
                                                  getPresetDataStarted,
                                                  fileExportToTemplatesStarted,
                                                  pastePresetStarted,
                                                  changeSceneStarted,
                                                  setChannelStarted,
                                                  swapChannelsStarted,
                                                  blockMoveStarted,
                                                  importUserCabStarted,
                                                  channelCopyStarted,
                                                  channelPasteStarted,
                                                  batchSetParameterStarted,
                                                  listPresetAndSceneNamesStarted };

    return std::ranges::count (starts, status) > 0;
}

/** Whether the operation that this status starts brings another sound into the edit buffer: whatever a panel still
    has on its way to the sound being edited would land on that one. Setting a value in several presets and listing
    the scene names load each preset that they visit, and come back to the stored sound of the one they started from.
*/
inline bool startsReplacingTheSound (OperationStatus status)
{
    using enum OperationStatus;

    return status == changePresetStarted || status == revertPresetStarted || status == clearPresetStarted
           || status == pastePresetStarted || status == batchSetParameterStarted
           || status == listPresetAndSceneNamesStarted;
}

/** Whether this status ends an operation that startsReplacingTheSound(). */
inline bool endsReplacingTheSound (OperationStatus status)
{
    using enum OperationStatus;

    return status == changePresetEnded || status == revertPresetEnded || status == clearPresetEnded
           || status == pastePresetEnded || status == batchSetParameterEnded || status == listPresetAndSceneNamesEnded;
}

} // namespace qb7
