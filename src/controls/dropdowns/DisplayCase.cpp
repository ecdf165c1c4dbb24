/*
 * Turns the device's capital-letter texts into mixed case for display. toDisplayCase() cuts a text
 * into runs of one character class, rewrites each run with a look at its two neighbours, and joins
 * the results without adding separators, so spaces and punctuation survive. For example, "4X12
 * CAB" is cut into "4", "X", "12", " " and "CAB" and becomes "4x12 Cab".
 */
#include "controls/dropdowns/ValueLists.h"

namespace qb7
{

namespace
{
    // Compared with case, against a whole token. Roman numerals need their entries as well:
    // without one, "II" would come out as "Ii".
    constexpr std::string_view keptAbbreviations[] {
        "AA", "AB", "AC", "ACB", "ADSR", "AES", "AFS", "AQ", "AT", "AX", "BAT", "BB", "BBD", "BE", "BF", "BG", "BS",
        "BQ", "CA", "CC", "CCV", "CE", "CJ", "CS", "dB", "dBu", "dBV", "DC", "EC", "ECC", "EF", "EL", "EJ", "EV", "EQ",
        "KVS", "FB", "LT", "FF", "FET", "FO", "FR", "FRFR", "FT", "FW", "FX", "GB", "HBE", "HRM", "HV", "II", "IIC",
        "ZEV", "IV", "JFET", "JJ", "JM", "JP", "JS", "JVM", "KSM", "KT", "LB", "LED", "LD", "LFO", "LV", "MA", "ML",
        "NR", "OD", "ODS", "OH", "PAB", "PC", "pF", "PI", "PR", "PVH", "RCA", "RCB", "RI", "RMS", "RNR", "RV", "RW",
        "SDD", "SE", "SF", "SLP", "SM", "SPDIF", "SS", "SSB", "SV", "TAF", "TB", "TV", "TX", "UK", "UR", "US", "USA",
        "USB", "VCA", "VI", "VII", "VIII", "IX", "XTC"
    };

    // The first of each pair must be in lower case, since rewrite() compares it with the lowered
    // token.
    constexpr std::pair<const char*, const char*> fixedWords[] {
        { "eigth", "Eighth" }, { "lumiris", "Lumiris" }, { "kvpre", "KVPre" }
    };

    enum class CharacterClass { letter, digit, space, punctuation, other };

    CharacterClass classify (juce::juce_wchar c)
    {
        // The test for ASCII comes first, because the C functions below are defined only for the
        // unsigned char range and EOF.
        if (c >= 0x80)                 return CharacterClass::other;
        if (std::isalpha ((int) c))    return CharacterClass::letter;
        if (std::isdigit ((int) c))    return CharacterClass::digit;
        if (std::isspace ((int) c))    return CharacterClass::space;

        return std::ispunct ((int) c) ? CharacterClass::punctuation : CharacterClass::other;
    }

    juce::StringArray cutIntoTokens (const juce::String& text)
    {
        juce::StringArray tokens;
        auto previous = CharacterClass::other;

        for (const auto c : text)
        {
            const auto current = classify (c);

            // A new token starts where the class changes, but not straight after a character of
            // class other: that one takes the next character into its own token, whatever its
            // class.
            if (tokens.isEmpty() || (current != previous && previous != CharacterClass::other))
                tokens.add ({});

            tokens.getReference (tokens.size() - 1) += c;
            previous = current;
        }

        return tokens;
    }

    bool isNumber (const juce::String& token) { return token.isNotEmpty() && token.containsOnly ("0123456789"); }

    juce::String capitalise (const juce::String& token)
    {
        juce::String result;
        bool first = true;

        for (const auto c : token)
        {
            // The first ASCII letter becomes upper case and later ones lower case; digits, signs
            // and characters outside ASCII pass through and don't use up the capital.
            if (classify (c) == CharacterClass::letter)
                result +=
                    (juce::juce_wchar) (std::exchange (first, false) ? std::toupper ((int) c) : std::tolower ((int) c));
            else
                result += c;
        }

        return result;
    }

    juce::String rewrite (const juce::String& before, const juce::String& token, const juce::String& after)
    {
        // This comes before the other rules, so a listed abbreviation keeps its spelling whatever
        // its neighbours are.
        if (std::ranges::count (keptAbbreviations, std::string_view (token.toRawUTF8())) > 0)
            return token;

        const auto lower = token.toLowerCase();
        const bool isSuffix = lower == "st" || lower == "nd" || lower == "rd" || lower == "th" || lower == "us";

        // Neighbours decide here: "W/" gives "w/", the S after a lone apostrophe is lowered, "2ND"
        // gives "2nd", and an X is lowered only between two numbers.
        if ((token == "W" && after == "/") || (lower == "s" && before == "'")
            || (isNumber (before) && (isSuffix || (lower == "x" && isNumber (after)))))
            return lower;

        if (token == "DB")
            return "dB";

        // One of the device's texts spells "STEREO" with a zero.
        if (token == "0" && before.equalsIgnoreCase ("stere"))
            return "o";

        for (const auto& [word, spelling] : fixedWords)
            if (lower == word)
                return spelling;

        return capitalise (token);
    }
} // namespace

juce::String toDisplayCase (const juce::String& deviceText)
{
    const auto tokens = cutIntoTokens (deviceText);
    juce::String result;

    // StringArray returns an empty string for an index out of range, so the first and last tokens
    // have empty neighbours and need no special case.
    for (int i = 0; i < tokens.size(); ++i)
        result += rewrite (tokens[i - 1], tokens[i], tokens[i + 1]);

    return result;
}

} // namespace qb7
