/*
 * Turns a stream of statuses into one running flag by looking each of them up in the shared pairs
 * and in the owner's. The flag keeps neither a count nor the operation's identity, so the latest
 * status found in a pair decides.
 */
#include "mainwindow/OperationWatch.h"

namespace qb7
{

namespace
{
// An operation added here makes each watch report it, whatever its owner passes in.
constexpr OperationSpan sharedOperations[] {
    { OperationStatus::queryDeviceVersionStarted, OperationStatus::queryDeviceVersionEnded },
    { OperationStatus::initializationStarted, OperationStatus::initializationEnded },
    { OperationStatus::libraryLoadStarted, OperationStatus::libraryLoadEnded },
    { OperationStatus::queryAllParamDefinitionsStarted, OperationStatus::queryAllParamDefinitionsEnded },
    { OperationStatus::refreshCabinetNamesStarted, OperationStatus::refreshCabinetNamesEnded },
    { OperationStatus::savePresetStarted, OperationStatus::savePresetEnded },
    { OperationStatus::fileSnapshotStarted, OperationStatus::fileSnapshotEnded },
    { OperationStatus::fileExportToSysexStarted, OperationStatus::fileExportToSysexEnded },
    { OperationStatus::getPresetDataStarted, OperationStatus::getPresetDataEnded },
    { OperationStatus::fileExportToTemplatesStarted, OperationStatus::fileExportToTemplatesEnded },
    { OperationStatus::pastePresetStarted, OperationStatus::pastePresetEnded },
    { OperationStatus::changeSceneStarted, OperationStatus::changeSceneEnded },
    { OperationStatus::swapScenesStarted, OperationStatus::swapScenesEnded },
    { OperationStatus::setChannelStarted, OperationStatus::setChannelEnded }
};
} // namespace

void OperationWatch::statusChanged (OperationStatus status)
{
    if (status == OperationStatus::failed)
        running = false;

    // A status in neither list leaves the flag alone. The owner's pairs are only viewed, so their
    // array must outlive the watch.
    for (const auto operations : { std::span<const OperationSpan> (sharedOperations), own })
        for (const auto& [started, ended] : operations)
            if (status == started || status == ended)
                running = status == started;
}

} // namespace qb7
