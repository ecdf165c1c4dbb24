#include "formats/NameField.h"

#include <algorithm>

namespace qb7
{

namespace
{
constexpr size_t maxNameLength = nameFieldSize - 1;
}

juce::String readLatin1Name (ByteSpan bytes)
{
    juce::String name;

    for (const auto byte : bytes)
    {
        if (byte == 0)
            break;

        name += static_cast<juce::juce_wchar> (byte);
    }

    return name.trim();
}

juce::String getNameFromNameField (ByteSpan field)
{
    if (field.empty() || field[0] < ' ' || field[0] > '~')
        return {};

    return readLatin1Name (field.first (std::min (field.size(), maxNameLength)));
}

void writeNameField (std::span<uint8_t> field, const juce::String& name)
{
    if (field.size() < nameFieldSize)
        return;

    auto text = name.getCharPointer();

    for (size_t i = 0; i < maxNameLength; ++i)
    {
        const juce::juce_wchar character = text.isEmpty() ? ' ' : text.getAndAdvance();

        // A name that starts with anything but printable ASCII would read back as no name, or as an empty slot.
        const juce::juce_wchar highest = i == 0 ? '~' : 0xFF;
        field[i] = static_cast<uint8_t> (character >= ' ' && character <= highest ? character : '?');
    }
}

} // namespace qb7
