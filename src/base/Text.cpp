#include "base/Text.h"

#include <bit>

namespace qb7
{

juce::String lookupNameForId (std::span<const IdName> table, uint32_t id)
{
    const auto row = std::ranges::find (table, id, &IdName::id);

    if (row == table.end() || row->name == nullptr)
        return {};

    return textFromLatin1 ({ reinterpret_cast<const uint8_t*> (row->name), std::strlen (row->name) });
}

static bool hasWholeUtf8Sequences (ByteSpan text)
{
    int bytesDue = 0;

    for (const auto byte : text)
    {
        const auto leadingOnes = std::countl_one (byte);

        if ((leadingOnes == 1) != (bytesDue > 0))
            return false;

        bytesDue = leadingOnes > 1 ? leadingOnes - 1 : std::max (0, bytesDue - 1);
    }

    return bytesDue == 0;
}

juce::String decodeText (ByteSpan text)
{
    const auto isUtf16 = text.size() >= 2 && (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (text.data())
                                              || juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (text.data()));

    if (isUtf16)
    {
        // A copy, because UTF-16 is read in aligned words.
        const Bytes aligned (text.begin(), text.end());
        return juce::String::createStringFromData (aligned.data(), (int) aligned.size());
    }

    // JUCE's own reader looks at the byte after a text that is only the mark.
    if (text.size() >= 3 && juce::CharPointer_UTF8::isByteOrderMark (text.data()))
        text = text.subspan (3);

    const auto* characters = reinterpret_cast<const char*> (text.data());

    if (text.empty())
        return {};

    if (! hasWholeUtf8Sequences (text) || ! juce::CharPointer_UTF8::isValidString (characters, (int) text.size()))
        return textFromLatin1 (text);

    return juce::String::fromUTF8 (characters, (int) text.size());
}

juce::String textFromLatin1 (ByteSpan text)
{
    std::vector<juce::juce_wchar> characters (text.begin(), text.end());
    characters.push_back (0);
    return juce::CharPointer_UTF32 (characters.data());
}

int compareStringsNatural (const juce::String& first, const juce::String& second)
{
    return first.compareNatural (second, false);
}

bool isValidNumberText (const juce::String& text, bool allowSign, bool allowDecimalPoint)
{
    const auto hasSign = allowSign && (text.startsWithChar ('+') || text.startsWithChar ('-'));
    const auto number = text.substring (hasSign ? 1 : 0);

    return text.isNotEmpty()
           && number.containsOnly (allowDecimalPoint ? "0123456789." : "0123456789")
           && number.indexOfChar ('.') == number.lastIndexOfChar ('.');
}

void addNumberedItems (int count, const juce::String& prefix, const juce::String& suffix, juce::StringArray& list)
{
    const auto width = juce::String (count).length();

    for (int n = 1; n <= count; ++n)
        list.add (prefix + juce::String (n).paddedLeft ('0', width) + suffix);
}

Bytes replaceNonAsciiWithSpaces (ByteSpan text)
{
    Bytes result (text.begin(), text.end());
    std::ranges::replace_if (result, [] (uint8_t byte) { return byte >= 0x80; }, (uint8_t) ' ');
    return result;
}

juce::Rectangle<float> parseNumberList (const juce::String& text)
{
    const auto items = juce::StringArray::fromTokens (text.trimStart(), ",; \t\r\n", {});
    return { items[0].getFloatValue(), items[1].getFloatValue(), items[2].getFloatValue(), items[3].getFloatValue() };
}

} // namespace qb7
