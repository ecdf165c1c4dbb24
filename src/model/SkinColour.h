#pragma once

#include "base/Juce.h"

namespace qb7
{

/** A colour as the skin and the page layouts write it: one of the house colours by name, or hexadecimal ARGB. Other
    characters are skipped, so six digits give a transparent colour.
*/
juce::Colour parseSkinColour (const juce::String& text);

} // namespace qb7
