#include "base/Json.h"

namespace qb7
{
namespace
{

constexpr int maxNesting = 32, maxDigits = 18, maxExponentDigits = 4;

constexpr bool isDigit (juce::juce_wchar c) { return c >= '0' && c <= '9'; }

/*  The parser reads a character up to the first byte that doesn't continue it, but steps over white space by the
    length that the first byte declares. Where the two part, it steps over bytes that it never read, such as the end of
    the text and what lies behind it. The walk below refuses such a character, and so takes the parser's steps.
*/
bool isWhole (juce::CharPointer_UTF8 text)
{
    const auto* bytes = reinterpret_cast<const uint8_t*> (text.getAddress());
    int declared = 0;

    if (bytes[0] >= 0x80)
        for (uint8_t bit = 0x40; (bytes[0] & bit) != 0 && bit > 0x8; bit >>= 1)
            ++declared;

    for (int i = 1; i <= declared; ++i)
        if ((bytes[i] & 0xc0) != 0x80)
            return false;

    return true;
}

juce::CharPointer_UTF8 skipWhitespace (juce::CharPointer_UTF8 text)
{
    while (isWhole (text) && text.isWhitespace())
        ++text;

    return text;
}

bool wouldOverflowParser (const juce::String& json)
{
    // A fraction's digits are only read up to a double's precision; those of an integer and an exponent all count.
    enum class Part { none, integer, fraction, exponent };
    auto part = Part::none;
    int depth = 0, digits = 0;
    juce::juce_wchar quote = 0, previous = 0;
    bool escaped = false;

    for (auto text = json.getCharPointer(); ! text.isEmpty();)
    {
        if (! isWhole (text))
            return true;

        const auto c = text.getAndAdvance();

        if (quote != 0)
        {
            if (! std::exchange (escaped, false))
            {
                escaped = c == '\\';
                quote = c == quote ? 0 : quote;
            }

            continue;
        }

        if (isDigit (c))
        {
            if (part == Part::none)
                part = Part::integer;

            if (part != Part::fraction && ++digits > (part == Part::exponent ? maxExponentDigits : maxDigits))
                return true;
        }
        else if (c == '.' && part == Part::integer)
        {
            part = Part::fraction;
        }
        else if ((c == 'e' || c == 'E') && part != Part::none)
        {
            part = Part::exponent;
            digits = 0;
        }
        else if (! ((c == '+' || c == '-') && (previous == 'e' || previous == 'E') && part == Part::exponent))
        {
            part = Part::none;
            digits = 0;

            // After a minus and any white space, the parser takes the next character for a first digit, whatever it
            // is: a quote, a bracket or a letter too, and then goes on gathering the digits that follow. JSON has a
            // digit there, which the count above then starts from.
            if (c == '-')
                if (const auto next = skipWhitespace (text); ! (isWhole (next) && isDigit (*next)))
                    return true;

            if (c == '"' || c == '\'')
                quote = c;
            else if (c == ']' || c == '}')
                --depth;
            else if ((c == '[' || c == '{') && ++depth > maxNesting)
                return true;
        }

        previous = c;
    }

    return false;
}

} // namespace

juce::var parseJson (const juce::String& text)
{
    if (wouldOverflowParser (text))
        return {};

    return juce::JSON::parse (text);
}

} // namespace qb7
