/*
 * Parses a text table, built into the program, into block types and their parameters, and converts
 * parameter values to and from 16-bit words and display text. Lines are taken in order: a define
 * names a range for later rows, a block line opens a block, and other lines add parameters to the
 * block opened last. The first block holds the rows that others can copy, so it must come first
 * and is dropped at the end. The result is built on the first getCatalogue() and shared from then
 * on.
 */
#include "simulator/Catalogue.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>

namespace qb7::sim
{

namespace
{
constexpr std::string_view catalogueText =
#include "simulator/Catalogue.inc"
    ;

// Divides by all the usual ranges, so that a typed round number is held exactly.
constexpr int continuousSteps = 60000;

using Fields = std::vector<std::string>;
using Kind = Parameter::Kind;

float toFloat (const std::string& text)
{
    float value = 0;
    std::from_chars (text.data(), text.data() + text.size(), value);
    return value;
}

// "10-13" gives 10 and 13; a single "10" gives 10 twice. Negative ends can't be written, as a
// minus sign separates.
std::pair<int, int> parseSpan (const std::string& text)
{
    const auto ends = split (text, '-');
    return { std::stoi (ends.front()), std::stoi (ends.back()) };
}

std::string numbered (std::string text, int number)
{
    if (const auto mark = text.find ('#'); mark != std::string::npos)
        text.replace (mark, 1, std::to_string (number));

    return text;
}

/** "CHAN 1..3" stands for three texts. */
void addTexts (std::vector<std::string>& texts, const std::string& item)
{
    const auto dots = item.find ("..");

    if (dots == std::string::npos)
        return texts.push_back (item);

    // In "CHAN 1..3" the last blank before the dots is at 4, so the number starts at 5. Without a
    // blank, npos + 1 wraps to 0 and the number starts the text.
    const auto digits = item.find_last_of (' ', dots) + 1;

    for (int n = std::stoi (item.substr (digits)); n <= std::stoi (item.substr (dots + 2)); ++n)
        texts.push_back (item.substr (0, digits) + std::to_string (n));
}

Parameter parseRange (const std::string& range)
{
    static const std::map<std::string, Kind> kinds { { "lin", Kind::linear },    { "log", Kind::logarithmic },
                                                     { "int", Kind::integer },   { "knob", Kind::knob },
                                                     { "switch", Kind::toggle }, { "meter", Kind::meter } };
    Parameter p;

    if (range.front() == '[')
    {
        for (const auto& item : split (range.substr (1, range.size() - 2), '|'))
            addTexts (p.texts, item);

        p.kind = Kind::list;
        p.maximum = (float) p.texts.size() - 1;
        return p;
    }

    const auto parts = split (range, ':');
    p.kind = kinds.at (parts[0]);
    p.unit = parts.size() > 3 ? parts[3] : "";
    // Bounds are written in the units shown and stored divided by the scale: "lin:0:100:%" is held
    // as 0 to 1, and a knob shown as 0 to 10 likewise. An unknown kind makes at() above throw.
    p.scale = p.kind == Kind::knob ? 10.0f : p.unit == "%" ? 100.0f : p.unit == "ms" ? 1000.0f : 1.0f;
    p.minimum = parts.size() > 2 ? toFloat (parts[1]) / p.scale : 0.0f;
    p.maximum = parts.size() > 2 ? toFloat (parts[2]) / p.scale : 1.0f;
    return p;
}

// One row can fill several ids with copies of the same parameter. Later rows overwrite earlier
// ones, so a block can replace a copied common parameter.
void addParameters (BlockType& block, const Fields& fields, Parameter p)
{
    for (std::size_t i = 5; i < fields.size(); ++i)
    {
        p.modifiable |= fields[i] == "mod";
        p.shared |= fields[i] == "shared";
        p.transient |= fields[i] == "transient";

        if (fields[i].starts_with ("lock="))
            p.tempoParameter = std::stoi (split (fields[i], '=').back());
    }

    const auto [first, last] = parseSpan (fields[0]);
    const auto defaults = split (fields.at (4), ',');

    for (int i = 0; i <= last - first; ++i)
    {
        p.symbol = numbered (fields[1], i + 1);
        p.label = numbered (fields[2], i + 1);
        // Too few defaults start over: two of them over four ids go 1, 2, 1, 2. A default of 50
        // with the range "lin:0:100:%" becomes 0.5 and then the word 30000.
        p.defaultWord = p.wordForValue (toFloat (defaults[(std::size_t) i % defaults.size()]) / p.scale);
        block.parameters.at ((std::size_t) (first + i)) = p;
    }
}

BlockType parseBlock (const Fields& fields, const std::vector<BlockType>& earlier)
{
    BlockType block;
    block.prefix = fields.at (1);
    block.type = std::stoi (fields.at (2));
    block.numChannels = std::stoi (fields.at (4));
    std::tie (block.firstId, block.lastId) = parseSpan (fields.at (5));
    block.name = fields.at (6);
    block.label = fields.at (7);
    block.cpuPercent = toFloat (fields.at (8));

    if (fields.back() == "common")
        block.parameters = earlier.front().parameters;

    // Comes after the copy, so it cuts the common rows to this block's count or pads them with
    // unused ones.
    block.parameters.resize (std::stoul (fields.at (3)));
    return block;
}

std::vector<BlockType> parseCatalogue()
{
    std::vector<BlockType> blocks;
    std::map<std::string, std::string> defines;

    for (const auto& line : split (catalogueText, '\n'))
    {
        if (line.empty() || line.starts_with ("//"))
            continue;

        const auto fields = splitFields (line);

        if (fields[0] == "define")
            defines[fields.at (1)] = fields.at (2);
        else if (fields[0] == "block")
            blocks.push_back (parseBlock (fields, blocks));
        else if (const auto& range = fields.at (3); defines.contains (range))
            addParameters (blocks.back(), fields, parseRange (defines[range]));
        else
            addParameters (blocks.back(), fields, parseRange (range));
    }

    blocks.erase (blocks.begin()); // the common rows are no block of their own
    return blocks;
}

/** Goes through whole numbers, so that the locale cannot change the decimal point. */
std::string withDecimals (double value, int decimals)
{
    const auto scaled = std::llround (value * std::pow (10.0, decimals));
    auto digits = std::to_string (std::abs (scaled));

    if (decimals > 0)
    {
        // Pads small numbers so that a digit stands before the point: 0.05 with two decimals is
        // "5", then "005", then "0.05".
        digits.insert (0, (std::size_t) std::max (0, decimals + 1 - (int) digits.size()), '0');
        digits.insert (digits.size() - (std::size_t) decimals, ".");
    }

    return (scaled < 0 ? "-" : "") + digits;
}

std::string withThreeFigures (double value)
{
    const auto step = value < 999.5 ? 1.0 : value < 9995 ? 10.0 : 100.0;

    if (value >= 99.95)
        return withDecimals (std::round (value / step) * step, 0);

    // The limits lie half a last digit below each power of ten, so that rounding up adds no
    // figure: 9.996 gives "10.0", not "10.00".
    return withDecimals (value, value >= 9.995 ? 1 : value >= 0.9995 ? 2 : 3);
}

std::string formatMidiMessage (int value)
{
    char text[24];
    std::snprintf (text, sizeof (text), "CC #%03d", value - 2);
    return value == 0 ? "None" : value == 1 ? "PC" : text;
}
} // namespace

int Parameter::highestWord() const
{
    // A stepped range of 1 to 8 has words 0 to 7; a continuous one has 0 to 60000, which still
    // fits 16 bits.
    return isStepped() ? (int) (maximum - minimum) : kind == Kind::unused ? 0 : continuousSteps;
}

std::uint16_t Parameter::wordForProportion (float proportion) const
{
    // clamp() lets a NaN through, and rounding one to an integer has no specified result, so it
    // becomes 0 first.
    const auto limited = std::isnan (proportion) ? 0.0 : std::clamp ((double) proportion, 0.0, 1.0);
    return (std::uint16_t) std::lround (limited * highestWord());
}

std::uint16_t Parameter::wordForValue (float value) const
{
    // Covers unused parameters and lists of one text, which would divide by zero below.
    if (maximum <= minimum)
        return 0;

    value = std::clamp (value, minimum, maximum);
    // A logarithmic range needs a minimum above 0. With 1 to 100, a value of 10 is halfway: word
    // 30000.
    return wordForProportion (kind == Kind::logarithmic ? std::log (value / minimum) / std::log (maximum / minimum)
                                                        : (value - minimum) / (maximum - minimum));
}

float Parameter::proportionOf (std::uint16_t word) const
{
    return highestWord() > 0 ? (float) word / (float) highestWord() : 0.0f;
}

float Parameter::valueOf (std::uint16_t word) const
{
    if (isStepped())
        return minimum + word;

    const auto proportion = (double) word / continuousSteps;
    return (float) (kind == Kind::logarithmic ? minimum * std::pow ((double) maximum / minimum, proportion)
                                              : minimum + ((double) maximum - minimum) * proportion);
}

std::string Parameter::format (float value) const
{
    const auto suffix = unit.empty() ? unit : " " + unit;
    const auto shown = (double) value * scale;
    const auto range = (maximum - minimum) * scale;

    switch (kind)
    {
        case Kind::unused: return {};
        case Kind::list: return texts[wordForValue (value)];
        case Kind::toggle: return value >= 0.5f ? "ON" : "OFF";
        case Kind::logarithmic: return withThreeFigures (shown) + suffix;
        case Kind::integer: break;
        // Decimals follow the width of the range as shown, not the value, so they don't change as
        // it moves: 0 to 100 % gets one, a 0 to 10 knob two.
        default: return withDecimals (shown, range >= 1000 ? 0 : range > 10 ? 1 : 2) + suffix;
    }

    if (unit == "message")
        return formatMidiMessage ((int) value);

    return withDecimals (shown, 0) + suffix;
}

int BlockType::find (std::string_view symbol) const
{
    auto id = numParameters() - 1;

    while (id >= 0 && parameters[(std::size_t) id].symbol != symbol)
        --id;

    return id;
}

const std::vector<BlockType>& getCatalogue()
{
    // Not changed after this, so pointers from findBlockType() stay valid.
    static const auto catalogue = parseCatalogue();
    return catalogue;
}

const BlockType* findBlockType (int effect)
{
    for (const auto& block : getCatalogue())
        if (effect >= block.firstId && effect <= block.lastId)
            return &block;

    return nullptr;
}

std::vector<std::string> splitFields (std::string_view line)
{
    std::vector<std::string> fields;

    for (auto start = line.find_first_not_of (' '); start != line.npos;)
    {
        const auto opener = line[start];
        // Without a closing mark, the field runs to the end of the line.
        auto end = std::min (line.size(), line.find (opener == '"' ? '"' : opener == '[' ? ']' : ' ', start + 1));

        if (opener == '"')
            ++start;
        else if (opener == '[')
            ++end;

        fields.emplace_back (line.substr (start, end - start));
        start = line.find_first_not_of (' ', end + 1);
    }

    return fields;
}

std::vector<std::string> split (std::string_view text, char separator)
{
    // Starts with one part, so even empty text gives one and callers can use front() and back().
    // Separators side by side give empty parts.
    std::vector<std::string> parts (1);

    for (const auto c : text)
    {
        if (c == separator)
            parts.emplace_back();
        else
            parts.back() += c;
    }

    return parts;
}

} // namespace qb7::sim
