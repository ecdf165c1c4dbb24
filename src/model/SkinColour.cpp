/*
 * Compares the text with a short table of names, minding upper and lower case, and reads a text
 * that matches none as a hexadecimal number.
 */
#include "model/SkinColour.h"

namespace qb7
{

juce::Colour parseSkinColour (const juce::String& text)
{
    static constexpr std::pair<const char*, uint32_t> namedColours[] = {
        { "kvsYellow", 0xffffbc00 },        { "kvsYellowDim", 0xffa47c16 },      { "kvsYellowPlugin", 0xffecb300 },
        { "kvsUniversalBlue", 0xff00ccff }, { "kvsUniversalValue", 0xffffffff }, { "kvsAqua", 0xff00ffff },
        { "black", 0xff000000 },            { "white", 0xffffffff },
    };

    for (const auto& [name, argb] : namedColours)
        if (text == name)
            return juce::Colour (argb);

    // An unknown name still gives a colour from its letters a to f: "red" becomes 0x000000ed.
    return juce::Colour ((uint32_t) text.getHexValue32());
}

} // namespace qb7
