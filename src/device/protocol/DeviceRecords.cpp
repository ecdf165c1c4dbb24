#include "device/protocol/DeviceRecords.h"

#include "base/Text.h"

namespace qb7
{

namespace
{
constexpr size_t nameLength = 32;

namespace StatusLayout
{
    constexpr size_t preset = 0, edited = 4, scene = 8, cpu = 12, name = 16, sceneNames = 48, slots = 176, size = 192;
}

namespace BlockLayout
{
    constexpr size_t effectId = 0, numParameters = 2, name = 4, label = 36, labelLength = 8, type = 44, instance = 46,
                     channel = 50, numChannels = 52, size = 54;
}
} // namespace

std::optional<size_t> PresetStatusBlock::findSlot (uint16_t effectId) const
{
    if (const auto found = std::ranges::find (slots, effectId); found != slots.end())
        return size_t (found - slots.begin());

    return std::nullopt;
}

bool PresetStatusBlock::isSameStateAs (const PresetStatusBlock& other) const
{
    return std::tie (presetNumber, edited, scene, presetName, sceneNames, slots)
        == std::tie (other.presetNumber, other.edited, other.scene, other.presetName, other.sceneNames, other.slots);
}

std::optional<PresetStatusBlock> parsePresetStatus (ByteSpan data)
{
    if (data.size() < StatusLayout::size)
        return std::nullopt;

    PresetStatusBlock status;
    status.presetNumber = int (readU32 (data, StatusLayout::preset));
    status.edited = readU32 (data, StatusLayout::edited) != 0;
    status.scene = int (readU32 (data, StatusLayout::scene));
    status.cpuPercent = readF32 (data, StatusLayout::cpu);
    status.presetName = textFromLatin1 (data.subspan (StatusLayout::name, nameLength)).trimEnd();

    for (size_t scene = 0; scene < status.sceneNames.size(); ++scene)
    {
        const auto field = data.subspan (StatusLayout::sceneNames + scene * nameLength, nameLength);
        status.sceneNames[scene] = textFromLatin1 (replaceNonAsciiWithSpaces (field)).trimEnd();
    }

    for (size_t slot = 0; slot < status.slots.size(); ++slot)
        status.slots[slot] = readU16 (data, StatusLayout::slots + slot * sizeof (uint32_t));

    return status;
}

std::optional<BlockStateRecord> parseBlockState (ByteSpan data)
{
    if (data.size() != BlockLayout::size)
        return std::nullopt;

    return BlockStateRecord {
        .effectId = readU16 (data, BlockLayout::effectId),
        .numParameters = readU16 (data, BlockLayout::numParameters),
        .name = textFromLatin1 (data.subspan (BlockLayout::name, nameLength)).trimEnd(),
        .label = textFromLatin1 (data.subspan (BlockLayout::label, BlockLayout::labelLength)).trimEnd(),
        .type = readU16 (data, BlockLayout::type),
        .instance = readU16 (data, BlockLayout::instance),
        .channel = readU16 (data, BlockLayout::channel),
        .numChannels = readU16 (data, BlockLayout::numChannels),
    };
}

} // namespace qb7
