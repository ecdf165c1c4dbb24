#pragma once

#include "device/protocol/SysExFrame.h"

#include <array>
#include <optional>

namespace qb7
{

struct Acknowledge
{
    SysExFunction function {};
    uint8_t code = 0; ///< 0, or the device's error code.
};

/** Which device this is, and what it runs. */
struct FirmwareVersionInfo
{
    /** Set in the major version of a current model's beta firmware. */
    static constexpr uint32_t betaBit = 0x40;

    uint32_t major = 0, minor = 0;
    std::array<uint32_t, 5> otherFields {};
    std::array<uint8_t, 32> buildText {};
    float version = 0.0f; ///< major + minor / 100, beta bit included.
    uint8_t model = 0;

    bool isBeta() const { return (major & betaBit) != 0; }
    uint32_t getMajorWithoutBeta() const { return major & ~betaBit; }
    bool operator== (const FirmwareVersionInfo&) const = default;
};

struct DeviceStatusInfo
{
    std::array<uint16_t, 5> values {};

    bool operator== (const DeviceStatusInfo&) const = default;
};

/** The probe, which any of the maker's devices answers with an acknowledge that carries its model byte. */
Bytes buildProbeRequest();
Bytes buildFirmwareVersionRequest (uint8_t model);
Bytes buildDeviceStatusRequest (uint8_t model);

std::optional<Acknowledge> parseAcknowledge (ByteSpan message);
std::optional<FirmwareVersionInfo> parseFirmwareVersionReply (ByteSpan message);

/** A device that refuses the request sends an acknowledge instead: see parseAcknowledge(). */
std::optional<DeviceStatusInfo> parseDeviceStatusReply (ByteSpan message);

struct FirmwareVersionText
{
    juce::String modelName, versionText;
    bool isKnownModel = false;
};

FirmwareVersionText formatFirmwareVersion (const FirmwareVersionInfo&);

} // namespace qb7
