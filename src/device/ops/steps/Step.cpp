/*
 * Maps a step to the fixed text that names it in the failure alert, by searching a constant table.
 */
#include "device/ops/steps/Step.h"

namespace qb7
{

namespace
{
// Searched by value, so the order is free and a step may be left out. Seven have no entry:
// acquireDeviceLock, loadDefinitionCache, resetPollClock, swapScenes, changeScene, setSceneName
// and moveBlock. A step added to the enum compiles without a name here and simply yields the empty
// string. Keep the names plain ASCII, which is what juce::String expects of a const char*.
constexpr std::pair<Step, const char*> stepNames[] = {
    { Step::begin, "begin communications" },
    { Step::complete, "complete communications" },
    { Step::loopStart, "loop_start" },
    { Step::loopEnd, "loop_end" },
    { Step::queryDeviceModel, "query_device_model" },
    { Step::queryDeviceVersion, "query_device_version" },
    { Step::querySysInfo, "query_sys_info" },
    { Step::readBlockLibrary, "block_lib_read" },
    { Step::readAllDefinitions, "get_param_info_all" },
    { Step::readDefinitions, "get_param_info" },
    { Step::readPresetNames, "get_patch_names" },
    { Step::fillEffectsPool, "effects_pool" },
    { Step::changePreset, "patch_change" },
    { Step::revertPreset, "patch_revert" },
    { Step::clearPreset, "patch_clear" },
    { Step::savePreset, "patch_save" },
    { Step::copyScene, "scene_copy_to" },
    { Step::dumpPreset, "patch_dump" },
    { Step::listPresetsAndScenes, "patch_scene_names" },
    { Step::readUserCabinets, "get_user_cabinets" },
    { Step::readScratchCabinets, "get_scratch_cabinets" },
    { Step::importCabinet, "cabir_import" },
    { Step::dumpCabinet, "cab_dump" },
    { Step::setChannel, "effect_set_channel" },
    { Step::setChannelInAllScenes, "effect_set_channel_all_scenes" },
    { Step::resetChannels, "effect_reset_channel" },
    { Step::bypassBlock, "effect_bypass" },
    { Step::setBypassInAllScenes, "effect_bypass_all_scenes" },
    { Step::bypassAllBlocks, "effect_bypass_all" },
    { Step::importPreset, "preset_import" },
    { Step::downloadSysEx, "download_sysex" },
    { Step::awaitUpload, "multimsg_timer_check" },
    { Step::copyBlockToLibrary, "block_copy_to_blocklib" },
    { Step::copyBlockToClipboard, "block_copy_to_clipboard" },
    { Step::pasteBlock, "block_paste_from_clipboard" },
    { Step::copyChannelToClipboard, "channel_copy_to_clipboard" },
    { Step::pasteChannel, "channel_paste_from_clipboard" },
    { Step::copyChannelToAll, "channel_copy_to_all" },
    { Step::copyChannelToAnother, "channel_copy_to" },
    { Step::swapChannels, "channel_swap" },
    { Step::importEffectXml, "effect_xml_importer" },
    { Step::batchSetParameter, "patch_batch_set" },
    { Step::queryEditorRefresh, "query_editor_refresh" },
    { Step::clearEditorRefresh, "clear_editor_refresh" },
    { Step::confirmPresetNumber, "patch_confirm" },
    { Step::readPresetState, "patch_read_state" },
};
} // namespace

juce::String getStepName (Step step)
{
    // The first match wins, so a second entry for the same step would never be seen. For example,
    // Step::dumpPreset gives "patch_dump".
    for (const auto& [code, name] : stepNames)
        if (code == step)
            return name;

    // Reached by the steps without an entry, such as Step::moveBlock. Callers have to allow for an
    // empty name when they build a message from it.
    return {};
}

} // namespace qb7
