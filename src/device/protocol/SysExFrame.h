#pragma once

#include "base/Bytes.h"
#include "device/protocol/DeviceModels.h"

#include <atomic>
#include <span>

/*  Every message exchanged with a device is one frame:

        F0  00 01 74  model  function  payload...  checksum  F7

    Numbers in a payload are 7-bit groups, least significant first. All readers here accept any bytes at all.
*/
namespace qb7
{

enum class SysExFunction : uint8_t
{
    probe = 0x00,
    parameter = 0x01,
    presetDumpRequest = 0x03,
    firmwareVersion = 0x08,
    frontPanelMode = 0x12,
    cabDumpRequest = 0x19,
    altCabDumpRequest = 0x1A,
    clearCab = 0x1B,
    blockDumpRequest = 0x1F,
    bulkDumpRequest = 0x40,
    systemDumpRequest = 0x43,
    cabBankDumpRequest = 0x44,
    bundle = 0x46,
    deviceStatus = 0x47,
    systemHeader = 0x51, systemData = 0x52, systemFooter = 0x53,
    altCabHeader = 0x5A, altCabData = 0x5B, altCabFooter = 0x5C,
    legacySystemHeader = 0x61, legacySystemData = 0x62, legacySystemFooter = 0x63,
    acknowledge = 0x64,
    bulkHeader = 0x67, bulkData = 0x68, bulkFooter = 0x69,
    blockHeader = 0x74, blockData = 0x75, blockFooter = 0x76,
    presetHeader = 0x77, presetData = 0x78, presetFooter = 0x79,
    cabHeader = 0x7A, cabData = 0x7B, cabFooter = 0x7C,
    firmwareHeader = 0x7D, firmwareData = 0x7E, firmwareFooter = 0x7F,

    /** Not on the wire: the wildcard of splitSysExMessages(). */
    any = 0xFF
};

namespace SysExFrame
{
    constexpr uint8_t start = 0xF0, end = 0xF7;
    constexpr uint8_t makerPrefix[] { start, 0x00, 0x01, 0x74 };
    constexpr size_t modelOffset = 4, functionOffset = 5, payloadOffset = 6;

    /** The size of a frame without payload. */
    constexpr size_t minimumSize = 8;
} // namespace SysExFrame

/** The model byte of the device that was last identified, for the frames sent to it. */
extern std::atomic<uint8_t> gSysExModelId;

/** Builds a whole frame. Every payload byte must be below 0x80. */
Bytes buildSysExMessage (SysExFunction function, ByteSpan payload, uint8_t model);

/** Whether the message starts with F0 and is long enough to have a function code. */
bool isSysExFrame (ByteSpan message);

/** Whether the message is a frame with this function code. */
bool hasFunction (ByteSpan message, SysExFunction function);

bool hasMakerPrefix (ByteSpan message);
bool hasValidChecksum (ByteSpan message);

/** Both give 0 for anything that is not a frame. */
SysExFunction getFrameFunction (ByteSpan message);
uint8_t getFrameModel (ByteSpan message);

/** The number held in `count` 7-bit groups (up to five) from `offset`; 0 unless they all lie inside the message. */
uint32_t readPacked7BitValue (ByteSpan message, size_t offset, size_t count);

/** Appends a number as `count` 7-bit groups (up to five). */
void appendPacked7BitValue (Bytes& payload, uint32_t value, size_t count);

/** The checksums of dump images. */
uint32_t xorOf16BitWords (std::span<const uint16_t> words);
uint32_t xorOf32BitWords (std::span<const uint32_t> words);

/** A frame to send, and how many replies complete it. */
struct SysExRequest
{
    Bytes frame;
    int expectedReplies = 1;
};

} // namespace qb7
