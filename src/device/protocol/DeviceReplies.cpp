#include "device/protocol/DeviceReplies.h"

namespace qb7
{
namespace
{

uint32_t payloadByte (ByteSpan message, size_t index)
{
    return readLittleEndian (message, SysExFrame::payloadOffset + index, 1);
}

void readBuildText (ByteSpan message, size_t payloadIndex, FirmwareVersionInfo& info)
{
    const auto offset = SysExFrame::payloadOffset + payloadIndex;

    if (message.size() > offset + info.buildText.size())
        std::ranges::copy (message.subspan (offset, info.buildText.size()), info.buildText.begin());
}

/** The Vorn Two's later firmware lines were given names, and their numbers started again from 1. */
juce::String formatVornTwoVersion (const FirmwareVersionInfo& info)
{
    const auto formatLine = [&] (const juce::String& name, uint32_t base)
    {
        return name + juce::String::formatted (" %.2f", (info.major - base) + info.minor / 100.0);
    };

    if (info.major > 30)
        return formatLine ("Orid", 30);

    if (info.major > 20)
        return formatLine ("Tellurn", 20);

    return juce::String::formatted ("%.2f", (double) info.version);
}

} // namespace

Bytes buildProbeRequest() { return buildSysExMessage (SysExFunction::probe, {}, ModelByte::broadcast); }

Bytes buildFirmwareVersionRequest (uint8_t model)
{
    return buildSysExMessage (SysExFunction::firmwareVersion, {}, model);
}

Bytes buildDeviceStatusRequest (uint8_t model) { return buildSysExMessage (SysExFunction::deviceStatus, {}, model); }

std::optional<Acknowledge> parseAcknowledge (ByteSpan message)
{
    if (message.size() < SysExFrame::minimumSize || ! hasFunction (message, SysExFunction::acknowledge))
        return {};

    return Acknowledge { SysExFunction (payloadByte (message, 0)), (uint8_t) payloadByte (message, 1) };
}

std::optional<FirmwareVersionInfo> parseFirmwareVersionReply (ByteSpan message)
{
    if (! hasFunction (message, SysExFunction::firmwareVersion))
        return {};

    const auto byte = [&] (size_t index) { return payloadByte (message, index); };

    FirmwareVersionInfo info;
    info.model = getFrameModel (message);
    info.major = byte (0);
    info.minor = byte (1);

    switch (info.model)
    {
        case ModelByte::vornThree:
        case ModelByte::pw7:
        case ModelByte::qn6:
        case ModelByte::qb7:
            info.otherFields = { byte (2), byte (3), byte (4), byte (5), byte (6) };
            readBuildText (message, 7, info);
            break;

        case ModelByte::pw1:
            info.otherFields = { 0, 0, 0, byte (2), byte (3) };
            readBuildText (message, 4, info);
            break;

        default:
            info.major &= 0x7f;
            info.minor &= 0x7f;
            info.otherFields = { byte (2) & 0x7f, byte (3) & 0x7f, 0, byte (4), byte (5) };
            break;
    }

    info.version = (float) info.minor / 100.0f + (float) info.major;
    return info;
}

std::optional<DeviceStatusInfo> parseDeviceStatusReply (ByteSpan message)
{
    if (! hasFunction (message, SysExFunction::deviceStatus))
        return {};

    DeviceStatusInfo status;

    for (size_t i = 0; i < status.values.size(); ++i)
        status.values[i] = (uint16_t) readPacked7BitValue (message, SysExFrame::payloadOffset + 2 * i, 2);

    status.values.front() &= 0xff;

    // Devices that send four values put their checksum and F7 where the fifth would be.
    constexpr size_t sizeWithFifthValue = 17;

    if (message.size() < sizeWithFifthValue)
        status.values.back() = 0;

    return status;
}

FirmwareVersionText formatFirmwareVersion (const FirmwareVersionInfo& info)
{
    const auto name = getDeviceModelName (info.model);
    const auto plainVersion = juce::String::formatted ("%.2f", (double) info.version);

    if (name.isEmpty())
        return { "Device Id " + juce::String ((int) info.model), plainVersion, false };

    if (isCurrentModel (info.model))
    {
        const auto version = juce::String::formatted ("%d.%02d", (int) info.getMajorWithoutBeta(), (int) info.minor);
        return { name, version + (info.isBeta() ? " - beta" : ""), true };
    }

    const auto isVornTwo = info.model == ModelByte::vornTwo || info.model == ModelByte::vornTwoMax
                        || info.model == ModelByte::vornTwoMaxPlus;

    return { name, isVornTwo ? formatVornTwoVersion (info) : plainVersion, true };
}

} // namespace qb7
