#include "base/Json.h"

namespace qb7
{
namespace
{

constexpr int maxNesting = 32, maxDigits = 18, maxExponentDigits = 4;

constexpr bool isDigit (juce::juce_wchar c) { return c >= '0' && c <= '9'; }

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
            if (c == '-' && ! isDigit (*text.findEndOfWhitespace()))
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
