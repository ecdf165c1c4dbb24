/*
 * Sorts and divides blobs of whole dumps by the function codes of their frames.
 * identifySysExFileKind() only counts headers and footers, decodeSysExFile() groups the frames
 * into dumps, and decodeBlockDumpMessages() leaves the judgement to collectBlockDump(). The three
 * do not call each other, so a blob can be decoded without having been identified.
 */
#include "device/protocol/SysExFiles.h"

#include "device/protocol/DumpRequests.h"
#include "device/protocol/SysExScanner.h"

namespace qb7
{
namespace
{

/** The Vorn Twos keep their system settings in a preset bank of their own. */
bool isSystemBankHeader (ByteSpan message)
{
    const auto header = parsePresetDumpHeader (message);

    switch (getFrameModel (message))
    {
        case ModelByte::vornTwo:        return header && header->location0 == 3;
        case ModelByte::vornTwoMax:
        case ModelByte::vornTwoMaxPlus: return header && header->location0 == 6;
        default:                        return false;
    }
}

} // namespace

SysExFileKind identifySysExFileKind (ByteSpan blob)
{
    if (! isSysExFrame (blob) || ! hasMakerPrefix (blob))
        return SysExFileKind::unknown;

    using enum SysExFunction;
    std::map<SysExFunction, int> counts;
    SysExScanner scanner (blob, getFrameModel (blob));

    while (const auto message = scanner.readNextMessage())
    {
        // One such frame settles the kind wherever it stands, so the test comes before the
        // counting.
        if (hasFunction (*message, legacySystemHeader) || isSystemBankHeader (*message))
            return SysExFileKind::system;

        ++counts[getFrameFunction (*message)];
    }

    const auto presets = counts[presetHeader], presetFooters = counts[presetFooter], bundles = counts[bundle];
    const auto cabs = counts[cabHeader] + counts[altCabHeader], cabFooters = counts[cabFooter] + counts[altCabFooter];

    // Each header needs its footer: two headers with one footer end as unknown.
    if (presets > 0 && presets == presetFooters)
    {
        if (bundles == 1 && presets == 1)
            return SysExFileKind::bundle;

        // From two bundle headers on, the number of presets no longer matters. A single one with
        // three presets falls through: it gives presets without cabinets, and unknown with them.
        if (bundles > 1)
            return SysExFileKind::bundles;

        if (cabs == 0 && cabFooters == 0)
            return presets == 1 ? SysExFileKind::preset : SysExFileKind::presets;
    }

    if (presets == 0 && presetFooters == 0 && cabs > 0 && cabs == cabFooters)
        return cabs == 1 ? SysExFileKind::cab : SysExFileKind::cabs;

    if (presets == 0 && cabs == 0 && counts[firmwareHeader] == 1 && counts[firmwareFooter] == 1)
        return SysExFileKind::firmware;

    return SysExFileKind::unknown;
}

std::optional<DecodedSysExFile> decodeSysExFile (ByteSpan blob, uint8_t model)
{
    DecodedSysExFile file;

    for (auto& message : splitSysExMessages (blob, SysExFunction::any, model))
    {
        switch (getFrameFunction (message))
        {
            case SysExFunction::bundle:
                file.bundleHeader = parseDump46Reply (message).value_or (BundleHeader {});
                break;

            case SysExFunction::presetHeader:
            // A header opens a new dump, and the data and footer frames after it are appended to
            // that one, so the order of the frames decides where they belong.
            case SysExFunction::cabHeader:
                file.dumps.push_back (std::move (message));
                break;

            case SysExFunction::presetData:
            case SysExFunction::presetFooter:
            case SysExFunction::cabData:
            case SysExFunction::cabFooter:
                // Frames that come before the first header have no dump to join and are dropped.
                if (! file.dumps.empty())
                    append (file.dumps.back(), message);

                break;

            default:
                // One foreign frame rejects the whole blob, including the dumps gathered so far.
                return {};
        }
    }

    return file;
}

std::optional<BlockDumpRecord> decodeBlockDumpMessages (ByteSpan blob)
{
    if (blob.empty())
        return {};

    std::vector<Bytes> messages;
    // The wildcard lets the scanner take frames whatever their model byte, as the caller names no
    // model.
    SysExScanner scanner (blob, ModelByte::anyModel);

    while (auto message = scanner.readNextMessage())
        messages.push_back (std::move (*message));

    return collectBlockDump (messages);
}

} // namespace qb7
