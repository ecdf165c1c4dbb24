/*
 * Turns bytes and text from outside the program into JUCE strings, numbers and a rectangle.
 * decodeText() tries UTF-16, then UTF-8, and falls back to textFromLatin1(), which takes any byte.
 * readNumber() and readTypedNumber() share scanNumber(), whose length tells a real 0 from text
 * with no number, while readInteger() has a digit loop of its own. No state is kept between calls.
 */
#include "base/Text.h"

#include <bit>
#include <charconv>

namespace qb7
{

// The search stops at the first row with the id. A null name there counts as no match, which also
// keeps std::strlen() off a null pointer.
juce::String lookupNameForId (std::span<const IdName> table, uint32_t id)
{
    const auto row = std::ranges::find (table, id, &IdName::id);

    if (row == table.end() || row->name == nullptr)
        return {};

    return textFromLatin1 ({ reinterpret_cast<const uint8_t*> (row->name), std::strlen (row->name) });
}

// The number of leading one bits tells a byte's role: 0 is ASCII, 1 a continuation, more a lead
// byte. C3 A9 passes, as C3 leaves one byte due and A9 settles it; C3 41 fails, as 41 is no
// continuation. Only this shape is tested, not the value a sequence encodes.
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

    // This also catches a text that held only the UTF-8 mark, which is cut off by now.
    if (text.empty())
        return {};

    // The shape test comes first, so JUCE's check only ever sees text whose last sequence is
    // complete.
    if (! hasWholeUtf8Sequences (text) || ! juce::CharPointer_UTF8::isValidString (characters, (int) text.size()))
        return textFromLatin1 (text);

    return juce::String::fromUTF8 (characters, (int) text.size());
}

juce::String textFromLatin1 (ByteSpan text)
{
    std::vector<juce::juce_wchar> characters (text.begin(), text.end());
    // The pointer below carries no length, so this zero ends the string, even for an empty text.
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

    // The first and last point are both -1 when there is none and equal when there is one; in
    // "1.2.3" they are 1 and 3, which fails.
    return number.containsAnyOf ("0123456789")
           && number.containsOnly (allowDecimalPoint ? "0123456789." : "0123456789")
           && number.indexOfChar ('.') == number.lastIndexOfChar ('.');
}

namespace
{
struct ScannedNumber
{
    double value = 0.0;
    size_t length = 0; // 0 when the text starts with no number
};

bool isDigit (char c) { return c >= '0' && c <= '9'; }

/** A sign, digits with at most one point (at least one digit) and, where allowed, an exponent, from the start. The
    exponent is held to a size no double reaches and the digits are only counted, so nothing here can overflow.
*/
ScannedNumber scanNumber (std::string_view text, bool allowExponent)
{
    constexpr int64_t exponentLimit = 100000;
    size_t end = 0;
    const auto negative = ! text.empty() && text[0] == '-';

    if (! text.empty() && (text[0] == '-' || text[0] == '+'))
        ++end;

    std::string digits;
    // These give the decimal magnitude if the conversion goes out of range: "0012.5" has 2 integer
    // digits, "0.0034" has 2 zeros after the point.
    int64_t integerDigits = 0, zerosAfterPoint = 0;
    bool afterPoint = false, significant = false;

    for (; end < text.size() && (isDigit (text[end]) || (text[end] == '.' && ! afterPoint)); ++end)
    {
        const auto c = text[end];
        afterPoint = afterPoint || c == '.';
        significant = significant || (c >= '1' && c <= '9');
        integerDigits += significant && ! afterPoint ? 1 : 0;
        zerosAfterPoint += ! significant && afterPoint && c == '0' ? 1 : 0;
        digits += c;
    }

    if (std::ranges::none_of (digits, isDigit))
        return {};

    int64_t exponent = 0;

    if (allowExponent && end < text.size() && (text[end] == 'e' || text[end] == 'E'))
    {
        // Looks ahead without moving end, so the "e" in "3em" is left unread when no digit follows
        // it.
        auto next = end + 1;
        const auto negativeExponent = next < text.size() && text[next] == '-';

        if (next < text.size() && (text[next] == '-' || text[next] == '+'))
            ++next;

        if (next < text.size() && isDigit (text[next]))
        {
            for (; next < text.size() && isDigit (text[next]); ++next)
                exponent = std::min (exponent * 10 + (text[next] - '0'), exponentLimit);

            exponent = negativeExponent ? -exponent : exponent;
            end = next;
        }
    }

    digits += "e" + std::to_string (exponent);
    double value = 0.0;

    if (std::from_chars (digits.data(), digits.data() + digits.size(), value).ec == std::errc::result_out_of_range)
    {
        // from_chars() reports too large and too small alike and leaves the value alone, so the
        // magnitude decides: "1e400" gives 1 + 400, hence infinity, and "0.001e-400" gives -2 -
        // 400, hence 0.
        const auto magnitude = (integerDigits > 0 ? integerDigits : -zerosAfterPoint) + exponent;
        value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }

    return { negative ? -value : value, end };
}
} // namespace

double readNumber (const juce::String& text)
{
    return scanNumber (text.trimStart().toStdString(), true).value;
}

int readInteger (const juce::String& text)
{
    using Limits = std::numeric_limits<int>;
    const auto digits = text.trimStart().toStdString();
    const auto negative = digits.starts_with ('-');
    int64_t magnitude = 0;

    for (auto c : std::string_view (digits).substr (negative || digits.starts_with ('+') ? 1 : 0))
    {
        if (! isDigit (c))
            break;

        // Held at one above the largest int, because the smallest int has that magnitude.
        // "-2147483648" is therefore read exactly, while the same digits without the sign are
        // clamped to 2147483647.
        magnitude = std::min (magnitude * 10 + (c - '0'), (int64_t) Limits::max() + 1);
    }

    return (int) std::clamp (negative ? -magnitude : magnitude, (int64_t) Limits::min(), (int64_t) Limits::max());
}

std::optional<double> readTypedNumber (const juce::String& text)
{
    const auto typed = text.trim().toStdString();
    const auto number = scanNumber (typed, false);

    // "12 dB" gives 12. "1e3" is refused, as exponents are off here and the unread "e3" holds a
    // digit; so is "1.2.3", which leaves ".3".
    if (number.length == 0 || std::ranges::any_of (typed.substr (number.length), isDigit))
        return std::nullopt;

    return number.value;
}

void addNumberedItems (int count, const juce::String& prefix, const juce::String& suffix, juce::StringArray& list)
{
    const auto width = juce::String (count).length();

    for (int n = 1; n <= count; ++n)
        list.add (prefix + juce::String (n).paddedLeft ('0', width) + suffix);
}

// Bytes are replaced one for one, so length and offsets stay the same; a two-byte UTF-8 character
// becomes two spaces.
Bytes replaceNonAsciiWithSpaces (ByteSpan text)
{
    Bytes result (text.begin(), text.end());
    std::ranges::replace_if (result, [] (uint8_t byte) { return byte >= 0x80; }, (uint8_t) ' ');
    return result;
}

juce::Rectangle<float> parseNumberList (const juce::String& text)
{
    // Leading white space is trimmed, as it would otherwise make an empty first item. "1, 2"
    // splits into "1", "" and "2", so x is 1, y is 0 and the width is 2; a missing item reads as 0
    // too.
    const auto items = juce::StringArray::fromTokens (text.trimStart(), ",; \t\r\n", {});
    const auto item = [&items] (int index) { return (float) readNumber (items[index]); };
    return { item (0), item (1), item (2), item (3) };
}

} // namespace qb7
