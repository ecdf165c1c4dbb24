#pragma once

#include "device/protocol/DumpMessages.h"

/*  Blobs that hold whole dumps: the contents of .syx files, and the device's part of a library block. */
namespace qb7
{

enum class SysExFileKind
{
    unknown = 0,
    cab = 1,
    cabs = 2,
    preset = 3,
    presets = 4,
    system = 5,
    bundle = 6, ///< One preset with its cabinets.
    bundles = 7,
    firmware = 8
};

/** Classifies a blob by the headers and footers that it holds for the model of its first frame. */
SysExFileKind identifySysExFileKind (ByteSpan blob);

struct DecodedSysExFile
{
    BundleHeader bundleHeader; ///< The last one in the file; zeros when it has none.
    std::vector<Bytes> dumps;  ///< The frames of each preset or cabinet, byte for byte, in file order.
};

/** Divides a blob into its dumps. Nothing when it holds anything but presets, cabinets and bundle headers. */
std::optional<DecodedSysExFile> decodeSysExFile (ByteSpan blob, uint8_t model);

/** Reads a block dump of any model. */
std::optional<BlockDumpRecord> decodeBlockDumpMessages (ByteSpan blob);

} // namespace qb7
