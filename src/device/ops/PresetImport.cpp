/*
 * Decides whether a preset message suits the connected model, and prepares preset dumps for
 * sending. A dump is handled as a run of SysEx frames: one function picks the first preset's
 * frames out of mixed data, the other rebuilds the leading header frame with a new location.
 * Neither changes the preset data frames.
 */
#include "device/ops/PresetImport.h"

#include "device/protocol/DumpRequests.h"
#include "device/protocol/SysExScanner.h"
#include "formats/PresetTranslator.h"

namespace qb7
{

namespace
{
/** Models that share one preset layout have the same representative. */
uint8_t getPresetFamily (uint8_t model)
{
    switch (model)
    {
        case ModelByte::tk2RevB:        return ModelByte::tk2;
        case ModelByte::vornTwoMax:
        case ModelByte::vornTwoMaxPlus: return ModelByte::vornTwo;
        case ModelByte::pw1:
        case ModelByte::pw7:            return ModelByte::vornThree;
        default:                        return model;
    }
}
} // namespace

bool isMessageFromCompatibleModel (ByteSpan message, uint8_t connectedModel)
{
    if (! isSysExFrame (message) || ! hasMakerPrefix (message))
        return false;

    const auto model = getFrameModel (message);

    // The Vorn Two's larger successors read its presets, but it doesn't read theirs.
    if (connectedModel == ModelByte::vornTwo)
        return model == connectedModel;

    // Compared by family, so two variants that share a representative accept each other's presets:
    // a pw1 message suits a connected pw7, as both map to vornThree.
    return getPresetFamily (model) == getPresetFamily (connectedModel);
}

bool retargetDumpMessage (uint16_t locationHigh, uint16_t locationLow, Bytes& dump)
{
    const auto frameEnd = std::ranges::find (dump, SysExFrame::end);

    if (frameEnd == dump.end())
        return false;

    auto header = parsePresetDumpHeader (ByteSpan (dump.begin(), frameEnd + 1));

    if (! header)
        return false;

    header->location0 = locationHigh;
    header->location1 = locationLow;

    // The header frame is built anew with the dump's own model byte, then the frames behind it
    // follow unchanged. The dump is replaced last, so the early returns leave it as it was.
    auto retargeted = buildPresetDumpHeader (*header, getFrameModel (dump));
    append (retargeted, ByteSpan (frameEnd + 1, dump.end()));
    dump = std::move (retargeted);
    return true;
}

std::optional<Bytes> extractPresetDump (ByteSpan data)
{
    SysExScanner scanner (data, getFrameModel (data));
    Bytes dump;

    while (auto frame = scanner.readNextMessage())
    {
        const auto function = getFrameFunction (*frame);

        if (function == SysExFunction::presetHeader || function == SysExFunction::presetData
            || function == SysExFunction::presetFooter)
            append (dump, *frame);

        // Stops at the first footer, so that a second preset in the same data is not joined to
        // this one.
        if (function == SysExFunction::presetFooter)
            break;
    }

    // Data that ran out before a footer gets here too; the translator's load decides whether the
    // collected frames make a preset.
    if (! PresetTranslator().loadSysexDump (dump, getFrameModel (data)))
        return std::nullopt;

    return dump;
}

} // namespace qb7
