#include "base/Json.h"

namespace qb7
{
namespace
{

constexpr int maxNesting = 32, maxDigits = 18, maxExponentDigits = 4;

bool wouldOverflowParser (const juce::String& json)
{
    // A fraction's digits are only read up to a double's precision; those of an integer and an exponent all count.
    enum class Part { none, integer, fraction, exponent };
    auto part = Part::none;
    int depth = 0, digits = 0;
    juce::juce_wchar quote = 0, previous = 0;
    bool escaped = false;

    for (const auto c : json)
    {
        if (quote != 0)
        {
            if (! std::exchange (escaped, false))
            {
                escaped = c == '\\';
                quote = c == quote ? 0 : quote;
            }

            continue;
        }

        if (c >= '0' && c <= '9')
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
