#include "device/protocol/ParamMessage.h"

namespace qb7
{

uint16_t ParamMessage::u16At (size_t offset) const { return readU16 (data, offset); }
uint32_t ParamMessage::u32At (size_t offset) const { return readU32 (data, offset); }
float ParamMessage::floatAt (size_t offset) const { return readF32 (data, offset); }

juce::String ParamMessage::textAt (size_t offset, size_t maxLength) const
{
    std::string text;

    for (auto i = offset; i < data.size() && text.size() < maxLength && data[i] != 0; ++i)
        text += data[i] < 0x80 ? (char) data[i] : ' ';

    return text;
}

float ParamMessage::getValueAsFloat() const
{
    return std::bit_cast<float> (getValueAsNumber());
}

uint32_t ParamMessage::getValueAsNumber() const
{
    return data.size() == valueReplySize ? u32At (valueOffset) : 0;
}

juce::String ParamMessage::getValueText() const
{
    return data.size() == valueReplySize ? textAt (valueTextOffset, valueTextLength) : juce::String();
}

Bytes paramDataFromFloat (float value)
{
    return paramDataFromU32 (std::bit_cast<uint32_t> (value));
}

Bytes paramDataFromU32 (uint32_t value)
{
    Bytes data;
    appendU32 (data, value);
    return data;
}

Bytes paramDataFromU32 (uint32_t first, uint32_t second)
{
    auto data = paramDataFromU32 (first);
    appendU32 (data, second);
    return data;
}

Bytes paramDataFromName (uint32_t number, const juce::String& name)
{
    constexpr int nameLength = 32;
    auto data = paramDataFromU32 (number);
    auto next = name.getCharPointer();

    for (int i = 0; i < nameLength; ++i)
        data.push_back ((uint8_t) (next.isEmpty() ? ' ' : next.getAndAdvance() & 0x7f));

    return data;
}

} // namespace qb7
